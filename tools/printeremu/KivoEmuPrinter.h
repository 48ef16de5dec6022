#pragma once
#include "KivoEmuFrame.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

// The printer behind every emulated transport: checks and records each frame it is handed, keeps
// a status record and plays a print, and answers as the printer's reply tables say. Thread-safe:
// the TCP side calls it on the emulator's thread, the USB side on whichever thread writes.
//
// A print: announce (general 5) → pieces (general 10, each checked against the announced digest,
// the next offset and the size) → start (general 9, refused unless every byte arrived and their
// MD5 is the announced one) → one layer per status query until layers() are done → idle. Pause
// (6), resume (7) and cancel (8) answer 01 when they apply and FF otherwise.
class KivoEmuPrinter
{
public:
    enum State : unsigned char
    {
        Idle = 1,
        Printing = 2,
        Paused = 4,
    };

    // One frame as it arrived, with the checks made on it.
    struct Record
    {
        KivoEmuFrame frame;
        bool wellFormed = true;
    };

    // What a test may change.
    struct Knobs
    {
        bool refuseJob = false;    // announce answered FF
        bool fileExists = false;   // announce answered 02
        bool unknownGroup = false; // every reply sent in group 0x77
        int layers = 3;
        bool keepPieces = true; // record piece frames (off for large transfers)
    };

    explicit KivoEmuPrinter(const QString& serialNumber = QStringLiteral("KV0450EMU000000000001"),
                            const QString& model = QStringLiteral("MORVO 2"));

    // Takes one received frame's bytes and returns the encoded replies.
    QList<QByteArray> handle(const QByteArray& frameBytes);
    // Notes a frame that could not be read (bad length, cut short).
    void recordMalformed(const QByteArray& bytes);

    // The 264-byte status record as it stands.
    QByteArray statusRecord() const;

    QString serialNumber() const { return m_serial; }
    QString model() const { return m_model; }
    // Set before the traffic they change starts; they are read without the lock.
    Knobs& knobs() { return m_knobs; }

    // Observations; each takes the lock.
    QList<Record> records() const;
    int frameCount() const;
    int badFrameCount() const;
    State state() const;
    int layer() const;
    int piecesReceived() const;
    qint64 bytesReceived() const;
    QString jobName() const;
    int printsStarted() const;
    int printsFinished() const;
    QByteArray jobDigest() const;
    // The pieces' offsets in arrival order.
    QList<quint32> pieceOffsets() const;
    void clearRecords();

private:
    QList<QByteArray> answer(const KivoEmuFrame& frame);
    QByteArray reply(quint16 group, quint16 code, const QByteArray& payload) const;

    mutable QMutex m_mutex;
    QString m_serial;
    QString m_model;
    Knobs m_knobs;
    QList<Record> m_records;
    int m_frames = 0;
    int m_badFrames = 0;

    State m_state = Idle;
    int m_layer = 0;
    bool m_announced = false;
    quint32 m_jobSize = 0;
    QByteArray m_jobDigest;
    QString m_jobName;
    qint64 m_received = 0;
    int m_pieces = 0;
    QList<quint32> m_offsets;
    std::unique_ptr<QCryptographicHash> m_hash;
    int m_printsStarted = 0;
    int m_printsFinished = 0;
};
