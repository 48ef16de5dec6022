/*
 * Loads a scene project by streaming the XML in the archive's first entry and rebuilding models,
 * their placed instances, supports and slice segments from it. sceneReader() hands out a callback
 * that makes one importer per load; readScene() unpacks, and readDocument() drives nested loops in
 * which each parse method consumes its own element through readToEndElement(). They all share one
 * forward-only reader, so attributes must be taken before reading on, and the Scene version must
 * be known before transforms are parsed. Refusals and cancels travel up as thrown LoaderStatus
 * values, while XML errors stay in the reader until readDocument() checks them.
 */
#include "KivoSceneImporter.h"

#include "KivoBoundedDocument.h"
#include "KivoCreateSupportStrategy.h"
#include "KivoCreateSupports.h"
#include "KivoEulerAngles.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoProgressHandler.h"
#include "KivoRawMesh.h"
#include "KivoSliceSegmentRules.h"
#include "KivoSupportInstance.h"
#include "KivoSupportTreeData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMatrix3x3>
#include <QMatrix4x4>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace {

// Counted in calls of readToEndElement(), not in bytes: the counter is raised first and compared
// with ">", so a report comes on call 20481 and the count then starts again from 0.
const int kImportProgressInterval = 20480;

typedef KivoSceneImporter::RecordList RecordList;

// Leaves every nested parse loop at once. readDocument() detaches the reader and readScene()
// closes the archive on the way out, so callers need no cleanup of their own.
[[noreturn]] void fail()
{
    throw KivoModelLoader::LoaderStatus(KivoModelLoader::Unreadable);
}

[[noreturn]] void cancelled()
{
    throw KivoModelLoader::LoaderStatus(KivoModelLoader::Cancelled);
}

// Infinite components pass this test; only NaN is caught.
bool hasNaN(const QVector3D& v)
{
    return std::isnan(v.x()) || std::isnan(v.y()) || std::isnan(v.z());
}

// "1.2.10" gives {1, 2, 10}. A part that is not a number counts as 0, and an empty text gives the
// single part 0 rather than an empty list.
QVector<int> versionParts(const QString& text)
{
    QVector<int> parts;
    for (const QString& part : text.split(QLatin1Char('.')))
        parts.append(part.toInt());
    return parts;
}

// A missing or unreadable attribute reads as 0, here and in the two helpers below, so a caller
// that needs another default has to test hasAttribute() itself.
int intAttr(const QXmlStreamAttributes& attributes, const QString& name)
{
    return attributes.value(name).toInt();
}

double doubleAttr(const QXmlStreamAttributes& attributes, const QString& name)
{
    return attributes.value(name).toDouble();
}

float floatAttr(const QXmlStreamAttributes& attributes, const QString& name)
{
    return attributes.value(name).toFloat();
}

} // namespace

// Static, so it is shared by all importers and keeps the version of the last document read after
// its importer is gone. parseSegment() also reads it to interpret older values.
QString KivoSceneImporter::kivoFileFromAppVersion = QStringLiteral("");

// The support parser works on this importer's own reader and gets its element loop and cancel test
// as callbacks, so support elements advance the same stream and count towards the same progress.
KivoSceneImporter::KivoSceneImporter()
    : m_supports(
        m_reader, [this](const QString& name) { return readToEndElement(name); }, [this] { return isCancelled(); })
{
}
KivoSceneImporter::~KivoSceneImporter() = default;

KivoModelLoader::SceneReader KivoSceneImporter::sceneReader()
{
    KivoModelLoader::SceneReader reader;
    // Each load gets an importer of its own, so no parse state carries over. The cancel flag is
    // passed by address and has to stay alive until readScene() returns, which the reference
    // argument covers.
    reader.read = [](const QString& path, KivoProgressHandler* handler, const std::atomic<bool>& cancel) {
        KivoSceneImporter importer;
        importer.setProgressHandler(handler);
        importer.setCancelFlag(&cancel);
        return importer.readScene(path);
    };
    return reader;
}

QString KivoSceneImporter::fileAppVersion()
{
    return kivoFileFromAppVersion;
}

