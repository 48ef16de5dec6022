/*
 * Writes a scene as indented XML into the single entry "scene.info" of a zip archive, which
 * replaces the target file only once it is complete. Both entry methods go through runJob and emit
 * one signal for its result. writePreprocess first groups the instances by mesh and notes the
 * support parts of the scene; then the write methods go down the element tree, appending to the
 * shared m_writer, so their call order is the order in the file. Cancelling, or a link to a part
 * outside the scene, leaves this nesting by an exception that runJob catches.
 */
#include "KivoSceneExporter.h"

#include "KivoCollectModelVisitor.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoEulerAngles.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoSupportTreeData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QQuaternion>
#include <QSaveFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cmath>
#include <limits>

namespace {

// Elements between two progress updates. The loops test ++counter against it with ">", so the
// first update comes at element index 20480 and the next one 20481 elements later.
const int kProgressInterval = 20480;

// Six significant digits, not six decimals: 123.456789 becomes 123.457 and 1234567 becomes
// 1.23457e+06, so a reader must accept exponents.
QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// Other shapes give an empty name, which writeColumn replaces with "Body" when the column has a
// head and writeStrut writes as it is.
QString bodyName(int shape)
{
    if (shape == KivoSupportParam::SUPPORT_SHAPE_PLUS)
        return QStringLiteral("Body");
    if (shape == KivoSupportParam::SUPPORT_SHAPE_OCTAGON)
        return QStringLiteral("Body_Octagon");
    return QString();
}

QString footName(int shape)
{
    if (shape == KivoSupportParam::SUPPORT_SHAPE_PLUS)
        return QStringLiteral("Foot");
    if (shape == KivoSupportParam::SUPPORT_SHAPE_OCTAGON)
        return QStringLiteral("Foot_Octagon");
    return QString();
}

// Gives -1 both for a null record and for one without an instance. writeColumn leaves out the link
// to the next body on -1, while writeStrut passes it on to Connections.
int nodeIndex(const KivoSupportTreeData* record)
{
    if (!record)
        return -1;
    const QSharedPointer<KivoSupportInstance> node = record->supportInstance();
    return node ? node->index() : -1;
}

// Tenths of the touch radius; a record with a zero touch radius gives 0 instead of a division
// by zero that has no integer.
int headRatio(float headRadius, float touchRadius)
{
    // Rounded down: radii 0.75 and 0.25 give 30, while 0.5 and 0.1875 give 26 (from 26.67).
    const double ratio = std::floor(10.0 * double(headRadius) / double(touchRadius));
    // Converting a double outside the range of int is undefined behaviour, so a finite but huge
    // ratio gives 0 too, as does the NaN of 0 / 0.
    if (!std::isfinite(ratio) || std::fabs(ratio) > double(std::numeric_limits<int>::max()))
        return 0;
    return int(ratio);
}

} // namespace

KivoSceneExporter::KivoSceneExporter()
{
    // A child, so that it follows the writer to the worker thread.
    m_progressHandler = new KivoDefaltProgressHandler(this);
    m_progressHandler->setPrefix(tr("Saving: "));
    m_uploadCopy = false;
}

KivoSceneExporter::~KivoSceneExporter() = default;

void KivoSceneExporter::onWriteSceneFile(KivoDB::KivoSceneWriteInfo info)
{
    // Without this reset, a cancel left over from the previous job would end this one at its first
    // vertex.
    m_cancelFlag.store(false, std::memory_order_relaxed);
    m_progressHandler->setPrefix(tr("Saving: "));
    m_uploadCopy = false;
    switch (runJob(info)) {
    case JobResult::Written:
        emit writeFileFinished();
        break;
    case JobResult::Canceled:
        emit writeFileCanceled();
        break;
    case JobResult::Failed:
        emit writeFileFailed();
        break;
    }
}

// Runs the same job as onWriteSceneFile, but m_uploadCopy changes the name that writeModel writes,
// and success has its own signal. Cancel and failure share their signals with a plain save, so a
// receiver has to know which job it started.
void KivoSceneExporter::onPrepareSceneFile(KivoDB::KivoSceneWriteInfo info)
{
    m_cancelFlag.store(false, std::memory_order_relaxed);
    m_progressHandler->setPrefix(tr("Prepare: "));
    m_uploadCopy = true;
    switch (runJob(info)) {
    case JobResult::Written:
        emit prepareSceneFileFinished();
        break;
    case JobResult::Canceled:
        emit writeFileCanceled();
        break;
    case JobResult::Failed:
        emit writeFileFailed();
        break;
    }
}

