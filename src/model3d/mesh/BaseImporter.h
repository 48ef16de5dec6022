#pragma once
// Base of the mesh-file importers. The model loader keeps one importer per format, asks each in
// turn whether it accepts a file (canRead), hands the first that does its progress handler and
// an empty mesh, and calls readFile. An importer fills the mesh's vertex and index arrays (and,
// where its format carries one, the length unit) or stops by throwing ImportStatus.
//
// Writing a reader: implement canRead and internalReadFile; build the arrays locally, poll
// checkCancel() and call reportProgress() from the read loop (once every kReportInterval + 1
// records), report a bad file with fail(), and hand the finished arrays over with setMeshArrays()
// at the very end, so a read that throws leaves the mesh's arrays untouched. Close the file
// before anything leaves internalReadFile (a QFile on the stack does that by itself).
#include "KivoRawMesh.h"

#include <QString>
#include <QVector>
#include <QVector3D>

#include <atomic>

class KivoModelData;
class KivoProgressHandler;

class BaseImporter
{
public:
    // Thrown by value: the only way a read reports that it did not finish.
    enum ImportStatus
    {
        Cancelled = 0,  // the cancel flag was seen set; the loader stops the whole loading task
        Unreadable = 1  // the file cannot be opened, is not recognised or has a broken record
    };

    // Records between two progress reports, plus one, as in every long loop of the mesh layer.
    static constexpr int kReportInterval = 20480;

    BaseImporter();
    virtual ~BaseImporter();
    BaseImporter(const BaseImporter&) = delete;
    BaseImporter& operator=(const BaseImporter&) = delete;

    // True when this importer accepts the file (the built-in ones judge by the suffix alone).
    virtual bool canRead(const QString& path) const = 0;

    // The triangle count a read of the file will most likely give, when the importer can tell it
    // without reading the file (a binary STL states it in its header); -1 otherwise. Only a hint:
    // the loader makes the per-triangle arrays that depend on the count alone while the read
    // keeps one core busy, and throws them away when the read gives another count.
    virtual qint64 announcedTriangles(const QString& path) const;

    // Sets the mesh's unit to "millimeter", then reads the file into it. An ImportStatus thrown
    // by the reader passes through unchanged (the unit stays "millimeter"); after a read that
    // returned normally an information line "Loading model:" with the path is logged.
    void readFile(const QString& path, KivoModelData* model);

    // Not owned; null means no progress reports. The loader sets it before every readFile.
    void setProgressHandler(KivoProgressHandler* handler) { m_progressHandler = handler; }
    KivoProgressHandler* getProgressHandler() const { return m_progressHandler; }

    // The cancel flag of the loads this importer reads for; not owned, null means never
    // cancelled. The loader points the importers it owns at its own flag, which the GUI thread
    // raises while a reader on the worker thread polls it: a cancel stops that loader's read and
    // no other.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancelFlag = flag; }
    bool isCancelled() const;

    // Whether the last readFile saw every vertex position it stored finite (a binary STL's read
    // looks at each coordinate as it converts it); false where the importer did not look. The
    // loader's weld then need not look again.
    bool lastReadFinite() const { return m_lastReadFinite; }
    // Faces of the file the last readFile could not cut into triangles, so left out: the model
    // has holes there, which the user is told of.
    const KivoLostFaces& lastLostFaces() const { return m_lastLostFaces; }
    // Triangles the last readFile left out because two of their corners are the same point
    // (the loader's degenerate rule, applied while reading); 0 where the importer does not.
    qint64 lastDroppedDegenerate() const { return m_lastDroppedDegenerate; }

protected:
    // Reads the file into model (at least its vertex and index arrays, through the setters) or
    // throws ImportStatus.
    virtual void internalReadFile(const QString& path, KivoModelData* model) = 0;
    // For internalReadFile: what lastReadFinite tells.
    void setLastReadFinite(bool finite) { m_lastReadFinite = finite; }
    void setLastLostFaces(const KivoLostFaces& faces) { m_lastLostFaces = faces; }
    void setLastDroppedDegenerate(qint64 triangles) { m_lastDroppedDegenerate = triangles; }

    // Throws Cancelled, after a debug line "task is canceled", when the cancel flag is set.
    void checkCancel() const;
    // Hands the fraction of the file read so far (0 to 1) to the handler's updateStep; nothing
    // without a handler.
    void reportProgress(float fraction) const;
    // Logs "Loading Error:" with the file and the reason to the critical stream and throws
    // Unreadable.
    [[noreturn]] static void fail(const QString& path, const QString& reason);
    // Stores the finished arrays in the mesh without copying them: three indices per triangle
    // into vertices (a soup reader gives 0, 1, 2, ... with one vertex per corner).
    static void setMeshArrays(KivoModelData* model, QVector<QVector3D>&& vertices, QVector<unsigned int>&& indices);

private:
    KivoProgressHandler* m_progressHandler = nullptr;
    const std::atomic<bool>* m_cancelFlag = nullptr;
    bool m_lastReadFinite = false;
    KivoLostFaces m_lastLostFaces;
    qint64 m_lastDroppedDegenerate = 0;
};
