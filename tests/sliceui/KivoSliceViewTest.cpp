// The layer preview driven with real events: the first layer on opening, slider and spin box in
// step, the overlay while the handle is held, the title-band drag, keys, detail images, package
// layers read without writing a file, and jobs with one layer or none.
#include "KivoImageViewer.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberEntryGestures.h"
#include "KivoPrinterType.h"
#include "KivoReadableCheck.h"
#include "KivoSliceView.h"
#include "KivoSliderHandle.h"
#include "SliceUiTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace SliceUiTest;

namespace {

// Opens layer previews on job files written into a temporary directory, drives them with Qt events
// and reads back the shown layer, its pixels, the overlay's geometry and the window's place. The
// fixture holds the directory, the job, its path and the view. Each set-up gives the view its file
// name, printer type, optional models and layer records in that order and then shows it. Layers
// arrive asynchronously, so tests wait on shownLayer before they compare pixels. The squares drawn
// here move with the layer number, so single pixel probes can tell one layer from another.
QPolygon square(int x, int y, int size)
{
    return QPolygon({QPoint(x, y), QPoint(x + size, y), QPoint(x + size, y + size), QPoint(x, y + size)});
}

// The overlay's top for a vertical offset: centred on the handle's height, truncated.
int overlayTop(QSlider* slider, int offset)
{
    // Mapped to the window because the overlay's geometry is compared in the view's coordinates.
    // 125 is the overlay's height: a slider 100 px down with offset 0 gives int(100 - 62.5) = 37.
    // The sum stays a double up to the cast, so it is truncated once.
    return int(slider->mapTo(slider->window(), QPoint(0, 0)).y() + offset - 0.5 * 125);
}

// `button` is the one that caused the event and `buttons` the set still held after it. A move
// therefore passes NoButton with LeftButton held, and a release passes LeftButton with nothing
// held.
void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is worked out from where the widget stands at this moment, so the same
    // local point gives another global point once the window has moved.
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    // sendEvent delivers at once, so the handler has run when this returns and the caller can
    // check the result without waiting.
    QApplication::sendEvent(widget, &event);
}

class SliceViewTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a directory
    // that could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A tagged job for the series-one printer: layer n holds a square at 10 n pixels (stored
    // values x sliceScale 2).
    void openTagged(int layers, bool withModels = false)
    {
        QVector<QByteArray> bytes;
        // Layer 1's square spans 20 to 220 as stored, which is 10 to 110 in the shown image; layer
        // 2 starts at 20 there and layer 3 at 30. The point (15, 15) is therefore white on layer 1
        // alone, while (35, 35) is white on the first three.
        for (int n = 1; n <= layers; ++n)
            bytes << layer1({square(20 * n, 20 * n, 200)});
        job = taggedJob(bytes, 0, 2);
        path = dir.filePath(QStringLiteral("job.kstl"));
        // ASSERT macros return from the enclosing function, which has to return void for that;
        // this is why the helper has no result.
        ASSERT_TRUE(writeFile(path, job.bytes));
        // A repeated call, as in the loops over languages, builds the new view first and then
        // destroys the old one.
        view = std::make_unique<KivoSliceView>();
        view->resize(1024, 720);
        view->setSliceFileName(path);
        view->setPrinterType(KivoPrinterType::MORVO);
        // Calling the setter is enough to make the preview count as having models, even with an
        // empty list: the 2D/3D button appears and the 3D page comes first.
        if (withModels)
            view->setSliceInstances({});
        view->setLayerInfo(job.records);
    }

    void show()
    {
        view->show();
        // Waits for the window system, since visibility, geometry and mouse positions are checked
        // against a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Reads the pixmap itself, not the screen, so zoom and scroll position do not affect size or
    // pixel probes. An empty pixmap comes back as a null image.
    QImage shownImage() const { return view->imageViewer()->pixmapItem()->pixmap().toImage(); }

    // Layers are read off the GUI thread: a step shows its layer when it arrives.
    bool showsLayer(int n) const
    {
        // qWaitFor runs the event loop while it polls, which lets a layer read on another thread
        // be delivered. It gives up after its default of five seconds and returns false, so a
        // layer that does not arrive fails the test and does not hang it.
        return QTest::qWaitFor([&] { return view->shownLayer() == n; });
    }

    QTemporaryDir dir;
    Job job;
    QString path;
    // Declared last and so destroyed first: the view is gone before the directory that holds its
    // job file is removed.
    std::unique_ptr<KivoSliceView> view;
};

