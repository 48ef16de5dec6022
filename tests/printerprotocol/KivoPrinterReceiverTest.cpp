// The reply decoder: one row per group, code and result, the factory group's tables, short and
// malformed replies, and what reaches the log.
#include "PrinterTestSupport.h"

#include "KivoEmuFrame.h"
#include "KivoEmuMaintenance.h"
#include "KivoEmuPrinter.h"
#include "KivoPrinterReceiver.h"
#include "WinUSBCommand.h"

#include <QLoggingCategory>
#include <QSignalSpy>

#include <gtest/gtest.h>

using PrinterTest::CapturingTransport;
using PrinterTest::SignalLog;
using PrinterTest::makeFrame;
using PrinterTest::pattern;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped digit shortens the
// payload instead of failing.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A zero-padded text field.
QByteArray field(const QByteArray& text, int size)
{
    // The text must not be longer than the field. It is never cut, so a longer one would shift
    // every field joined on after it.
    return text + QByteArray(size - text.size(), '\0');
}

struct ReplyRow
{
    const char* what;
    quint16 group;
    quint16 code;
    QByteArray payload;
    // The signals one reply must cause, in SignalLog's notation. Numbers follow the signal's short
    // name. "+1 2" is a pointer one byte into the payload with a size of 2, "=7 4" is a number
    // carried in the pointer itself with a size of 4, and "null" is a null pointer. An empty list
    // demands silence.
    QStringList expected;
};

