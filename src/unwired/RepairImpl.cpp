/*
 * Takes a list of mesh files through load, repair and save, one file at a time, on the single mesh
 * `cm`. open() replaces that mesh, repairMesh() edits it in place and save() writes whatever it
 * then holds, so the three depend on being called in that order. Each returns false with a text in
 * `error`, which onRepairMesh() shows to the user.
 */
#include "RepairImpl.h"

#include "KivoLogCategories.h"
#include "KivoMeshReadStatus.h"
#include "KivoOBJParser.h"
#include "KivoPrompts.h"
#include "KivoReadControl.h"
#include "KivoSTLParser.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

const QString kLoadTemplate = QStringLiteral("Error encountered while loading file:\"%1\"\nError details: %2");
const QString kSaveTemplate = QStringLiteral("Error encountered while exportering file %1:\n%2");

// The sink may be null, so progress calls go through this check. Its return value is dropped.
void report(RepairImpl::Callback callback, int position, const char* text)
{
    if (callback)
        callback(position, text);
}

void appendFloat(QByteArray& out, float value)
{
    // Binary STL stores floats in little-endian order whatever the host uses.
    char bytes[4];
    qToLittleEndian<float>(value, bytes);
    out.append(bytes, 4);
}

} // namespace

RepairImpl::RepairImpl(QObject* parent)
    : QObject(parent)
{
}

QString RepairImpl::getDir()
{
    return m_dir;
}

QString RepairImpl::outputName(const QString& path)
{
    // Only the file name's last suffix goes: a point in a folder name stays.
    const QFileInfo info(path);
    const QString name = info.fileName();
    // "a.b/part.v2.obj" has its last point at 7 in the name, giving the stem "part.v2", the folder
    // "a.b/" and the result "a.b/part.v2_repaired.stl". A name without a point is kept whole.
    const int point = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = point < 0 ? name : name.left(point);
    const QString folder = path.left(path.size() - name.size());
    return folder + stem + QStringLiteral("_repaired.stl");
}

QByteArray RepairImpl::stlHeader()
{
    QByteArray header("COLOR=XXX MATERIAL=AAA BBB CCC");
    // Overwrites the letter groups XXX, AAA, BBB and CCC, which start at offsets 6, 19, 23 and 27
    // of the text. Changing the text means moving these offsets too.
    for (int i = 0; i < 3; ++i) {
        header[0x06 + i] = '\x7f';
        header[0x13 + i] = '\x7f';
        header[0x17 + i] = '\x7f';
        header[0x1b + i] = '\x7f';
    }
    return header.leftJustified(80, ' ');
}

bool RepairImpl::fail(QString& error, const QString& baseName, const QString& reason)
{
    // The two-argument arg() fills both places in one go, so a "%2" inside a file name is not
    // replaced. The constant false lets callers return the failure in one statement.
    error = kLoadTemplate.arg(baseName, reason);
    return false;
}

bool RepairImpl::open(QString fileName, QString& error, Callback callback, QWidget*)
{
    report(callback, 0, "Loading...");
    const QFileInfo info(fileName);
    // Set before any check, so getDir() gives the folder of the last file tried, even when it
    // failed to load.
    m_dir = info.absolutePath();
    const QString suffix = info.suffix().toUpper();
    const QString baseName = info.completeBaseName();
    const bool stl = suffix == QLatin1String("STL");
    const bool obj = suffix == QLatin1String("OBJ") || suffix == QLatin1String("QOBJ");
    if (!stl && !obj)
        return fail(error, baseName, QStringLiteral("Unknown file format"));
    {
        // Opened only to tell an unreadable file from a malformed one; the scope closes it before
        // the parser is given its own, still unopened, QFile.
        QFile probe(fileName);
        if (!probe.open(QIODevice::ReadOnly))
            return fail(error, baseName, QStringLiteral("Can't open file"));
    }
    KivoReadControl control(fileName, nullptr, [] { return false; });
    QFile file(fileName);
    // Parsing fills a local mesh, so a failed read leaves `cm` as it was.
    KivoRawMesh raw;
    try {
        if (stl)
            raw = KivoSTLParser(control).read(file);
        else
            raw = KivoOBJParser(control).read(file);
    } catch (const KivoMeshReadStatus&) {
        return fail(error, baseName,
                    stl ? QStringLiteral("Premature End of file") : QStringLiteral("The file is not a valid OBJ file"));
    }
    raw.dropNonFiniteTriangles();
    std::vector<QVector3D> points;
    std::vector<std::uint32_t> indices;
    if (raw.vertices)
        points.assign(raw.vertices->cbegin(), raw.vertices->cend());
    if (raw.indices)
        indices.assign(raw.indices->cbegin(), raw.indices->cend());
    // STL repeats the corners for each triangle, so neighbours share no vertex index until equal
    // positions are merged. The edge and hole steps of the repair rely on that sharing.
    cm.assign(points, indices);
    // Corners of one position become one vertex, and triangles that collapse go.
    cm.removeDuplicateVertices();
    report(callback, 99, "Done");
    return true;
}

