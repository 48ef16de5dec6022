#pragma once
#include "KivoEmuFrame.h"
#include "KivoEmuMaintenance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

// The printer behind every emulated transport: checks and records each frame it is handed, keeps
// a status record and plays a print, and answers as the printer's reply tables say. Thread-safe:
// the TCP side calls it on the emulator's thread, the USB side on whichever thread writes.
//
// A print: announce (general 5) → pieces (general 10, each checked against the announced digest,
// the next offset and the size) → start (general 9, refused unless every byte arrived and their
// MD5 is the announced one, or with the start answer knob) → one layer per status query until layers() are done → idle. Pause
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
        // Each frame's answers are followed by this many frames of the unknown group 0x77.
        int unknownFlood = 0;
        // The answers of the next frame are preceded by this many copies of one reply (a printer
        // repeating an answer); the flood then stops by itself.
        struct Flood
        {
            quint16 group = 0;
            quint16 code = 0;
            QByteArray payload;
            int count = 0;
        } flood;
        // The result a complete start is answered with: only 01 starts the print; any other
        // answer still names the task it refused.
        int startAnswer = 0x01;
        // General codes whose frames the printer takes and acts on but whose answers are lost.
        QList<int> silentGeneral;
        // General codes whose frames are lost on the way: recorded, but never acted on or answered.
        QList<int> lostGeneral;
        // General codes whose answers arrive late: held back until lateAfterFrames further frames
        // have been answered, then sent after that frame's answers.
        QList<int> lateGeneral;
        int lateAfterFrames = 1;
        int layers = 3;
        bool keepPieces = true; // record piece frames (off for large transfers)
        // Job figures the status record reports: print time (seconds), volume (thousandths of a
        // millilitre) and layer count; a negative time or count reports the current layer (and
        // ten seconds per layer) instead.
        int printSeconds = -1;
        int volume = 0;
        int totalLayers = -1;
        // Resin levels (bottle, tank), LED temperature (raw) and lid (1 open) as reported.
        int bottleLevel = 80;
        int tankLevel = 50;
        int ledTemperature = 31;
        int lid = 0;
        // The firmware the status record reports.
        int firmwareMajor = 4;
        int firmwareMinor = 5;

        // Network side. The Wi-Fi state query answers the current record, or nothing at all
        // while wifiRecord is false; a scan answers scanRecords back to back.
        bool wifiRecord = true;
        QList<QByteArray> scanRecords;
        // A join is answered with a 32-bit success (1) or failure (0); an accepted join brings
        // the network up after joinDelayQueries further state queries, or never.
        bool joinFails = false;
        bool joinNeverConnects = false;
        int joinDelayQueries = 1;
        // The wired port as the status record (ethernetConnected) and the Ethernet state query
        // report it; an address setting takes effect after ethDelayQueries state queries.
        bool ethernetConnected = false;
        bool ethNeverConnects = false;
        int ethDelayQueries = 1;

        // Remote monitoring and wear parts. The token command (user 17) stores a registration and
        // the switch command (user 18: 01 on, 02 off) needs one; each answers 01, or FF when
        // refused. The status record reports 1 until a token is stored, then 2 (off) or 3 (on).
        bool refuseToken = false;
        bool refuseSwitch = false;
        // Used minutes the status record reports; a re-time command (user 24 to 28) zeroes its
        // counter and answers 01, or FF when refused.
        int ledMinutes = 0;
        int lcdMinutes = 0;
        int airPumpMinutes = 0;
        int waterPumpMinutes = 0;
        int resinPumpMinutes = 0;
        bool refuseRetime = false;
        // Firmware: parameters (general 19), start (16: size, digest text, four zeros), pieces
        // (17), end and check (23: 01 when the MD5 of what arrived is the announced one and the
        // size matches, else 00), install (18). Each answers 01, or 00 when refused.
        bool refuseFirmwareStart = false;
        bool refuseFirmwareCheck = false;
        bool refuseInstall = false;
        // The start is answered this many times (a printer that repeats its answer).
        int firmwareStartAnswers = 1;
        // The start is taken but answered without payload.
        bool firmwareStartEmpty = false;
    };

    // A 272-byte Wi-Fi record and a 104-byte Ethernet record with the given texts, each cut to
    // its field.
    static QByteArray wifiRecord(const QByteArray& ssid, int dBm, const QByteArray& state = QByteArray(),
                                 const QByteArray& bssid = QByteArray("aa:bb:cc:dd:ee:ff"),
                                 const QByteArray& ip = QByteArray());
    static QByteArray ethRecord(const QByteArray& state, const QByteArray& conn, const QByteArray& ip,
                                const QByteArray& mask, const QByteArray& gate, const QByteArray& dns0,
                                const QByteArray& dns1);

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
    // The task identifier of the print started last (empty before the first); the start and
    // the cancel of a print answer with the report text {"taskId":"<identifier>"}.
    QString taskId() const;
    void clearRecords();

    // Scripted status records. Each status query takes the next step: the state byte it
    // reports (1 idle, 2 printing, 3 waiting, 4 paused, 7 Z released) and the progress figure
    // (byte 3 up to 255, else bytes 1-2 as older firmware has it); a step leaves the emulator's
    // own print untouched. An empty script reports the emulator's own state.
    struct StatusStep
    {
        int state = 1;
        int progress = 0;
        // The record cut to this many bytes (0: whole), as a printer that sends it short.
        int length = 0;
    };
    void scriptStatus(const QList<StatusStep>& steps);
    int scriptedStepsLeft() const;
    // The texts of the status record: the job name (offset 56, the model by default), the
    // printer name field (offset 92, "##name##" and the serial number's last six characters by
    // default) and the series text (offset 168, "MORVO" by default). Each is cut to its field.
    void setJobNameText(const QByteArray& text);
    void setPrinterNameText(const QByteArray& text);
    void setSeriesText(const QByteArray& text);

    // The network the printer is on (272 bytes; all zero while on none) and the wired port.
    void setWifiCurrent(const QByteArray& record);
    QByteArray wifiCurrent() const;
    void setEthCurrent(const QByteArray& record);
    QByteArray ethCurrent() const;
    // Payloads of the join (Wi-Fi code 3) and address (Ethernet code 2) commands received.
    QList<QByteArray> joinRecords() const;
    QList<QByteArray> ethRecords() const;
    // Wi-Fi and Ethernet state queries received.
    int wifiQueries() const;
    int ethQueries() const;

    // Remote monitoring: 1 not registered, 2 off, 3 on; the registration last stored.
    int remoteMonitorState() const;
    QByteArray storedDeviceSecret() const;
    QByteArray storedDeviceName() const;
    // Firmware: pieces received, their bytes, whether the last check passed, installs done.
    int firmwarePieces() const;
    QByteArray firmwareReceived() const;
    bool firmwareChecked() const;
    int firmwareInstalls() const;
    int firmwareEnds() const;

    // --- Update parameters, the firmware-version query and the factory group -----------------
    // The text answering the update-parameter query (general 19); empty (the default) answers
    // {"sn","printer_code","version"} of this printer with the firmware of the knobs.
    void setUpdateParameters(const QByteArray& text);
    // Whether the version query (user 13, sub 6) finds newer firmware: answered 06 01 (the page's
    // reply 33), else 06 FF.
    void setNewFirmwareAvailable(bool available);
    int versionQueries() const;
    // What the factory group (0x15) reports: readings as 32-bit little-endian values, the S/N
    // in a 64-byte field, network name, password and address in three 64-byte fields.
    struct FactoryValues
    {
        QByteArray serial = "KV0450EMU000000000001";
        QByteArray ssid = "emu-net";
        QByteArray password = "emu-secret";
        QByteArray ip = "127.0.0.1";
        int bottle = 300;
        int level = 512;
        int micromotion = 1;
        int temperature = 23;
        int h3Temperature = 30000;
        int silence = 0;
        int resetSwitch = 1;
        int lid = 0;
        int camera = 1;
        int rfid = 4711;
        // Acknowledgements (01) of LED on, threshold calibration and S/N write; 00 when false.
        bool acknowledge = true;
    };
    void setFactoryValues(const FactoryValues& values);
    // The S/N texts written (factory 33) and the values of the value-carrying factory commands
    // (power 12, calibration 13, bottle 7, level 9; threshold 31 as two values), in order.
    QList<QByteArray> serialsWritten() const;
    QList<QPair<quint16, QList<int>>> factoryValuesReceived() const;
    // Maintenance commands and factory sensors (KivoEmuMaintenance): a copy as it stands, and a
    // change made under the lock (scripted readings, refusals), safe while traffic runs.
    KivoEmuMaintenance maintenance() const;
    void editMaintenance(const std::function<void(KivoEmuMaintenance&)>& edit);