TEST(KivoPrinterReceiverTest, EveryReplyByGroupCodeAndResult)
{
    // Numbers are little-endian: feffffff reads as -2, and the rfid bytes 39300000 are 0x3039, or
    // 12345. The level sensor value is the third of three numbers, at offset 8, where 10000000
    // gives 16. Texts that fill their field differ by code: a 64-byte serial number loses its last
    // character and yields 63, while each wlan text keeps all 64. Short replies give no signal, so
    // nothing is reported from bytes that did not arrive.
    const ReplyRow rows[] = {
        // Ethernet: typed, passed on unparsed.
        {"ethernet state", 0x10, 1, pattern(104), {"eth 0 +0 104"}},
        {"ethernet set result", 0x10, 2, hex("01"), {"eth 1 +0 1"}},
        {"ethernet unknown code", 0x10, 3, hex("01"), {}},
        // Wi-Fi.
        {"wifi state", 0x11, 1, pattern(272), {"wifi 0 +0 272"}},
        {"wifi scan of two", 0x11, 2, pattern(544), {"wifi 1 +0 544"}},
        {"wifi empty scan", 0x11, 2, QByteArray(), {"wifi 1 null 0"}},
        {"wifi join answer in the pointer", 0x11, 3, hex("07000000"), {"wifi 2 =7 4"}},
        {"wifi join failure", 0x11, 3, hex("ffffffff"), {"wifi 2 =-1 4"}},
        {"wifi record command answer", 0x11, 4, hex("0100000000"), {"wifi 3 =1 5"}},
        {"wifi join answer too short", 0x11, 3, hex("0700"), {}},
        {"wifi unknown code", 0x11, 9, hex("01"), {}},
        // General: job control.
        {"announce accepted", 0x12, 5, hex("01"), {"fb 0"}},
        {"announce file exists", 0x12, 5, hex("02"), {"fb 1"}},
        {"announce failed", 0x12, 5, hex("ff"), {"fb 3"}},
        {"announce other result", 0x12, 5, hex("07"), {}},
        {"pause failed", 0x12, 6, hex("ff"), {"fb 11"}},
        {"pause done", 0x12, 6, hex("01"), {}},
        {"resume failed", 0x12, 7, hex("ff"), {"fb 13"}},
        {"resume done", 0x12, 7, hex("01"), {}},
        {"cancel done", 0x12, 8, hex("014142"), {"fb 14", "fbp 8 +1 2"}},
        {"cancel failed", 0x12, 8, hex("ff"), {"fb 15", "fbp 8 +1 0"}},
        {"cancel other result", 0x12, 8, hex("07"), {"fbp 8 +1 0"}},
        {"cancel without result", 0x12, 8, QByteArray(), {}},
        // The start's result goes first, so that a refusal is known before its report.
        {"start failed", 0x12, 9, hex("ff41"), {"fb 57 255", "fbp 9 +1 1"}},
        {"start refused", 0x12, 9, hex("0041"), {"fb 57 0", "fbp 9 +1 1"}},
        {"start answered 2", 0x12, 9, hex("02"), {"fb 57 2", "fb 8", "fbp 9 +1 0"}},
        {"start done", 0x12, 9, hex("01414243"), {"fb 57 1", "fbp 9 +1 3"}},
        {"piece stored", 0x12, 10, hex("01"), {}},
        {"piece overflow", 0x12, 10, hex("02"), {}},
        {"piece file missing", 0x12, 10, hex("00"), {}},
        {"code 12", 0x12, 12, hex("01"), {}},
        {"slice type", 0x12, 13, hex("01"), {}},
        {"rename failed", 0x12, 14, hex("ff"), {"fb 42 0"}},
        {"rename done", 0x12, 14, hex("01"), {"fb 42 1"}},
        {"red led", 0x12, 15, hex("01"), {}},
        {"update start", 0x12, 16, hex("01"), {"upd 2 +0 1"}},
        {"update piece", 0x12, 17, hex("0102"), {"upd 3 +0 2"}},
        {"update install", 0x12, 18, hex("00"), {"upd 4 +0 1"}},
        {"update parameters", 0x12, 19, QByteArray("{\"sn\":\"A\"}"), {"upd 0 +0 10"}},
        {"update end", 0x12, 23, hex("01"), {"upd 7 +0 1"}},
        {"update reserved", 0x12, 256, hex("01"), {"upd 1 +0 1"}},
        {"general unknown code", 0x12, 99, hex("01"), {}},
        // User.
        {"clean done", 0x13, 7, hex("01"), {"fb 22"}},
        {"clean failed", 0x13, 7, hex("ff"), {"fb 23"}},
        {"clean other result", 0x13, 7, hex("02"), {}},
        {"redraw done", 0x13, 10, hex("01"), {"fb 19"}},
        {"redraw failed", 0x13, 10, hex("ff"), {"fb 20"}},
        {"fill done", 0x13, 11, hex("01"), {"fb 17"}},
        {"fill failed", 0x13, 11, hex("ff"), {"fb 18"}},
        {"pump stop", 0x13, 12, hex("01"), {}},
        {"release Z done", 0x13, 13, hex("0501"), {"fb 25"}},
        {"release Z failed", 0x13, 13, hex("05ff"), {}},
        {"version query done", 0x13, 13, hex("0601"), {"fb 33"}},
        {"version query: nothing newer", 0x13, 13, hex("06ff"), {"fb 58"}},
        {"reset Z", 0x13, 13, hex("0301"), {}},
        {"show logo", 0x13, 13, hex("0401"), {}},
        {"sub-command without result", 0x13, 13, hex("05"), {}},
        {"auto pump on", 0x13, 14, hex("01"), {"fb 28"}},
        {"auto pump on failed", 0x13, 14, hex("ff"), {"fb 30"}},
        {"auto pump off", 0x13, 15, hex("01"), {"fb 29"}},
        {"auto pump off failed", 0x13, 15, hex("ff"), {"fb 30"}},
        {"fine adjustment stored", 0x13, 16, hex("01"), {"fb 26 1"}},
        {"fine adjustment failed", 0x13, 16, hex("ff"), {"fb 26 0"}},
        {"fine adjustment other", 0x13, 16, hex("02"), {}},
        {"token stored", 0x13, 17, hex("01"), {"fb 45 1"}},
        {"token failed", 0x13, 17, hex("ff"), {"fb 45 0"}},
        {"monitoring switched", 0x13, 18, hex("01"), {"fb 46 1"}},
        {"monitoring switch failed", 0x13, 18, hex("ff"), {"fb 46 0"}},
        {"fine adjustment read", 0x13, 20, hex("feffffff"), {"ff 27 -2"}},
        {"fine adjustment read short", 0x13, 20, hex("feffff"), {}},
        {"user unknown code", 0x13, 99, hex("01"), {}},
        // Factory: texts and the odd ones; the plain ok and value codes have their own tables.
        {"serial number", 0x15, 10, field("SN123", 64), {"ff 5 'SN123'"}},
        {"serial number filling its field", 0x15, 10, QByteArray(64, 'A'), {"ff 5 '" + QString(63, 'A') + "'"}},
        {"serial number short", 0x15, 10, QByteArray("SN123"), {}},
        {"wlan texts",
         0x15,
         11,
         field("net", 64) + field("pw", 64) + field("10.0.0.2", 64),
         {"ff 6 'net;pw;10.0.0.2'"}},
        {"wlan texts filling their fields",
         0x15,
         11,
         QByteArray(64, 'a') + QByteArray(64, 'b') + QByteArray(64, 'c'),
         {"ff 6 '" + QString(64, 'a') + ";" + QString(64, 'b') + ";" + QString(64, 'c') + "'"}},
        {"wlan texts short", 0x15, 11, field("net", 64) + field("pw", 64), {}},
        {"rfid", 0x15, 14, hex("39300000"), {"ff 13 '12345'"}},
        {"level sensor adjusted", 0x15, 49, hex("01"), {"ff 34 1"}},
        {"level sensor adjust failed", 0x15, 49, hex("ff"), {}},
        {"level sensor value is the third number", 0x15, 59, hex("010000000200000010000000"), {"ff 33 16"}},
        {"level sensor value short", 0x15, 59, hex("0100000002000000100000"), {}},
        {"factory unknown code", 0x15, 99, hex("01"), {}},
        // Groups the protocol does not have.
        {"group 0x14", 0x14, 1, hex("01"), {"fb 43"}},
        {"group 0", 0x00, 0, QByteArray(), {"fb 43"}},
    };
    // One receiver decodes every row, so anything a reply left behind in it would disturb a later
    // row.
    KivoPrinterReceiver receiver;
    SignalLog log(receiver);
    for (const ReplyRow& row : rows) {
        // The whole list is compared, order included. "start failed" passes only if fb 57 255
        // comes before fbp 9 +1 1, and an extra signal fails as surely as a missing one.
        const QStringList got = log.decode(receiver, row.group, row.code, row.payload);
        EXPECT_EQ(got, row.expected) << row.what << ": got [" << got.join(" | ").toStdString() << "]";
    }
}

