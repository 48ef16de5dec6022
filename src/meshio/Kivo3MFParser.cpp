/*
 * Turns the first build of a ZIP package's model part, and those after it, into one indexed
 * triangle mesh. read() drives it: getModelFile() and parseRelationships() find the model part,
 * then a streaming XML walk fills m_objects with meshes and component references by id. Nothing is
 * placed until a build element is met; parseBuild() then sums up with countObject() what its items
 * will emit, checks that against the limits, and emits it with loadObject() or hands over an array
 * pair through takeWholeMesh(). Both XML walks share the one reader m_xml, so the relationships
 * session has to end before the model session begins. Failures and cancellation leave as
 * exceptions from m_control.
 */
#include "Kivo3MFParser.h"

#include "KivoInflatingReader.h"
#include "KivoLargeArray.h"
#include "KivoNumberText.h"
#include "KivoXmlNavigator.h"
#include "KivoXmlPullReader.h"

#include <QDebug>
#include <QIODevice>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr std::string_view kModel("model");
constexpr std::string_view kResources("resources");
constexpr std::string_view kObject("object");
constexpr std::string_view kMesh("mesh");
constexpr std::string_view kVertices("vertices");
constexpr std::string_view kVertex("vertex");
constexpr std::string_view kTriangles("triangles");
constexpr std::string_view kTriangle("triangle");
constexpr std::string_view kComponents("components");
constexpr std::string_view kComponent("component");
constexpr std::string_view kBuild("build");
constexpr std::string_view kItem("item");
constexpr std::string_view kUnit("unit");
constexpr std::string_view kId("id");
constexpr std::string_view kType("type");
constexpr std::string_view kX("x");
constexpr std::string_view kY("y");
constexpr std::string_view kZ("z");
constexpr std::string_view kV1("v1");
constexpr std::string_view kV2("v2");
constexpr std::string_view kV3("v3");
constexpr std::string_view kObjectId("objectid");
constexpr std::string_view kTransform("transform");
const QLatin1String kRelsEntry("_rels/.rels");
constexpr std::string_view kRelationships("Relationships");
constexpr std::string_view kTarget("Target");
constexpr std::string_view kRelType("Type");
constexpr std::string_view kModelRelationship("http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel");
constexpr std::string_view kSupportType("support");

// Bounds the recursion of countObject() and loadObject(), and with it the call stack a chain of
// components can use. A build item's object is at depth 0, so depth 256 still passes and 257 is
// refused.
constexpr int kMaxNesting = 256;
// The fewest bytes a vertex ("<vertex x="0" y="0" z="0"/>") and a triangle take.
constexpr qint64 k3mfMinVertexBytes = 27;
constexpr qint64 k3mfMinTriangleBytes = 33;
// Emitted vertices between two looks at the cancel flag.
constexpr int kCancelInterval = 1 << 16;

} // namespace

// Built from a compile-time constant, so its value does not depend on the order in which static
// objects are set up.
const QString Kivo3MFParser::kModelRelationshipType =
    QString::fromLatin1(kModelRelationship.data(), int(kModelRelationship.size()));

Kivo3MFParser::Kivo3MFParser(const KivoReadControl& control)
    : m_control(control)
    , m_xml(control, KivoXmlPullReader::Parsing::Fast, KivoXmlPullReader::DocumentTypes::Refuse)
{
}

// Defined here because the header only forward-declares KivoXmlNavigator, and the unique_ptr
// holding it needs the complete type to destroy it.
Kivo3MFParser::~Kivo3MFParser() = default;

// Splits at white space and gives up with the identity on a token that is not a number or on a
// count other than 12. An absent attribute arrives as empty text and so gives the identity as
// well.
QMatrix4x4 Kivo3MFParser::parseTransform(std::string_view text)
{
    float m[12];
    int count = 0;
    std::size_t c = 0;
    while (c < text.size()) {
        while (c < text.size() && KivoNumberText::isAsciiSpace(text[c]))
            ++c;
        if (c == text.size())
            break;
        const std::size_t begin = c;
        while (c < text.size() && !KivoNumberText::isAsciiSpace(text[c]))
            ++c;
        // Tested before the write below, so a 13th number ends the parse instead of running past
        // the end of m.
        if (count == 12)
            return QMatrix4x4();
        bool ok = false;
        m[count++] = KivoNumberText::xmlFloat(text.substr(begin, c - begin), &ok);
        if (!ok)
            return QMatrix4x4();
    }
    if (count != 12)
        return QMatrix4x4();
    // The constructor takes its values row by row, while the text lists the images of the axes one
    // after another, so the numbers are transposed here. For "1 0 0 0 1 0 0 0 1 5 6 7" the last
    // column becomes 5, 6, 7 and the origin maps to (5, 6, 7).
    return QMatrix4x4(m[0], m[3], m[6], m[9], m[1], m[4], m[7], m[10], m[2], m[5], m[8], m[11], 0.0f, 0.0f, 0.0f, 1.0f);
}