TEST_F(SliceViewTest, OpensOnLayerOneAndKeepsSliderAndSpinBoxInStep)
{
    openTagged(3);
    show();
    // Waiting here comes before the image checks, because the pixmap is filled when the layer
    // arrives and not when the window opens.
    ASSERT_TRUE(showsLayer(1));
    EXPECT_EQ(view->slider()->value(), 1);
    EXPECT_EQ(view->spinBox()->value(), 1);
    EXPECT_EQ(view->slider()->maximum(), 3);
    EXPECT_EQ(shownImage().size(), QSize(2560, 1600)) << "the printer's resolution";
    EXPECT_EQ(shownImage().pixelColor(15, 15), QColor(Qt::white)) << "layer 1's square (stored 20 / 2)";
    EXPECT_FALSE(view->viewButton()->isVisible()) << "no models: no 2D/3D button";
    EXPECT_EQ(view->stack()->currentIndex(), 0);

    // The two controls follow each other within the call, so the spin box is compared at once; the
    // image needs the wait below.
    view->slider()->setValue(3);
    EXPECT_EQ(view->spinBox()->value(), 3);
    ASSERT_TRUE(showsLayer(3));
    // The two probes together identify layer 3: its square starts at 30, which leaves (15, 15)
    // black and (35, 35) white. On layer 1 both points would be white.
    EXPECT_EQ(shownImage().pixelColor(15, 15), QColor(Qt::black));
    EXPECT_EQ(shownImage().pixelColor(35, 35), QColor(Qt::white));
    view->spinBox()->setValue(2);
    EXPECT_EQ(view->slider()->value(), 2);
    ASSERT_TRUE(showsLayer(2));
    // No handle is held at this point, so the label's text has to follow the layer even while the
    // overlay is hidden. The comparison includes the padding spaces and the final line break.
    EXPECT_EQ(view->infoLabel()->text().toStdString(),
              "Thickness:          0.050mm\nExposure Time:   8.0s\nCool Down Time: 2.0s\n"
              "Motor Speed:       High \nRise Height:         5mm\n");
}

TEST_F(SliceViewTest, OverlayOnlyWhileTheHandleIsPressed)
{
    openTagged(3);
    show();
    ASSERT_TRUE(showsLayer(1));
    EXPECT_FALSE(view->infoLabel()->isVisible());
    QSlider* slider = view->slider();
    // The press has to land on the handle itself; elsewhere on the groove a slider pages or jumps
    // and does not enter the held state.
    const QPoint handle = KivoTest::sliderHandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    EXPECT_TRUE(view->infoLabel()->isVisible()) << "shown while the handle is held";
    const QRect geometry = view->infoLabel()->geometry();
    EXPECT_EQ(geometry.size(), QSize(165, 125));
    // QRect::right() is left + width - 1, so 1 is added to reach the first column past the
    // overlay. With left 800 and width 165, right() is 964 and the slider has to start at 970.
    EXPECT_EQ(geometry.right() + 1 + 5, slider->mapTo(view.get(), QPoint(0, 0)).x()) << "5 px left of the slider";
    EXPECT_EQ(geometry.top(), overlayTop(slider, slider->height()))
        << "layer 1 is the bottom of the slider, centred on it";
    // The value changes while the button is still down, so the overlay must move without a mouse
    // event.
    slider->setValue(3);
    ASSERT_TRUE(showsLayer(3));
    EXPECT_EQ(view->infoLabel()->geometry().top(), overlayTop(slider, 0))
        << "it follows the value: the last layer is the top";
    // The handle's centre is asked for again, because the new value has moved the handle away from
    // where it was pressed.
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, KivoTest::sliderHandleCentre(slider));
    EXPECT_FALSE(view->infoLabel()->isVisible()) << "gone on release";
}

