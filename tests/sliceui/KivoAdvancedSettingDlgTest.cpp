// The advanced settings dialog over the real advanced-setting model, and the zero test helper.
#include "KivoAdvanceSettingModel.h"
#include "KivoAdvancedSettingDlg.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberFieldChecks.h"
#include "KivoReadableCheck.h"
#include "KivoSharedConstants.h"
#include "KivoSliceSettingManager.h"
#include "Util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using KivoTest::answerNextModal;

namespace {

// The settings manager is a singleton, so the tests work on the same model object throughout;
// values a test leaves in it would carry over to the next one unless store() reloads it.
KivoAdvanceSettingModel* model()
{
    return Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel();
}

// Replaces the stored values (absent keys get their defaults) and reloads the model from them.
void store(const QVariantMap& values)
{
    QSettings settings;
    // Clears the application's whole settings, not just the slice keys, so a test starts from
    // exactly the values it passes in.
    settings.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
    // The reload comes last because the model keeps its own copy: without it a dialog built next
    // would still show the previous test's values.
    model()->init();
}

// Returns the first label whose text matches exactly, or null. The comparison is with the
// displayed text, so under another language the caller must pass the translation.
QLabel* labelWithText(QWidget& dialog, const QString& text)
{
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// Resets settings and model on both sides of a test. TearDown also runs after a failed ASSERT, so
// a test that stops halfway leaves no stored values behind.
class KivoAdvancedSettingDlgTest : public testing::Test
{
protected:
    void SetUp() override { store({}); }
    void TearDown() override { store({}); }
};

} // namespace

// Records the URL the desktop services were asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt calls this slot by the name given to setUrlHandler(), so renaming it means changing the
    // "open" string as well.
    void open(const QUrl& url) { urls.append(url); }
};

TEST_F(KivoAdvancedSettingDlgTest, FormSizeDependsOnTheLocaleName)
{
    // The wide form goes with names that start with "es_" in exactly that case: "es" without a
    // country and "ES_es" both get the 330 pixel form.
    const struct
    {
        const char* locale;
        int width, labelWidth;
    } cases[] = {{"es_ES", 360, 240}, {"es_MX", 360, 240}, {"en_US", 330, 190}, {"zh_CN", 330, 190},
                 {"es", 330, 190},    {"ES_es", 330, 190}};
    for (const auto& c : cases) {
        KivoAdvancedSettingDlg dialog(nullptr, c.locale);
        EXPECT_EQ(dialog.width(), c.width) << c.locale;
        EXPECT_GE(dialog.height(), 250) << c.locale << ": at least 250, more when the rows need it";
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << c.locale;
        for (const char* text : {"Wall Thickness of Hollowing", "Fill Style", "Offset X", "Offset Y",
                                 "Generate Reports", "Show Manipulators"}) {
            QLabel* label = labelWithText(dialog, text);
            ASSERT_NE(label, nullptr) << text;
            EXPECT_EQ(label->minimumWidth(), c.labelWidth) << c.locale << " " << text;
            EXPECT_EQ(label->maximumWidth(), c.labelWidth) << c.locale << " " << text;
        }
    }
}

