// Report pictures: the 600 x 450 views of the placed models and the plate overview card, written
// to a temporary folder and checked there by size and content.
#include "KivoMessageCollection.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterPropertyManager.h"
#include "ViewTestSupport.h"

#include <QTemporaryDir>

#include <iostream>

using namespace ViewTest;

namespace {

// Columns of the row that differ from the background colour.
int coveredColumns(const QImage& image, int row, const QColor& background)
{
    int n = 0;
    // Counts differing pixels rather than measuring from first to last, so gaps inside a shape are
    // left out. The tolerance of 10 absorbs small colour differences from the background.
    for (int x = 0; x < image.width(); ++x)
        if (!near(image.pixelColor(x, row), background, 10))
            ++n;
    return n;
}

int coveredRows(const QImage& image, int column, const QColor& background)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        if (!near(image.pixelColor(column, y), background, 10))
            ++n;
    return n;
}

} // namespace

// Gives each test a view and a temporary folder. Pictures are saved to the folder and read back,
// and the folder is removed at the end unless the test failed, so that the pictures of a failure
// can be looked at.
class SnapshotTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        // ASSERT, since every later save would fail without a folder.
        ASSERT_TRUE(folder.isValid());
        folder.setAutoRemove(!HasFailure());
    }

    void TearDown() override
    {
        // Evaluated again here because failures in the test body come after SetUp. It has to
        // happen before the folder's destructor runs, which is when the removal takes place.
        folder.setAutoRemove(!HasFailure());
        if (HasFailure())
            std::cerr << "pictures kept in " << folder.path().toStdString() << "\n";
        ViewFixture::TearDown();
    }

    // Written and read back, as a report would store it.
    QImage roundTrip(const QImage& image, const QString& name)
    {
        const QString path = folder.filePath(name);
        // EXPECT rather than ASSERT, as gtest's ASSERT cannot be used in a function that returns a
        // value. If the save fails, the image read back is null and the caller's size check fails
        // as well.
        EXPECT_TRUE(image.save(path)) << name.toStdString();
        return QImage(path);
    }

    QTemporaryDir folder;
};

TEST_F(SnapshotTest, WithoutModelsTheViewImageIsTheClearColour)
{
    const QImage image = roundTrip(view->spawnViewImage(KivoWorldView::VIEW_FRONT), "empty.png");
    ASSERT_EQ(image.size(), QSize(600, 450));
    // Two opposite corners and the middle; 599 and 449 are the last valid column and row.
    for (const QPoint& p : {QPoint(0, 0), QPoint(300, 225), QPoint(599, 449)})
        EXPECT_TRUE(near(image.pixelColor(p), clearColour(), 2)) << describe(image.pixelColor(p)).toStdString();
}

TEST_F(SnapshotTest, ViewsFrameTheModelsAlongTheirLargerRelativeExtentInTheSelectedColour)
{
    // 40 wide, 10 deep, 20 high: the front view (2 : 1) is framed by the width, the side view
    // (1 : 2) by the height, the oblique one by depth and height with factor 2.
    auto model = boxModel(QVector3D(40, 10, 20), QVector3D(30, -20, 0));
    place(*view->getModelInstanceManager(), {model});
    // Nothing is selected any more, so the blue found below comes from the report's own look and
    // not from the selection.
    view->getModelInstanceManager()->deselectAllInstances();

    const QImage front = roundTrip(view->spawnViewImage(KivoWorldView::VIEW_FRONT), "front.png");
    ASSERT_EQ(front.size(), QSize(600, 450));
    // 600 / 1.2 = 500 pixels for 40 mm is 12.5 pixels per mm, so the 20 mm height takes 250. The
    // model stands off-centre on the plate, yet row 225 and column 300 cross it, because the view
    // is centred on the models.
    EXPECT_NEAR(coveredColumns(front, 225, clearColour()), 500, 3) << "width fills 1 / 1.2 of the image";
    EXPECT_NEAR(coveredRows(front, 300, clearColour()), 250, 3) << "height follows at the same scale";
    const QColor body = front.pixelColor(300, 225);
    EXPECT_GT(body.blue(), body.red() + 40)
        << "every model shows the selected blue in reports, got " << describe(body).toStdString();

    const QImage side = roundTrip(view->spawnViewImage(KivoWorldView::VIEW_SIDE), "side.png");
    // Here the height decides: 450 / 1.2 = 375 pixels for 20 mm is 18.75 per mm, and the 10 mm
    // depth gives 187.5.
    EXPECT_NEAR(coveredRows(side, 300, clearColour()), 375, 3) << "height fills 1 / 1.2 of the image";
    EXPECT_NEAR(coveredColumns(side, 225, clearColour()), 188, 3) << "depth at the same scale";

    const QImage top = roundTrip(view->spawnViewImage(KivoWorldView::VIEW_TOP), "top.png");
    EXPECT_NEAR(coveredColumns(top, 225, clearColour()), 500, 3) << "the top view frames x and y";

    const QImage oblique = roundTrip(view->spawnViewImage(KivoWorldView::VIEW_OBLIQUE), "oblique.png");
    EXPECT_EQ(oblique.size(), QSize(600, 450));
    // Factor 2 leaves about 225 of the 450 rows, with 40 more as slack. The check for more than 0
    // below rules out an empty picture, which would also meet this limit.
    EXPECT_LT(coveredRows(oblique, 300, clearColour()), 450 / 2 + 40) << "the factor 2 leaves a wide margin";
    EXPECT_GT(coveredRows(oblique, 300, clearColour()), 0);

    EXPECT_EQ(model->getNumParents(), 1) << "the report root lets go of the model afterwards";
}