// Returns a complete scene or throws; no partial result gets out. The archive is opened first to
// learn the name of its first entry, whatever that is, and the entry is then opened through the
// path and that name.
KivoSceneReadResult KivoSceneImporter::readScene(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        qCritical() << "Loading Error:" << QFileInfo(path).fileName() << "  cannot be opened by QuaZip::mdUnzip.";
        fail();
    }
    if (!zip.goToFirstFile()) {
        qCritical() << "Loading Error: get the first file in the archive file " << path;
        zip.close();
        fail();
    }
    QuaZipFile entry(path, zip.getCurrentFileName());
    if (!entry.open(QIODevice::ReadOnly)) {
        qCritical() << "Loading Error:" << zip.getCurrentFileName() << "  cannot be opened.";
        zip.close();
        fail();
    }
    KivoSceneReadResult result;
    try {
        // The uncompressed size is passed because progress is measured against positions in the
        // unpacked text.
        result = readDocument(&entry, entry.usize());
    } catch (KivoModelLoader::LoaderStatus) {
        entry.close();
        zip.close();
        throw;
    }
    // Closing is the step at which the unzip library compares the checksum, so the error is asked
    // for only after this call.
    entry.close();
    // A damaged entry is only known by its checksum once it has been read to the end.
    const bool intact = entry.getZipError() == 0;
    zip.close();
    // Even a document that parsed without an error is thrown away here, as damage may have changed
    // a number without breaking the XML.
    if (!intact) {
        qCritical() << "Loading Error:" << QFileInfo(path).fileName() << "  is damaged.";
        fail();
    }
    return result;
}

// Parses one document from an open device. The state of an earlier run is reset first, so the same
// importer can read several documents in turn.
KivoSceneReadResult KivoSceneImporter::readDocument(QIODevice* device, qint64 size)
{
    m_models.clear();
    m_segments.clear();
    m_selectedSegment = -1;
    m_detachedSupports.reset();
    m_readCounter = 0;
    m_documentSize = size;
    m_refusal.clear();
    // The wrapper is a local that the reader only points to, so the reader is detached from it on
    // both ways out below.
    KivoBoundedDocument document(device, *this);
    m_reader.setDevice(&document);
    try {
        const QString scene = QStringLiteral("Scene");
        // The first pass stops at the Scene start tag itself, later passes at the elements inside
        // it, and the closing Scene tag ends the loop.
        while (readToEndElement(scene)) {
            const QStringRef name = m_reader.name();
            if (name == scene) {
                kivoFileFromAppVersion = m_reader.attributes().value(QStringLiteral("Version")).toString();
                // Has to be settled before Resource is parsed, because parseTransform() picks the
                // rotation convention by it.
                m_newVersion = checkNewVersion(kivoFileFromAppVersion);
            } else if (name == QLatin1String("Metadata")) {
                parseMetaData();
            } else if (name == QLatin1String("Resource")) {
                parseResource();
            }
        }
    } catch (KivoModelLoader::LoaderStatus) {
        m_refusal = document.refusal();
        m_reader.setDevice(nullptr);
        // A document cut short by the cancel flag fails wherever the parse stood: that is a
        // cancel, not a damaged file.
        if (document.cancelled())
            cancelled();
        throw;
    }
    // Taken before the device goes: setDevice() clears the reader's error.
    m_refusal = document.refusal();
    // A refusal by the bounded wrapper counts as malformed even when the reader itself reports no
    // error.
    const bool malformed = m_reader.hasError() || !m_refusal.isEmpty();
    if (malformed)
        qCritical() << "Loading Error:" << m_reader.errorString() << "at line" << m_reader.lineNumber();
    m_reader.setDevice(nullptr);
    // Tested before the malformed case, since a stream cut off by a cancel normally leaves an XML
    // error behind as well.
    if (document.cancelled())
        cancelled();
    if (malformed)
        fail();
    KivoSceneReadResult result;
    result.models = m_models;
    result.segments = m_segments;
    result.selectedSegment = m_selectedSegment;
    result.detachedSupports = m_detachedSupports;
    m_models.clear();
    m_detachedSupports.reset();
    return result;
}