TEST_F(KivoAdvancedSettingDlgTest, ControlsCarryTheirRangesAndNames)
{
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");
    // QDialog sets the Qt::Dialog type bits itself; masking them out leaves the hints, of which
    // the frameless one must be the only one.
    EXPECT_EQ(dialog.windowFlags() & ~Qt::Dialog, Qt::FramelessWindowHint);
    // Found by type alone. QDoubleSpinBox does not derive from QSpinBox, so the offset fields
    // cannot be returned here by mistake.
    auto* wall = dialog.findChild<QSpinBox*>();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->minimum(), 1);
    EXPECT_EQ(wall->maximum(), 99);
    EXPECT_EQ(wall->suffix(), "  mm");
    auto* fill = dialog.findChild<QComboBox*>();
    ASSERT_EQ(fill->count(), 3);
    EXPECT_EQ(fill->itemText(2), "Hexagon");
    // The item data is the number kept under Slice/Fillstyle, here 2 for the third entry, so
    // reordering the items must not change their data.
    EXPECT_EQ(fill->itemData(2).toInt(), 2);
    auto* offset = dialog.findChild<QDoubleSpinBox*>("offsetX");
    EXPECT_EQ(offset->decimals(), 5);
    EXPECT_DOUBLE_EQ(offset->singleStep(), 0.0001);
    auto* folder = dialog.findChild<QPushButton*>("set_btn");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->text(), "...");
    EXPECT_EQ(folder->size(), QSize(30, 20));
    EXPECT_TRUE(dialog.findChild<QPushButton*>("ok_btn")->isDefault());
    EXPECT_NE(dialog.findChild<QPushButton*>("cancel_btn"), nullptr);
    EXPECT_EQ(dialog.findChild<QPushButton*>("m_pBtnAboutusClose")->parentWidget(), &dialog);
    EXPECT_EQ(dialog.findChild<QLabel*>("m_pLabelTitle")->text(), "Advanced Settings");
    // The dialog is not shown in this test, so isVisible() would be false for each child;
    // isHidden() is true only for a widget that was hidden explicitly.
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("printLog")->isHidden()) << "the print-log row is not shown";
}

TEST_F(KivoAdvancedSettingDlgTest, StoredValuesOutsideTheRangesShowAsTheBoundsAndOkStoresThem)
{
    // One value per kind of correction: 150 is cut to the maximum 99, style 7 matches no item, 1.5
    // is cut to 1.1, and 0.9123456 lies in range but has too many decimals.
    store({{"Slice/WallThickness", 150}, {"Slice/Fillstyle", 7}, {"Slice/OffsetXScale", 1.5},
           {"Slice/OffsetYScale", 0.9123456}});
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");
    EXPECT_EQ(dialog.findChild<QSpinBox*>()->value(), 99);
    EXPECT_EQ(dialog.findChild<QComboBox*>()->currentIndex(), -1) << "an unknown style leaves no item";
    EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox*>("offsetX")->value(), 1.1);
    EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox*>("offsetY")->value(), 0.91235) << "rounded to 5 decimals";
    QTest::mouseClick(dialog.findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    QSettings settings;
    EXPECT_EQ(settings.value("Slice/WallThickness").toInt(), 99);
    // With no item selected OK stores style 0, neither the old 7 nor the index -1.
    EXPECT_EQ(settings.value("Slice/Fillstyle").toInt(), 0);
    EXPECT_DOUBLE_EQ(settings.value("Slice/OffsetXScale").toDouble(), 1.1);
    EXPECT_DOUBLE_EQ(settings.value("Slice/OffsetYScale").toDouble(), 0.91235);

    // The lower bound needs a second dialog, since the first has already taken its values: -3
    // shows as 1.
    store({{"Slice/WallThickness", -3}});
    KivoAdvancedSettingDlg low(nullptr, "en_US");
    EXPECT_EQ(low.findChild<QSpinBox*>()->value(), 1);
}

TEST_F(KivoAdvancedSettingDlgTest, ARefusedKeySaysWhichValuesAreTaken)
{
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");
    auto* wall = dialog.findChild<QSpinBox*>();
    wall->setValue(6);
    // Selecting first makes the typed keys replace the 6 instead of being inserted beside it.
    wall->selectAll();
    // The first two keys alone give 9 and 99, both in range, so a field that took each key as it
    // came would end at 99 instead of 6.
    QTest::keyClicks(wall, "999");
    QTest::keyClick(wall, Qt::Key_Return);
    EXPECT_EQ(wall->value(), 6) << "out of range: nothing is taken, not even the first keys";
    EXPECT_EQ(wall->text(), QStringLiteral("6  mm")) << "the field shows the value in use";
    EXPECT_TRUE(wall->toolTip().contains(QStringLiteral("1 to 99 mm"))) << wall->toolTip().toStdString();
    auto* offset = dialog.findChild<QDoubleSpinBox*>("offsetX");
    // The range as the box shows numbers, with its five decimals.
    EXPECT_TRUE(offset->toolTip().contains(QStringLiteral("0.90000 to 1.10000"))) << offset->toolTip().toStdString();
}