TEST_F(SliceViewTest, DragsOnlyFromTheTitleBand)
{
    openTagged(1);
    show();
    const QPoint start = view->pos();
    sendMouse(view.get(), QEvent::MouseButtonPress, QPoint(300, 50), Qt::LeftButton, Qt::LeftButton);
    // The window has not moved since the press, so the local step of (30, 20) is the same step in
    // global coordinates.
    sendMouse(view.get(), QEvent::MouseMove, QPoint(330, 70), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view->pos(), start + QPoint(30, 20)) << "a press at y = 50 is in the band";
    // Ends the first drag. Without it the next move could still belong to the first press and
    // would prove nothing about the lower start point.
    sendMouse(view.get(), QEvent::MouseButtonRelease, QPoint(330, 70), Qt::LeftButton, Qt::NoButton);

    const QPoint moved = view->pos();
    // One pixel below the last accepted height, with the same step as before, so the start point
    // is the only difference between the two drags.
    sendMouse(view.get(), QEvent::MouseButtonPress, QPoint(300, 51), Qt::LeftButton, Qt::LeftButton);
    sendMouse(view.get(), QEvent::MouseMove, QPoint(330, 71), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view->pos(), moved) << "51 px is below it";
    sendMouse(view.get(), QEvent::MouseButtonRelease, QPoint(330, 71), Qt::LeftButton, Qt::NoButton);
}

TEST_F(SliceViewTest, EscapeIsIgnoredAndReturnJumps)
{
    openTagged(3);
    show();
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(view->isVisible()) << "only the close button closes";
    // Escape where the application delivers it, in the layer field and on the slider, is
    // ignored as well: it reaches the viewer, which does not close on it.
    QApplication::setActiveWindow(view.get());
    // The casts give both controls one common pointer type, which the braced list needs.
    for (QWidget* control : {static_cast<QWidget*>(view->spinBox()), static_cast<QWidget*>(view->slider())}) {
        control->setFocus();
        // When the window did not become active the application has no focus widget; the view's
        // own record of its focused child then stands in, so the key still goes to the control
        // under test.
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : view->focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_TRUE(view->isVisible()) << "Escape in " << focused->metaObject()->className();
    }

    QSpinBox* spin = view->spinBox();
    spin->setKeyboardTracking(false); // the value arrives only with Return
    spin->setFocus();
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // With the old text selected, the typed 3 replaces it; otherwise it would be added to the 1
    // already there.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(view->slider()->value(), 3);
    EXPECT_TRUE(showsLayer(3));

    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
}

// The layer field is under the entry rule, in three languages: a layer typed is shown once its
// entry ends, whichever way it ends or steps; a text that is no layer of the job leaves the layer
// shown and says which layers there are.
TEST_F(SliceViewTest, ALayerTypedIsShownWhenItsEntryEnds)
{
    using namespace KivoTest::Gesture;
    // Each row starts from layer 5 in a job of 12, so a single step ends on 6 and a refused entry
    // stays on 5. The refused texts are chosen so that dropping a character would show: "1.5"
    // could turn into 15 or 1, and "1x1" into 11.
    const struct
    {
        const char* name;
        Enter enter;
        int layer;
        bool refused = false;
    } rows[] = {
        {"typed, Return", typed("12", "Return"), 12},
        {"typed, Tab", typed("7", "Tab"), 7},
        {"arrow", arrow(), 6},
        {"wheel", wheel(), 6},
        {"step button", stepButton(), 6},
        {"paste", pasted("9"), 9},
        {"a decimal", typed("1.5", "Return"), 5, true},
        {"a refused key in the middle", typed("1x1", "Return"), 5, true},
        {"beyond the last layer", typed("13", "Return"), 5, true},
        {"a grouped number", grouped(1012, 0), 5, true},
    };
    KivoTest::inEachTourLanguage([&](const QString&) {
        openTagged(12);
        show();
        ASSERT_TRUE(showsLayer(1));
        EXPECT_TRUE(KivoTest::unguardedNumberFields(view.get()).isEmpty())
            << KivoTest::unguardedNumberFields(view.get()).join(", ").toStdString();
        QSpinBox* spin = view->spinBox();
        view->slider()->setValue(5);
        // typeInto without an ending key leaves the entry open, which is the state the next check
        // is about.
        KivoTest::typeInto(spin, "12");
        EXPECT_EQ(view->slider()->value(), 5) << "no layer while the entry is open";
        QTest::keyClick(KivoTest::enterField(spin), Qt::Key_Return);
        EXPECT_EQ(view->slider()->value(), 12);
        EXPECT_TRUE(showsLayer(12));

        // Read inside the language loop, because the default locale differs from one pass to the
        // next.
        const QString sign = QLocale().decimalPoint();
        // Built from the same translatable pattern the view uses, so the expected range is in the
        // current language; in English it reads "1 to 12".
        const QString rule = QCoreApplication::translate("KivoSliceView", "%1 to %2").arg(1).arg(12);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            view->slider()->setValue(5);
            ASSERT_TRUE(showsLayer(5));
            // Set up before the gesture and asked after it, so the watch covers the whole entry.
            const KivoTest::RefusalWatch watch(spin);
            row.enter(spin, sign);
            EXPECT_EQ(view->slider()->value(), row.layer) << "the layer jumped to";
            EXPECT_TRUE(showsLayer(row.layer));
            EXPECT_EQ(spin->value(), row.layer) << "the field shows it";
            if (row.refused) {
                EXPECT_TRUE(watch.said());
                EXPECT_TRUE(spin->toolTip().contains(rule)) << spin->toolTip().toStdString();
            }
            // Leaves the field so that the next row begins an entry of its own.
            KivoTest::leave(spin);
        }
    });
}