KivoRawMesh Kivo3MFParser::read(QIODevice& file)
{
    if (file.isOpen())
        file.close();
    KivoReadControl::DeviceGuard guard(file);
    // A parser can be used for several files, and a read that ended in an exception leaves its
    // objects, path and counters behind. A stale m_path would make countObject() report cycles
    // that are not there.
    m_objects.clear();
    m_passedOver.clear();
    m_path.clear();
    m_parsedVertices = m_parsedTriangles = m_placements = m_droppedTriangles = 0;
    m_costs.clear();
    m_emitted = KivoEmissionCost();
    m_countSteps = 0;

    QuaZip zip(&file);
    QString part = getModelFile(zip);
    // Part names in the relationships may be absolute, ZIP entry names are not:
    // "/3D/3dmodel.model" has to become "3D/3dmodel.model" to be found.
    if (part.startsWith(QLatin1Char('/')))
        part.remove(0, 1);
    // An empty name means that no model relationship was found. setCurrentFile() also moves the
    // archive from the relationships entry to the model entry, which the reader below then
    // inflates.
    if (part.isEmpty() || !zip.isOpen() || !zip.setCurrentFile(part))
        m_control.fail(part, QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened."));
    KivoInflatingReader entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        m_control.fail(part, QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened."));

    const qint64 size = entry.usize();
    // The sizes are checked before any XML is parsed. The unpacked size is kept because
    // parseVertices() and parseTriangles() derive their reservations from what is left of it.
    m_control.checkPackedPart(entry.csize(), size);
    m_documentSize = size;
    KivoXmlPullReader::Session session(m_xml, &entry);
    m_nav = std::make_unique<KivoXmlNavigator>(m_xml, m_control, size);
    KivoRawMesh mesh;
    // The start of the model element itself arrives in this loop too, which is how its unit is
    // read. The name is a view that goes stale once a branch reads on, so it is compared before
    // that.
    while (m_nav->readToEndElement(kModel)) {
        const std::string_view name = m_xml.name();
        if (name == kResources) {
            while (m_nav->readToEndElement(kResources))
                if (m_xml.name() == kObject)
                    parseObject();
        } else if (name == kBuild) {
            // Sees the objects read so far, which is why resources have to precede the build that
            // uses them.
            parseBuild(mesh);
        } else if (name == kModel) {
            if (m_xml.hasAttribute(kUnit)) {
                mesh.hasUnit = true;
                const std::string_view unit = m_xml.attribute(kUnit);
                // Copied into a QString because the view does not outlive the next token.
                mesh.unit = QString::fromUtf8(unit.data(), int(unit.size()));
            }
        }
    }
    // Taken down from the top: the XML reader lets go of the entry before it is closed, and the
    // entry is closed before its archive. Arrays handed over by takeWholeMesh() survive the
    // clearing of m_objects through the shared pointers in mesh.
    m_xml.clear();
    entry.close();
    zip.close();
    m_objects.clear();
    m_costs.clear();
    m_control.dropNonFinite(mesh);
    return mesh;
}

QString Kivo3MFParser::getModelFile(QuaZip& zip)
{
    // A 3MF package is a ZIP archive; anything else (a text file renamed) stops here.
    if (!zip.open(QuaZip::mdUnzip))
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " cannot be opened as a ZIP archive."));
    // The relationships part, or else the last entry of the archive.
    QString relsName;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        relsName = zip.getCurrentFileName();
        if (relsName == kRelsEntry)
            break;
    }
    // The name is still empty when the archive has no entries. The empty result makes read()
    // refuse the package.
    if (relsName.isEmpty() || !zip.setCurrentFile(relsName)) {
        qCritical().noquote().nospace() << "Loading Error:" << relsName << "  cannot be opened.";
        return QString();
    }
    QuaZipFile rels(&zip);
    if (!rels.open(QIODevice::ReadOnly)) {
        qCritical().noquote().nospace() << "Loading Error:" << relsName << "  cannot be opened.";
        return QString();
    }
    // The target is a copy, so it stays valid after the entry is closed. Closing comes first
    // because QuaZip allows one open entry per archive at a time, and read() opens the model part
    // next.
    const QString target = parseRelationships(rels);
    rels.close();
    return target;
}

