// Writes the example projects of the library page: simple solids of revolution under the
// examples' names, one placed model each, saved with the project writer, and a picture of each
// (its silhouette) beside it. Run once after changing a shape:
//   kivo_examplegen <resources/PartLibrary folder>; the files are committed.
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSceneExporter.h"
#include "KivoSceneWriteInfo.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QSharedPointer>
#include <QTextStream>
#include <QVector3D>
#include <QVector>
#include <QtMath>

namespace {

// A closed surface of revolution about the z axis from a profile of (radius, height) points that
// starts and ends on the axis (radius 0), bottom first. Triangles wind outward.
QSharedPointer<KivoModelData> revolve(const QVector<QPointF>& profile, int segments = 48)
{
    // The vertex order is the bottom pole at index 0, then one ring of `segments` vertices for
    // each inner profile point, then the top pole. The end points give only their heights; their
    // radii are not read. The profile needs at least three points, because the fans below use the
    // first and last ring. With 48 segments, a four-point profile gives 1 + 2 * 48 + 1 = 98
    // vertices and 48 + 96 + 48 = 192 triangles.
    QVector<QVector3D> vertices;
    QVector<unsigned int> indices;
    const unsigned int bottom = 0;
    vertices.append(QVector3D(0, 0, float(profile.first().y())));
    QVector<unsigned int> ringStart;
    for (int k = 1; k + 1 < profile.size(); ++k) {
        ringStart.append(unsigned(vertices.size()));
        for (int j = 0; j < segments; ++j) {
            const double a = 2 * M_PI * j / segments;
            vertices.append(QVector3D(float(profile[k].x() * std::cos(a)), float(profile[k].x() * std::sin(a)),
                                      float(profile[k].y())));
        }
    }
    const unsigned int top = unsigned(vertices.size());
    vertices.append(QVector3D(0, 0, float(profile.last().y())));
    // The modulo closes the seam: for j = 47 the neighbour j + 1 = 48 wraps to vertex 0 of the
    // same ring, so no vertices are doubled there.
    auto at = [segments](unsigned int start, int j) { return start + unsigned(j % segments); };
    for (int j = 0; j < segments; ++j)
        indices << bottom << at(ringStart.first(), j + 1) << at(ringStart.first(), j);
    // Two triangles per quad between a ring and the next one up. Both run counterclockwise seen
    // from outside only while the profile goes bottom to top; a reversed profile would turn the
    // walls inward.
    for (int k = 0; k + 1 < ringStart.size(); ++k) {
        for (int j = 0; j < segments; ++j) {
            const unsigned int a0 = at(ringStart[k], j), a1 = at(ringStart[k], j + 1);
            const unsigned int b0 = at(ringStart[k + 1], j), b1 = at(ringStart[k + 1], j + 1);
            indices << a0 << a1 << b1 << a0 << b1 << b0;
        }
    }
    for (int j = 0; j < segments; ++j)
        indices << top << at(ringStart.last(), j) << at(ringStart.last(), j + 1);
    auto model = QSharedPointer<KivoModelData>::create();
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(vertices));
    model->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(indices));
    KivoMeshBuilder::build(*model);
    return model;
}

// Steps the angle t from 0 to pi, so heights rise from 0 to h and the profile comes out bottom
// first, as revolve() needs. For rx 15 and h 40, step 4 of 16 gives radius about 11.5 at height
// 5.9, while its mirror, step 12, gives only about 9.7 at height 34.1.
QVector<QPointF> ellipse(double rx, double h, int steps = 16)
{
    QVector<QPointF> profile;
    for (int i = 0; i <= steps; ++i) {
        const double t = M_PI * i / steps;
        // Wider below the middle: an egg.
        const double r = rx * std::sin(t) * (1.0 + 0.12 * std::cos(t));
        // The end radii are set to exactly 0, since sin(pi) in floating point leaves a small
        // remainder.
        profile.append(QPointF(i == 0 || i == steps ? 0.0 : r, h / 2 * (1 - std::cos(t))));
    }
    return profile;
}

// Folder and name together form the output path, so each pair must be unique or a later example
// overwrites an earlier one.
struct Example
{
    QString folder;
    QString name;
    QVector<QPointF> profile;
};