// Advances to the next start tag at any depth and returns true, or returns false at the end tag of
// `name`. In a Vertexes loop each Vertex start gives true, its end tag is passed over, and the
// Vertexes end tag gives false. Elements a caller does not handle are entered, not skipped, so
// their children turn up in the same loop. An element nested in another of the same name would end
// the outer loop early.
bool KivoSceneImporter::readToEndElement(const QString& name)
{
    if (++m_readCounter > kImportProgressInterval) {
        m_readCounter = 0;
        // The offset counts characters and the size counts bytes: equal for ASCII text, so offset
        // 500 of 1000 reports 0.5, and a little behind where the text has multi-byte characters.
        // The size test also keeps the division from having a zero divisor.
        if (m_progressHandler && m_documentSize > 0)
            m_progressHandler->updateStep(float(double(m_reader.characterOffset()) / double(m_documentSize)));
    }
    while (!m_reader.atEnd()) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::EndElement:
            if (m_reader.name() == name)
                return false;
            break;
        case QXmlStreamReader::StartElement:
            return true;
        // An XML error looks just like a normal end to the caller, so the enclosing loops stop one
        // after another. Code that goes on to use what was read has to ask hasError() first.
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

void KivoSceneImporter::parseResource()
{
    const QString resource = QStringLiteral("Resource");
    while (readToEndElement(resource)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Models"))
            parseModels();
        else if (name == QLatin1String("Slice"))
            parseSlice();
        else if (name == QLatin1String("Supports"))
            parseDetachedSupports();
    }
}

// Reads supports that belong to no model, with the same clear, parse, link and rebuild sequence as
// parseObject(). The holder only serves to receive the rebuilt list and has no instance.
void KivoSceneImporter::parseDetachedSupports()
{
    m_supports.clear();
    RecordList records;
    m_supports.parseSupports(records);
    // Leaves the refusal to readDocument(), which finds the same reader error.
    if (m_reader.hasError())
        return;
    m_supports.link();
    KivoDB::KivoModelInstanceWithSupports holder;
    m_supports.rebuild(holder, records);
    if (!holder.supports)
        return;
    // They hang straight under the scene's support container, in no group of their own.
    if (holder.supportContainer) {
        for (const QSharedPointer<KivoSupportInstance>& node : *holder.supports)
            holder.supportContainer->removeChild(node);
    }
    m_detachedSupports = holder.supports;
}

void KivoSceneImporter::parseModels()
{
    const QString models = QStringLiteral("Models");
    while (readToEndElement(models)) {
        if (m_reader.name() == QLatin1String("Model"))
            parseModel();
    }
}

// Reads one mesh with the instances that use it, and adds the model to the result only after its
// arrays have passed the checks below.
void KivoSceneImporter::parseModel()
{
    QSharedPointer<KivoModelData> mesh = QSharedPointer<KivoModelData>::create();
    // Cleared so that a model without its own arrays cannot pick up those of the model before it.
    m_meshVertices.reset();
    m_meshIndices.reset();
    // Copied now because the reader replaces its attributes with each new tag, while the name is
    // used only after all children have been read.
    const QXmlStreamAttributes attributes = m_reader.attributes();
    QVector<KivoDB::KivoModelInstanceWithSupports> objects;
    const QString model = QStringLiteral("Model");
    while (readToEndElement(model)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Meshes"))
            parseMeshes(mesh.data());
        else if (name == QLatin1String("Objects"))
            objects = parseObjects();
    }
    if (m_reader.hasError())
        return;
    // A mesh without both arrays, or with a corner past the vertex array, would be drawn and
    // sliced out of bounds.
    const QVector<QVector3D>* vertices = mesh->getVertexArray();
    const QVector<unsigned int>* indices = mesh->getIndexArray();
    if (!vertices || !indices) {
        qCritical() << "Loading Error: a model without vertices or triangles";
        fail();
    }
    const unsigned int vertexCount = unsigned(vertices->size());
    for (unsigned int index : *indices) {
        // With 8 vertices, corners 0 to 7 pass and 8 refuses the project.
        if (index >= vertexCount) {
            qCritical() << "Loading Error: triangle corner" << index << "beyond" << vertexCount << "vertices";
            fail();
        }
    }
    // As the mesh readers do: a triangle with a corner that is not a finite point is dropped (its
    // vertices stay, so the indices keep their meaning; the bounding box passes over them).
    KivoRawMesh raw;
    // These point at the arrays that parseVertexes() and parseTriangles() handed to the mesh, not
    // at copies. The range check above has to come first, because testing a corner means looking
    // it up in the vertex array.
    raw.vertices = m_meshVertices;
    raw.indices = m_meshIndices;
    if (raw.dropNonFiniteTriangles() > 0 && raw.indices->isEmpty()) {
        qCritical() << "Loading Error: a model without a triangle of finite corners";
        fail();
    }
    KivoSceneModelRecord record;
    record.modelData = mesh;
    record.objects = objects;
    record.name = attributes.value(QStringLiteral("name")).toString();
    // All instances of the model share this one mesh. It is attached last, so a refused model
    // never reaches its instances.
    for (const KivoDB::KivoModelInstanceWithSupports& object : qAsConst(record.objects))
        object.instance->addChild(mesh);
    m_models.append(record);
}

void KivoSceneImporter::parseMeshes(KivoModelData* mesh)
{
    const QString meshes = QStringLiteral("Meshes");
    while (readToEndElement(meshes)) {
        if (m_reader.name() == QLatin1String("Mesh"))
            parseMesh(mesh);
    }
}

void KivoSceneImporter::parseMesh(KivoModelData* mesh)
{
    const QString meshName = QStringLiteral("Mesh");
    while (readToEndElement(meshName)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Vertexes"))
            parseVertexes(mesh);
        else if (name == QLatin1String("Triangles"))
            parseTriangles(mesh);
    }
}

// Collects the corner points in file order, which matters because triangles name them by position.
// A list cut short by an XML error is still set here; parseModel() then drops the model.
void KivoSceneImporter::parseVertexes(KivoModelData* mesh)
{
    QSharedPointer<QVector<QVector3D>> vertices = QSharedPointer<QVector<QVector3D>>::create();
    const QString vertexes = QStringLiteral("Vertexes");
    while (readToEndElement(vertexes)) {
        if (m_reader.name() == QLatin1String("Vertex"))
            vertices->append(parseVertex());
        // Asked for every element, so a cancel takes effect in the middle of a large mesh.
        if (isCancelled())
            cancelled();
    }
    if (vertices->isEmpty())
        fail();
    mesh->setVertexArray(vertices);
    m_meshVertices = vertices;
}

// Stores the corners as one flat list, three per triangle: triangle 2 takes places 6, 7 and 8.
void KivoSceneImporter::parseTriangles(KivoModelData* mesh)
{
    QSharedPointer<QVector<unsigned int>> indices = QSharedPointer<QVector<unsigned int>>::create();
    const QString triangles = QStringLiteral("Triangles");
    while (readToEndElement(triangles)) {
        if (m_reader.name() == QLatin1String("Triangle")) {
            const std::array<unsigned int, 3> corners = parseTriangle();
            indices->append(corners[0]);
            indices->append(corners[1]);
            indices->append(corners[2]);
        }
        if (isCancelled())
            cancelled();
    }
    if (indices->isEmpty())
        fail();
    mesh->setIndiceArray(indices);
    m_meshIndices = indices;
}

std::array<unsigned int, 3> KivoSceneImporter::parseTriangle()
{
    // A missing or unreadable corner becomes 0 and so names the first vertex, which the range
    // check in parseModel() accepts.
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return {attributes.value(QLatin1String("v1")).toUInt(), attributes.value(QLatin1String("v2")).toUInt(),
            attributes.value(QLatin1String("v3")).toUInt()};
}

QVector<KivoDB::KivoModelInstanceWithSupports> KivoSceneImporter::parseObjects()
{
    QVector<KivoDB::KivoModelInstanceWithSupports> objects;
    const QString objectsName = QStringLiteral("Objects");
    while (readToEndElement(objectsName)) {
        if (m_reader.name() == QLatin1String("Object"))
            objects.append(parseObject());
    }
    // An Objects element without an Object is refused. After an XML error the empty list is passed
    // up instead, and readDocument() decides between cancel and damage.
    if (objects.isEmpty() && !m_reader.hasError())
        fail();
    return objects;
}

KivoDB::KivoModelInstanceWithSupports KivoSceneImporter::parseObject()
{
    // The support parser is shared by all objects, so what the previous object left in it has to
    // go first.
    m_supports.clear();
    KivoDB::KivoModelInstanceWithSupports record;
    record.instance = QSharedPointer<KivoModelInstance>::create();
    RecordList records;
    const QString object = QStringLiteral("Object");
    while (readToEndElement(object)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Transform")) {
            parseTransform(record.instance.data());
        } else if (name == QLatin1String("Supports")) {
            m_supports.parseSupports(records);
        } else if (name == QLatin1String("Foundation")) {
            m_supports.parseBase(records);
        } else if (name == QLatin1String("Fonts")) {
            // Skipped as a whole; otherwise the loop would enter it and take a nested Transform or
            // Unit for the object's own.
            m_reader.skipCurrentElement();
        } else if (name == QLatin1String("Unit")) {
            record.instance->setValueUnit(m_reader.readElementText());
        } else if (name == QLatin1String("Mirror")) {
            // Accepts the words TRUE and FALSE in capitals, or a number that is stored as it is:
            // "3" gives 3. Any other text gives 0.
            const QString text = m_reader.readElementText();
            if (text == QLatin1String("TRUE"))
                record.instance->setMirrorFlag(1);
            else if (text == QLatin1String("FALSE"))
                record.instance->setMirrorFlag(0);
            else
                record.instance->setMirrorFlag(text.toInt());
        }
    }
    // A cut-off object is refused as a whole; no point in rebuilding its supports.
    if (m_reader.hasError())
        return record;
    // Runs only after the loop, when the records of both Supports and Foundation are in the list,
    // whichever came first in the file.
    m_supports.link();
    m_supports.rebuild(record, records);
    return record;
}

