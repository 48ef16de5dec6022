/*
 * Turns an AMF document into one vertex array and one index array in two stages: the XML is parsed
 * into a table of objects and constellations keyed by id, then the table is flattened. The archive
 * path and the plain path both end in parseAMFFile, which resets the per-document members, fills
 * the table and picks the entries to emit. The parsing methods share one pull reader, and each
 * consumes its own element. Output is counted by countModel before it is emitted, either by
 * parseModel, which recurses with accumulated matrices, or by takeLoneMesh, which hands over the
 * parsed arrays.
 */
#include "KivoAMFParser.h"

#include "KivoInflatingReader.h"
#include "KivoLargeArray.h"
#include "KivoLogCategories.h"
#include "KivoNumberText.h"
#include "KivoXmlNavigator.h"

#include <QDebug>
#include <QIODevice>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

// Element and attribute names, compared exactly on the local name.
constexpr std::string_view kAmfRoot("amf");
constexpr std::string_view kAmfObject("object");
constexpr std::string_view kAmfId("id");
constexpr std::string_view kAmfUnit("unit");
constexpr std::string_view kAmfMesh("mesh");
constexpr std::string_view kAmfVertices("vertices");
constexpr std::string_view kAmfVertex("vertex");
constexpr std::string_view kAmfCoordinates("coordinates");
constexpr std::string_view kAmfX("x");
constexpr std::string_view kAmfY("y");
constexpr std::string_view kAmfZ("z");
constexpr std::string_view kAmfVolume("volume");
constexpr std::string_view kAmfTriangle("triangle");
constexpr std::string_view kAmfV1("v1");
constexpr std::string_view kAmfV2("v2");
constexpr std::string_view kAmfV3("v3");
constexpr std::string_view kAmfConstellation("constellation");
constexpr std::string_view kAmfInstance("instance");
constexpr std::string_view kAmfObjectId("objectid");
constexpr std::string_view kAmfDeltaX("deltax");
constexpr std::string_view kAmfDeltaY("deltay");
constexpr std::string_view kAmfDeltaZ("deltaz");
constexpr std::string_view kAmfRx("rx");
constexpr std::string_view kAmfRy("ry");
constexpr std::string_view kAmfRz("rz");

// Constellations placing constellations deeper than this are refused rather than recursed.
constexpr int kAmfMaxNesting = 256;
// Emitted vertices between two looks at the cancel flag.
constexpr int kAmfCancelInterval = 1 << 16;
// The fewest bytes a vertex ("<vertex><coordinates><x>0</x>...") and a triangle take.
constexpr qint64 kAmfMinVertexBytes = 70;
constexpr qint64 kAmfMinTriangleBytes = 52;

} // namespace

// The control is kept by reference, so it must outlive the parser.
KivoAMFParser::KivoAMFParser(const KivoReadControl& control)
    : m_control(control)
    , m_xml(control, KivoXmlPullReader::Parsing::Fast, KivoXmlPullReader::DocumentTypes::Refuse)
{
}

// Defaulted here because destroying m_nav needs the complete KivoXmlNavigator, which the header
// only declares.
KivoAMFParser::~KivoAMFParser() = default;

// Tries the device as an archive first and falls back to plain XML when the archive library does
// not open it.
KivoRawMesh KivoAMFParser::read(QIODevice& file)
{
    if (file.isOpen())
        file.close();
    KivoReadControl::DeviceGuard guard(file);
    {
        // The archive object lives in this block only, so it is gone before the fallback below
        // uses the same device.
        QuaZip zip(&file);
        if (zip.open(QuaZip::mdUnzip)) {
            qCDebug(kivoMesh) << "is a zip file!";
            if (!zip.goToFirstFile())
                m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is an empty ZIP archive."));
            KivoInflatingReader entry(&zip);
            if (!entry.open(QIODevice::ReadOnly))
                m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened."));
            // The sizes the archive states are checked before any of the entry is inflated; the
            // uncompressed one then serves as the document size.
            m_control.checkPackedPart(entry.csize(), entry.usize());
            KivoRawMesh mesh = parseAMFFile(entry, entry.usize());
            entry.close();
            zip.close();
            return mesh;
        }
    }
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened."));
    // The archive attempt may have left the device open and moved its position, so the XML has to
    // be read from the start again.
    file.seek(0);
    // The archive library does not open an archive without entries; it is still no XML.
    if (file.peek(4) == QByteArray("PK\x05\x06", 4))
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is an empty ZIP archive."));
    qCDebug(kivoMesh) << "not a zip file";
    return parseAMFFile(file, file.size());
}