TEST_F(SliceViewTest, ZoomingInBringsTheDetailImage)
{
    openTagged(2);
    show();
    ASSERT_TRUE(showsLayer(1));
    KivoImageViewer* viewer = view->imageViewer();
    // The scale limit ends the loop if detail is not reached by the time the view is zoomed to
    // 2.0; the assertion after it then reports the failure.
    while (!view->isDetail() && viewer->transform().m11() < 2.0) {
        const QPointF at(200, 200);
        // A graphics view takes its wheel events on the viewport. An angle delta of 120 is one
        // notch of an ordinary wheel.
        QWheelEvent wheel(at, viewer->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer->viewport(), &wheel);
    }
    ASSERT_TRUE(view->isDetail());
    EXPECT_EQ(shownImage().size(), QSize(5120, 3200)) << "sliceScale 2: twice the resolution";
    // In the detail image the stored coordinates are used as they are, so layer 1's square covers
    // 20 to 220. The same spot is (15, 15) in the normal image.
    EXPECT_EQ(shownImage().pixelColor(30, 30), QColor(Qt::white)) << "stored pixels, not divided";
    view->slider()->setValue(2);
    ASSERT_TRUE(showsLayer(2));
    EXPECT_EQ(shownImage().size(), QSize(5120, 3200)) << "later layers stay at detail";
    QTest::mouseDClick(viewer->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_FALSE(view->isDetail());
    EXPECT_EQ(shownImage().size(), QSize(2560, 1600));
}

TEST_F(SliceViewTest, ModelsStartOnThe3DPage)
{
    openTagged(2, true);
    show();
    EXPECT_TRUE(view->viewButton()->isVisible());
    // The button names the page it leads to, not the one shown: page 1 is the 3D page and offers
    // "2D", page 0 is the 2D page and offers "3D".
    EXPECT_EQ(view->viewButton()->text(), QStringLiteral("2D"));
    EXPECT_EQ(view->stack()->currentIndex(), 1);
    QTest::mouseClick(view->viewButton(), Qt::LeftButton);
    EXPECT_EQ(view->stack()->currentIndex(), 0);
    EXPECT_EQ(view->viewButton()->text(), QStringLiteral("3D"));
    ASSERT_TRUE(showsLayer(1));
    EXPECT_EQ(shownImage().pixelColor(15, 15), QColor(Qt::white)) << "switching pages shows the layer again";
}

TEST_F(SliceViewTest, OneLayerAndEmptyJobs)
{
    openTagged(1);
    show();
    ASSERT_TRUE(showsLayer(1));
    // An empty range leaves no room to press the handle: hold it down directly.
    view->slider()->setSliderDown(true);
    EXPECT_TRUE(view->infoLabel()->isVisible());
    EXPECT_EQ(view->infoLabel()->geometry().top(), overlayTop(view->slider(), 0))
        << "an empty range puts the overlay at offset 0";
    view->slider()->setSliderDown(false);
    EXPECT_FALSE(view->infoLabel()->isVisible());

    KivoSliceView empty;
    empty.setSliceFileName(dir.filePath(QStringLiteral("none.kstl")));
    empty.setPrinterType(KivoPrinterType::MORVO);
    // A valid pointer to an empty list, so this covers a job without layers and not a view without
    // records.
    empty.setLayerInfo(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create());
    empty.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
    EXPECT_EQ(empty.shownLayer(), 0) << "no records: nothing read, no error box";
    // The maximum does not drop to 0 with the number of records, so the slider keeps a range that
    // contains 1.
    EXPECT_EQ(empty.slider()->maximum(), 1);
}

TEST_F(SliceViewTest, MissingJobFileShowsTheErrorAndKeepsTheLayer)
{
    // Twelve layers leave room to jump well past those that may have been read in advance and
    // would still be shown without the file.
    openTagged(12);
    show();
    ASSERT_TRUE(showsLayer(1));
    ASSERT_TRUE(QFile::remove(path));
    bool answered = false;
    // In place before the layer is changed, since a modal box runs its own event loop and would
    // wait there for somebody to close it.
    new KivoTest::ModalAnswerer([&](QWidget* box) {
        answered = true;
        box->close();
    });
    view->slider()->setValue(12); // far from the layers read ahead of layer 1
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; })) << "the error box";
    EXPECT_EQ(view->shownLayer(), 1) << "the previous layer stays";
    EXPECT_EQ(shownImage().pixelColor(15, 15), QColor(Qt::white));
}