private:
    QList<QByteArray> answerFactory(const KivoEmuFrame& frame);
    QList<QByteArray> answerUpdateParameters();
    QList<QByteArray> answerVersionQuery();
    QByteArray m_updateParameters;
    bool m_newFirmware = false;
    int m_versionQueries = 0;
    FactoryValues m_factory;
    QList<QByteArray> m_serialsWritten;
    QList<QPair<quint16, QList<int>>> m_factoryValues;

    QList<QByteArray> answer(const KivoEmuFrame& frame);
    QByteArray reply(quint16 group, quint16 code, const QByteArray& payload) const;
    static QByteArray taskReport(const QString& taskId);
    QList<QByteArray> answerWifi(const KivoEmuFrame& frame);
    QList<QByteArray> answerEthernet(const KivoEmuFrame& frame);
    QList<QByteArray> answerUser(const KivoEmuFrame& frame);
    QList<QByteArray> answerFirmware(const KivoEmuFrame& frame);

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
    // The announced file was already here (answered 02): a start with its digest prints it.
    bool m_fileHeld = false;
    QList<QByteArray> m_lateReplies;
    int m_lateCountdown = 0;
    quint32 m_jobSize = 0;
    QByteArray m_jobDigest;
    QString m_jobName;
    QString m_taskId;
    qint64 m_received = 0;
    int m_pieces = 0;
    QList<quint32> m_offsets;
    std::unique_ptr<QCryptographicHash> m_hash;
    int m_printsStarted = 0;
    int m_printsFinished = 0;

    QByteArray m_wifiCurrent = QByteArray(272, '\0');
    QByteArray m_pendingJoin;
    int m_joinCountdown = -1;
    QByteArray m_ethCurrent = QByteArray(104, '\0');
    QByteArray m_pendingEth;
    int m_ethCountdown = -1;
    QList<QByteArray> m_joinRecords;
    QList<QByteArray> m_ethRecords;
    int m_wifiQueries = 0;
    int m_ethQueries = 0;

    bool m_tokenStored = false;
    bool m_monitorOn = false;
    QByteArray m_deviceSecret;
    QByteArray m_deviceName;
    quint32 m_firmwareSize = 0;
    QByteArray m_firmwareDigest;
    QByteArray m_firmware;
    int m_firmwarePieces = 0;
    bool m_firmwareChecked = false;
    int m_firmwareInstalls = 0;
    int m_firmwareEnds = 0;

    QList<StatusStep> m_statusScript;
    QByteArray m_jobNameText;
    QByteArray m_printerNameText;
    QByteArray m_seriesText = QByteArray("MORVO");
    bool m_jobNameSet = false;
    bool m_printerNameSet = false;
    KivoEmuMaintenance m_maintenance;
};