KivoRawMesh KivoAMFParser::parseAMFFile(QIODevice& device, qint64 size)
{
    // A parse that ended in an exception skips the cleanup at the end and can leave ids in m_path,
    // and costs are keyed by ids that mean something else in the next document. Everything counted
    // or looked up per document is therefore reset here.
    m_models.clear();
    m_path.clear();
    m_reached.clear();
    m_documentSize = size;
    m_parsedVertices = m_parsedTriangles = m_placements = m_droppedTriangles = 0;
    m_costs.clear();
    m_emitted = KivoEmissionCost();
    m_countSteps = 0;
    KivoXmlPullReader::Session session(m_xml, &device);
    m_nav = std::make_unique<KivoXmlNavigator>(m_xml, m_control, size);

    KivoRawMesh mesh;
    while (m_nav->readToEndElement(kAmfRoot)) {
        const std::string_view name = m_xml.name();
        if (name == kAmfObject || name == kAmfConstellation) {
            Model entry = name == kAmfObject ? parseObject() : parseConstellation();
            // Copying the entry copies only its shared pointers, not the meshes behind them.
            m_models.emplace(entry.id, entry); // the first entry of an id stays
        } else if (name == kAmfRoot) {
            if (m_xml.hasAttribute(kAmfUnit)) {
                mesh.hasUnit = true;
                const std::string_view unit = m_xml.attribute(kAmfUnit);
                // The view carries its own length and need not end in a null, so the size is
                // passed along.
                mesh.unit = QString::fromUtf8(unit.data(), int(unit.size()));
            }
        }
    }

    // An entry that a constellation places is emitted through it only; entries that only sit
    // in a reference cycle are emitted once where the cycle is cut.
    std::set<quint32> placed;
    for (const auto& item : m_models) {
        if (!item.second.constellation)
            continue;
        // A constellation's reference to itself does not count as a placement; otherwise one that
        // nobody else places would no longer be a root. References to ids missing from the table
        // are left out too.
        for (const Instance& instance : item.second.constellation->instances)
            if (instance.objectId != item.first && m_models.count(instance.objectId))
                placed.insert(instance.objectId);
    }
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    const QMatrix4x4 identity;
    if (!takeLoneMesh(*vertices, *indices)) {
        // Everything the roots emit is counted before the first is emitted, and has its room.
        for (const auto& item : m_models)
            if (!placed.count(item.first))
                countBeforeEmitting(item.second);
        KivoLargeArray::reserve(*vertices, std::size_t(m_emitted.vertices));
        KivoLargeArray::reserve(*indices, std::size_t(3 * m_emitted.triangles));
        for (const auto& item : m_models)
            if (!placed.count(item.first))
                parseModel(*vertices, *indices, item.second, identity, 0);
        // If 1 places 2 and 2 places 1, both are in placed and neither was a root. This pass
        // starts at 1, reaches 2 through it and cuts the way back, after which m_reached holds
        // both and 2 is not emitted again.
        for (const bool constellations : {true, false})
            for (const auto& item : m_models)
                if (bool(item.second.constellation) == constellations && !m_reached.count(item.first)) {
                    countBeforeEmitting(item.second);
                    parseModel(*vertices, *indices, item.second, identity, 0);
                }
    }
    m_xml.clear();
    m_models.clear();
    // Only a document that lost triangles and kept none is refused here; one that had no triangles
    // at all passes this test.
    if (m_droppedTriangles > 0 && indices->isEmpty())
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " has no usable triangle."));
    mesh.vertices = vertices;
    mesh.indices = indices;
    m_control.dropNonFinite(mesh);
    return mesh;
}

quint32 KivoAMFParser::idAttribute(std::string_view name) const
{
    return KivoNumberText::xmlUInt(m_xml.attribute(name));
}