// Applies whichever of the three parts are present, in any order; a part that is absent leaves the
// instance's own value alone.
void KivoSceneImporter::parseTransform(KivoModelInstance* instance)
{
    const QString transform = QStringLiteral("Transform");
    while (readToEndElement(transform)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Translation")) {
            instance->setPosition(parseTranslation());
        } else if (name == QLatin1String("Rotation")) {
            const QVector3D angles = parseRotation();
            if (m_newVersion) {
                instance->setAttitude(QQuaternion::fromEulerAngles(angles.x(), angles.y(), angles.z()));
            } else {
                instance->setAttitude(oldRotation(angles));
            }
        } else if (name == QLatin1String("Scale")) {
            instance->setScale(parseScale());
        }
    }
}

QVector3D KivoSceneImporter::parseTranslation()
{
    // One NaN discards the whole vector: (5, NaN, 2) becomes (0, 0, 0), not (5, 0, 2).
    // parseRotation() does the same.
    const QVector3D v = parseAttr3D();
    return hasNaN(v) ? QVector3D() : v;
}

QVector3D KivoSceneImporter::parseRotation()
{
    const QVector3D v = parseAttr3D();
    return hasNaN(v) ? QVector3D() : v;
}

QVector3D KivoSceneImporter::parseAttr3D()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return QVector3D(attributes.value(QLatin1String("x")).toFloat(), attributes.value(QLatin1String("y")).toFloat(),
                     attributes.value(QLatin1String("z")).toFloat());
}