TEST_F(SliceViewTest, PackageLayersAreReadWithoutWritingAFile)
{
    const QString package = dir.filePath(QStringLiteral("part.kcode"));
    // An entry is named after its layer number. There are two entries for the three records below,
    // so layer 3 has a record and no picture.
    ASSERT_TRUE(writePackage(package,
                             {{QStringLiteral("1.png"), png(layerImage(40, 24, QRect(0, 0, 4, 4)))},
                              {QStringLiteral("2.png"), png(layerImage(40, 24, QRect(10, 10, 4, 4)))}}));
    job = taggedJob({QByteArray(), QByteArray(), QByteArray()});
    view = std::make_unique<KivoSliceView>();
    view->resize(1024, 720);
    view->setSliceFileName(package);
    view->setPrinterType(KivoPrinterType::MORVO_C);
    view->setLayerInfo(job.records);
    show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == 1; })) << "decoded off the GUI thread";
    // A package layer keeps the size of its own picture; it is not drawn at the printer's
    // resolution as the outline jobs are.
    EXPECT_EQ(shownImage().size(), QSize(40, 24));
    EXPECT_EQ(shownImage().pixelColor(1, 1), QColor(Qt::white));

    view->slider()->setValue(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == 2; }));
    EXPECT_EQ(shownImage().pixelColor(11, 11), QColor(Qt::white));
    view->slider()->setValue(3);
    // A layer without a picture still counts as shown, so the wait ends although the image is
    // null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == 3; }));
    EXPECT_TRUE(shownImage().isNull()) << "a missing entry shows an empty image";
    // Hidden entries and folders are listed too, so an unpacked copy under any name would appear
    // beside the package.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("part.kcode")})
        << "nothing written beside the package";

    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(QFileInfo::exists(package));
}