// Opens the file, the archive and the entry from the outside in and closes them from the inside
// out. The result is returned, not signalled, so that each caller can choose its own signal for
// success.
KivoSceneExporter::JobResult KivoSceneExporter::runJob(const KivoDB::KivoSceneWriteInfo& info)
{
    // The archive goes to a temporary file of a unique name in the target's folder (so no file of
    // the user's is overwritten on the way) with the old file's permissions, and replaces the
    // target in one rename only after every write succeeded: a failed or cancelled save leaves the
    // old project and no temporary file.
    QSaveFile target(info.fileName);
    if (!target.open(QIODevice::WriteOnly)) {
        qCritical() << "Could not create" << info.fileName << target.errorString();
        return JobResult::Failed;
    }
    QuaZip zip(&target);
    zip.setAutoClose(false); // a QSaveFile ends with commit() or cancelWriting(), never close()
    if (!zip.open(QuaZip::mdCreate)) {
        qCritical() << "Could not create zip " << info.fileName;
        target.cancelWriting();
        return JobResult::Failed;
    }
    const QString entryName = QStringLiteral("scene.info");
    QuaZipFile entry(&zip);
    // After the entry name come no password, a CRC that matters only for raw writing, the deflate
    // method and level 1, zlib's fastest, which trades archive size for speed.
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(entryName), nullptr, 0, Z_DEFLATED, 1)) {
        qCritical() << "Could not create zipInFile" << entryName;
        zip.close();
        target.cancelWriting();
        return JobResult::Failed;
    }
    bool written = true;
    try {
        writeDocument(&entry, info);
    } catch (WriterStatus status) {
        // m_writer points at the local entry and must not outlive it. The exception leaves
        // elements open in the XML, which does no harm because the temporary file is discarded
        // below.
        m_writer.reset();
        entry.close();
        zip.close();
        target.cancelWriting();
        if (status == DanglingLink) {
            qCritical() << "Could not write" << info.fileName << ":" << m_error;
            return JobResult::Failed;
        }
        return JobResult::Canceled;
    }
    // The three checks cover different moments: the XML writer notices failed writes to the entry,
    // closing the entry flushes the remaining compressed data, and closing the archive writes its
    // directory. A full disk may show only in the last of them, so each zip error is read after
    // its close, and all before commit.
    written = !m_writer->hasError();
    entry.close();
    written = written && entry.getZipError() == 0;
    zip.close();
    written = written && zip.getZipError() == 0;
    m_writer.reset();
    if (!written) {
        qCritical() << "Could not write" << info.fileName;
        target.cancelWriting();
        return JobResult::Failed;
    }
    if (!target.commit()) {
        qCritical() << "Could not replace" << info.fileName << target.errorString();
        return JobResult::Failed;
    }
    m_progressHandler->setStep(0);
    m_progressHandler->setStepCount(0);
    m_meshToInstances.clear();
    return JobResult::Written;
}

// Preprocessing has to come first: writeModels reads the mesh groups and requireInScene reads the
// record set that it builds. The device must already be open, and m_writer only borrows it.
void KivoSceneExporter::writeDocument(QIODevice* device, const KivoDB::KivoSceneWriteInfo& info)
{
    writePreprocess(info);
    m_writer.reset(new QXmlStreamWriter(device));
    m_writer->setAutoFormatting(true);
    m_writer->setAutoFormattingIndent(4);
    m_writer->writeStartDocument();
    writeScene();
    m_writer->writeEndDocument();
}

// Rebuilds the per-job members that the write methods read. Parts are collected from all support
// lists before anything is written, so a strut listed under one model may link to a body listed
// under another or among the detached supports.
void KivoSceneExporter::writePreprocess(const KivoDB::KivoSceneWriteInfo& info)
{
    m_error.clear();
    m_sceneRecords.clear();
    auto collect = [this](const SupportList& list) {
        if (!list)
            return;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (node && node->treeRelation())
                m_sceneRecords.insert(node->treeRelation().data());
        }
    };
    collect(info.detachedSupports);
    for (const KivoDB::KivoModelInstanceWithSupports& record : info.instances)
        collect(record.supports);
    m_meshToInstances.clear();
    m_segments = info.segments;
    m_selectedSegment = info.selectedSegment;
    m_detachedSupports = info.detachedSupports;
    for (const KivoDB::KivoModelInstanceWithSupports& record : info.instances) {
        if (!record.instance)
            continue;
        // A new visitor for each instance, so that a mesh found in the previous one cannot carry
        // over to an instance without a mesh.
        KivoCollectModelVisitor visitor;
        record.instance->accept(visitor);
        // An instance without a mesh has nothing a project could restore.
        if (!visitor.getModelData())
            continue;
        // Instances that share a mesh form one group: three copies of a part give one Model with
        // one Mesh and three Objects. The key is the mesh's address, so equal meshes held
        // separately stay separate Models, and the Models need not follow the order of
        // info.instances.
        m_meshToInstances[visitor.getModelData()].append(record);
    }
}

