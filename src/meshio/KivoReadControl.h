#pragma once
// The outside world of one mesh file parse: the name used in log messages, the progress
// handler, the cancel flag the GUI thread may set, and the output limit that keeps a small
// crafted file from growing into gigabytes.
#include "KivoMeshReadStatus.h"

#include <QCoreApplication>
#include <QString>
#include <QVector3D>
#include <QVector4D>
#include <QtGlobal>

#include <functional>

class KivoProgressHandler;
class QIODevice;

class KivoReadControl
{
public:
    // The most vertices one QVector<QVector3D> can hold in Qt 5 (its block size is an int).
    static constexpr qint64 kMaxVertices = (qint64(0x7FFFFFFF) - 64) / qint64(sizeof(QVector3D));
    // The most triangles (and placements of objects) one parse may emit: the most a completed
    // mesh can hold, whatever memory the computer has (its face-id colours are one QVector4D per
    // corner in one QVector, whose block Qt 5 sizes with an int: about 44.7 million). A file
    // that says it holds more is refused before it is read, not after gigabytes; a few kilobytes
    // of nested placements reach it as well.
    static constexpr qint64 kMaxTriangles = (qint64(0x7FFFFFFF) - 64) / qint64(sizeof(QVector4D)) / 3;

    // The handler is not owned and may be null (no reports); `isCancelled` tells whether the
    // cancel flag is set (empty: never).
    KivoReadControl(const QString& fileName, KivoProgressHandler* handler, std::function<bool()> isCancelled);

    const QString& fileName() const { return m_fileName; }
    KivoProgressHandler* progressHandler() const { return m_handler; }

    bool isCancelled() const { return m_isCancelled && m_isCancelled(); }
    // When the cancel flag is set: writes `message` (debug, or information when `asInfo`) and
    // throws KivoMeshReadStatus::Cancelled.
    void pollCancel(const char* message, bool asInfo = false) const
    {
        if (isCancelled())
            cancelled(message, asInfo);
    }
    [[noreturn]] void cancelled(const char* message, bool asInfo = false) const;

    // Hands the fraction of the current step to the progress handler's updateStep. Fractions
    // outside 0..1 (a size field that lies, an empty device) are clamped; NaN is not reported.
    void report(double fraction) const;

    // Writes the critical message "Loading Error:" + subject + reason and throws
    // KivoMeshReadStatus::Unreadable. The subject is the file name unless given. Reasons are
    // source texts of the translation context "KivoReadControl" (mark them QT_TRANSLATE_NOOP);
    // the translated reason is kept for takeLastFailure(). `number` fills a "%1" in the reason.
    [[noreturn]] void fail(const char* reason) const;
    [[noreturn]] void fail(const QString& subject, const char* reason) const;
    [[noreturn]] void failWithNumber(const char* reason, qint64 number) const;
    // As failWithNumber, for a reason with "%1" and "%2" (what a file holds and the bound it
    // passes).
    [[noreturn]] void failWithNumbers(const char* reason, qint64 first, qint64 second) const;

    // Why the last read on this thread was refused, translated for the user (" is too large.",
    // to follow the file's name), and forgets it; empty when no refusal was noted since. Reads
    // run on one worker thread each, so the note cannot mix two files' reasons.
    static QString takeLastFailure();
    // Notes a refusal found outside a parser (the loader's own checks, memory exhaustion).
    static void noteFailure(const char* reason);

    // Most vertices (and placements of objects) one parse may produce; kMaxVertices unless
    // lowered (the fuzz targets lower it to keep each run small).
    qint64 outputLimit() const { return m_outputLimit; }
    void setOutputLimit(qint64 limit) { m_outputLimit = qBound<qint64>(1, limit, kMaxVertices); }
    // Most triangles one parse may emit: kMaxTriangles, or the output limit when that is lower.
    qint64 triangleLimit() const { return qMin(kMaxTriangles, m_outputLimit); }
    // Refuses the file (" is too large.") when `vertexCount` vertices would pass the limit.
    void checkVertexCount(qint64 vertexCount) const
    {
        if (vertexCount > m_outputLimit)
            fail(QT_TRANSLATE_NOOP("KivoReadControl", " is too large."));
    }
    // The same for `triangleCount` triangles against the triangle limit.
    void checkTriangleCount(qint64 triangleCount) const
    {
        if (triangleCount > triangleLimit())
            fail(QT_TRANSLATE_NOOP("KivoReadControl", " is too large."));
    }
    // The text of a mesh is numbers, which pack a few times at most: an archive part that would
    // unpack to more than kMaxPackRatio times its packed size, once past kPackRatioFloor bytes, is
    // a repetition grown to fill memory (twelve megabytes unpacking to 190 million vertices). Its
    // declared sizes are known before a byte of it is inflated.
    static constexpr qint64 kMaxPackRatio = 100;
    static constexpr qint64 kPackRatioFloor = qint64(64) << 20;
    // Refuses the file (" is too large: ...", with both sizes) for such a part.
    void checkPackedPart(qint64 packedBytes, qint64 unpackedBytes) const
    {
        if (unpackedBytes > kPackRatioFloor && unpackedBytes / kMaxPackRatio > packedBytes)
            failWithNumbers(QT_TRANSLATE_NOOP("KivoReadControl",
                                              " is too large: a part of it would unpack from %1 bytes to %2 bytes, "
                                              "more than the text of any model packs into that space."),
                            packedBytes, unpackedBytes);
    }
    // One more step of counting what nested placements will emit: a file that needs more steps
    // than the triangle limit is refused, and the cancel flag is polled every 4096 steps.
    void countPlacementStep(qint64& steps) const
    {
        checkTriangleCount(++steps);
        if ((steps & 0xFFF) == 0)
            pollCancel("task is canceled");
    }

    // Refuses a file that keeps no triangle because every one of its `triangles` has two corners
    // at the same point (" has no usable triangle: each of its %1 ...").
    static const char* const kEveryTriangleDegenerate;
    [[noreturn]] void failEveryTriangleDegenerate(qint64 triangles) const
    {
        failWithNumber(kEveryTriangleDegenerate, triangles);
    }

    // Drops the triangles of `mesh` with a non-finite corner and refuses the file (" has no
    // usable triangle.") when that leaves none.
    template <class Mesh>
    void dropNonFinite(Mesh& mesh) const
    {
        if (mesh.dropNonFiniteTriangles() > 0 && mesh.triangleCount() == 0)
            fail(QT_TRANSLATE_NOOP("KivoReadControl", " has no usable triangle."));
    }

    // Closes a device on every way out of the scope that opened it.
    class DeviceGuard
    {
    public:
        explicit DeviceGuard(QIODevice& device) : m_device(device) {}
        ~DeviceGuard();
        DeviceGuard(const DeviceGuard&) = delete;
        DeviceGuard& operator=(const DeviceGuard&) = delete;

    private:
        QIODevice& m_device;
    };

private:
    [[noreturn]] void failWithText(const QString& english, const QString& translated) const;

    QString m_fileName;
    KivoProgressHandler* m_handler;
    std::function<bool()> m_isCancelled;
    qint64 m_outputLimit = kMaxVertices;
};