// Reads the text of the current element and so moves the reader on; call it once per start tag.
float KivoAMFParser::elementFloat()
{
    return KivoNumberText::xmlFloat(m_xml.readElementText());
}

quint32 KivoAMFParser::elementIndex()
{
    return KivoNumberText::xmlUInt(m_xml.readElementText());
}

KivoAMFParser::Model KivoAMFParser::parseObject()
{
    Model entry;
    // The id has to be taken before the loop below moves the reader off the start tag that carries
    // it.
    entry.id = idAttribute(kAmfId);
    entry.object = QSharedPointer<Object>::create();
    while (m_nav->readToEndElement(kAmfObject)) {
        if (m_xml.name() == kAmfMesh) {
            // The mesh is created in place and filled through the reference, so its arrays are
            // never copied.
            entry.object->meshes.emplace_back();
            parseMesh(entry.object->meshes.back());
        }
    }
    return entry;
}

// Indices are not compared with the vertices here, because a volume may come before the vertex
// list. That test waits until the mesh is emitted.
void KivoAMFParser::parseMesh(Mesh& mesh)
{
    while (m_nav->readToEndElement(kAmfMesh)) {
        const std::string_view name = m_xml.name();
        if (name == kAmfVertices) {
            // A further vertex list replaces the earlier one, and the indices then refer to the
            // last list. m_parsedVertices still counts the vertices of both.
            mesh.vertices.clear();
            parseVertices(mesh);
        } else if (name == kAmfVolume) {
            parseVolume(mesh);
        }
    }
}

void KivoAMFParser::parseVertices(Mesh& mesh)
{
    // Room is taken only while the document has yielded no vertex yet: with 700,000 bytes left,
    // 700,000 / 70 gives room for 10,000 vertices, subject to the limits.
    if (m_parsedVertices == 0)
        KivoLargeArray::reserveForText(mesh.vertices, m_documentSize - m_xml.characterOffset(), kAmfMinVertexBytes,
                                       m_control.outputLimit(), 1);
    while (m_nav->readToEndElement(kAmfVertices)) {
        if (m_xml.name() != kAmfVertex)
            continue;
        // A vertex without coordinates stays at the origin but is still appended, since skipping
        // it would shift the number of every later vertex. With several coordinates elements the
        // last one counts.
        QVector3D position;
        while (m_nav->readToEndElement(kAmfVertex))
            if (m_xml.name() == kAmfCoordinates)
                position = parseCoordinates();
        m_control.checkVertexCount(++m_parsedVertices);
        mesh.vertices.append(position);
        m_control.pollCancel("task is canceled");
    }
}

QVector3D KivoAMFParser::parseCoordinates()
{
    QVector3D position;
    while (m_nav->readToEndElement(kAmfCoordinates)) {
        const std::string_view name = m_xml.name();
        if (name == kAmfX)
            position.setX(elementFloat());
        else if (name == kAmfY)
            position.setY(elementFloat());
        else if (name == kAmfZ)
            position.setZ(elementFloat());
    }
    return position;
}

void KivoAMFParser::parseVolume(Mesh& mesh)
{
    mesh.volumes.emplace_back();
    // The same one-time reservation, with three entries per triangle: 520,000 bytes left give
    // 10,000 triangles, so 30,000 indices.
    if (m_parsedTriangles == 0)
        KivoLargeArray::reserveForText(mesh.volumes.back(), m_documentSize - m_xml.characterOffset(),
                                       kAmfMinTriangleBytes, m_control.triangleLimit(), 3);
    while (m_nav->readToEndElement(kAmfVolume)) {
        if (m_xml.name() != kAmfTriangle)
            continue;
        // A corner that the triangle does not name keeps index 0.
        quint32 v[3] = {0, 0, 0};
        while (m_nav->readToEndElement(kAmfTriangle)) {
            const std::string_view name = m_xml.name();
            if (name == kAmfV1)
                v[0] = elementIndex();
            else if (name == kAmfV2)
                v[1] = elementIndex();
            else if (name == kAmfV3)
                v[2] = elementIndex();
        }
        m_control.checkVertexCount(++m_parsedTriangles);
        QVector<unsigned int>& volume = mesh.volumes.back();
        // Three entries are added at a time, so a volume's length stays a multiple of 3, which the
        // triangle counts taken from it rely on.
        const int at = volume.size();
        volume.resize(at + 3);
        std::copy(v, v + 3, volume.data() + at);
        m_control.pollCancel("task is canceled");
    }
}