QImage picture(const QVector<QPointF>& profile)
{
    QImage image(160, 120, QImage::Format_ARGB32);
    image.fill(QColor(234, 234, 234));
    double width = 0, height = 0;
    for (const QPointF& p : profile) {
        width = qMax(width, p.x());
        height = qMax(height, p.y());
    }
    // One scale for both axes keeps the proportions, with 10 pixels left free at the edges. A
    // profile of radius 8 and height 40 gets min(8.75, 2.5) = 2.5 and spans x 60 to 100 and y 10
    // to 110. The profile must have a radius and a height above zero, as both are divisors.
    const double scale = qMin(70.0 / width, 100.0 / height);
    QPolygonF outline;
    for (const QPointF& p : profile)
        outline << QPointF(80 + p.x() * scale, 110 - p.y() * scale);
    // The mirrored side is walked from top to bottom, so the outline is one loop; walking it
    // upward again would make the polygon cross itself.
    for (int i = profile.size() - 1; i >= 0; --i)
        outline << QPointF(80 - profile[i].x() * scale, 110 - profile[i].y() * scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 120, 170), 1.5));
    painter.setBrush(QColor(71, 140, 187));
    painter.drawPolygon(outline);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Built before argc is tested, because Qt removes the options it recognizes, such as
    // -platform, from the arguments.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: kivo_examplegen <resources/PartLibrary folder>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString normal = QStringLiteral("Normal Printing Mode");
    const QString rvm = QStringLiteral("RVM Printing Mode");
    // Two points at one height make a flat face, two at one radius a straight wall.
    const QVector<QPointF> column = {{0, 0}, {8, 0}, {8, 40}, {0, 40}};
    const QVector<QPointF> drill = {{0, 0}, {10, 0}, {10, 30}, {6, 34}, {6, 55}, {0, 55}};
    const QVector<QPointF> rook = {{0, 0}, {11, 0}, {11, 3}, {8, 6}, {6, 24}, {9, 27}, {9, 34}, {0, 34}};
    const QVector<QPointF> tooth = {{0, 0}, {3, 0}, {5, 8}, {7, 14}, {7, 18}, {5, 20}, {0, 20}};
    const QVector<Example> examples = {
        {normal, QStringLiteral("Cylindrical whole column"), column},
        {normal, QStringLiteral("Egg"), ellipse(15, 40)},
        {normal, QStringLiteral("Hand Drill Shell"), drill},
        {normal, QStringLiteral("Rook"), rook},
        {normal, QStringLiteral("Tooth"), tooth},
        {rvm, QStringLiteral("Egg"), ellipse(15, 40)},
        {rvm, QStringLiteral("Hand Drill Shell"), drill},
    };
    // A failed example clears this but does not stop the loop; the exit code is then 1.
    bool ok = true;
    for (const Example& example : examples) {
        const QString folder = out + QLatin1Char('/') + example.folder;
        // Succeeds for a folder that already exists, so the tool can be run again over its own
        // output.
        QDir().mkpath(folder);
        const QString base = folder + QLatin1Char('/') + example.name;
        auto instance = QSharedPointer<KivoModelInstance>::create();
        instance->addChild(revolve(example.profile));
        instance->setValueUnit(QStringLiteral("millimeter"));
        KivoDB::KivoSceneWriteInfo info;
        info.fileName = base + QStringLiteral(".kivo");
        KivoDB::KivoModelInstanceWithSupports record;
        record.instance = instance;
        record.sourcePath = example.name + QStringLiteral(".stl");
        info.instances.append(record);
        KivoSceneExporter exporter;
        bool written = false;
        // The flag is read without an event loop having run, so only a signal emitted during
        // onWriteSceneFile() counts as written.
        QObject::connect(&exporter, &KivoSceneExporter::writeFileFinished, [&written] { written = true; });
        exporter.onWriteSceneFile(info);
        const bool drawn = picture(example.profile).save(base + QStringLiteral(".png"), "PNG");
        QTextStream(stdout) << (written && drawn ? "wrote " : "FAILED ") << base << "\n";
        ok &= written && drawn;
    }
    return ok ? 0 : 1;
}
