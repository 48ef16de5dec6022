// The status reply: signal order, progress, version gate, texts and short records.
#include "KivoScopedDiagnostics.h"
#include "PrinterTestSupport.h"

#include "KivoPrinterReceiver.h"
#include "PrinterStatusRecord.h"

#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

using PrinterTest::LocaleCodecFixture;
using PrinterTest::SignalLog;
using PrinterTest::makeFrame;

namespace {

using R = PrinterStatusRecord;

// A status record with every field set to a recognisable value.
class StatusRecord
{
public:
    // Tests start from this complete record and change only the field they examine, so the
    // remaining signals stay predictable. Each value must go through the helper for its field's
    // byte order: hours, print time, resin volume and layer count are big-endian, while levels,
    // lid, temperature, version and the remaining numbers are little-endian. Layer count 480, for
    // example, is stored as 00 00 01 e0.
    StatusRecord()
        : bytes(R::size, '\0')
    {
        bytes[R::state] = 2;
        progress("00002d");
        be(R::waterPumpHours, 11);
        be(R::resinPumpHours, 12);
        be(R::printTime, 3600);
        be(R::resinVolume, 25500);
        be(R::layerCount, 480);
        bytes[R::pumpActivity] = 2;
        bytes[R::autoPump] = 0;
        le(R::bottleLevel, 5);
        le(R::tankLevel, 177);
        le(R::lid, 1);
        le(R::ledTemperature, 41);
        version(3, 17);
        text(R::modelName, "MORVO 2");
        // Only the part after ##name## reaches the signal, so this field yields 'Lab'; without the
        // prefix there would be no fb 42 at all.
        text(R::printerName, "##name##Lab");
        le(R::remoteMonitor, 3);
        text(R::seriesText, "S-series");
        text(R::text184, "ABCDEFGHIJKLMNOP");
        le(R::hardwareVersion, 7);
        le(R::ethernetState, 1);
        text(R::text232, "qrstuvwxyz012345");
        be(R::airPumpHours, 21);
        be(R::ledHours, 22);
        be(R::lcdHours, 23);
    }

    // Takes exactly six hex digits. They become three bytes that replace three, so the record
    // keeps its length; fewer digits would shift all later fields forward.
    void progress(const char* bytes1to3) { bytes.replace(1, 3, QByteArray::fromHex(bytes1to3)); }
    // The minor number comes first in the record and the major two bytes later, both
    // little-endian: version(3, 17) stores 11 00 03 00.
    void version(int major, int minor)
    {
        char field[4];
        qToLittleEndian<quint16>(quint16(minor), field);
        qToLittleEndian<quint16>(quint16(major), field + 2);
        bytes.replace(R::minorVersion, 4, field, 4);
    }
    // Clears the whole field before writing, so a short value leaves nothing of the default
    // behind: "ab" over "ABCDEFGHIJKLMNOP" becomes "ab" and 14 zero bytes. Nothing limits the
    // value to the field; a longer one overwrites the bytes that follow while the record keeps its
    // length. A fieldSize of 0 means the size is looked up by offset.
    void text(int offset, const QByteArray& value, int fieldSize = 0)
    {
        const int size = fieldSize ? fieldSize : fieldOf(offset);
        bytes.replace(offset, size, QByteArray(size, '\0'));
        bytes.replace(offset, value.size(), value);
    }
    // Through a local buffer: written in place, GCC cannot see the array's size and warns.
    void be(int offset, qint32 v)
    {
        char field[4];
        qToBigEndian<qint32>(v, field);
        bytes.replace(offset, 4, field, 4);
    }
    void le(int offset, qint32 v)
    {
        char field[4];
        qToLittleEndian<qint32>(v, field);
        bytes.replace(offset, 4, field, 4);
    }