TEST_F(SnapshotTest, CollectInfoAndSaveOverviewHandThePicturesOn)
{
    place(*view->getModelInstanceManager(), {boxModel(QVector3D(40, 10, 20), QVector3D(0, 0, 0))});
    // The pictures are read straight after the emit, so the view has to deliver them before the
    // signal call returns.
    emit KivoMessageCollection::getInstance()->collectInfo();
    KivoMessageCollection* collection = KivoMessageCollection::getInstance();
    EXPECT_EQ(collection->getFrontView()->size(), QSize(600, 450));
    EXPECT_EQ(collection->getTopView()->size(), QSize(600, 450));
    EXPECT_EQ(collection->getPerspectiveView()->size(), QSize(600, 450));

    const QString path = folder.filePath("preview.png");
    view->onSaveOverview(path);
    // A missing or unreadable file gives a null image of size 0 x 0, so the size check also proves
    // that the file was written.
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(600, 450)) << "the oblique picture is saved for the job preview";
}

TEST_F(SnapshotTest, OverviewOfTheReferencePrinterFillsTheCardAndLabelsTheModel)
{
    place(*view->getModelInstanceManager(), {boxModel(QVector3D(20, 20, 10), QVector3D(0, 0, 0))},
          {QStringLiteral("/deep/folder/bracket.stl")});
    const QImage card = roundTrip(view->spawnOverview(), "overview.png");
    const KivoPrinterProperty reference =
        KivoPrinterPropertyManager::getInstance()->getPrinterProperty(KivoPrinterType::MORVO);
    ASSERT_EQ(card.size(), QSize(reference.resolutionX() + 100, reference.resolutionY() + 100));

    // The plate picture is one pixel per LCD pixel, placed 50 px in from every edge.
    const int X = reference.resolutionX();
    const int Y = reference.resolutionY();
    // Pixels per millimetre of the plate picture, used below to turn the model's size into a
    // distance in the card.
    const float s = X / reference.computeBuildArea().x();
    // A quarter of the way in from the corner is well clear of the small model in the middle.
    EXPECT_TRUE(near(card.pixelColor(50 + X / 4, 50 + Y / 4), clearColour(), 3)) << "plate background";
    const QColor model = card.pixelColor(50 + (X - 1) / 2, 50 + (Y - 1) / 2);
    EXPECT_GT(model.blue(), model.red() + 40) << "the model from above, got " << describe(model).toStdString();

    // The label "bracket.stl" one 40-pixel line under the model's front edge.
    const int baseline = 50 + (Y - 1) / 2 + int(10 * s) + 40;
    int dark = 0;
    // Scans a strip 160 pixels wide and 31 high that ends at the baseline. Counting dark pixels
    // tolerates differences in font rendering but does not check what the text says.
    for (int y = baseline - 30; y <= baseline; ++y)
        for (int x = 50 + X / 2 - 80; x < 50 + X / 2 + 80; ++x)
            dark += card.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 50) << "black label text under the model";

    EXPECT_EQ(card.pixelColor(1, 1), QColor(Qt::white)) << "outside the rounded card";
    EXPECT_TRUE(near(card.pixelColor(card.width() - 153, card.height() - 88), QColor(216, 216, 232), 12))
        << "the printer picture in the lower right, got "
        << describe(card.pixelColor(card.width() - 153, card.height() - 88)).toStdString();
}

TEST_F(SnapshotTest, OverviewOfAnotherAspectIsLetterboxedInTheCard)
{
    // The printer type is shared by the whole process, so it is set back right after the picture
    // is taken; otherwise later tests would run with the wrong printer.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO_DJ);
    const QImage card = roundTrip(view->spawnOverview(), "letterbox.png");
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
    const KivoPrinterProperty reference =
        KivoPrinterPropertyManager::getInstance()->getPrinterProperty(KivoPrinterType::MORVO);
    const int X0 = reference.resolutionX();
    const int Y0 = reference.resolutionY();
    ASSERT_EQ(card.size(), QSize(X0 + 100, Y0 + 100)) << "the card keeps the reference printer's size";

    // 1440 x 2560 is taller than 2560 x 1600: Y0 high, 1440 / 2560 x Y0 wide, centred.
    const int width = int(1440.0 / 2560.0 * Y0);
    const int left = (card.width() - width) / 2;
    const int middle = card.height() / 2;
    // Probing 20 pixels to either side of each edge leaves room for rounding: 900 is inside, 860
    // and 1800 are outside.
    EXPECT_TRUE(near(card.pixelColor(left + 20, middle), clearColour(), 3)) << "inside the plate picture";
    EXPECT_TRUE(near(card.pixelColor(left - 20, middle), QColor(247, 247, 255), 3)) << "card left of it";
    EXPECT_TRUE(near(card.pixelColor(left + width + 20, middle), QColor(247, 247, 255), 3)) << "and right of it";
    // Row 60 is 10 pixels below the 50-pixel margin, so plate colour there shows that the picture
    // uses the full height.
    EXPECT_TRUE(near(card.pixelColor(card.width() / 2, 60), clearColour(), 3)) << "full height";
}
