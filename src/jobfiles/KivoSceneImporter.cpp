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

const int kImportProgressInterval = 20480;

typedef KivoSceneImporter::RecordList RecordList;
typedef QSharedPointer<KivoSupportTreeData> Record;

[[noreturn]] void fail()
{
    throw KivoModelLoader::LoaderStatus(KivoModelLoader::Unreadable);
}

[[noreturn]] void cancelled()
{
    throw KivoModelLoader::LoaderStatus(KivoModelLoader::Cancelled);
}

bool hasNaN(const QVector3D& v)
{
    return std::isnan(v.x()) || std::isnan(v.y()) || std::isnan(v.z());
}

QVector<int> versionParts(const QString& text)
{
    QVector<int> parts;
    for (const QString& part : text.split(QLatin1Char('.')))
        parts.append(part.toInt());
    return parts;
}

Record makeRecord(KivoSupportTreeData::SupportDataType type)
{
    Record record = Record::create();
    record->type = type;
    return record;
}

void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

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

QString KivoSceneImporter::kivoFileFromAppVersion = QStringLiteral("");

KivoSceneImporter::KivoSceneImporter() = default;
KivoSceneImporter::~KivoSceneImporter() = default;

KivoModelLoader::SceneReader KivoSceneImporter::sceneReader()
{
    KivoModelLoader::SceneReader reader;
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
        result = readDocument(&entry, entry.usize());
    } catch (KivoModelLoader::LoaderStatus) {
        entry.close();
        zip.close();
        throw;
    }
    entry.close();
    // A damaged entry is only known by its checksum once it has been read to the end.
    const bool intact = entry.getZipError() == 0;
    zip.close();
    if (!intact) {
        qCritical() << "Loading Error:" << QFileInfo(path).fileName() << "  is damaged.";
        fail();
    }
    return result;
}