bool RepairImpl::repairMesh(QString& error, Callback callback)
{
    // Each clean-up runs before its message: a switched-off category does not evaluate what it
    // would print.
    if (cm.countNonManifoldEdges() > 0) {
        const int removed = cm.removeNonManifoldFaces();
        qCDebug(kivoUnwired).noquote() << QStringLiteral("Successfully removed %1 non-manifold faces").arg(removed);
    }
    // Taken after the first removal, so the log shows the net change: from 100 faces, adding 6,
    // cleaning away 2 and adding 3 logs 7 new faces.
    const int startSize = int(cm.faces.size());
    int filled = 0;
    for (int pass = 1; pass <= kPasses; ++pass) {
        // Holds the count of this pass only; the value left after the last pass decides the
        // result.
        filled = pass % 2 ? cm.earCuttingFill(kMaxHoleEdges) : cm.minimumAreaFill(kMaxHoleEdges);
        report(callback, pass * 10, "Filling holes");
        qCDebug(kivoUnwired).noquote() << QStringLiteral("Closed %1 holes and added %2 new faces")
                                              .arg(filled)
                                              .arg(int(cm.faces.size()) - startSize);
        // The last pass skips the clean-up, since removing faces now could open holes that no
        // later pass would close.
        if (pass == kPasses)
            break;
        if (cm.countNonManifoldEdges() > 0) {
            const int removed = cm.removeNonManifoldFaces();
            qCDebug(kivoUnwired).noquote() << QStringLiteral("Successfully removed %1 non-manifold faces").arg(removed);
        }
        // Runs after the face removal, which can leave vertices without a face. Vertices are
        // merged before duplicate faces are sought, because faces over coincident vertices can
        // become equal through the merge.
        const int unreferenced = cm.removeUnreferencedVertices();
        qCDebug(kivoUnwired).noquote() << QStringLiteral("Removed %1 unreferenced vertices").arg(unreferenced);
        const int duplicatedVertices = cm.removeDuplicateVertices();
        qCDebug(kivoUnwired).noquote() << QStringLiteral("Removed %1 duplicated vertices").arg(duplicatedVertices);
        const int nullFaces = cm.removeZeroAreaFaces();
        qCDebug(kivoUnwired).noquote() << QStringLiteral("Removed %1 null faces").arg(nullFaces);
        const int duplicatedFaces = cm.removeDuplicateFaces();
        qCDebug(kivoUnwired).noquote()
            << QStringLiteral("Successfully deleted %1 duplicated faces").arg(duplicatedFaces);
    }
    // Success means that the last pass found nothing to fill, not that the mesh was tested for
    // being closed. Pass 9 closing two holes and pass 10 none succeeds; pass 10 closing one fails.
    if (filled == 0)
        return true;
    error = tr("Model repair failed.Please repair it with Autodesk/Netfabb or Materialise/Magics, or other third "
               "party tools before further processing.");
    return false;
}

