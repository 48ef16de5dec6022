/*
 * Streams a snapshot of the selected meshes into a binary STL file. takeSnapshot() fills m_pieces
 * and m_modelStarts on the thread that owns the object; run() then works from those alone, so the
 * scene is not read while the file is written. run() opens the output, writes a zeroed header,
 * lets outputBINFile() append the records, goes back to fill in the count, and commits or
 * discards. Device results pass through checked(), which keeps the first reason in m_writeError,
 * and each path out of run() goes through finish(), which resets the flags for the next run.
 */
#include "KivoSTLExport.h"

#include "KivoCollectSupportDataVisitor.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>

namespace {

const int kHeaderSize = 80;
// Twelve 4-byte floats (normal and three corners) and a 2-byte attribute field: 48 + 2 = 50. With
// the 80-byte header and the 4-byte count, the first record starts at byte 84.
const int kRecordSize = 50;
// Records gathered before one write: about 400 kB.
const int kRecordsPerWrite = 8192;

// Copies the bits through an integer so that the bytes come out little-endian on any host, and
// returns the position after them, which lets calls be chained.
inline char* putFloat(char* out, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, out);
    return out + 4;
}

inline char* putVector(char* out, const QVector3D& v)
{
    out = putFloat(out, v.x());
    out = putFloat(out, v.y());
    return putFloat(out, v.z());
}

} // namespace

KivoSTLExport::KivoSTLExport(QObject* parent)
    : QThread(parent)
    , progress(new KivoDefaltProgressHandler(this))
{
    progress->setPrefix(QStringLiteral("Saving: "));
}

KivoSTLExport::~KivoSTLExport() = default;

void KivoSTLExport::setFileName(QString name)
{
    fileName = name;
}

void KivoSTLExport::takeSnapshot()
{
    m_pieces.clear();
    m_modelStarts.clear();
    // Set even without a manager: run() then writes a valid file with zero triangles instead of
    // asking for a snapshot again.
    m_snapshotTaken = true;
    if (!instanceManager)
        return;
    for (KivoModelInstance* instance : instanceManager->getSelectedInstance()) {
        // Noted before the mesh is added, so a model without a mesh still counts for progress and
        // shares its start index with the model after it.
        m_modelStarts.append(m_pieces.size());
        exportInstanceModelData(instance);
        if (!supportManager)
            continue;
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr supports;
        supportManager->onGetInstanceSupportInfo(instance, group, supports);
        if (!supports)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& support : *supports)
            exportSupportData(support.data());
    }
}

qint64 KivoSTLExport::exportInstanceModelData(KivoModelInstance* instance)
{
    const KivoModelData* model = instance->getModelData();
    if (!model || !model->getVertexArray() || !model->getIndexArray())
        return 0;
    Piece piece;
    // QVector shares its data until one side changes it, so this costs no mesh copy, and a later
    // edit in the scene detaches from the snapshot.
    piece.vertices = *model->getVertexArray();
    piece.indices = *model->getIndexArray();
    instance->computeLocalToWorldMatrix(piece.matrix);
    const int flags = instance->getMirrorFlag() & 7;
    // The flag has one bit per axis, and an odd number of set bits turns the triangles inside out.
    // For example 3 (two axes) equals a rotation and keeps the corner order, while 7 (three axes)
    // reverses it.
    piece.reverse = flags == 1 || flags == 2 || flags == 4 || flags == 7;
    m_pieces.append(piece);
    return piece.indices.size() / 3;
}

qint64 KivoSTLExport::exportSupportData(KivoSupportInstance* support)
{
    KivoCollectSupportDataVisitor visitor;
    support->accept(visitor);
    KivoSupportData* data = visitor.getSupportData();
    if (!data || !data->getVertexArray() || !data->getIndexArray())
        return 0;
    Piece piece;
    piece.vertices = *data->getVertexArray();
    piece.indices = *data->getIndexArray();
    support->computeLocalToWorldMatrix(piece.matrix);
    m_pieces.append(piece);
    return piece.indices.size() / 3;
}

void KivoSTLExport::run()
{
    m_status = StatusOk;
    m_errorString.clear();
    if (!m_snapshotTaken) {
        // A blocking queued call to the thread it is made from would deadlock, so a direct call of
        // run() takes the snapshot itself. Otherwise the owning thread must be running its event
        // loop here, not waiting for this thread.
        if (QThread::currentThread() == thread())
            takeSnapshot();
        else
            QMetaObject::invokeMethod(this, [this] { takeSnapshot(); }, Qt::BlockingQueuedConnection);
    }
    progress->setStepCount(1);
    progress->setStep(1);
    progress->updateStep(0.0f);

    m_writeError.clear();
    if (!openOutput()) {
        qCritical() << "Loading Error:" << fileName << "  cannot be opened.";
        finish(StatusOpenFailed, failureMessage(file->errorString()));
        file.reset();
        return;
    }
    // The count's four bytes are only reserved here, because outputBINFile() may skip triangles
    // and the number is known only after the last record. Two records give a 184-byte file whose
    // count sits at bytes 80 to 83.
    QByteArray header(kHeaderSize + 4, '\0');
    const bool headerWritten = writeBuffer(header);
    const qint64 count = headerWritten ? outputBINFile() : -1;
    bool ok = count >= 0 && checked(file->seek(kHeaderSize));
    if (ok) {
        QByteArray countBytes(4, '\0');
        qToLittleEndian(static_cast<quint32>(count), countBytes.data());
        ok = writeBuffer(countBytes) && checked(file->flush());
    }
    // A short file would read back as a valid STL with missing triangles: it never replaces the
    // target.
    ok = ok && commitOutput();
    if (!ok)
        discardOutput();
    // Destroyed before finish(), so a slot on exportFinished finds the temporary file already
    // gone, and while m_writeError still holds the reason for the message.
    file.reset();
    if (!ok) {
        if (m_canceled.load())
            finish(StatusCanceled, QString());
        else
            finish(StatusWriteFailed, failureMessage(m_writeError));
        return;
    }
    finish(StatusOk, QString());
    emit writeFileFinished();
}