TEST_F(KivoAdvancedSettingDlgTest, OkWritesTheSixKeysAndEmitsTheTrackballSignal)
{
    store({{"Slice/WallThickness", 6}, {"Slice/Fillstyle", 1}, {"WorldViewSetting/TrackBallStatus", true}});
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");
    EXPECT_EQ(dialog.findChild<QComboBox*>()->currentIndex(), 1);
    // Remove the keys so that every write is seen, the unchanged ones included.
    QSettings settings;
    // The model was loaded before this and is not reloaded, so it still holds the values; a key
    // found after OK must therefore have been written by it.
    for (const char* key : {"Slice/WallThickness", "Slice/Fillstyle", "Slice/OffsetXScale", "Slice/OffsetYScale",
                            "Reports/Generate", "WorldViewSetting/TrackBallStatus"})
        settings.remove(key);
    dialog.findChild<QComboBox*>()->setCurrentIndex(2);
    dialog.findChild<QCheckBox*>("generateReports")->setChecked(false);
    // The spy has to exist before the click, as it records only signals emitted after its
    // creation.
    QSignalSpy trackball(model(), &KivoAdvanceSettingModel::trackballVisbleChanged);
    // The dialog must really be on screen first, otherwise the later check that it is no longer
    // visible would pass without OK closing anything.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton*>("ok_btn"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible()) << "OK closes";
    settings.sync();
    EXPECT_EQ(settings.value("Slice/WallThickness").toInt(), 6);
    EXPECT_EQ(settings.value("Slice/Fillstyle").toInt(), 2);
    // The offsets were not in the stored map, so OK writes their default 1.0.
    EXPECT_DOUBLE_EQ(settings.value("Slice/OffsetXScale").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(settings.value("Slice/OffsetYScale").toDouble(), 1.0);
    EXPECT_EQ(settings.value("Reports/Generate").toBool(), false);
    EXPECT_TRUE(settings.contains("WorldViewSetting/TrackBallStatus")) << "written although unchanged";
    ASSERT_EQ(trackball.count(), 1);
    // The argument is the status stored at the start. It was not changed in the dialog, so OK
    // emits the signal whether or not the value differs.
    EXPECT_TRUE(trackball.at(0).at(0).toBool());
    EXPECT_EQ(model()->getFillStyle(), 2);
}

TEST_F(KivoAdvancedSettingDlgTest, ReturnIsOkAndCancelCloseAndEscapeWriteNothing)
{
    for (const char* way : {"cancel_btn", "m_pBtnAboutusClose", "escape"}) {
        store({});
        KivoAdvancedSettingDlg dialog(nullptr, "en_US");
        dialog.findChild<QSpinBox*>()->setValue(42);
        // The answer is set up before exec(), which blocks until the dialog closes; the lambda
        // then runs inside that nested event loop.
        answerNextModal([way](QWidget* modal) {
            if (QString(way) == "escape")
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                QTest::mouseClick(modal->findChild<QPushButton*>(way), Qt::LeftButton);
        });
        dialog.exec();
        // 4 is the default thickness after store({}), and 42 would show up if one of these ways
        // saved. A missing key would read as 0, so the default is in the settings too.
        EXPECT_EQ(QSettings().value("Slice/WallThickness").toInt(), 4) << way;
        EXPECT_EQ(model()->getWallThickness(), 4) << way;
    }
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");
    dialog.findChild<QSpinBox*>()->setValue(42);
    // Return is sent where a real key press would land, the focused field, and to the dialog
    // itself if nothing has focus.
    answerNextModal([](QWidget* modal) { QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return); });
    dialog.exec();
    EXPECT_EQ(QSettings().value("Slice/WallThickness").toInt(), 42) << "Return presses the default OK";
}