// Converts angles of files from before the version threshold, which turn about X first, then Y,
// then Z. Qt's Euler order is Z, X, Y, so the same numbers mean another attitude: with angles (90,
// 0, 90) the older order takes the X axis to Y, while Qt's takes it to Z.
QQuaternion KivoSceneImporter::oldRotation(const QVector3D& angles)
{
    QMatrix4x4 matrix;
    // rotate() multiplies from the right, so the call made last, about X, acts on a point first.
    // Reordering these three lines changes the result.
    matrix.rotate(angles.z(), 0.0f, 0.0f, 1.0f);
    matrix.rotate(angles.y(), 0.0f, 1.0f, 0.0f);
    matrix.rotate(angles.x(), 1.0f, 0.0f, 0.0f);
    const QQuaternion q = QQuaternion::fromRotationMatrix(matrix.toGenericMatrix<3, 3>()).normalized();
    // Through the angles of the current convention, with the decomposition the writer uses: Qt's
    // own turns quarter turns about X (a pitch of 90 degrees) into other attitudes.
    const QVector3D euler = KivoEulerAngles::fromAttitude(q);
    return QQuaternion::fromEulerAngles(euler.x(), euler.y(), euler.z());
}

bool KivoSceneImporter::checkNewVersion(QString& version)
{
    if (version.isEmpty())
        return false;
    const QVector<int> file = versionParts(version);
    // mid(8) cuts off the eight characters of "VERSION:".
    const QVector<int> threshold = versionParts(QStringLiteral("VERSION:0.9.9.4").mid(8));
    for (int k = 0; k < 3 && k < file.size(); ++k) {
        if (file[k] > threshold[k])
            return true;
        if (file[k] < threshold[k])
            return false;
    }
    return true;
}

