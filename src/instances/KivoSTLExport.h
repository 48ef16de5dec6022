#pragma once
#include "KivoModelInstanceManager.h"

#include <QFileDevice>
#include <QMatrix4x4>
#include <QString>
#include <QThread>
#include <QVector3D>
#include <QVector>

#include <atomic>
#include <memory>

class KivoDefaltProgressHandler;
class KivoModelInstance;
class KivoModelInstanceManager;
class KivoSupportInstance;

// Writes the selected models, each with its supports, as one binary STL file in plate
// millimetres, on its own thread. The meshes are read on the GUI thread before the thread writes
// (a snapshot that shares the mesh arrays), so the scene may change while the file is written.
// Every write is checked; the result always arrives through exportFinished. The records go to a
// temporary file in the target's folder, which replaces the target only once it is whole: a
// cancel (which stops the write at its next block) or a failure removes the temporary file and
// leaves a file already under that name as it was. A name that is not a regular file (a device)
// is written directly.
class KivoSTLExport : public QThread
{
    Q_OBJECT
public:
    enum Status
    {
        StatusOk = 0,
        StatusOpenFailed = 1,
        StatusWriteFailed = 2,
        StatusCanceled = 3
    };

    explicit KivoSTLExport(QObject* parent = nullptr);
    ~KivoSTLExport() override;

    void setFileName(QString fileName);
    void setModelInstanceManager(KivoModelInstanceManager* manager) { instanceManager = manager; }
    // The support side that gives each model's supports (the support manager).
    void setSupportManager(KivoModelInstanceManager::SelectedModelSupportChangedDelegate* manager)
    {
        supportManager = manager;
    }

    // Reads the selection's meshes and transforms. GUI thread; run() takes it itself (on the GUI
    // thread) when it was not taken before start().
    void takeSnapshot();
    // Any thread: the running (or next) write stops before its next block. The flag is lowered
    // when that run ends.
    void cancel() { m_canceled.store(true); }
    // Writes all triangle records after the header and returns their number; -1 when a write
    // failed or was cancelled. Reads only the snapshot.
    qint64 outputBINFile();
    // Status and message of the last run. On failure the message is the file's name, ": " and
    // the first reason the system gave (for a full disk "No space left on device").
    Status status() const { return m_status; }
    QString errorString() const { return m_errorString; }

signals:
    // Emitted after a successful write, from the export thread.
    void writeFileFinished();
    // Emitted once at the end of every run, successful or not, from the export thread.
    void exportFinished(int status, QString message);

protected:
    void run() override;

private:
    // One mesh to write: its arrays (shared with the scene's mesh), its transform and whether the
    // transform mirrors an odd number of axes (the corner order is then reversed).
    struct Piece
    {
        QVector<QVector3D> vertices;
        QVector<unsigned int> indices;
        QMatrix4x4 matrix;
        bool reverse = false;
    };

    // Collects one model's and one support's mesh into the snapshot; returns its triangle count.
    qint64 exportInstanceModelData(KivoModelInstance* instance);
    qint64 exportSupportData(KivoSupportInstance* support);
    // Writes and empties the buffer; false when not all of it was written.
    bool writeBuffer(QByteArray& buffer);
    // Passes ok through, noting the reason of the first failure.
    bool checked(bool ok);
    // Opens the output (a temporary file beside the target, or the device itself); false when it
    // cannot be opened.
    bool openOutput();
    // Puts the whole file in place; false when that failed.
    bool commitOutput();
    // Drops a temporary file; a device written directly keeps what it took.
    void discardOutput();
    QString failureMessage(const QString& reason) const;
    void finish(Status status, const QString& message);

    KivoModelInstanceManager* instanceManager = nullptr;
    KivoModelInstanceManager::SelectedModelSupportChangedDelegate* supportManager = nullptr;
    // A QSaveFile, or a QFile for a device.
    std::unique_ptr<QFileDevice> file;
    QString fileName;
    KivoDefaltProgressHandler* progress = nullptr;

    QVector<Piece> m_pieces;
    // Index into m_pieces where each selected model's part begins, for progress.
    QVector<int> m_modelStarts;
    bool m_snapshotTaken = false;
    Status m_status = StatusOk;
    QString m_errorString;
    QString m_writeError;
    std::atomic<bool> m_canceled{false};
};