qint64 KivoSTLExport::outputBINFile()
{
    if (!checked(file->seek(kHeaderSize + 4)))
        return -1;
    QByteArray buffer;
    // Reserving also makes resize(0) in writeBuffer() keep the allocation, so one block of 409,600
    // bytes serves the whole file.
    buffer.reserve(kRecordsPerWrite * kRecordSize);
    qint64 count = 0;
    const int models = m_modelStarts.size();
    int nextModel = 1;
    for (int p = 0; p < m_pieces.size(); ++p) {
        // A loop, since models without a mesh share a start index. With four models, reaching the
        // second one's first piece reports 1/4.
        while (nextModel < models && m_modelStarts.at(nextModel) == p) {
            progress->updateStep(float(nextModel) / float(models));
            ++nextModel;
        }
        const Piece& piece = m_pieces.at(p);
        const QVector3D* vertices = piece.vertices.constData();
        const unsigned int* indices = piece.indices.constData();
        const int triangles = piece.indices.size() / 3;
        const int vertexCount = piece.vertices.size();
        for (int t = 0; t < triangles; ++t) {
            const unsigned int a = indices[3 * t];
            unsigned int b = indices[3 * t + 1];
            unsigned int c = indices[3 * t + 2];
            // A triangle with an index past the vertex array is left out of both the file and the
            // count, so the two stay in agreement.
            if (a >= unsigned(vertexCount) || b >= unsigned(vertexCount) || c >= unsigned(vertexCount))
                continue;
            // Swapped before the normal is computed, so the normal and the written corner order
            // agree for mirrored models too.
            if (piece.reverse)
                std::swap(b, c);
            const QVector3D w1 = piece.matrix.map(vertices[a]);
            const QVector3D w2 = piece.matrix.map(vertices[b]);
            const QVector3D w3 = piece.matrix.map(vertices[c]);
            // A triangle without area gets a zero normal, since normalized() returns a null vector
            // for it, and is still written.
            const QVector3D normal = QVector3D::crossProduct(w2 - w1, w3 - w1).normalized();
            const int at = buffer.size();
            buffer.resize(at + kRecordSize);
            char* out = buffer.data() + at;
            out = putVector(out, normal);
            out = putVector(out, w1);
            out = putVector(out, w2);
            out = putVector(out, w3);
            // resize() leaves new bytes uninitialised, so the attribute field has to be cleared
            // explicitly.
            out[0] = 0;
            out[1] = 0;
            ++count;
            if (buffer.size() >= kRecordsPerWrite * kRecordSize && !writeBuffer(buffer))
                return -1;
        }
    }
    // Writes the last, partly filled block. An empty buffer succeeds here unless a cancel is
    // pending.
    if (!writeBuffer(buffer))
        return -1;
    if (models > 0)
        progress->updateStep(1.0f);
    return count;
}

bool KivoSTLExport::writeBuffer(QByteArray& buffer)
{
    // Checked per block: a cancel (the user's, or the page closing and waiting) ends the run
    // within one block instead of after the whole file.
    if (m_canceled.load()) {
        buffer.resize(0);
        return false;
    }
    // A write that takes fewer bytes than given counts as a failure.
    const bool ok = buffer.isEmpty() || file->write(buffer) == buffer.size();
    buffer.resize(0);
    return checked(ok);
}

bool KivoSTLExport::checked(bool ok)
{
    // The first failure's reason is kept: later calls on the failed file may overwrite the
    // device's error string with "Unknown error".
    if (!ok && m_writeError.isEmpty()) {
        // Read before any call on the file can change it. The system's reason is used only when
        // the device itself reports no error.
        const int code = errno;
        m_writeError = file->error() != QFileDevice::NoError || code == 0 ? file->errorString() : qt_error_string(code);
    }
    return ok;
}

bool KivoSTLExport::openOutput()
{
    // Unbuffered: the records go out in large blocks anyway, and a failing write (a full disk)
    // then fails at once with its own reason, instead of at a later flush or seek whose message
    // a following call may already have replaced.
    const QFileInfo target(fileName);
    if (target.exists() && !target.isFile()) {
        file = std::make_unique<QFile>(fileName);
        return file->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    file = std::make_unique<QSaveFile>(fileName);
    return file->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool KivoSTLExport::commitOutput()
{
    if (auto* save = qobject_cast<QSaveFile*>(file.get()))
        return checked(save->commit());
    // close() returns nothing, so its outcome is read from the device's error state.
    file->close();
    return checked(file->error() == QFileDevice::NoError);
}

// Also reached after a failed commitOutput(), when a plain QFile is already closed, hence the
// isOpen() test.
void KivoSTLExport::discardOutput()
{
    // QSaveFile removes its temporary file when destroyed uncommitted.
    if (auto* save = qobject_cast<QSaveFile*>(file.get()))
        save->cancelWriting();
    else if (file->isOpen())
        file->close();
}

QString KivoSTLExport::failureMessage(const QString& reason) const
{
    // Both values go into one arg() call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fileName),
                                        reason.isEmpty() ? QStringLiteral("Unknown error") : reason);
}

void KivoSTLExport::finish(Status status, const QString& message)
{
    // Status and message are stored before the signal, so a directly connected slot can already
    // read them. Dropping the snapshot mark makes the next run read the selection anew.
    m_status = status;
    m_errorString = message;
    m_snapshotTaken = false;
    m_canceled.store(false);
    emit exportFinished(int(status), message);
}