// The emulated printer's answers to the stored-setting commands, read by the decoder: a refusal
// is the failure result, never a value the decoder passes over in silence.
TEST(KivoPrinterReceiverTest, EmulatedSettingAnswersReadAsSuccessOrFailure)
{
    // A full token is 128 bytes. The row that sends only the first 64 must be answered with the
    // failure result.
    const QByteArray token(128, 'x');
    const struct
    {
        const char* what;
        // Prepares the printer before the command under test. It may be empty, which leaves the
        // printer as constructed.
        std::function<void(KivoEmuPrinter&)> before;
        quint16 code;
        QByteArray payload;
        QString expected;
    } rows[] = {
        {"token stored", {}, 17, token, "fb 45 1"},
        {"token refused", [](KivoEmuPrinter& p) { p.knobs().refuseToken = true; }, 17, token, "fb 45 0"},
        {"token cut short", {}, 17, token.left(64), "fb 45 0"},
        {"monitoring switched on", [&](KivoEmuPrinter& p) { p.handle(KivoEmuFrame::encode(0x13, 17, token)); }, 18,
         hex("01"), "fb 46 1"},
        {"monitoring switch refused",
         [&](KivoEmuPrinter& p) {
             // A token has to be stored first. Without one the switch is refused anyway, as a
             // later row shows, and refuseSwitch would not be what the row tests.
             p.handle(KivoEmuFrame::encode(0x13, 17, token));
             p.knobs().refuseSwitch = true;
         },
         18, hex("01"), "fb 46 0"},
        {"monitoring switched without a token", {}, 18, hex("01"), "fb 46 0"},
        {"fine adjustment stored", {}, 16, hex("05000000"), "fb 26 1"},
        {"fine adjustment refused",
         [](KivoEmuPrinter& p) { p.editMaintenance([](KivoEmuMaintenance& m) { m.refuseFineAdjustment = true; }); }, 16,
         hex("05000000"), "fb 26 0"},
    };
    KivoPrinterReceiver receiver;
    SignalLog log(receiver);
    for (const auto& row : rows) {
        // A new printer for each row, so that a stored token or a refusal knob cannot carry over.
        // The "without a token" row depends on this, because rows before it store one.
        KivoEmuPrinter printer(QStringLiteral("KV0450EMU000000000001"));
        // Calling an empty std::function throws, so rows without preparation skip the call.
        if (row.before)
            row.before(printer);
        const QList<QByteArray> answers = printer.handle(KivoEmuFrame::encode(0x13, row.code, row.payload));
        // Exactly one answer is required. The assertion also guards first() below, which must not
        // be called on an empty list.
        ASSERT_EQ(answers.size(), 1) << row.what;
        KivoEmuFrame answer;
        ASSERT_TRUE(KivoEmuFrame::parse(answers.first(), &answer)) << row.what;
        // Group and code come from the printer's answer, not from the row, so an answer sent under
        // a wrong code fails here too.
        const QStringList got = log.decode(receiver, answer.group, answer.code, answer.payload);
        EXPECT_EQ(got, QStringList{row.expected}) << row.what << ": got [" << got.join(" | ").toStdString() << "]";
    }
}