// Returns the target of the first relationship of the model type, or an empty string when there is
// none or an XML error comes first, since atEnd() is also true for Invalid.
QString Kivo3MFParser::parseRelationships(QIODevice& relationships)
{
    // The same reader as the model part: the relationships come from the same untrusted package.
    const KivoXmlPullReader::Session session(m_xml, &relationships);
    // Elements count only between the start and end of Relationships; the start tag itself just
    // sets the flag.
    bool inside = false;
    while (!m_xml.atEnd()) {
        const KivoXmlPullReader::Token token = m_xml.readNext();
        if (token == KivoXmlPullReader::StartElement) {
            if (!inside) {
                inside = m_xml.name() == kRelationships;
                continue;
            }
            if (m_xml.attribute(kRelType) == kModelRelationship) {
                const std::string_view target = m_xml.attribute(kTarget);
                return QString::fromUtf8(target.data(), int(target.size()));
            }
        } else if (token == KivoXmlPullReader::EndElement && m_xml.name() == kRelationships) {
            inside = false;
        }
    }
    return QString();
}

// Collects one object with its meshes and component references. The references stay unresolved ids
// until a build is counted, so a component may name an object defined later in the resources.
void Kivo3MFParser::parseObject()
{
    const std::string_view type = m_xml.attribute(kType);
    Object object;
    object.id = KivoNumberText::xmlUInt(m_xml.attribute(kId));
    if (!(type.empty() || type == kModel || type == kSupportType)) {
        // Other and surface objects are not printed: an item using one contributes nothing.
        m_passedOver.insert(object.id);
        // Moves past the end element, so that the caller's loop does not come across the skipped
        // object's children.
        m_xml.skipCurrentElement();
        return;
    }
    while (m_nav->readToEndElement(kObject)) {
        const std::string_view name = m_xml.name();
        if (name == kMesh) {
            object.meshes.emplace_back();
            parseMesh(object.meshes.back());
        } else if (name == kComponents) {
            parseComponents(object);
        }
    }
    m_objects.emplace(object.id, std::move(object)); // the first definition of an id stays
}

// Vertices and triangles may come in either order, because indices are not compared with the
// vertex count until the object is placed. A mesh lacking one of the two keeps the empty array
// from its initializer, so the pointers can be dereferenced later without a test.
void Kivo3MFParser::parseMesh(Mesh& mesh)
{
    while (m_nav->readToEndElement(kMesh)) {
        const std::string_view name = m_xml.name();
        if (name == kVertices) {
            mesh.vertices = QSharedPointer<QVector<QVector3D>>::create();
            parseVertices(mesh);
        } else if (name == kTriangles) {
            mesh.indices = QSharedPointer<QVector<unsigned int>>::create();
            parseTriangles(mesh);
        }
    }
}

void Kivo3MFParser::parseVertices(Mesh& mesh)
{
    // Done while the file has not yet yielded a vertex; later meshes grow as they are filled, as
    // reserving for the rest of the document each time would pile up memory. The bytes left bound
    // the count: 2,700,000 bytes at 27 per vertex hold at most 100,000 vertices.
    if (m_parsedVertices == 0)
        KivoLargeArray::reserveForText(*mesh.vertices, m_documentSize - m_xml.characterOffset(), k3mfMinVertexBytes,
                                       m_control.outputLimit(), 1);
    while (m_nav->readToEndElement(kVertices)) {
        if (m_xml.name() != kVertex)
            continue;
        // Counts across the meshes of the whole file, not per mesh, and is checked before the
        // vertex is stored.
        m_control.checkVertexCount(++m_parsedVertices);
        mesh.vertices->append(QVector3D(KivoNumberText::xmlFloat(m_xml.attribute(kX)),
                                        KivoNumberText::xmlFloat(m_xml.attribute(kY)),
                                        KivoNumberText::xmlFloat(m_xml.attribute(kZ))));
        m_control.pollCancel("task is canceled...");
    }
}