    QByteArray bytes;

private:
    // Any offset other than the two names gets the short size, so a new text field of another
    // length needs its own branch here.
    static int fieldOf(int offset)
    {
        if (offset == R::modelName)
            return R::modelNameSize;
        if (offset == R::printerName)
            return R::printerNameSize;
        return R::shortTextSize;
    }
};

// A new receiver for each call keeps one decoded record from influencing the next. Group 0x12 with
// code 4 is the pair that queryDeviceStatus sends in its own header.
QStringList decode(const QByteArray& payload)
{
    KivoPrinterReceiver receiver;
    SignalLog log(receiver);
    return log.decode(receiver, 0x12, 4, payload);
}

// The signals of the default record, each with the payload length its field needs.
const std::vector<std::pair<QString, int>>& fullRecordSignals()
{
    // Order is part of the expectation: signals follow the position of their fields in the record,
    // not their numbers, which is why fb 51 precedes fb 49. The two pump signals come from
    // neighbouring single bytes and both need 33 bytes.
    static const std::vector<std::pair<QString, int>> lines = {
        {"fb 31", 1},
        {"progress 45", 4},
        {"fb 55 11", 12},
        {"fb 54 12", 16},
        {"fb 34 3600", 20},
        {"fb 35 25500", 24},
        {"fb 36 480", 28},
        {"fb 29", 33},
        {"fb 19", 33},
        {"fb 37 5 177", 44},
        {"fb 38 1", 48},
        {"fb 39 41", 52},
        {"fb 40 3 17", 56},
        {"fb 41 'MORVO 2'", 88},
        {"fb 42 'Lab'", 164},
        {"fb 44 3", 168},
        {"fb 51 'S-series'", 184},
        {"fb 49 'ABCDEFGHIJKLMNOP'", 200},
        {"fb 48 7", 204},
        {"fb 47 1", 208},
        {"fb 50 'qrstuvwxyz012345'", 248},
        {"fb 56 21", 252},
        {"fb 52 22", 256},
        {"fb 53 23", 264},
    };
    return lines;
}

class PrinterStatusRecordTest : public LocaleCodecFixture
{
};

TEST_F(PrinterStatusRecordTest, FullRecordSignalsInOrder)
{
    // Comparing whole lists also catches a signal that is missing, repeated or extra, not just one
    // out of place.
    QStringList expected;
    for (const auto& line : fullRecordSignals())
        expected.append(line.first);
    EXPECT_EQ(decode(StatusRecord().bytes), expected);
}

TEST_F(PrinterStatusRecordTest, RecordShorterThanItsFirmwaresIsIgnoredWhole)
{
    struct Case
    {
        int major;
        int minor;
        int needed; // the record's length for this firmware
    };
    // The uncut record of each firmware serves as the reference. For 3.16 and 0.0 a longer record
    // must give the same signals as one of exactly the needed length, because the additional bytes
    // are not read.
    for (const Case& c : {Case{3, 17, R::size}, Case{3, 16, R::olderSize}, Case{0, 0, R::olderSize}}) {
        StatusRecord record;
        record.version(c.major, c.minor);
        const QStringList whole = decode(record.bytes);
        // The lengths sit on both sides of field ends: 52 and 56 enclose the version, 167 and 168
        // the last byte of the monitoring state, 263 and 264 the last byte of the full record.
        // Below 56 bytes the version itself is incomplete, and nothing may be signalled either.
        for (int length : {0, 1, 3, 4, 52, 56, 88, 167, 168, 183, 200, 263, 264}) {
            // The state byte of a record cut to one byte is the idle printer's: never a print's end.
            const QStringList expected = length >= c.needed ? whole : QStringList();
            EXPECT_EQ(decode(record.bytes.left(length)), expected)
                << "firmware " << c.major << "." << c.minor << ", record of " << length << " bytes";
        }
    }
    StatusRecord idle;
    idle.bytes[R::state] = 1;
    EXPECT_TRUE(decode(idle.bytes.left(1)).isEmpty()) << "a 1-byte 01 is no idle report";
}

TEST_F(PrinterStatusRecordTest, StatesAndProgress)
{
    struct Case
    {
        const char* what;
        unsigned char state;
        const char* bytes1to3;
        QStringList head; // the signals before the water-pump hours
    };
    // A non-zero byte 3 supplies the progress, as 0x2d gives 45 and 01 gives 1. When it is zero,
    // the value comes from bytes 1-2, so 32 00 gives 50. Only printing and paused report progress:
    // the idle row carries 2d too, yet expects fb 32 alone. Error and unknown states signal
    // nothing here.
    const Case cases[] = {
        {"printing, progress in bytes 1-2", 2, "2d0000", {"fb 31", "progress 45"}},
        {"printing, progress in byte 3", 2, "00002d", {"fb 31", "progress 45"}},
        {"printing, byte 3 just above the threshold", 2, "000001", {"fb 31", "progress 1"}},
        {"printing, nothing done", 2, "000000", {"fb 31", "progress 0"}},
        {"paused", 4, "320000", {"fb 10", "progress 50"}},
        {"idle", 1, "2d0000", {"fb 32"}},
        {"waiting", 3, "000000", {"fb 6"}},
        {"Z released", 7, "000000", {"fb 25"}},
        {"error", 0xFF, "000009", {}},
        {"unknown state", 9, "000000", {}},
    };
    for (const Case& c : cases) {
        StatusRecord record;
        record.bytes[R::state] = char(c.state);
        record.progress(c.bytes1to3);
        const QStringList got = decode(record.bytes);
        // Water-pump hours are the first signal after state and progress, so everything before
        // them belongs to this case. The assertion must come first: with an index of -1, mid would
        // return the whole list and hide the real cause.
        const int hours = got.indexOf("fb 55 11");
        ASSERT_GE(hours, 0) << c.what << ": the rest of the record is still read";
        EXPECT_EQ(got.mid(0, hours), c.head) << c.what;
    }
}

TEST_F(PrinterStatusRecordTest, VersionGate)
{
    struct Case
    {
        int major;
        int minor;
        bool versionSignal;
        bool laterFields;
    };
    // The two gates are independent. Firmware 4.0 gets no version signal although its later fields
    // are read, and 2.99 gets the signal but not the fields, since 2.99 is below 3.17.
    const Case cases[] = {
        {3, 16, true, false},
        {3, 17, true, true},
        {3, 2, true, true}, // read as the number 3.2, which is above 3.17
        {2, 99, true, false},
        {4, 0, false, true},
        {0, 0, false, false},
    };
    for (const Case& c : cases) {
        StatusRecord record;
        record.version(c.major, c.minor);
        const QStringList got = decode(record.bytes);
        EXPECT_EQ(got.contains(QStringLiteral("fb 40 %1 %2").arg(c.major).arg(c.minor)), c.versionSignal)
            << c.major << "." << c.minor;
        // LCD hours are the last signal of a full record, so finding them shows that decoding
        // reached the end.
        EXPECT_EQ(got.contains("fb 53 23"), c.laterFields) << c.major << "." << c.minor;
        EXPECT_EQ(got.last() == "fb 44 3", !c.laterFields) << c.major << "." << c.minor << ": stops after the monitoring state";
    }
}

TEST_F(PrinterStatusRecordTest, PumpSignalsNeedAKnownAutomaticPumpByte)
{
    struct Case
    {
        unsigned char autoPump;
        unsigned char activity;
        QStringList expected;
    };
    // The automatic-pump byte decides first: 0 gives fb 29 and 1 gives fb 28, followed by the
    // activity signal if that value is known. An automatic-pump value of 5 suppresses both, even
    // with activity 2, which signals fb 19 in the default record.
    const Case cases[] = {
        {0, 3, {"fb 29", "fb 21"}},
        {1, 1, {"fb 28", "fb 17"}},
        {1, 9, {"fb 28"}},
        {5, 2, {}},
    };
    for (const Case& c : cases) {
        StatusRecord record;
        record.bytes[R::autoPump] = char(c.autoPump);
        record.bytes[R::pumpActivity] = char(c.activity);
        const QStringList got = decode(record.bytes);
        // Layer count and levels enclose the pump signals. When neither pump signal was sent, from
        // equals to and mid returns an empty list.
        const int from = got.indexOf("fb 36 480") + 1;
        const int to = got.indexOf("fb 37 5 177");
        EXPECT_EQ(got.mid(from, to - from), c.expected) << "auto pump " << int(c.autoPump) << ", activity " << int(c.activity);
    }
}

TEST_F(PrinterStatusRecordTest, ModelAndPrinterNames)
{
    struct Case
    {
        const char* what;
        int offset;
        QByteArray text;
        int fieldSize;
        QString expected; // empty: no signal of that number
    };
    // The limits count bytes in the field, prefix included. A model may have 29; a printer name
    // may have 61, so the 8-byte prefix plus 53 letters passes and 8 plus 54 does not. Too long a
    // text is dropped, not shortened.
    const Case cases[] = {
        {"29-character model", R::modelName, QByteArray(29, 'm'), 0, "fb 41 '" + QString(29, 'm') + "'"},
        {"30-character model", R::modelName, QByteArray(30, 'm'), 0, {}},
        {"model filling its field", R::modelName, QByteArray(32, 'm'), 0, {}},
        {"Latin-1 model", R::modelName, "Mod\xe9le", 0, "fb 41 '" + QString::fromUtf8("Mod\xc3\xa9le") + "'"},
        {"prefixed name", R::printerName, "##name##Lab", 0, "fb 42 'Lab'"},
        {"name without prefix", R::printerName, "Lab", 0, {}},
        {"prefix alone", R::printerName, "##name##", 0, {}},
        {"prefix in other case", R::printerName, "##NAME##Lab", 0, {}},
        {"61 characters", R::printerName, "##name##" + QByteArray(53, 'n'), 0, "fb 42 '" + QString(53, 'n') + "'"},
        {"62 characters", R::printerName, "##name##" + QByteArray(54, 'n'), 0, {}},
        {"name filling its field", R::printerName, "##name##" + QByteArray(64, 'n'), 0, {}},
    };
    for (const Case& c : cases) {
        StatusRecord record;
        record.text(c.offset, c.text, c.fieldSize);
        const QStringList got = decode(record.bytes);
        const QString prefix = c.offset == R::modelName ? "fb 41 " : "fb 42 ";
        // The anchor and the trailing space restrict the match to this signal number, leaving out
        // the other name, which the default record still sends.
        const QStringList named = got.filter(QRegularExpression("^" + prefix));
        EXPECT_EQ(named, c.expected.isEmpty() ? QStringList() : QStringList{c.expected}) << c.what;
        EXPECT_TRUE(got.contains("fb 44 3")) << c.what << ": the record goes on";
    }
}

TEST_F(PrinterStatusRecordTest, LaterTextsKeepTheirPaddingOrStopAtTheirTerminator)
{
    StatusRecord record;
    record.text(R::seriesText, QByteArray(16, 's'));
    record.text(R::text184, "ab");
    record.text(R::text232, QString::fromUtf8("\xc3\xa9t\xc3\xa9").toUtf8());
    KivoPrinterReceiver receiver;
    // The spy keeps the QString arguments themselves, so trailing NUL characters can be compared
    // one by one.
    QSignalSpy spy(&receiver, QOverload<int, QString>::of(&KivoPrinterReceiver::receiveFeedback));
    receiver.receiveData(makeFrame(0x12, 4, record.bytes));
    QMap<int, QString> texts;
    for (const QList<QVariant>& args : spy)
        texts.insert(args.at(0).toInt(), args.at(1).toString());
    EXPECT_EQ(texts.value(51), QString(16, 's')) << "a series text filling its field ends with it";
    EXPECT_EQ(texts.value(49), QStringLiteral("ab") + QString(14, QChar(0))) << "all 16 bytes, padding included";
    // The five UTF-8 bytes become three characters, and the other 11 of the 16 bytes stay as NULs,
    // giving 14 characters in all.
    EXPECT_EQ(texts.value(50), QString::fromUtf8("\xc3\xa9t\xc3\xa9") + QString(11, QChar(0))) << "local 8-bit text";
}

TEST_F(PrinterStatusRecordTest, ErrorStateIsLoggedWithItsDetail)
{
    // The messages read here are debug and info ones, off unless switched on.
    KivoTest::ScopedDiagnostics diagnostics;
    StatusRecord record;
    record.bytes[R::state] = char(0xFF);
    record.progress("000009");
    // Qt takes a plain function pointer as handler, so the lambda cannot capture; a static list is
    // reachable without capturing. It outlives the test body and is therefore cleared for repeated
    // runs.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages.append(text); });
    decode(record.bytes);
    // The previous handler returns before the check, so later messages no longer go into the list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.contains("Query Status Error: 9")) << messages.join(" | ").toStdString();
}

} // namespace