KivoAMFParser::Model KivoAMFParser::parseConstellation()
{
    Model entry;
    entry.id = idAttribute(kAmfId);
    entry.constellation = QSharedPointer<Constellation>::create();
    while (m_nav->readToEndElement(kAmfConstellation))
        if (m_xml.name() == kAmfInstance)
            entry.constellation->instances.push_back(parseInstance());
    return entry;
}

KivoAMFParser::Instance KivoAMFParser::parseInstance()
{
    Instance instance;
    instance.objectId = idAttribute(kAmfObjectId);
    float dx = 0, dy = 0, dz = 0, rx = 0, ry = 0, rz = 0;
    while (m_nav->readToEndElement(kAmfInstance)) {
        const std::string_view name = m_xml.name();
        if (name == kAmfDeltaX)
            dx = elementFloat();
        else if (name == kAmfDeltaY)
            dy = elementFloat();
        else if (name == kAmfDeltaZ)
            dz = elementFloat();
        else if (name == kAmfRx)
            rx = elementFloat();
        else if (name == kAmfRy)
            ry = elementFloat();
        else if (name == kAmfRz)
            rz = elementFloat();
    }
    // Each call multiplies on the right, so the last one acts first on a point. With rz = 90 and
    // deltax = 10, the point (1, 0, 0) turns to (0, 1, 0) and then moves to (10, 1, 0).
    instance.transform.translate(dx, dy, dz);
    instance.transform.rotate(rz, 0, 0, 1);
    instance.transform.rotate(ry, 0, 1, 0);
    instance.transform.rotate(rx, 1, 0, 0);
    return instance;
}

// Appends everything the entry places, depth first. The matrix maps the entry's own coordinates to
// the output, and depth is 0 for an entry emitted as a root.
void KivoAMFParser::parseModel(QVector<QVector3D>& vertices, QVector<unsigned int>& indices, const Model& entry,
                               const QMatrix4x4& matrix, int depth)
{
    // countModel tests the depth as well, but it does not descend into an entry whose cost it
    // already knows, so a deep placement of such an entry can first show here.
    if (depth > kAmfMaxNesting)
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is nested too deeply."));
    if (++m_placements > m_control.triangleLimit())
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is too large."));
    m_control.pollCancel("task is canceled");
    m_reached.insert(entry.id);
    if (entry.object) {
        for (const Mesh& mesh : entry.object->meshes) {
            // Indices are local to their mesh, so its position in the output has to be noted
            // before its vertices are appended: after 8 emitted vertices, local vertex 2 is output
            // vertex 10.
            const qint64 offset = vertices.size();
            m_control.checkVertexCount(offset + mesh.vertices.size());
            int counter = 0;
            for (const QVector3D& v : mesh.vertices) {
                if (++counter == kAmfCancelInterval) {
                    counter = 0;
                    m_control.pollCancel("task is canceled");
                }
                vertices.append(matrix.map(v));
            }
            const quint32 count = quint32(mesh.vertices.size());
            for (const QVector<unsigned int>& volume : mesh.volumes) {
                m_control.checkTriangleCount((qint64(indices.size()) + qint64(volume.size())) / 3);
                m_droppedTriangles += KivoRawMesh::appendTriangles(indices, volume.constData(), qint64(volume.size()),
                                                                   count, unsigned(offset));
            }
        }
    }
    if (entry.constellation) {
        // Only constellations go on the path, and the id must come off again after the loop. An
        // entry placed twice side by side is thus emitted twice, and only a reference back to an
        // ancestor is cut.
        m_path.push_back(entry.id);
        for (const Instance& instance : entry.constellation->instances) {
            // A constellation that places itself, directly or through others, is cut here.
            if (std::find(m_path.begin(), m_path.end(), instance.objectId) != m_path.end())
                continue;
            const auto found = m_models.find(instance.objectId);
            // The instance's transform stands on the right, so it acts before those of the
            // enclosing constellations.
            if (found != m_models.end())
                parseModel(vertices, indices, found->second, matrix * instance.transform, depth + 1);
        }
        m_path.pop_back();
    }
}

