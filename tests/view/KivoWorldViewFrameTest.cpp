// The shown view: its first frames, the plate it draws and the matrix from plate to pixels.
#include "KivoDragRect.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoSupportManager.h"
#include "KivoViewSettingsUtils.h"
#include "KivoWorldViewTransfrom.h"
#include "KivoWorldViewTray.h"
#include "ViewTestSupport.h"

#include <QLabel>
#include <QSurfaceFormat>

using namespace ViewTest;

TEST_F(ViewFixture, EmptySceneShowsTheWhitePlateAroundTheOriginAndTheClearColourAbove)
{
    const QImage image = frame();
    image.save(QDir::tempPath() + "/kivo-view-empty.png");
    const QPoint plate = pixelOf(QVector3D(5, 5, 0));
    ASSERT_TRUE(image.rect().contains(plate)) << "a plate point near the origin must be on the screen";
    EXPECT_TRUE(near(image.pixelColor(plate), Qt::white))
        << "the plate between grid lines is white, got " << describe(image.pixelColor(plate)).toStdString();
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_TRUE(near(corner, clearColour()))
        << "far above the plate the clear colour shows, got " << describe(corner).toStdString();
}
