// The layer mask as a grey image: white exactly where a pixel's centre lies inside, black
// elsewhere, no grey; polygons reaching far past the mask are clipped, never walked row by row.
#include "KivoMaskRaster.h"

#include <QImage>
#include <QPolygonF>
#include <QVector>

#include <gtest/gtest.h>

namespace MaskRasterTest {

QPolygonF rect(double x0, double y0, double x1, double y1)
{
    return QPolygonF({QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1)});
}

// The pixels whose centre lies inside the rectangle [x0, x1) x [y0, y1): the expected mask.
QImage centresInside(int width, int height, double x0, double y0, double x1, double y1)
{
    QImage mask(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.scanLine(y)[x] = x + 0.5 >= x0 && x + 0.5 < x1 && y + 0.5 >= y0 && y + 0.5 < y1 ? 255 : 0;
    return mask;
}

TEST(MaskRasterImage, LightsThePixelsWhoseCentreIsInside)
{
    const struct
    {
        const char* name;
        double x0, y0, x1, y1;
    } rows[] = {
        {"on whole pixels", 2, 3, 10, 7},
        {"edges through pixels, no grey", 2.3, 3.7, 9.6, 6.4},
        {"past every border: clipped", -5, -5, 40, 30},
        {"far below the mask", 3, 1e12, 8, 1e12 + 5},
        {"from far above to far below, far left to far right", -1e12, -1e12, 1e12, 1e12},
    };
    for (const auto& row : rows) {
        const QImage mask = KivoMaskRaster::image({rect(row.x0, row.y0, row.x1, row.y1)}, 16, 12);
        ASSERT_EQ(mask.format(), QImage::Format_Grayscale8) << row.name;
        ASSERT_EQ(mask.size(), QSize(16, 12)) << row.name;
        EXPECT_EQ(mask, centresInside(16, 12, row.x0, row.y0, row.x1, row.y1)) << row.name;
    }
    EXPECT_TRUE(KivoMaskRaster::image({rect(0, 0, 4, 4)}, 0, 12).isNull()) << "no pixels, no image";
}

} // namespace MaskRasterTest