TEST(KivoPrinterReceiverTest, FactoryOkAndValueReplies)
{
    struct Code
    {
        quint16 code;
        // The number the signal carries. It is usually the code minus one but not always: code 5
        // gives 4, while 6 gives 9, 7 gives 7 and 8 gives 10. That is why the tables spell out
        // each pair instead of computing it.
        int type;
    };
    const Code okCodes[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 7}, {9, 8}, {12, 11}, {13, 12}, {15, 14}, {16, 15},
        {17, 16}, {19, 18}, {20, 19}, {22, 21}, {23, 22}, {24, 23}, {25, 24}, {28, 27}, {31, 30}, {33, 32}};
    const Code valueCodes[] = {{6, 9}, {8, 10}, {18, 17}, {21, 20}, {26, 25}, {27, 26}, {29, 28}, {30, 29}, {32, 31}};

    KivoPrinterReceiver receiver;
    SignalLog log(receiver);
    for (const Code& c : okCodes) {
        // These codes report success by the signal alone, with no value. A failure result or an
        // empty payload gives no signal at all, so a caller cannot tell the two apart from here.
        EXPECT_EQ(log.decode(receiver, 0x15, c.code, hex("01")), QStringList{QStringLiteral("ff %1").arg(c.type)}) << "code " << c.code;
        EXPECT_TRUE(log.decode(receiver, 0x15, c.code, hex("ff")).isEmpty()) << "code " << c.code << " failed";
        EXPECT_TRUE(log.decode(receiver, 0x15, c.code, QByteArray()).isEmpty()) << "code " << c.code << " without result";
    }
    for (const Code& c : valueCodes) {
        // d6ffffff is 0xFFFFFFD6 in little-endian order, which is -42 as a signed number. A
        // negative value shows that the sign survives, and the three-byte reply below must not be
        // read as a number.
        EXPECT_EQ(log.decode(receiver, 0x15, c.code, hex("d6ffffff")), QStringList{QStringLiteral("ff %1 -42").arg(c.type)})
            << "code " << c.code;
        EXPECT_TRUE(log.decode(receiver, 0x15, c.code, hex("d6ffff")).isEmpty()) << "code " << c.code << " short";
    }
}

TEST(KivoPrinterReceiverTest, PointerSignalsPointIntoTheLivePayload)
{
    KivoPrinterReceiver receiver;
    // The signal is overloaded, so QOverload has to name the variant with the pointer and the
    // size.
    QSignalSpy spy(&receiver, QOverload<int, void*, int>::of(&KivoPrinterReceiver::receiveFeedback));
    QByteArray seen;
    // The bytes are copied inside the slot, as the pointer is only promised to be good during the
    // call. A lambda connected without a context object runs directly in the emitting thread, so
    // the payload is still there. The spy records just the pointer value, which must not be
    // followed later.
    QObject::connect(&receiver, QOverload<int, void*, int>::of(&KivoPrinterReceiver::receiveFeedback),
        [&seen](int, void* data, int size) { seen = QByteArray(static_cast<const char*>(data), size); });
    receiver.receiveData(makeFrame(0x12, 9, hex("01") + QByteArray("job.kcode")));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 9);
    // The frame is 16 + 1 + 9 = 26 bytes long, and 26 - 17 leaves the nine characters of the text.
    // That this equals the code checked above is chance.
    EXPECT_EQ(spy.at(0).at(2).toInt(), 9) << "count is length - 17";
    EXPECT_EQ(seen, QByteArray("job.kcode")) << "the text after the result byte, readable during the call";
}

// Collects every message while alive; restores the previous handler.
class MessageCapture
{
public:
    // The list is static and keeps what an earlier capture collected, so it is emptied first.
    // s_types is not emptied here: a test that reads it clears it beforehand.
    MessageCapture() { s_messages.clear(); m_previous = qInstallMessageHandler(&MessageCapture::handle); }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    static QStringList s_messages;
    static QList<QtMsgType> s_types;

private:
    // Static because qInstallMessageHandler takes a plain function pointer, which is also why the
    // lists are static. Messages are not passed on to the previous handler, so nothing is printed
    // while a capture is alive.
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        s_messages.append(text);
        s_types.append(type);
    }
    QtMessageHandler m_previous = nullptr;
};
QStringList MessageCapture::s_messages;
QList<QtMsgType> MessageCapture::s_types;

