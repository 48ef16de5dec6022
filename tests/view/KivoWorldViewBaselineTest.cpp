// A small scene against a stored picture: the plate with two cubes on it, the right one selected.
// Pixels may differ a little (multisampling, driver rounding); the rendered frame is saved next to
// the temporary folder's report when the comparison fails.
#include "KivoSegmentsShowNode.h"
#include "KivoViewTrayIndicator.h"
#include "ViewTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>

using namespace ViewTest;

namespace {

QString baselinePath(const QString& name)
{
    const QByteArray root = qgetenv("KIVO_SOURCE_DIR");
    return QDir(QString::fromLocal8Bit(root)).filePath(QStringLiteral("tests/view/baseline/") + name);
}

struct Comparison
{
    int differing = 0;
    int largest = 0;
};

// Pixels whose largest channel difference exceeds the tolerance.
Comparison compare(const QImage& a, const QImage& b, int tolerance)
{
    Comparison result;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int d = qMax(qAbs(p.red() - q.red()), qMax(qAbs(p.green() - q.green()), qAbs(p.blue() - q.blue())));
            result.largest = qMax(result.largest, d);
            if (d > tolerance)
                ++result.differing;
        }
    }
    return result;
}

} // namespace

using BaselineTest = ViewFixture;

TEST_F(BaselineTest, TwoCubesOnThePlateOneSelected)
{
    ASSERT_FALSE(qgetenv("KIVO_SOURCE_DIR").isEmpty()) << "CTest sets the source folder";
    view->resize(320, 240);
    QCoreApplication::processEvents();
    view->setCameraDistance(600);
    // The plate labels are text in the system font, which differs between machines.
    state->trayIndicator->setVisible(false);

    KivoModelInstanceManager& manager = *view->getModelInstanceManager();
    auto left = boxModel(QVector3D(25, 25, 25), QVector3D(-30, 0, 0));
    auto right = boxModel(QVector3D(25, 25, 25), QVector3D(30, 10, 0));
    place(manager, {left, right});
    manager.selectInstanceWithClear(right.data());

    const QImage rendered = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const QString name = QStringLiteral("two_cubes_one_selected.png");
    const QImage baseline = QImage(baselinePath(name)).convertToFormat(QImage::Format_RGB32);

    bool ok = !baseline.isNull() && baseline.size() == rendered.size();
    Comparison result;
    if (ok) {
        result = compare(rendered, baseline, 24);
        // A few edge pixels may fall either way of a triangle border.
        ok = result.differing <= rendered.width() * rendered.height() / 200;
    }
    if (!ok) {
        QTemporaryDir keep(QDir::tempPath() + "/kivo-baseline-XXXXXX");
        keep.setAutoRemove(false);
        const QString saved = keep.filePath(name);
        rendered.save(saved);
        ADD_FAILURE() << "frame differs from " << baselinePath(name).toStdString() << " (" << result.differing
                      << " pixels past the tolerance, largest difference " << result.largest
                      << "); rendered frame saved as " << saved.toStdString();
    }
}