bool KivoSceneImporter::compareVersion(QString& version)
{
    if (version.isEmpty())
        return true;
    const QVector<int> application = versionParts(QCoreApplication::applicationVersion().mid(8));
    const QVector<int> file = versionParts(version);
    for (int k = 0; k < application.size() && k < file.size() - 1; ++k) {
        if (file[k] < application[k])
            return true;
        if (file[k] > application[k])
            return false;
    }
    return true;
}

void KivoSceneImporter::parseSlice()
{
    // Both forms start empty with -1, meaning nothing selected, and are read independently, so
    // their order in the file does not matter.
    std::pair<QVector<SliceSegment>, int> current{{}, -1};
    std::pair<QVector<SliceSegment>, int> older{{}, -1};
    const QString slice = QStringLiteral("Slice");
    while (readToEndElement(slice)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Segments"))
            older = parseSegments();
        else if (name == QLatin1String("NewSegments"))
            current = parseNewSegments();
    }
    // The current form wins as soon as it holds one segment; the older one is used only when it is
    // absent or empty. List and selection are taken from the same form, since their numbering
    // belongs together.
    const std::pair<QVector<SliceSegment>, int>& chosen = current.first.isEmpty() ? older : current;
    m_segments = chosen.first;
    m_selectedSegment = chosen.second;
    // Projects of a model lower than its first three layers were saved with the first-three
    // segment ending above the model (and the segment over it inverted); the slider now ends it
    // at the model's top.
    if (m_segments.size() >= 2 && m_segments[0].upRatio > 1.0 && m_segments[1].downRatio == m_segments[0].upRatio
        && m_segments[1].upRatio <= 1.0) {
        // With a first segment from 0 to 1.5 and a second from 1.5 to 1.0, the first now ends at
        // 1.0 and the second becomes the empty span 1.0 to 1.0. Both sides of the boundary are
        // set, so the segments still meet.
        m_segments[0].upRatio = 1.0;
        m_segments[1].downRatio = 1.0;
    }
    // The segments reach the slider's layer count on the GUI thread and the slicer: a value that
    // would make either run without end (a thickness of 1e-12, a ratio of 1e8, inf) refuses the
    // project as a whole.
    const QString error = KivoSliceSegmentRules::segmentListError(m_segments);
    if (!error.isEmpty()) {
        qCritical() << "Loading Error:" << error;
        fail();
    }
}

std::pair<QVector<SliceSegment>, int> KivoSceneImporter::parseNewSegments()
{
    // Selected sits on the NewSegments tag itself and has to be read before the loop moves on. If
    // it is missing it reads as 0, the first segment.
    std::pair<QVector<SliceSegment>, int> result{{}, intAttr(m_reader.attributes(), QStringLiteral("Selected"))};
    const QString newSegments = QStringLiteral("NewSegments");
    while (readToEndElement(newSegments)) {
        if (m_reader.name() == QLatin1String("NewSegment"))
            result.first.append(parseNewSegment());
    }
    return result;
}

SliceSegment KivoSceneImporter::parseNewSegment()
{
    const QXmlStreamAttributes a = m_reader.attributes();
    SliceSegment s;
    s.resinType = intAttr(a, QStringLiteral("ResinType"));
    s.upRatio = doubleAttr(a, QStringLiteral("UpRatio"));
    s.downRatio = doubleAttr(a, QStringLiteral("DownRatio"));
    s.thickness = doubleAttr(a, QStringLiteral("Thickness"));
    s.exposure = floatAttr(a, QStringLiteral("Exposure"));
    s.cooldown = intAttr(a, QStringLiteral("Cooldown"));
    s.pixelShrink = floatAttr(a, QStringLiteral("PixelShrink"));
    // Flags are stored as numbers: anything but 0 is true, and a word such as "true" reads as 0
    // and so as false.
    s.flicker = intAttr(a, QStringLiteral("Flicker")) != 0;
    s.flickerValue = floatAttr(a, QStringLiteral("FlickerValue"));
    s.flickerRatio = floatAttr(a, QStringLiteral("FlickerRatio"));
    s.ledPower = intAttr(a, QStringLiteral("LEDPower"));
    s.speed = intAttr(a, QStringLiteral("Speed"));
    s.height = intAttr(a, QStringLiteral("Height"));
    s.infill = intAttr(a, QStringLiteral("Infill"));
    s.pause = intAttr(a, QStringLiteral("Pause")) != 0;
    s.rvm = intAttr(a, QStringLiteral("RVM")) != 0;
    return s;
}