TEST_F(SliceViewTest, APackageLayerFillsThe2DPageOpenedAfterIt)
{
    const QString package = dir.filePath(QStringLiteral("big.kcode"));
    // The mask is much larger than the 1024 x 720 window, so the page has to scale it down. It is
    // plain black because only its size on screen is measured here.
    QImage mask(3840, 2400, QImage::Format_Grayscale8);
    mask.fill(Qt::black);
    ASSERT_TRUE(writePackage(package, {{QStringLiteral("1.png"), png(mask)}}));
    job = taggedJob({QByteArray()});
    view = std::make_unique<KivoSliceView>();
    view->resize(1024, 720);
    view->setSliceFileName(package);
    view->setPrinterType(KivoPrinterType::MORVO_C);
    view->setSliceInstances({}); // models: the preview opens on its 3D page
    view->setLayerInfo(job.records);
    show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == 1; }));
    ASSERT_EQ(view->stack()->currentIndex(), 1);

    QTest::mouseClick(view->viewButton(), Qt::LeftButton);
    ASSERT_EQ(view->stack()->currentIndex(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->shownLayer() == 1; })) << "the 2D page is fed once on screen";
    KivoImageViewer* viewer = view->imageViewer();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer->viewport()));
    // Turns the picture's scene rectangle into viewport pixels, so the zoom in force is part of
    // the measured size. The mapping gives a polygon, hence the bounding rectangle.
    const QRect shown = viewer->mapFromScene(viewer->pixmapItem()->sceneBoundingRect()).boundingRect();
    // With a viewport 1000 px wide the layer must be wider than 900. The height limit is looser
    // because the picture's 16:10 shape need not match the page's.
    EXPECT_GT(shown.width(), viewer->viewport()->width() * 9 / 10) << "the layer spans the page, not a speck";
    EXPECT_GT(shown.height(), viewer->viewport()->height() / 2);
    // m11 is the horizontal scale; it is kept so that one wheel notch can be shown to enlarge the
    // picture beyond the fitted size.
    const double fitted = viewer->transform().m11();
    const QPointF at(viewer->viewport()->width() / 2, viewer->viewport()->height() / 2);
    QWheelEvent wheel(at, viewer->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer->viewport(), &wheel);
    EXPECT_GT(viewer->transform().m11(), fitted) << "the wheel zooms";
}

TEST(SliceViewStatic, DeleteDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(KivoSliceView::deleteDirectory(QString()));
    // A folder that does not exist counts as deleted, whereas the empty path above is refused.
    EXPECT_TRUE(KivoSliceView::deleteDirectory(dir.filePath(QStringLiteral("absent"))));
    const QString tree = dir.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(QDir().mkpath(tree));
    ASSERT_TRUE(writeFile(tree + QStringLiteral("/x.png"), "x"));
    // The folder is removed with everything beneath it, here a subfolder that contains a file.
    EXPECT_TRUE(KivoSliceView::deleteDirectory(dir.filePath(QStringLiteral("a"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a"))));
    EXPECT_TRUE(QFileInfo::exists(dir.path())) << "the emptied parent stays";

    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("h"))));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("h/.hidden")), "x"));
    EXPECT_FALSE(KivoSliceView::deleteDirectory(dir.filePath(QStringLiteral("h")))) << "hidden entries keep it";
}

} // namespace

// The layer preview in English, Chinese and Spanish under the application style sheet: saved as
// a picture (build/tests/sliceui/screenshots) and checked for blank buttons, cut or overlapping
// labels and texts left in English.
TEST_F(SliceViewTest, ReadableInThreeLanguages)
{
    const QString style = KivoTest::themeText();
    ASSERT_FALSE(style.isEmpty());
    // Filled during the pass for the empty locale name, which is English. The other passes compare
    // against it, so English has to come first in the list.
    QHash<QString, QString> english;
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        qApp->setStyleSheet(style);
        openTagged(3);
        show();
        ASSERT_TRUE(showsLayer(1));
        QApplication::processEvents();
        // English is saved as layer_preview.png; the other languages add an underscore and their
        // locale name, so the passes do not overwrite each other.
        EXPECT_TRUE(view->grab().save(
            KivoTest::screenshotFolder()
            + QStringLiteral("/layer_preview%1.png").arg(locale.isEmpty() ? QString() : "_" + locale)));
        const QStringList blank = KivoTest::blankButtons(view.get());
        EXPECT_TRUE(blank.isEmpty()) << blank.join('\n').toStdString();
        const QStringList cut = KivoTest::cutOrOverlappingTexts(view.get());
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        const QHash<QString, QString> texts = KivoTest::shownTexts(view.get());
        if (locale.isEmpty())
            english = texts;
        else {
            const QStringList left = KivoTest::untranslatedTexts(english, texts);
            EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
        }
        // The view goes before the scoped language ends, so it does not live through the change
        // back.
        view.reset();
        // The style sheet belongs to the application and would otherwise carry over into later
        // tests.
        qApp->setStyleSheet(QString());
    }
}