bool RepairImpl::save(QString fileName, QString& error, Callback callback, QWidget*)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toUpper();
    const QString baseName = info.completeBaseName();
    // The whole output is built in memory first, so an unknown suffix returns before any file is
    // touched.
    QByteArray bytes;
    if (suffix == QLatin1String("STL")) {
        bytes = stlHeader();
        char count[4];
        qToLittleEndian<quint32>(quint32(cm.faces.size()), count);
        bytes.append(count, 4);
        // 84 is the 80-byte header plus the 4-byte count; a face takes 12 floats of 4 bytes and 2
        // more bytes, so 50. Twelve faces make 684 bytes.
        bytes.reserve(84 + 50 * int(cm.faces.size()));
        for (const KivoRepairMesh::Face& face : cm.faces) {
            const QVector3D& a = cm.vertices[face[0]];
            const QVector3D& b = cm.vertices[face[1]];
            const QVector3D& c = cm.vertices[face[2]];
            // The direction follows the corner order a, b, c. A face without area keeps a zero
            // normal instead of being divided by zero.
            QVector3D normal = QVector3D::crossProduct(b - a, c - a);
            if (normal.length() > 0.0f)
                normal /= normal.length();
            for (const QVector3D& p : {normal, a, b, c}) {
                appendFloat(bytes, p.x());
                appendFloat(bytes, p.y());
                appendFloat(bytes, p.z());
            }
            // The attribute byte count that ends each facet record.
            bytes.append(2, '\0');
        }
    } else if (suffix == QLatin1String("OBJ")) {
        // Vertex normals: the area-weighted sum of the face normals round each vertex.
        std::vector<QVector3D> normals(cm.vertices.size());
        for (const KivoRepairMesh::Face& face : cm.faces) {
            // Left unnormalised on purpose of the sum: its length is twice the triangle's area,
            // which gives the weighting.
            const QVector3D n = QVector3D::crossProduct(cm.vertices[face[1]] - cm.vertices[face[0]],
                                                        cm.vertices[face[2]] - cm.vertices[face[0]]);
            for (const std::uint32_t v : face)
                normals[v] += n;
        }
        for (std::size_t v = 0; v < cm.vertices.size(); ++v) {
            const QVector3D& p = cm.vertices[v];
            // normalized() returns a null vector for a zero sum, so a vertex without faces gets
            // "vn 0 0 0".
            const QVector3D n = normals[v].normalized();
            // number() keeps six significant digits: 123.4567 is written as 123.457.
            bytes += "vn " + QByteArray::number(n.x()) + ' ' + QByteArray::number(n.y()) + ' '
                + QByteArray::number(n.z()) + '\n';
            bytes += "v " + QByteArray::number(p.x()) + ' ' + QByteArray::number(p.y()) + ' '
                + QByteArray::number(p.z()) + '\n';
        }
        for (const KivoRepairMesh::Face& face : cm.faces) {
            bytes += 'f';
            // OBJ counts from 1, and normals are written one per vertex in the same order, so one
            // number serves both. Face 0, 1, 2 becomes "f 1//1 2//2 3//3", with the texture place
            // empty.
            for (const std::uint32_t v : face)
                bytes += ' ' + QByteArray::number(v + 1) + "//" + QByteArray::number(v + 1);
            bytes += '\n';
        }
        report(callback, 100, "Saving");
    } else {
        error = kSaveTemplate.arg(baseName, QStringLiteral("Unknown file format"));
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves an existing file of that name intact.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        error = kSaveTemplate.arg(baseName, QStringLiteral("Can't open file"));
        return false;
    }
    return true;
}

void RepairImpl::onRepairMesh(QStringList filepaths)
{
    QStringList written;
    for (const QString& path : filepaths) {
        QString error;
        const QString output = outputName(path);
        // The chain stops at the first step that fails, so `error` holds that step's text. Outputs
        // of earlier files stay on disk.
        const bool ok = open(path, error, m_callback, nullptr) && repairMesh(error, m_callback)
            && save(output, error, m_callback, nullptr);
        if (!ok) {
            KivoPrompts::instance()->info(nullptr, QPoint(0, 0), tr("Info"), error, tr("OK"));
            return;
        }
        written.append(output);
    }
    // An empty input list also gets here and emits an empty list.
    emit sig_finished(written);
}