bool KivoAMFParser::takeLoneMesh(QVector<QVector3D>& vertices, QVector<unsigned int>& indices)
{
    if (m_models.size() != 1)
        return false;
    const Model& entry = m_models.begin()->second;
    if (!entry.object || entry.object->meshes.size() != 1 || entry.object->meshes.front().volumes.size() != 1)
        return false;
    // Counted only once the shape is known to fit: a count made before returning false would be
    // added to m_emitted a second time by the caller.
    countBeforeEmitting(entry);
    Mesh& mesh = entry.object->meshes.front();
    QVector<unsigned int>& volume = mesh.volumes.front();
    // The triangles naming a vertex the mesh lacks are dropped in place, as the copy drops them.
    const unsigned int count = unsigned(mesh.vertices.size());
    unsigned int* const first = volume.data();
    unsigned int* kept = first;
    // kept marks where the next good triangle goes and never runs ahead of t. With four triangles
    // of which the second is bad, the third and fourth move to slots 1 and 2 and the array shrinks
    // to 9 entries.
    for (const unsigned int *t = first, *end = first + volume.size() - volume.size() % 3; t != end; t += 3) {
        if (t[0] >= count || t[1] >= count || t[2] >= count) {
            ++m_droppedTriangles;
            continue;
        }
        if (kept != t)
            std::copy(t, t + 3, kept);
        kept += 3;
    }
    volume.resize(int(kept - first));
    m_reached.insert(entry.id);
    vertices = std::move(mesh.vertices);
    indices = std::move(volume);
    return true;
}

// m_emitted carries over from call to call, so the limits apply to the sum of all entries counted
// so far, not to each one alone.
void KivoAMFParser::countBeforeEmitting(const Model& entry)
{
    int lowestCut = INT_MAX;
    m_emitted.add(countModel(entry, 0, lowestCut));
    m_emitted.check(m_control);
}

// Adds up the cost of an entry and of all it places, storing finished sums by id so that repeated
// placements are not walked again. If 3 places 2 twice, 2 places 1 twice and object 1 has 12
// triangles, the result is 7 placements and 48 triangles after only three steps.
KivoEmissionCost KivoAMFParser::countModel(const Model& entry, int depth, int& lowestCut)
{
    if (depth > kAmfMaxNesting)
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is nested too deeply."));
    const auto known = m_costs.find(entry.id);
    if (known != m_costs.end())
        return known->second;
    // Every step not answered from the table is a placement parseModel will make.
    m_control.countPlacementStep(m_countSteps);
    KivoEmissionCost cost;
    cost.placements = 1;
    // Triangles that emission will drop are still counted, so the room reserved from these sums
    // can exceed what is filled.
    if (entry.object)
        for (const Mesh& mesh : entry.object->meshes) {
            cost.vertices = KivoEmissionCost::saturatedSum(cost.vertices, mesh.vertices.size());
            for (const QVector<unsigned int>& volume : mesh.volumes)
                cost.triangles = KivoEmissionCost::saturatedSum(cost.triangles, qint64(volume.size() / 3));
        }
    int cut = INT_MAX;
    if (entry.constellation) {
        m_path.push_back(entry.id);
        for (const Instance& instance : entry.constellation->instances) {
            const auto onPath = std::find(m_path.begin(), m_path.end(), instance.objectId);
            if (onPath != m_path.end()) {
                // The position on the path equals the depth of the constellation found there, so a
                // smaller value means a cut further out.
                cut = std::min(cut, int(onPath - m_path.begin()));
                continue;
            }
            const auto found = m_models.find(instance.objectId);
            if (found != m_models.end())
                cost.add(countModel(found->second, depth + 1, cut));
        }
        m_path.pop_back();
    }
    // A cut above this entry makes its sum depend on where it was placed, so that sum is not
    // stored. If 1 places 2 and 2 places 1, counting 2 at depth 1 gives cut 0 and is not kept,
    // while 1 at depth 0 is.
    if (cut >= depth)
        m_costs.emplace(entry.id, cost);
    lowestCut = std::min(lowestCut, cut);
    return cost;
}