void KivoSceneExporter::writeScene()
{
    m_writer->writeStartElement(QStringLiteral("Scene"));
    // mid(8) drops the first eight characters of the version string; a string no longer than that
    // gives an empty attribute.
    m_writer->writeAttribute(QStringLiteral("Version"), QCoreApplication::applicationVersion().mid(8));
    writeMetaData();
    writeResource();
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeMetaData()
{
    m_writer->writeEmptyElement(QStringLiteral("Metadata"));
}

void KivoSceneExporter::writeResource()
{
    m_writer->writeStartElement(QStringLiteral("Resource"));
    writeModels();
    writeSlice();
    // Supports that stand on the plate for no model, after everything an older reader knows: it
    // passes over the element.
    if (m_detachedSupports && !m_detachedSupports->isEmpty())
        writeSupports(m_detachedSupports);
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeModels()
{
    m_writer->writeStartElement(QStringLiteral("Models"));
    int step = 0;
    for (auto it = m_meshToInstances.cbegin(); it != m_meshToInstances.cend(); ++it) {
        // One step is one mesh, counted from 1, however many instances share it. The vertex and
        // triangle loops then report the fraction done within the step.
        m_progressHandler->setStep(++step);
        m_progressHandler->setStepCount(m_meshToInstances.size());
        writeModel(it.key(), it.value());
    }
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeModel(KivoModelData* mesh, const QVector<KivoDB::KivoModelInstanceWithSupports>& records)
{
    m_writer->writeStartElement(QStringLiteral("Model"));
    // The records of a group share one mesh, so the path of the first names the Model and the
    // paths of the others are not written.
    const QString source = records.isEmpty() ? QString() : records.first().sourcePath;
    // The upload copy leaves the machine: it names the model file without its local folders.
    m_writer->writeAttribute(QStringLiteral("name"), m_uploadCopy ? QFileInfo(source).fileName() : source);
    writeMeshes(mesh);
    writeObjects(records);
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeMeshes(KivoModelData* mesh)
{
    m_writer->writeStartElement(QStringLiteral("Meshes"));
    writeMesh(mesh);
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeMesh(KivoModelData* mesh)
{
    m_writer->writeStartElement(QStringLiteral("Mesh"));
    writeVertexes(mesh);
    writeTriangles(mesh);
    m_writer->writeEndElement();
}

// Writes the whole vertex array in its own order, because the triangles refer to vertices by their
// position in it; leaving one out would shift all later references. Takes the first half of the
// mesh's progress step.
void KivoSceneExporter::writeVertexes(KivoModelData* mesh)
{
    m_writer->writeStartElement(QStringLiteral("Vertexes"));
    const QVector<QVector3D>* vertices = mesh->getVertexArray();
    const int count = vertices ? vertices->size() : 0;
    const QString vertex = QStringLiteral("Vertex");
    const QString x = QStringLiteral("x"), y = QStringLiteral("y"), z = QStringLiteral("z");
    int counter = 0;
    for (int j = 0; j < count; ++j) {
        // The cancel flag is polled only here and in writeTriangles, so a cancel that arrives
        // after the last triangle of the last mesh no longer stops the save.
        if (m_cancelFlag.load(std::memory_order_relaxed))
            throw Cancelled;
        if (++counter > kProgressInterval) {
            counter = 0;
            // With 100000 vertices the first update, at j = 20480, reports 0.5 * 20480 / 100000 =
            // 0.1024. count cannot be zero inside the loop.
            m_progressHandler->updateStep(0.5f * float(j) / float(count));
        }
        const QVector3D& v = vertices->at(j);
        m_writer->writeEmptyElement(vertex);
        // Fixed six decimals instead of general(), whose six significant digits would cut
        // 123.456789 to 123.457 and coarsen large meshes.
        m_writer->writeAttribute(x, QString::number(double(v.x()), 'f', 6));
        m_writer->writeAttribute(y, QString::number(double(v.y()), 'f', 6));
        m_writer->writeAttribute(z, QString::number(double(v.z()), 'f', 6));
    }
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeTriangles(KivoModelData* mesh)
{
    m_writer->writeStartElement(QStringLiteral("Triangles"));
    const QVector<unsigned int>* indices = mesh->getIndexArray();
    const int count = indices ? indices->size() : 0;
    const QString triangle = QStringLiteral("Triangle");
    const QString v1 = QStringLiteral("v1"), v2 = QStringLiteral("v2"), v3 = QStringLiteral("v3");
    int counter = 0;
    // k walks over indices, three to a triangle, and the bound leaves out an incomplete triangle
    // at the end: 7 indices give triangles at k = 0 and k = 3, and index 6 is not written.
    for (int k = 0; k + 2 < count; k += 3) {
        if (m_cancelFlag.load(std::memory_order_relaxed))
            throw Cancelled;
        if (++counter > kProgressInterval) {
            counter = 0;
            // Second half of the step. counter counts triangles but k and count are indices: with
            // 30000 triangles the first update comes at k = 61440 of 90000 and reports about 0.84.
            m_progressHandler->updateStep(0.5f + 0.5f * float(k) / float(count));
        }
        m_writer->writeEmptyElement(triangle);
        m_writer->writeAttribute(v1, QString::number(indices->at(k)));
        m_writer->writeAttribute(v2, QString::number(indices->at(k + 1)));
        m_writer->writeAttribute(v3, QString::number(indices->at(k + 2)));
    }
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeObjects(const QVector<KivoDB::KivoModelInstanceWithSupports>& records)
{
    m_writer->writeStartElement(QStringLiteral("Objects"));
    for (const KivoDB::KivoModelInstanceWithSupports& record : records)
        writeObject(record);
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeObject(const KivoDB::KivoModelInstanceWithSupports& record)
{
    m_writer->writeStartElement(QStringLiteral("Object"));
    writeUnit(record.instance.data());
    writeMirrorInfo(record.instance.data());
    writeTransfrom(record.instance.data());
    // A null list leaves the Supports element out, while an empty list still writes an empty one.
    if (record.supports)
        writeSupports(record.supports);
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeUnit(KivoModelInstance* instance)
{
    m_writer->writeTextElement(QStringLiteral("Unit"), instance->getValueUnit());
}

void KivoSceneExporter::writeMirrorInfo(KivoModelInstance* instance)
{
    m_writer->writeTextElement(QStringLiteral("Mirror"), QString::number(instance->getMirrorFlag()));
}

// The placement is stored as separate position, rotation and scale, not as a matrix. The rotation
// is written as the Euler angles that KivoEulerAngles derives from the attitude.
void KivoSceneExporter::writeTransfrom(KivoModelInstance* instance)
{
    m_writer->writeStartElement(QStringLiteral("Transform"));
    writeTranslation(instance->getPosition());
    writeRotation(KivoEulerAngles::fromAttitude(instance->getAttitude()));
    writeScale(instance->getScale());
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeAttr3D(const QVector3D& v, const QString& name)
{
    m_writer->writeEmptyElement(name);
    m_writer->writeAttribute(QStringLiteral("x"), general(double(v.x())));
    m_writer->writeAttribute(QStringLiteral("y"), general(double(v.y())));
    m_writer->writeAttribute(QStringLiteral("z"), general(double(v.z())));
}

// Writes one list of supports, for a model or for the detached ones. baseRecord is cleared first
// and serves as a return channel: writeSupport parks a base record there instead of writing it, so
// a base of the previous list cannot appear again here.
void KivoSceneExporter::writeSupports(SupportList supports)
{
    baseRecord.reset();
    m_writer->writeStartElement(QStringLiteral("Supports"));
    const QList<QSharedPointer<KivoSupportInstance>> nodes = *supports;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes) {
        if (node)
            writeSupport(node.data());
    }
    m_writer->writeEndElement();
    // The base follows as a sibling after the closed Supports element, not as a child of it. If a
    // list holds several base records, the last one met is written.
    writeBase(baseRecord);
}

// Picks the element for one record so that each chain is described from its upper end. Joints,
// touch points, feet and the parts of a lower head fall to the default branch, because writeColumn
// folds them into the element of the body they belong to.
void KivoSceneExporter::writeSupport(KivoSupportInstance* node)
{
    const QSharedPointer<KivoSupportTreeData> record = node->treeRelation();
    if (!record)
        return;
    switch (record->type) {
    case KivoSupportTreeData::SUPPORT_DATA_HEAD: {
        const QSharedPointer<KivoSupportTreeData> joint = record->nextSupport();
        const QSharedPointer<KivoSupportTreeData> body = joint ? joint->nextSupport() : nullptr;
        // A head is always stored with its touch point, joint and body; a broken chain has no
        // column to describe.
        if (record->presSupports.isEmpty() || !record->presSupports.first() || !body)
            return;
        // The links run touch point, head, joint, body. They are checked before the column is
        // written, since a part that is linked but not listed would otherwise be saved as if it
        // belonged to the scene.
        requireInScene(record.data(), record->presSupports.first().data());
        requireInScene(record.data(), joint.data());
        requireInScene(joint.data(), body.data());
        writeColumn(record, body);
        break;
    }
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
        // A body whose predecessor is another part, such as the joint under a head, is left to
        // that head's case; writing it here too would duplicate the column. A body without a
        // predecessor, or one standing below another body, has no head to write it and gets its
        // own element.
        if (record->presSupports.isEmpty() || !record->presSupports.first()
            || record->presSupports.first()->type == KivoSupportTreeData::SUPPORT_DATA_BODY)
            writeColumn(nullptr, record);
        break;
    case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
        writeStrut(record, false);
        break;
    case KivoSupportTreeData::SUPPORT_DATA_LITTLE:
        writeStrut(record, true);
        break;
    case KivoSupportTreeData::SUPPORT_DATA_BASE:
        baseRecord = record;
        break;
    default:
        break;
    }
}

// Describes one column from its top to whatever carries it: a foot, a further body, a head resting
// on a model, or nothing. head may be null, but body may not, and a given head must have a
// non-null first predecessor, which writeSupport checks beforehand.
void KivoSceneExporter::writeColumn(const QSharedPointer<KivoSupportTreeData>& head,
                                    const QSharedPointer<KivoSupportTreeData>& body)
{
    const KivoSupportTreeData* touch = head ? head->presSupports.first().data() : nullptr;
    const QSharedPointer<KivoSupportTreeData> lower = body->nextSupport();
    QSharedPointer<KivoSupportTreeData> modelHead, modelTouch;
    bool onModel = false;
    if (lower && lower->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT) {
        modelHead = lower->nextSupport();
        modelTouch = modelHead ? modelHead->nextSupport() : nullptr;
        // The column counts as resting on a model only when joint, head and touch point are all
        // present; with a partial chain it ends at the body's own end point.
        onModel = modelHead && modelTouch;
    }
    const bool onFoot = lower && lower->type == KivoSupportTreeData::SUPPORT_DATA_FOOT;
    requireInScene(body.data(), lower.data());
    if (onModel) {
        requireInScene(lower.data(), modelHead.data());
        requireInScene(modelHead.data(), modelTouch.data());
    }

    m_writer->writeStartElement(QStringLiteral("Support"));
    writeAttr3D(head ? head->startPoint : body->startPoint, QStringLiteral("TopPoint"));
    // The foot and the lower touch point lie beyond the body, so the column's bottom is taken from
    // them. With a further body below, it stays at this body's end, where the next element takes
    // over.
    QVector3D bottomPoint = body->endPoint;
    if (onFoot)
        bottomPoint = lower->endPoint;
    else if (onModel)
        bottomPoint = modelTouch->startPoint;
    writeAttr3D(bottomPoint, QStringLiteral("BottomPoint"));
    writeAttr3D(head ? head->direction : body->direction, QStringLiteral("TopNormal"));
    // Straight down is the fallback for a body with nothing below it.
    QVector3D bottomNormal(0.0f, 0.0f, -1.0f);
    if (onModel)
        bottomNormal = modelHead->direction;
    else if (lower)
        bottomNormal = lower->direction;
    writeAttr3D(bottomNormal, QStringLiteral("BottomNormal"));
    // A column gets at most one head type. The upper head has precedence; a lower head's ratio is
    // written further down only when there is no upper one, so for a column with both the lower
    // ratio is not stored.
    if (head)
        writeHeadType(headRatio(head->startRadius, touch->startRadius));
    writeAttr2d({1.0, 1.0}, QStringLiteral("AngleFactor"));
    double lengthBottom = 0.0;
    if (onFoot)
        lengthBottom = double(lower->length);
    else if (onModel)
        lengthBottom = double(modelHead->length);
    writeAttr2d({head ? double(head->length) : 0.0, lengthBottom}, QStringLiteral("Length"));
    // The top value is the diameter of the touch point: a touch radius of 0.25 gives 0.5. Without
    // an upper head, the same attribute carries the diameter of the lower touch point, or 0 when
    // the column does not rest on a model.
    if (head)
        writeAttr2d({2.0 * double(touch->startRadius), 0.001}, QStringLiteral("Penetration"));
    else
        writeAttr2d({onModel ? 2.0 * double(modelTouch->startRadius) : 0.0, 0.0001}, QStringLiteral("Penetration"));
    const double bodyRadius = double(body->startRadius);
    // The top radius is the one where the head meets the body, or the body's own end radius
    // without a head; mid and bottom both repeat the body's start radius.
    writeRadius({head ? double(head->endRadius) : double(body->endRadius), bodyRadius, bodyRadius});
    writeType(0);
    writeGrounded(onFoot);
    if (!head && onModel)
        writeHeadType(headRatio(modelHead->startRadius, modelTouch->startRadius));
    QString mid = bodyName(body->shape);
    if (mid.isEmpty() && head)
        mid = QStringLiteral("Body");
    QString bottom;
    if (onModel)
        bottom = QStringLiteral("Head");
    else if (lower)
        bottom = footName(lower->shape);
    writeAttachShape({QString(), mid, bottom});
    // The index is that of the body, not of the head, because the links between elements (the next
    // body here, Connections in writeStrut) name bodies by this number.
    writeIndex(nodeIndex(body.data()));
    if (lower && lower->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
        const int next = nodeIndex(lower.data());
        if (next != -1)
            writeNextIndex(next);
    }
    m_writer->writeEndElement();
}

// Writes a part that runs straight between two points, using the same Support element as a column
// but with zero lengths and penetration. Type is 1 for a little strut and 0 otherwise; columns
// also use 0, so Type alone does not tell a connecting strut from a column.
void KivoSceneExporter::writeStrut(const QSharedPointer<KivoSupportTreeData>& record, bool little)
{
    m_writer->writeStartElement(QStringLiteral("Support"));
    writeAttr3D(record->startPoint, QStringLiteral("TopPoint"));
    writeAttr3D(record->endPoint, QStringLiteral("BottomPoint"));
    writeAttr3D(record->direction, QStringLiteral("TopNormal"));
    // The strut is straight, so its lower end faces exactly opposite to its upper end.
    writeAttr3D(-record->direction, QStringLiteral("BottomNormal"));
    writeAttr2d({1.0, 1.0}, QStringLiteral("AngleFactor"));
    writeAttr2d({0.0, 0.0}, QStringLiteral("Length"));
    writeAttr2d({0.0, 0.0}, QStringLiteral("Penetration"));
    const double radius = double(record->startRadius);
    writeRadius({double(record->endRadius), radius, radius});
    writeType(little ? 1 : 0);
    writeGrounded(false);
    writeAttachShape({QString(), bodyName(record->shape), QString()});
    writeIndex(nodeIndex(record.data()));
    if (!little) {
        // Each linked part is checked, even when their number is not two and no Connections
        // element follows.
        for (const KivoSupportTreeData* body : qAsConst(record->connectedSupports))
            requireInScene(record.data(), body);
    }
    // Connections has room for exactly two ends; a strut with any other number of links is written
    // without it.
    if (!little && record->connectedSupports.size() == 2)
        writeConnections({nodeIndex(record->connectedSupports.at(0)), nodeIndex(record->connectedSupports.at(1))});
    m_writer->writeEndElement();
}

// Stops the save when a part links to one that is in none of the scene's support lists. The test
// compares addresses with the set from writePreprocess, so an equal copy of a part does not pass.
// A null link passes, as it means that nothing is attached there. The exception makes runJob
// return Failed, and m_error must be set before it because runJob logs it.
void KivoSceneExporter::requireInScene(const KivoSupportTreeData* from, const KivoSupportTreeData* to)
{
    if (!to || m_sceneRecords.contains(to))
        return;
    // For the log and the caller's report: a fault of the program, not of the user.
    m_error = QStringLiteral("A support part (type %1, index %2) links to a part (type %3) that is not in the scene; "
                             "the project was not saved.")
                  .arg(from ? int(from->type) : -1)
                  .arg(nodeIndex(from))
                  .arg(int(to->type));
    throw DanglingLink;
}

// A null record is the normal case of a list without a base. A base without outline points is left
// out entirely, so no Foundation with only an Info element is written.
void KivoSceneExporter::writeBase(QSharedPointer<KivoSupportTreeData> record)
{
    if (!record || record->basePoints.isEmpty())
        return;
    m_writer->writeStartElement(QStringLiteral("Foundation"));
    m_writer->writeEmptyElement(QStringLiteral("Info"));
    m_writer->writeAttribute(QStringLiteral("BaseType"), QString::number(int(record->baseStyle)));
    m_writer->writeAttribute(QStringLiteral("BaseThickness"), QString::number(double(record->length), 'f', 2));
    m_writer->writeAttribute(QStringLiteral("BaseDiameter"), QString::number(double(record->startRadius), 'f', 2));
    for (const QVector3D& point : record->basePoints)
        insertBaseData(point);
    m_writer->writeEndElement();
}

void KivoSceneExporter::writeIntElement(const QString& name, int value)
{
    m_writer->writeTextElement(name, QString::number(value));
}

void KivoSceneExporter::writeAttr2d(const std::array<double, 2>& values, const QString& name)
{
    m_writer->writeEmptyElement(name);
    m_writer->writeAttribute(QStringLiteral("top"), general(values[0]));
    m_writer->writeAttribute(QStringLiteral("bottom"), general(values[1]));
}

void KivoSceneExporter::writeRadius(const std::array<double, 3>& values)
{
    m_writer->writeEmptyElement(QStringLiteral("Radius"));
    m_writer->writeAttribute(QStringLiteral("top"), general(values[0]));
    m_writer->writeAttribute(QStringLiteral("mid"), general(values[1]));
    m_writer->writeAttribute(QStringLiteral("bottom"), general(values[2]));
}

void KivoSceneExporter::writeAttachShape(const std::array<QString, 3>& values)
{
    m_writer->writeEmptyElement(QStringLiteral("AttachShape"));
    m_writer->writeAttribute(QStringLiteral("top"), values[0]);
    m_writer->writeAttribute(QStringLiteral("mid"), values[1]);
    m_writer->writeAttribute(QStringLiteral("bottom"), values[2]);
}

// value() gives 0 for a missing entry, which a reader could not tell from a real index 0, so
// callers must pass both indices.
void KivoSceneExporter::writeConnections(const QVector<int>& indices)
{
    m_writer->writeEmptyElement(QStringLiteral("Connections"));
    m_writer->writeAttribute(QStringLiteral("index1"), QString::number(indices.value(0)));
    m_writer->writeAttribute(QStringLiteral("index2"), QString::number(indices.value(1)));
}

// Stores the same segments twice, in the SliceOldSegment layout and in the full one, so a change
// to the segment fields usually concerns both writers.
void KivoSceneExporter::writeSlice()
{
    m_writer->writeStartElement(QStringLiteral("Slice"));
    writeSegments();
    writeNewSegments();
    m_writer->writeEndElement();
}

// Writes the segments last to first, preceded by an extra copy of the first one with ratio 1.
// Segments A, B, C become A (ratio 1), C, B, A, the last three with their own downRatio. The old
// layout has a single ratio, so upRatio is lost here and kept only by writeNewSegments.
void KivoSceneExporter::writeSegments()
{
    if (m_segments.isEmpty())
        return;
    const int count = m_segments.size();
    auto fromSegment = [](const SliceSegment& s, double ratio) {
        SliceOldSegment old;
        old.resinType = s.resinType;
        old.pixelShrink = s.pixelShrink;
        old.flicker = s.flicker;
        old.flickerValue = s.flickerValue;
        old.flickerRatio = s.flickerRatio;
        old.ledPower = s.ledPower;
        old.ratio = ratio;
        old.thickness = s.thickness;
        old.exposure = s.exposure;
        old.cooldown = s.cooldown;
        old.speed = s.speed;
        // This layout holds the height in tenths of the segment's unit: 5 becomes 50.
        // writeNewSegment writes the same height unscaled.
        old.height = s.height * 10;
        old.hollowing = s.infill;
        old.pause = s.pause;
        old.rvm = s.rvm;
        return old;
    };
    m_writer->writeStartElement(QStringLiteral("Segments"));
    // Segment k lands at position count - k, as the extra entry takes position 0: with three
    // segments, selected 1 is written as 2, which is B in the order A, C, B, A. -1 means no
    // selection and is kept, since the formula would turn it into 4, past the last position.
    m_writer->writeAttribute(QStringLiteral("Selected"),
                             QString::number(m_selectedSegment == -1 ? -1 : count - m_selectedSegment));
    writeSegment(fromSegment(m_segments.first(), 1.0));
    for (int k = count - 1; k >= 0; --k)
        writeSegment(fromSegment(m_segments.at(k), m_segments.at(k).downRatio));
    m_writer->writeEndElement();
}

// Keeps the segments in their own order and adds no extra entry, so the selected index, or -1, is
// written unchanged.
void KivoSceneExporter::writeNewSegments()
{
    if (m_segments.isEmpty())
        return;
    m_writer->writeStartElement(QStringLiteral("NewSegments"));
    m_writer->writeAttribute(QStringLiteral("Selected"), QString::number(m_selectedSegment));
    for (const SliceSegment& segment : qAsConst(m_segments))
        writeNewSegment(segment);
    m_writer->writeEndElement();
}

// Expects values already converted by fromSegment; the height in particular is not scaled again
// here.
void KivoSceneExporter::writeSegment(const SliceOldSegment& s)
{
    m_writer->writeEmptyElement(QStringLiteral("Segment"));
    m_writer->writeAttribute(QStringLiteral("ResinType"), QString::number(s.resinType));
    m_writer->writeAttribute(QStringLiteral("Ratio"), general(s.ratio));
    m_writer->writeAttribute(QStringLiteral("Thickness"), general(s.thickness));
    m_writer->writeAttribute(QStringLiteral("Exposure"), general(double(s.exposure)));
    m_writer->writeAttribute(QStringLiteral("Cooldown"), QString::number(s.cooldown));
    m_writer->writeAttribute(QStringLiteral("PixelShrink"), general(double(s.pixelShrink)));
    m_writer->writeAttribute(QStringLiteral("Flicker"), QString::number(s.flicker ? 1 : 0));
    m_writer->writeAttribute(QStringLiteral("FlickerValue"), general(double(s.flickerValue)));
    m_writer->writeAttribute(QStringLiteral("FlickerRatio"), general(double(s.flickerRatio)));
    m_writer->writeAttribute(QStringLiteral("LEDPower"), QString::number(s.ledPower));
    m_writer->writeAttribute(QStringLiteral("Speed"), QString::number(s.speed));
    m_writer->writeAttribute(QStringLiteral("Height"), QString::number(s.height));
    m_writer->writeAttribute(QStringLiteral("Hollowing"), QString::number(s.hollowing));
    m_writer->writeAttribute(QStringLiteral("Pause"), QString::number(s.pause ? 1 : 0));
    m_writer->writeAttribute(QStringLiteral("RVM"), QString::number(s.rvm ? 1 : 0));
}

// Real numbers keep six significant digits through general(), flags are written as 1 or 0. Unlike
// the old layout, both ratios are stored and the infill goes under its own name instead of
// "Hollowing".
void KivoSceneExporter::writeNewSegment(const SliceSegment& s)
{
    m_writer->writeEmptyElement(QStringLiteral("NewSegment"));
    m_writer->writeAttribute(QStringLiteral("ResinType"), QString::number(s.resinType));
    m_writer->writeAttribute(QStringLiteral("UpRatio"), general(s.upRatio));
    m_writer->writeAttribute(QStringLiteral("DownRatio"), general(s.downRatio));
    m_writer->writeAttribute(QStringLiteral("Thickness"), general(s.thickness));
    m_writer->writeAttribute(QStringLiteral("Exposure"), general(double(s.exposure)));
    m_writer->writeAttribute(QStringLiteral("Cooldown"), QString::number(s.cooldown));
    m_writer->writeAttribute(QStringLiteral("PixelShrink"), general(double(s.pixelShrink)));
    m_writer->writeAttribute(QStringLiteral("Flicker"), QString::number(s.flicker ? 1 : 0));
    m_writer->writeAttribute(QStringLiteral("FlickerValue"), general(double(s.flickerValue)));
    m_writer->writeAttribute(QStringLiteral("FlickerRatio"), general(double(s.flickerRatio)));
    m_writer->writeAttribute(QStringLiteral("LEDPower"), QString::number(s.ledPower));
    m_writer->writeAttribute(QStringLiteral("Speed"), QString::number(s.speed));
    m_writer->writeAttribute(QStringLiteral("Height"), QString::number(s.height));
    m_writer->writeAttribute(QStringLiteral("Infill"), QString::number(s.infill));
    m_writer->writeAttribute(QStringLiteral("Pause"), QString::number(s.pause ? 1 : 0));
    m_writer->writeAttribute(QStringLiteral("RVM"), QString::number(s.rvm ? 1 : 0));
}