KivoSceneExporter::SliceOldSegment KivoSceneImporter::parseSegment()
{
    const QXmlStreamAttributes a = m_reader.attributes();
    KivoSceneExporter::SliceOldSegment s;
    s.resinType = intAttr(a, QStringLiteral("ResinType"));
    s.cooldown = intAttr(a, QStringLiteral("Cooldown"));
    s.speed = intAttr(a, QStringLiteral("Speed"));
    s.flicker = intAttr(a, QStringLiteral("Flicker")) != 0;
    s.pause = intAttr(a, QStringLiteral("Pause")) != 0;
    s.ratio = doubleAttr(a, QStringLiteral("Ratio"));
    s.thickness = doubleAttr(a, QStringLiteral("Thickness"));
    s.exposure = floatAttr(a, QStringLiteral("Exposure"));
    s.pixelShrink = floatAttr(a, QStringLiteral("PixelShrink"));
    s.flickerValue = floatAttr(a, QStringLiteral("FlickerValue"));
    s.flickerRatio = floatAttr(a, QStringLiteral("FlickerRatio"));
    // Divided by ten with the fraction dropped, so 57 becomes 5. The current form takes its Height
    // unscaled.
    s.height = int(intAttr(a, QStringLiteral("Height")) * 0.1);
    // Only a missing attribute gets 250; one that is present but unreadable gives 0.
    s.ledPower = a.hasAttribute(QStringLiteral("LEDPower")) ? intAttr(a, QStringLiteral("LEDPower")) : 250;
    s.rvm = a.hasAttribute(QStringLiteral("RVM")) && intAttr(a, QStringLiteral("RVM")) != 0;
    const int hollowing = intAttr(a, QStringLiteral("Hollowing"));
    const QStringList parts = kivoFileFromAppVersion.split(QLatin1Char('.'));
    // Keeps the first two version parts as a decimal number: "1.1.5" gives 1.1 and "1.2.3" gives
    // 1.2. From 1.2 on the stored value is used directly; below that, or without a version, 1
    // becomes 0 and anything else becomes 10.
    const QString head = parts.size() < 3 ? kivoFileFromAppVersion : parts[0] + QLatin1Char('.') + parts[1];
    if (head.toDouble() >= 1.2)
        s.hollowing = hollowing;
    else
        s.hollowing = hollowing == 1 ? 0 : 10;
    return s;
}

// Turns the older list of boundaries into segments. Entries run from the top down and the result
// from the bottom up, so ratios 1, 0.3, 0 give the segments 0 to 0.3 and 0.3 to 1.
std::pair<QVector<SliceSegment>, int> KivoSceneImporter::parseSegments()
{
    const int selected = intAttr(m_reader.attributes(), QStringLiteral("Selected"));
    QVector<KivoSceneExporter::SliceOldSegment> entries;
    const QString segments = QStringLiteral("Segments");
    while (readToEndElement(segments)) {
        if (m_reader.name() == QLatin1String("Segment"))
            entries.append(parseSegment());
    }
    const int m = entries.size();
    // Fewer than three boundaries, that is fewer than two segments, are treated as if the older
    // form were absent.
    if (m < 3)
        return {{}, -1};
    QVector<SliceSegment> result;
    for (int k = m - 1; k >= 1; --k) {
        // A segment takes its settings from the entry at its lower boundary; the topmost entry
        // contributes only its ratio.
        const KivoSceneExporter::SliceOldSegment& e = entries[k];
        SliceSegment s;
        s.upRatio = entries[k - 1].ratio;
        s.downRatio = e.ratio;
        s.resinType = e.resinType;
        s.thickness = e.thickness;
        s.exposure = e.exposure;
        s.cooldown = e.cooldown;
        s.pixelShrink = e.pixelShrink;
        s.flicker = e.flicker;
        s.flickerValue = e.flickerValue;
        s.flickerRatio = e.flickerRatio;
        s.ledPower = e.ledPower;
        s.speed = e.speed;
        s.height = e.height;
        s.infill = e.hollowing;
        s.pause = e.pause;
        s.rvm = e.rvm;
        result.append(s);
    }
    // Entry k ends up at place m - 1 - k, so the selection is mirrored in the same way: with three
    // entries, entry 2 becomes segment 0 and entry 1 becomes segment 1. The value -1 for no
    // selection is kept.
    return {result, selected == -1 ? -1 : (m - 1) - selected};
}