TEST(KivoPrinterReceiverTest, UnknownGroupWarnsThreeTimes)
{
    KivoPrinterReceiver receiver;
    QSignalSpy spy(&receiver, QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    {
        // The inner scope ends the capture before the signal is checked, while the static lists
        // stay readable.
        MessageCapture capture;
        MessageCapture::s_types.clear();
        // Two payload bytes make the frame 18 bytes long, the 0x12 of the third message. The first
        // two messages name the group and the code.
        receiver.receiveData(makeFrame(0x14, 0x2a, hex("0102")));
        EXPECT_EQ(MessageCapture::s_messages,
            (QStringList{"USB Communication: Bad Data [ 0x14 ]", "USB Communication: Bad Data [ 0x2a ]", "USB frame lengh is: [0x12]"}));
        EXPECT_EQ(MessageCapture::s_types, (QList<QtMsgType>{QtWarningMsg, QtWarningMsg, QtWarningMsg}));
    }
    ASSERT_EQ(spy.count(), 1) << "then feedback 43";
    EXPECT_EQ(spy.at(0).at(0).toInt(), 43);
}

TEST(KivoPrinterReceiverTest, SecretsNeverReachTheLog)
{
    const QByteArray secret = "s3cr3t-Token";
    // Installed before the first command, so that both the sending and the receiving side are
    // covered.
    MessageCapture capture;

    WinUSBCommand command;
    CapturingTransport link;
    command.bindWifiDevice(&link);
    command.setRMToken(QString::fromLatin1(secret), QStringLiteral("device"));
    // The parts follow the Wi-Fi record: 20 + 64 + 4 + 64 = 152 bytes up to the end of the
    // password, and 120 zeros make up the full 272.
    QByteArray join = field("bssid", 20) + field("ssid", 64) + field("", 4) + field(secret, 64) + QByteArray(120, '\0');
    void* record = std::malloc(272);
    std::memcpy(record, join.constData(), 272);
    command.runWifiCommand(WIFI_COMMAND(2), record);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_TRUE(link.sent[0].contains(secret)) << "the wire keeps what the printer expects";
    EXPECT_TRUE(link.sent[1].contains(secret));

    KivoPrinterReceiver receiver;
    SignalLog log(receiver);
    // The secret is placed where a careless log line could pick it up: after a result byte, after
    // a join answer, in the password field of the wlan texts, and in a group the protocol does not
    // have. That last reply does log warnings, so the loop below has messages to search.
    log.decode(receiver, 0x13, 17, hex("01") + secret);
    log.decode(receiver, 0x11, 3, hex("01000000") + secret);
    log.decode(receiver, 0x15, 11, field("net", 64) + field(secret, 64) + field("ip", 64));
    log.decode(receiver, 0x14, 17, secret);
    for (const QString& message : MessageCapture::s_messages)
        EXPECT_FALSE(message.contains(QString::fromLatin1(secret))) << message.toStdString();
}

// Routine replies (a stored job piece answers every 3960 bytes, hundreds per job) say nothing on
// the terminal unless the printer's category is switched on; warnings are not affected.
TEST(KivoPrinterReceiverTest, RoutineRepliesAreQuietUnlessTheCategoryIsOn)
{
    KivoPrinterReceiver receiver;
    SignalLog log(receiver);
    // Sends 20 piece replies and one start reply, then returns a copy of the messages, which the
    // next capture's clearing does not touch.
    const auto storedPieces = [&] {
        MessageCapture capture;
        for (int i = 0; i < 20; ++i)
            log.decode(receiver, 0x12, 10, hex("01"));
        log.decode(receiver, 0x12, 9, hex("01"));
        return MessageCapture::s_messages;
    };
    // The second call belongs to the failure text, and gtest evaluates that only when the check
    // fails.
    EXPECT_TRUE(storedPieces().isEmpty()) << storedPieces().join('|').toStdString();

    // Filter rules apply to the whole process. They are cleared again before the checks, so a
    // failing one cannot leave debug output on for later tests.
    QLoggingCategory::setFilterRules(QStringLiteral("kivo.printer.debug=true"));
    const QStringList switchedOn = storedPieces();
    QLoggingCategory::setFilterRules(QString());
    // One message for each reply: 20 + 1. The first names group 0x12 and code 10, written as 0x0a.
    EXPECT_EQ(switchedOn.size(), 21);
    EXPECT_TRUE(switchedOn.value(0).contains("0x12 0x0a")) << switchedOn.value(0).toStdString();

    MessageCapture capture;
    MessageCapture::s_types.clear();
    receiver.receiveData(makeFrame(0x14, 0x2a, hex("0102")));
    EXPECT_EQ(MessageCapture::s_types.size(), 3) << "warnings pass with debug off";
}

} // namespace