TEST_F(KivoAdvancedSettingDlgTest, AFolderChosenBeforeCancelIsKept)
{
    QTemporaryDir chosen;
    const QString before = model()->getOutReportsDir();
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");

    // Cancelling the folder chooser changes nothing.
    answerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    dialog.change_reportsDirectory();
    EXPECT_EQ(model()->getOutReportsDir(), before);

    bool wasFolderChooser = false;
    answerNextModal([&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        // The flag is checked after the call returns, because an ASSERT inside the lambda would
        // only leave the lambda. ShowDirsOnly tells a folder chooser from one that picks files.
        wasFolderChooser = chooser && chooser->testOption(QFileDialog::ShowDirsOnly);
        if (chooser) {
            chooser->setDirectory(chosen.path());
            // QFileDialog declares accept() protected while QDialog has it public. The function is
            // virtual, so the cast still runs the file dialog's own version.
            static_cast<QDialog*>(chooser)->accept();
        }
    });
    dialog.change_reportsDirectory();
    ASSERT_TRUE(wasFolderChooser);
    // Comparing QDir objects rather than strings keeps differences in how the same path is written
    // from failing the test.
    EXPECT_EQ(QDir(model()->getOutReportsDir()), QDir(chosen.path()));
    EXPECT_EQ(QDir(QSettings().value("Reports/Directory").toString()), QDir(chosen.path())) << "stored at once";
    // Cancel discards the form's fields, but the folder was already stored when it was chosen and
    // stays.
    dialog.cancle_clicked();
    EXPECT_EQ(QDir(QSettings().value("Reports/Directory").toString()), QDir(chosen.path()));
}

TEST_F(KivoAdvancedSettingDlgTest, PrintLogClickIsStoredAtOnce)
{
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");
    auto* printLog = dialog.findChild<QCheckBox*>("printLog");
    EXPECT_TRUE(printLog->isChecked());
    // The checkbox is hidden, so it is clicked through its own method instead of at a mouse
    // position. OK is never pressed: the click alone stores the value.
    printLog->click();
    EXPECT_FALSE(QSettings().value("PrintLog/RecordStatus").toBool());
    EXPECT_FALSE(model()->getPrintLogStatus());
}

TEST_F(KivoAdvancedSettingDlgTest, HelpButtonOpensTheOffsetHelpPage)
{
    const QUrl expected = KivoSharedConstants::HELP_OFFSET.toUrl();
    ASSERT_FALSE(expected.scheme().isEmpty());
    UrlCatcher catcher;
    // The handler is registered for the scheme of the expected address, so the click reaches the
    // catcher and no browser opens.
    QDesktopServices::setUrlHandler(expected.scheme(), &catcher, "open");
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");
    QTest::mouseClick(dialog.findChild<QPushButton*>("m_Offset_info"), Qt::LeftButton);
    // Removed before the assertions: a failing ASSERT returns at once and would leave the handler
    // pointing at a catcher that no longer exists.
    QDesktopServices::unsetUrlHandler(expected.scheme());
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), expected);
    EXPECT_TRUE(expected.path().endsWith("/support/support_offset/"));
}