void Kivo3MFParser::parseTriangles(Mesh& mesh)
{
    if (m_parsedTriangles == 0)
        KivoLargeArray::reserveForText(*mesh.indices, m_documentSize - m_xml.characterOffset(), k3mfMinTriangleBytes,
                                       m_control.triangleLimit(), 3);
    while (m_nav->readToEndElement(kTriangles)) {
        if (m_xml.name() != kTriangle)
            continue;
        m_control.checkVertexCount(++m_parsedTriangles);
        // Three indices are appended per element, which keeps the array a multiple of three. They
        // are stored as read; their range is dealt with in takeWholeMesh() and loadObject().
        mesh.indices->append(KivoNumberText::xmlUInt(m_xml.attribute(kV1)));
        mesh.indices->append(KivoNumberText::xmlUInt(m_xml.attribute(kV2)));
        mesh.indices->append(KivoNumberText::xmlUInt(m_xml.attribute(kV3)));
        m_control.pollCancel("task is canceled");
    }
}

void Kivo3MFParser::parseComponents(Object& object)
{
    while (m_nav->readToEndElement(kComponents)) {
        if (m_xml.name() != kComponent)
            continue;
        Component component;
        component.objectId = KivoNumberText::xmlUInt(m_xml.attribute(kObjectId));
        component.transform = parseTransform(m_xml.attribute(kTransform));
        object.components.push_back(component);
    }
}

// Works in two passes: the items are first read and counted, then emitted into arrays reserved at
// their final size.
void Kivo3MFParser::parseBuild(KivoRawMesh& out)
{
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    m_droppedTriangles = 0;
    // Every item is counted before the first is emitted, so a build whose items add up to too
    // much is refused before it takes the memory.
    std::vector<std::pair<quint32, QMatrix4x4>> items;
    // m_emitted runs on over the builds of a file, so the limits hold for their sum. The
    // difference from this snapshot is what the present build needs.
    const KivoEmissionCost before = m_emitted;
    // Only an item without a transform may hand its object's arrays over as they are: any
    // transform, an explicit identity included, goes through the placement's arithmetic.
    bool untransformed = false;
    while (m_nav->readToEndElement(kBuild)) {
        if (m_xml.name() != kItem)
            continue;
        const quint32 id = KivoNumberText::xmlUInt(m_xml.attribute(kObjectId));
        m_emitted.add(countObject(id, 0));
        m_emitted.check(m_control);
        const std::string_view transform = m_xml.attribute(kTransform);
        // Overwritten by each item, which is enough because it is consulted only when there is
        // exactly one.
        untransformed = transform.empty();
        items.emplace_back(id, parseTransform(transform));
    }
    if (items.size() == 1 && untransformed && takeWholeMesh(items[0].first, out))
        return;
    KivoLargeArray::reserve(*vertices, std::size_t(m_emitted.vertices - before.vertices));
    KivoLargeArray::reserve(*indices, std::size_t(3 * (m_emitted.triangles - before.triangles)));
    for (const auto& item : items)
        loadObject(item.first, item.second, *vertices, *indices, 0);
    // Fails only if triangles were present and none could be used. A build that names no triangles
    // at all passes and gives empty, non-null arrays.
    if (m_droppedTriangles > 0 && indices->isEmpty())
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " has no usable triangle."));
    out.vertices = vertices;
    out.indices = indices;
}

bool Kivo3MFParser::takeWholeMesh(quint32 id, KivoRawMesh& out)
{
    const auto found = m_objects.find(id);
    if (found == m_objects.end() || found->second.meshes.size() != 1 || !found->second.components.empty())
        return false;
    const Mesh& mesh = found->second.meshes.front();
    const unsigned int count = unsigned(mesh.vertices->size());
    if (mesh.indices->size() % 3 != 0)
        return false;
    // A single index out of range rules out the handover, since the shared array cannot leave a
    // triangle out: with 4 vertices, index 4 sends the object through loadObject() instead.
    for (const unsigned int index : *mesh.indices)
        if (index >= count)
            return false;
    // What loadObject checks on its way.
    ++m_placements;
    m_control.pollCancel("task is canceled");
    m_control.checkVertexCount(mesh.vertices->size());
    m_control.checkTriangleCount(mesh.indices->size() / 3);
    m_droppedTriangles = 0;
    out.vertices = mesh.vertices;
    out.indices = mesh.indices;
    return true;
}