KivoSceneReadResult KivoSceneImporter::readDocument(QIODevice* device, qint64 size)
{
    m_models.clear();
    m_segments.clear();
    m_selectedSegment = -1;
    m_detachedSupports.reset();
    m_readCounter = 0;
    m_documentSize = size;
    m_refusal.clear();
    KivoBoundedDocument document(device, *this);
    m_reader.setDevice(&document);
    try {
        const QString scene = QStringLiteral("Scene");
        while (readToEndElement(scene)) {
            const QStringRef name = m_reader.name();
            if (name == scene) {
                kivoFileFromAppVersion = m_reader.attributes().value(QStringLiteral("Version")).toString();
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
    const bool malformed = m_reader.hasError() || !m_refusal.isEmpty();
    if (malformed)
        qCritical() << "Loading Error:" << m_reader.errorString() << "at line" << m_reader.lineNumber();
    m_reader.setDevice(nullptr);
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

bool KivoSceneImporter::readToEndElement(const QString& name)
{
    if (++m_readCounter > kImportProgressInterval) {
        m_readCounter = 0;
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

void KivoSceneImporter::parseDetachedSupports()
{
    supportByIndex.clear();
    nextIndexByIndex.clear();
    connectionIndices.clear();
    RecordList records;
    parseSupports(records);
    if (m_reader.hasError())
        return;
    linkSupports();
    KivoDB::KivoModelInstanceWithSupports holder;
    rebuildSupports(holder, records);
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

void KivoSceneImporter::parseModel()
{
    QSharedPointer<KivoModelData> mesh = QSharedPointer<KivoModelData>::create();
    m_meshVertices.reset();
    m_meshIndices.reset();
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
        if (index >= vertexCount) {
            qCritical() << "Loading Error: triangle corner" << index << "beyond" << vertexCount << "vertices";
            fail();
        }
    }
    // As the mesh readers do: a triangle with a corner that is not a finite point is dropped (its
    // vertices stay, so the indices keep their meaning; the bounding box passes over them).
    KivoRawMesh raw;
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

void KivoSceneImporter::parseVertexes(KivoModelData* mesh)
{
    QSharedPointer<QVector<QVector3D>> vertices = QSharedPointer<QVector<QVector3D>>::create();
    const QString vertexes = QStringLiteral("Vertexes");
    while (readToEndElement(vertexes)) {
        if (m_reader.name() == QLatin1String("Vertex"))
            vertices->append(parseVertex());
        if (isCancelled())
            cancelled();
    }
    if (vertices->isEmpty())
        fail();
    mesh->setVertexArray(vertices);
    m_meshVertices = vertices;
}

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
    if (objects.isEmpty() && !m_reader.hasError())
        fail();
    return objects;
}

KivoDB::KivoModelInstanceWithSupports KivoSceneImporter::parseObject()
{
    supportByIndex.clear();
    nextIndexByIndex.clear();
    connectionIndices.clear();
    KivoDB::KivoModelInstanceWithSupports record;
    record.instance = QSharedPointer<KivoModelInstance>::create();
    RecordList records;
    const QString object = QStringLiteral("Object");
    while (readToEndElement(object)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Transform")) {
            parseTransform(record.instance.data());
        } else if (name == QLatin1String("Supports")) {
            parseSupports(records);
        } else if (name == QLatin1String("Foundation")) {
            parseBase(records);
        } else if (name == QLatin1String("Fonts")) {
            m_reader.skipCurrentElement();
        } else if (name == QLatin1String("Unit")) {
            record.instance->setValueUnit(m_reader.readElementText());
        } else if (name == QLatin1String("Mirror")) {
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
    linkSupports();
    rebuildSupports(record, records);
    return record;
}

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

QQuaternion KivoSceneImporter::oldRotation(const QVector3D& angles)
{
    QMatrix4x4 matrix;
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

int KivoSceneImporter::parseIntText()
{
    return m_reader.readElementText().toInt();
}

std::pair<double, double> KivoSceneImporter::parseAttr2d()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return {doubleAttr(attributes, QStringLiteral("top")), doubleAttr(attributes, QStringLiteral("bottom"))};
}

std::array<double, 3> KivoSceneImporter::parseRadius()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return {doubleAttr(attributes, QStringLiteral("top")), doubleAttr(attributes, QStringLiteral("mid")),
            doubleAttr(attributes, QStringLiteral("bottom"))};
}

std::array<QString, 3> KivoSceneImporter::parseAttachShape()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return {attributes.value(QStringLiteral("top")).toString(), attributes.value(QStringLiteral("mid")).toString(),
            attributes.value(QStringLiteral("bottom")).toString()};
}

QVector<int> KivoSceneImporter::parseConnection()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return {intAttr(attributes, QStringLiteral("index1")), intAttr(attributes, QStringLiteral("index2"))};
}

bool KivoSceneImporter::parseSupports(RecordList& records)
{
    missingIndexCounter = 9999999;
    const QString supports = QStringLiteral("Supports");
    while (readToEndElement(supports)) {
        if (m_reader.name() == QLatin1String("Support"))
            parseSupport(records);
    }
    return false;
}

void KivoSceneImporter::parseSupport(RecordList& records)
{
    QVector3D tp, bp, tn, bn;
    // Values of a Support that lacks an element the writer always writes: a plain body on the
    // plate without head or lower parts.
    int headType = 0;
    double lenTop = 0.0, lenBot = 0.0, penTop = 0.0, radMid = 0.0;
    int type = 0;
    KivoSupportParam::SupportShape bodyShape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
    KivoSupportParam::SupportShape footShape = KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
    QString bottomName;
    int index = -1;
    int next = -1;
    int conn1 = -1, conn2 = -1;

    const QString support = QStringLiteral("Support");
    while (readToEndElement(support)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("TopPoint")) {
            tp = parseTopPoint();
        } else if (name == QLatin1String("BottomPoint")) {
            bp = parseBottomPoint();
        } else if (name == QLatin1String("TopNormal")) {
            tn = parseTopNormal();
        } else if (name == QLatin1String("BottomNormal")) {
            bn = parseBottomNormal();
        } else if (name == QLatin1String("HeadType")) {
            headType = parseHeadType();
        } else if (name == QLatin1String("Length")) {
            const std::pair<double, double> length = parseAttr2d();
            lenTop = length.first;
            lenBot = length.second;
        } else if (name == QLatin1String("Penetration")) {
            penTop = parsePenetration();
        } else if (name == QLatin1String("Radius")) {
            radMid = parseRadius()[1];
        } else if (name == QLatin1String("Type")) {
            type = parseType();
        } else if (name == QLatin1String("AttachShape")) {
            const std::array<QString, 3> shapes = parseAttachShape();
            if (shapes[1] == QLatin1String("Body"))
                bodyShape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
            else if (shapes[1] == QLatin1String("Body_Octagon"))
                bodyShape = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
            if (shapes[2] == QLatin1String("Foot"))
                footShape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
            else if (shapes[2] == QLatin1String("Foot_Octagon"))
                footShape = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
            else
                footShape = KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
            bottomName = shapes[2];
        } else if (name == QLatin1String("Index")) {
            index = parseIndex();
        } else if (name == QLatin1String("Next")) {
            next = parseNextIndex();
        } else if (name == QLatin1String("Connections")) {
            const QVector<int> connection = parseConnection();
            conn1 = connection[0];
            conn2 = connection[1];
        } else if (name == QLatin1String("AngleFactor")) {
            parseAngleFactor();
        } else if (name == QLatin1String("Grounded")) {
            parseGrounded();
        } else if (name == QLatin1String("TitleAngle")) {
            parseTitleAngle();
        }
    }

    // Not a number or infinite: no support can be built from it.
    const bool finite = std::isfinite(tp.x()) && std::isfinite(tp.y()) && std::isfinite(tp.z()) && std::isfinite(bp.x())
        && std::isfinite(bp.y()) && std::isfinite(bp.z()) && std::isfinite(tn.x()) && std::isfinite(tn.y())
        && std::isfinite(tn.z()) && std::isfinite(bn.x()) && std::isfinite(bn.y()) && std::isfinite(bn.z())
        && std::isfinite(lenTop) && std::isfinite(lenBot) && std::isfinite(penTop) && std::isfinite(radMid);
    if (!finite) {
        qCritical() << "Loading Error: a support with a value that is not a finite number";
        fail();
    }
    const double touchRadius = std::fabs(penTop) > 10.0 ? 0.0 : penTop * 0.5;
    const float headFactor = float(headType * 0.1);
    const float touchHeadRadius = float(touchRadius * double(headFactor));
    const float radius = float(radMid);

    // Next and Connections name supports by index; a second support under an index already taken
    // would take the first one's links (a connection could then hold itself). Supports without an
    // index (-1) are never named, so any number of them read.
    auto claimIndex = [this](int taken) {
        if (taken != -1 && supportByIndex.contains(taken)) {
            qCritical() << "Loading Error: two supports share the index" << taken;
            fail();
        }
    };
    if (conn1 >= 0 && conn2 >= 0) {
        Record c = makeRecord(KivoSupportTreeData::SUPPORT_DATA_CONNECTION);
        c->startPoint = tp;
        c->endPoint = bp;
        c->direction = (bp - tp).normalized();
        c->startRadius = c->endRadius = radius;
        c->length = tp.distanceToPoint(bp);
        c->shape = bodyShape;
        records.append(c);
        if (index == -1)
            index = --missingIndexCounter;
        claimIndex(index);
        connectionIndices.insert(index, conn1);
        connectionIndices.insert(index, conn2);
        supportByIndex[index] = c;
        return;
    }
    if (type == 1) {
        Record s = makeRecord(KivoSupportTreeData::SUPPORT_DATA_LITTLE);
        s->startPoint = tp;
        s->endPoint = bp;
        s->direction = (bp - tp).normalized();
        s->startRadius = s->endRadius = radius;
        s->length = tp.distanceToPoint(bp);
        records.append(s);
        return;
    }
    Record body = makeRecord(KivoSupportTreeData::SUPPORT_DATA_BODY);
    body->startRadius = radius;
    body->shape = bodyShape;
    if (lenTop > 0.0001) {
        Record t = makeRecord(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT);
        t->startPoint = tp;
        t->startRadius = float(touchRadius);
        Record h = makeRecord(KivoSupportTreeData::SUPPORT_DATA_HEAD);
        h->startPoint = tp;
        h->startRadius = touchHeadRadius;
        h->endPoint = tp - float(lenTop) * tn;
        h->endRadius = radius;
        h->direction = tn;
        h->length = float(lenTop);
        Record j = makeRecord(KivoSupportTreeData::SUPPORT_DATA_JOINT);
        j->startPoint = h->endPoint;
        j->startRadius = radius;
        body->startPoint = h->endPoint;
        link(t, h);
        link(h, j);
        link(j, body);
        records.append(t);
        records.append(h);
        records.append(j);
    } else {
        body->startPoint = tp;
    }
    body->endPoint = bp - float(lenBot) * bn;
    body->direction = (body->endPoint - body->startPoint).normalized();
    body->length = body->startPoint.distanceToPoint(body->endPoint);
    records.append(body);
    claimIndex(index);
    supportByIndex[index] = body;

    if (bottomName == QLatin1String("Head")) {
        Record mt = makeRecord(KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT);
        mt->startPoint = bp;
        mt->startRadius = float(touchRadius);
        Record mh = makeRecord(KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD);
        mh->startPoint = bp;
        mh->endPoint = bp - float(lenBot) * bn;
        mh->startRadius = touchHeadRadius;
        mh->endRadius = radius;
        mh->direction = bn;
        mh->length = float(lenBot);
        Record mj = makeRecord(KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT);
        mj->startPoint = mh->endPoint;
        mj->startRadius = radius;
        link(body, mj);
        link(mj, mh);
        link(mh, mt);
        records.append(mj);
        records.append(mh);
        records.append(mt);
    } else if (lenBot > 0.0001) {
        Record f = makeRecord(KivoSupportTreeData::SUPPORT_DATA_FOOT);
        f->startPoint = bp - float(lenBot) * bn;
        f->endPoint = bp;
        f->startRadius = f->endRadius = radius;
        f->direction = bn;
        f->length = float(lenBot);
        f->shape = footShape;
        link(body, f);
        records.append(f);
    }
    if (next >= 0)
        nextIndexByIndex[index] = next;
}

void KivoSceneImporter::parseBase(RecordList& records)
{
    QVector<QVector3D> points;
    int style = KivoSupportParam::BASE_STYLE_FULL;
    float thickness = 0.5f;
    float radius = 1.0f;
    bool infoSeen = false;
    const QString foundation = QStringLiteral("Foundation");
    while (readToEndElement(foundation)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Data")) {
            points.append(parseFoundationData());
        } else if (name == QLatin1String("Info")) {
            const QXmlStreamAttributes attributes = m_reader.attributes();
            style = intAttr(attributes, QStringLiteral("BaseType"));
            if (style >= 5)
                style = KivoSupportParam::BASE_STYLE_FULL;
            thickness = floatAttr(attributes, QStringLiteral("BaseThickness"));
            radius = floatAttr(attributes, QStringLiteral("BaseDiameter"));
            if (!std::isfinite(thickness) || !std::isfinite(radius)) {
                qCritical() << "Loading Error: a base with a size that is not a finite number";
                fail();
            }
            infoSeen = true;
        }
    }
    if (!infoSeen) {
        for (const Record& record : qAsConst(records)) {
            if (record->endPoint.z() == 0.0f)
                points.append(record->endPoint);
        }
    }
    if (points.isEmpty())
        return;
    Record base = makeRecord(KivoSupportTreeData::SUPPORT_DATA_BASE);
    base->baseStyle = KivoSupportParam::BaseStyle(style);
    base->startRadius = radius;
    base->length = thickness;
    base->basePoints = points;
    records.append(base);
}

void KivoSceneImporter::linkSupports()
{
    // The Next links form a forest when they come from a writer; a file whose links run in a
    // circle would make every walk down a column endless, so it is refused.
    QMap<int, int> state; // 1 on the current path, 2 known to end
    for (auto it = nextIndexByIndex.cbegin(); it != nextIndexByIndex.cend(); ++it) {
        QVector<int> path;
        int current = it.key();
        while (supportByIndex.contains(current) && state.value(current) == 0) {
            state[current] = 1;
            path.append(current);
            const auto next = nextIndexByIndex.constFind(current);
            if (next == nextIndexByIndex.cend() || !supportByIndex.contains(next.value()))
                break;
            current = next.value();
            if (state.value(current) == 1) {
                qCritical() << "Loading Error: support columns linked in a circle at index" << current;
                fail();
            }
        }
        for (int done : qAsConst(path))
            state[done] = 2;
    }
    for (auto it = nextIndexByIndex.cbegin(); it != nextIndexByIndex.cend(); ++it) {
        const Record upper = supportByIndex.value(it.key());
        const Record lower = supportByIndex.value(it.value());
        // A connection holds no column below it; continuing a column into one would let the
        // connection hold the column that holds it (a cycle of shared pointers never freed).
        if (upper && lower && lower->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION) {
            qCritical() << "Loading Error: support column" << it.key() << "continues into connection" << it.value();
            fail();
        }
        if (upper && lower)
            link(upper, lower);
    }
    for (auto it = connectionIndices.cbegin(); it != connectionIndices.cend(); ++it) {
        const Record connection = supportByIndex.value(it.key());
        const Record body = supportByIndex.value(it.value());
        // A connection joins two columns. One that names itself or another connection would
        // make the records hold each other (a cycle of shared pointers that is never freed).
        if (connection && body && body->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION) {
            qCritical() << "Loading Error: support connection" << it.key() << "joins connection" << it.value();
            fail();
        }
        if (connection && body) {
            connection->connectedSupports.append(body.data());
            body->connections.append(connection);
        }
    }
}

void KivoSceneImporter::rebuildSupports(KivoDB::KivoModelInstanceWithSupports& record, const RecordList& records)
{
    if (records.isEmpty())
        return;
    KivoCreateSupportStrategy strategy;
    strategy.setCurrentModel(record.instance.data());
    strategy.setTreeDataList(records);
    QSharedPointer<KivoGeneralSupportFactory1> factory = QSharedPointer<KivoGeneralSupportFactory1>::create();
    strategy.setTaskCanceled(isCancelled());
    try {
        strategy.GenerateSupportsFromTreeData(factory.data(), false);
    } catch (KivoCreateSupports::WorkStatus) {
        // The loader knows one cancel status for a whole read.
        cancelled();
    } catch (const std::exception& error) {
        // Geometry the part builders cannot take (a base beyond the clipper's range, say) makes
        // the project unreadable rather than ending the worker thread.
        qCritical() << "Loading Error: supports cannot be rebuilt:" << error.what();
        fail();
    }
    const spSupportInstanceList nodes = strategy.supportInstanceList();
    if (nodes && !nodes->isEmpty()) {
        record.supports = nodes;
        record.supportContainer = strategy.supportContainer();
    }
}

void KivoSceneImporter::parseSlice()
{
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
    const std::pair<QVector<SliceSegment>, int>& chosen = current.first.isEmpty() ? older : current;
    m_segments = chosen.first;
    m_selectedSegment = chosen.second;
    // Projects of a model lower than its first three layers were saved with the first-three
    // segment ending above the model (and the segment over it inverted); the slider now ends it
    // at the model's top.
    if (m_segments.size() >= 2 && m_segments[0].upRatio > 1.0 && m_segments[1].downRatio == m_segments[0].upRatio
        && m_segments[1].upRatio <= 1.0) {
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
    s.height = int(intAttr(a, QStringLiteral("Height")) * 0.1);
    s.ledPower = a.hasAttribute(QStringLiteral("LEDPower")) ? intAttr(a, QStringLiteral("LEDPower")) : 250;
    s.rvm = a.hasAttribute(QStringLiteral("RVM")) && intAttr(a, QStringLiteral("RVM")) != 0;
    const int hollowing = intAttr(a, QStringLiteral("Hollowing"));
    const QStringList parts = kivoFileFromAppVersion.split(QLatin1Char('.'));
    const QString head = parts.size() < 3 ? kivoFileFromAppVersion : parts[0] + QLatin1Char('.') + parts[1];
    if (head.toDouble() >= 1.2)
        s.hollowing = hollowing;
    else
        s.hollowing = hollowing == 1 ? 0 : 10;
    return s;
}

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
    if (m < 3)
        return {{}, -1};
    QVector<SliceSegment> result;
    for (int k = m - 1; k >= 1; --k) {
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
    return {result, selected == -1 ? -1 : (m - 1) - selected};
}