TEST_F(KivoAdvancedSettingDlgTest, DragsOnlyByTheTopBand)
{
    KivoAdvancedSettingDlg dialog(nullptr, "en_US");
    dialog.move(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Read back after showing instead of assuming (300, 200), since the window system may place
    // the window elsewhere.
    const QPoint home = dialog.pos();
    // Sends the event straight to the dialog, with the global position worked out from where the
    // dialog is at that moment. A move has no button of its own, so the held ones go in the last
    // argument.
    const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local), QPointF(dialog.mapToGlobal(local)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(100, 31), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(150, 61), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.pos(), home) << "31 pixels down is below the band";
    send(QEvent::MouseButtonRelease, QPoint(150, 61), Qt::LeftButton, Qt::NoButton);

    // Row 30 is the last one that starts a drag. Moving from (100, 30) to (130, 50) shifts the
    // window by (30, 20).
    send(QEvent::MouseButtonPress, QPoint(100, 30), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(130, 50), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(dialog.pos(), home + QPoint(30, 20)) << "any held buttons that include the left one";
    send(QEvent::MouseButtonRelease, QPoint(100, 30), Qt::LeftButton, Qt::NoButton);
    // After the release, a move that still reports the left button must not drag: a drag needs a
    // press in the band first.
    send(QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.pos(), home + QPoint(30, 20));
}

TEST(UtilTest, IsZeroBelowOneMillionthOnly)
{
    const UTIL::Util util;
    // The float nearest to one millionth lies slightly below it and counts as zero; the next float
    // up, about 1.0000001e-6, does not. The negative samples show that the sign is ignored.
    const float justBelow = 1e-6f; // about 9.99999997e-7
    const float justAbove = std::nextafter(justBelow, 1.0f);
    for (const float x : {0.0f, 9.9e-7f, -9.9e-7f, justBelow})
        EXPECT_TRUE(util.isZero(x)) << x;
    for (const float x : {justAbove, 1.01e-6f, -1.01e-6f, 1.0f})
        EXPECT_FALSE(util.isZero(x)) << x;
}

#include "KivoAdvancedSettingDlgTest.moc"

// Every row has room below the title bar: the dialog's height follows its rows (under the
// application style sheet, which sizes the title), and every text fits, in each language.
TEST_F(KivoAdvancedSettingDlgTest, RowsStayBelowTheTitle)
{
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    // Set on the whole application before a dialog is built, so that the rows are laid out with
    // the title size that users get.
    qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    // Values other than the defaults, and an offset with several decimals, so that a cut or
    // wrongly formatted number is noticed.
    store({{"Slice/WallThickness", 12}, {"Slice/OffsetXScale", 1.0125}});
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        const KivoTest::ScopedNumberLocale numbers(locale);
        // An empty entry in the locale list stands for English, for which the dialog gets "en_US".
        KivoAdvancedSettingDlg dialog(nullptr, locale.isEmpty() ? QStringLiteral("en_US") : locale);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* title = dialog.findChild<QLabel*>(QStringLiteral("m_pLabelTitle"));
        ASSERT_NE(title, nullptr);
        // The label is looked up by its translation in the dialog's own context, because the
        // English text is not on screen in the other languages.
        QLabel* first =
            labelWithText(dialog, QCoreApplication::translate("KivoAdvancedSettingDlg", "Wall Thickness of Hollowing"));
        ASSERT_NE(first, nullptr);
        // Both edges are mapped to dialog coordinates, so the comparison holds even if title and
        // label sit in different parents.
        const int titleBottom = title->mapTo(&dialog, QPoint(0, title->height())).y();
        EXPECT_GE(first->mapTo(&dialog, QPoint(0, 0)).y(), titleBottom) << "the first row starts under the title";
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            // Only direct children are measured, as geometry() is relative to the parent; hidden
            // ones, such as the print-log box, take no room.
            if (!widget->isVisible() || widget->parentWidget() != &dialog)
                continue;
            EXPECT_LE(widget->geometry().bottom(), dialog.height()) << widget->objectName().toStdString();
        }
        const QStringList cut = KivoTest::unreadableOnceSettled(&dialog);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        // The stored values are the ones shown, whole and in the language's format.
        KivoTest::expectShownWhole(dialog.findChild<QSpinBox*>(), QStringLiteral("12"));
        // The expected text comes from the default locale in force: 1.01250 with a decimal point,
        // 1,01250 where a comma is used.
        KivoTest::expectShownWhole(dialog.findChild<QDoubleSpinBox*>("offsetX"), QLocale().toString(1.0125, 'f', 5));
    }
    // The style sheet belongs to the application and outlives the dialogs. The fixture resets only
    // the settings, so it is cleared here for the tests that follow.
    qApp->setStyleSheet(QString());
}