// Appends the object's meshes under matrix and then recurses into its components. Vectors are
// columns, so in matrix * component.transform the component's own transform acts first: a scale by
// 2 inside a parent shifted by 10 along x takes (1, 0, 0) to (12, 0, 0).
void Kivo3MFParser::loadObject(quint32 id, const QMatrix4x4& matrix, QVector<QVector3D>& vertices,
                               QVector<unsigned int>& indices, int depth)
{
    if (depth > kMaxNesting)
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is nested too deeply."));
    // Limits visits, not output, since shared components multiply even when they hold no
    // triangles. In a chain where each object names the next twice, the 21st object is placed
    // 1,048,576 times.
    if (++m_placements > m_control.triangleLimit())
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is too large."));
    m_control.pollCancel("task is canceled");
    const auto found = m_objects.find(id);
    // An id that was passed over contributes nothing; any other unknown id throws, so found can be
    // dereferenced below.
    if (found == m_objects.end()) {
        if (m_passedOver.count(id))
            return;
        // A reference to an object that was never defined (or only after its use) makes the
        // package malformed.
        m_control.failWithNumber(QT_TRANSLATE_NOOP("KivoReadControl", " refers to the undefined object %1."), id);
    }
    const Object& object = found->second;
    for (const Mesh& mesh : object.meshes) {
        // Taken before this mesh's vertices are appended, because its indices start again at 0. If
        // 8 vertices are already there, its index 0 becomes 8 in the output.
        const qint64 offset = vertices.size();
        m_control.checkVertexCount(offset + mesh.vertices->size());
        m_control.checkTriangleCount((qint64(indices.size()) + mesh.indices->size()) / 3);
        int counter = 0;
        for (const QVector3D& v : *mesh.vertices) {
            if (++counter == kCancelInterval) {
                counter = 0;
                m_control.pollCancel("task is canceled");
            }
            vertices.append(matrix.map(v));
        }
        // Indices are judged against this mesh's own vertex count, not the size of the joint
        // array, where a bad index could hit another mesh's vertex.
        const unsigned int count = unsigned(mesh.vertices->size());
        m_droppedTriangles += KivoRawMesh::appendTriangles(indices, mesh.indices->constData(), mesh.indices->size(),
                                                           count, unsigned(offset));
    }
    // countObject has walked every item's tree and refused any cycle.
    for (const Component& component : object.components)
        loadObject(component.objectId, matrix * component.transform, vertices, indices, depth + 1);
}

// Adds up an object's own meshes and the costs of its components, remembering the result per id so
// that a shared object is walked once. If B places A twice and A has 8 vertices and 12 triangles,
// B costs 16 vertices, 24 triangles and 3 placements.
KivoEmissionCost Kivo3MFParser::countObject(quint32 id, int depth)
{
    if (depth > kMaxNesting)
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is nested too deeply."));
    // A remembered cost ends the descent here, so the depth below it is not looked at again;
    // loadObject() makes its own depth check for each placement.
    const auto known = m_costs.find(id);
    if (known != m_costs.end())
        return known->second;
    // Every step not answered from the table is a placement loadObject will make.
    m_control.countPlacementStep(m_countSteps);
    KivoEmissionCost cost;
    cost.placements = 1;
    const auto found = m_objects.find(id);
    if (found == m_objects.end())
        return cost; // passed over, or loadObject refuses the file
    for (const Mesh& mesh : found->second.meshes) {
        // Saturating because sharing can double a count per level: 63 doublings, well within
        // kMaxNesting, already exceed a signed 64-bit integer.
        cost.vertices = KivoEmissionCost::saturatedSum(cost.vertices, mesh.vertices->size());
        cost.triangles = KivoEmissionCost::saturatedSum(cost.triangles, mesh.indices->size() / 3);
    }
    // Pushed before the components are looked at, so an object naming itself directly is caught
    // too.
    m_path.push_back(id);
    for (const Component& component : found->second.components) {
        // A component leading back to an object it is part of would place that object inside
        // itself without end: the package is malformed, as one naming an undefined object is.
        // Only the objects on the path are looked at; a remembered count is of a tree already
        // walked without a cycle.
        if (std::find(m_path.begin(), m_path.end(), component.objectId) != m_path.end())
            m_control.failWithNumber(
                QT_TRANSLATE_NOOP("KivoReadControl", " has a component that leads back to its own object %1."),
                component.objectId);
        cost.add(countObject(component.objectId, depth + 1));
    }
    // Popped once the subtree is done, so two siblings may use the same object without being taken
    // for a cycle. The cost is stored only now, when it is complete.
    m_path.pop_back();
    m_costs.emplace(id, cost);
    return cost;
}
