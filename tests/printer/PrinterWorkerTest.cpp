// The command worker: every command number and overload reaches the printer as its frame (checked
// by the emulated printer behind the scripted USB bus), nothing goes out while unbound, USB wins
// over the network, and the network carries on once USB is let go.
#include "FakeUsbBackend.h"
#include "PrinterTestSupport.h"

#include "KivoPrinterEmulator.h"
#include "KivoPrinterWorker.h"
#include "KivoWifiDevice.h"
#include "WinUSBCommand.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using PrinterTest::FakeUsbBackend;

namespace {

// One case of the command table: a call on the worker and the one frame it has to leave at the
// printer. With group 0 the test returns before it looks at code or payload, so those two fields
// are placeholders in such rows.
struct WorkerRow
{
    // Used as the test's name suffix, so it has to be unique in the table and made of letters,
    // digits or underscores only, as gtest demands.
    std::string name;
    // Takes the worker as an argument because the table is built before a test body has created
    // one.
    std::function<void(KivoPrinterWorker&)> call;
    // group 0: nothing is sent.
    quint16 group;
    quint16 code;
    // The complete payload, compared byte for byte, so trailing zeros count.
    QByteArray payload;
};

// Builds the table in two parts: commands called with a number alone, made by a helper, then calls
// with arguments and calls that must send nothing, written out. It runs while gtest registers the
// tests, so nothing in it may depend on a running test.
std::vector<WorkerRow> workerRows()
{
    using W = KivoPrinterWorker;
    std::vector<WorkerRow> rows;
    // The group picks the method: 0x12 general, 0x13 user, and everything else factory. A row with
    // group 0 can therefore not be made here without calling a factory command. The number is
    // captured by value, since the call runs long after this function has returned.
    auto one = [&rows](const char* kind, int number, quint16 group, quint16 code, const char* hex) {
        std::function<void(W&)> call;
        if (group == 0x12)
            call = [number](W& w) { w.execGeneralCommand(number); };
        else if (group == 0x13)
            call = [number](W& w) { w.execUserCommand(number); };
        else
            call = [number](W& w) { w.execFactoryCommand(number); };
        rows.push_back({std::string(kind) + std::to_string(number), call, group, code, QByteArray::fromHex(hex)});
    };
    // 32 hex digits are 16 bytes, the size of the digest a start frame (code 9) carries. No job
    // was announced on the fresh encoder of this case, so zeros are expected.
    one("General", 1, 0x12, 9, "00000000000000000000000000000000");
    one("General", 2, 0x12, 6, "02");
    one("General", 4, 0x12, 8, "01");
    one("General", 7, 0x12, 4, "01");
    one("General", 8, 0x12, 15, "01");
    // Pairs of command number and frame code. The two are numbered separately: user command 0 goes
    // out as code 11 and command 1 as code 10.
    const std::vector<std::pair<int, int>> user = {{0, 11},  {1, 10},  {2, 12},  {7, 20},  {15, 24}, {16, 28},
                                                   {17, 25}, {18, 26}, {19, 27}, {20, 31}, {21, 32}};
    for (const auto& [number, code] : user)
        one("User", number, 0x13, static_cast<quint16>(code), "01");
    // These five commands share code 13 and differ only in the payload byte, so a wrong mapping
    // among them shows up only in the payload comparison.
    one("User", 5, 0x13, 13, "03");
    one("User", 6, 0x13, 13, "05");
    one("User", 12, 0x13, 13, "04");
    one("User", 13, 0x13, 13, "06");
    one("User", 14, 0x13, 13, "07");
    // Numbers 0 to 5 and 7 give the number plus one, numbers from 11 on the number minus one, and
    // 9 and 10 give 59 and 49. The gaps 6, 8, 13, 14, 32 and 34 take arguments and are listed
    // further down.
    const std::vector<std::pair<int, int>> factory = {
        {0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},   {7, 8},   {9, 59},  {10, 49}, {11, 10},
        {12, 11}, {15, 14}, {16, 15}, {17, 16}, {18, 17}, {19, 18}, {20, 19}, {21, 20}, {22, 21}, {23, 22},
        {24, 23}, {25, 24}, {26, 25}, {27, 26}, {28, 27}, {29, 28}, {30, 29}, {31, 30}, {33, 32}};
    for (const auto& [number, code] : factory)
        one("Factory", number, 0x15, static_cast<quint16>(code), "01");

    // The expected payload of user command 9: two fields of 64 bytes, the first text at 0 and the
    // second at 64, both padded with zeros. Each replace swaps as many bytes as it inserts, so the
    // total stays 128.
    QByteArray token(128, '\0');
    token.replace(0, 6, "secret");
    token.replace(64, 4, "name");
    // Integer arguments are narrowed or widened by command. One-byte payloads keep the low byte:
    // 0x102 gives 02, and 300, which is 0x12c, gives 2c. Four-byte payloads go low byte first: 256
    // gives 00010000 and -2 gives feffffff. User command 10 tells on from off by payload (01 or
    // 02), while command 11 does it by code (14 or 15). A missing argument or an unknown number
    // must send nothing.
    const std::vector<WorkerRow> withArguments = {
        {"General0Announces",
         [](W& w) {
             // The file is deleted when this object goes out of scope, so the command has to run
             // inside the lambda.
             QTemporaryFile job;
             ASSERT_TRUE(job.open());
             job.write("abc");
             // The command gets only the file's name, so the bytes have to leave the write buffer
             // first; otherwise size and digest would be those of an empty file.
             job.flush();
             // The expected payload reads: one zero byte, the size 3 as 00000003 with the high
             // byte first, the 16-byte MD5 of "abc", then "n" (6e) and a closing zero.
             w.execGeneralCommand(0, job.fileName(), QStringLiteral("n"));
         },
         0x12, 5, QByteArray::fromHex("0000000003900150983cd24fb0d6963f7d28e17f726e00")},
        {"General0OneArgument", [](W& w) { w.execGeneralCommand(0); }, 0, 0, {}},
        {"General3LowByte", [](W& w) { w.execGeneralCommand(3, 0x102); }, 0x12, 7, QByteArray::fromHex("02")},
        {"General5Sends44", [](W& w) { w.execGeneralCommand(5, 300); }, 0x12, 13, QByteArray::fromHex("2c")},
        {"General6Name", [](W& w) { w.execGeneralCommand(6, QStringLiteral("lab")); }, 0x12, 14, QByteArray("lab", 4)},
        {"General9WithoutJob", [](W& w) { w.execGeneralCommand(9); }, 0, 0, {}},
        {"General5OneArgument", [](W& w) { w.execGeneralCommand(5); }, 0, 0, {}},
        {"General99", [](W& w) { w.execGeneralCommand(99); }, 0, 0, {}},
        {"User3", [](W& w) { w.execUserCommand(3, 0x105); }, 0x13, 7, QByteArray::fromHex("05")},
        {"User4", [](W& w) { w.execUserCommand(4, 2); }, 0x13, 30, QByteArray::fromHex("02")},
        {"User8", [](W& w) { w.execUserCommand(8, -2); }, 0x13, 16, QByteArray::fromHex("feffffff")},
        {"User9", [](W& w) { w.execUserCommand(9, QStringLiteral("secret"), QStringLiteral("name")); }, 0x13, 17,
         token},
        {"User10On", [](W& w) { w.execUserCommand(10, 2); }, 0x13, 18, QByteArray::fromHex("01")},
        {"User10Off", [](W& w) { w.execUserCommand(10, 0); }, 0x13, 18, QByteArray::fromHex("02")},
        {"User11On", [](W& w) { w.execUserCommand(11, 5); }, 0x13, 14, QByteArray::fromHex("01")},
        {"User11Off", [](W& w) { w.execUserCommand(11, 0); }, 0x13, 15, QByteArray::fromHex("01")},
        {"User3OneArgument", [](W& w) { w.execUserCommand(3); }, 0, 0, {}},
        {"Factory6", [](W& w) { w.execFactoryCommand(6, 7); }, 0x15, 7, QByteArray::fromHex("07000000")},
        {"Factory8", [](W& w) { w.execFactoryCommand(8, 1); }, 0x15, 9, QByteArray::fromHex("01000000")},
        {"Factory13", [](W& w) { w.execFactoryCommand(13, 256); }, 0x15, 12, QByteArray::fromHex("00010000")},
        {"Factory14", [](W& w) { w.execFactoryCommand(14, -1); }, 0x15, 13, QByteArray::fromHex("ffffffff")},
        {"Factory32", [](W& w) { w.execFactoryCommand(32, 1, 2); }, 0x15, 31, QByteArray::fromHex("0100000002000000")},
        {"Factory34", [](W& w) { w.execFactoryCommand(34, QStringLiteral("SN1")); }, 0x15, 33, QByteArray("SN1")},
        {"Factory6OneArgument", [](W& w) { w.execFactoryCommand(6); }, 0, 0, {}},
        {"Wifi0", [](W& w) { w.execWIFICommand(WIFI_QUERY_STATE, nullptr); }, 0x11, 1, QByteArray::fromHex("00")},
        {"Ethernet0", [](W& w) { w.execEthnetCommand(ETHNET_QUERY, nullptr, 0); }, 0x10, 1, QByteArray::fromHex("00")},
        {"Update4", [](W& w) { w.execUpdateCommand(UPDATE_INSTALL, nullptr, 0); }, 0x12, 18, QByteArray::fromHex("00")},
    };
    rows.insert(rows.end(), withArguments.begin(), withArguments.end());
    return rows;
}

// Holds no state: each case creates its own bus, encoder and worker, so no announced job or
// binding carries over from another row.
class WorkerCommands : public testing::TestWithParam<WorkerRow>
{
};

// Binds the worker to one emulated printer, makes the row's call and reads what the printer
// recorded. There is no waiting in between, so the test also relies on a command having reached
// the printer when the call returns.
TEST_P(WorkerCommands, ReachThePrinterAsTheirFrame)
{
    const WorkerRow& row = GetParam();
    KivoEmuUsbBus bus;
    FakeUsbBackend backend(bus);
    libusb_device* plugged = bus.plug(QStringLiteral("SN-WORKER"));
    // Declared before the encoder and the worker, so it is destroyed after them; the worker is
    // handed only a plain pointer.
    auto usb = PrinterTest::openDevice(bus, backend, plugged);
    ASSERT_TRUE(usb);
    WinUSBCommand command;
    KivoPrinterWorker worker(&command);
    worker.onBindUSBDevice(usb.get());

    row.call(worker);

    const QList<KivoEmuPrinter::Record> records = bus.printer(plugged)->records();
    if (row.group == 0) {
        EXPECT_TRUE(records.isEmpty()) << "nothing is sent";
        return;
    }
    // Exactly one record: this catches a command sent twice, and it stops the test before first()
    // is called on an empty list.
    ASSERT_EQ(records.size(), 1);
    const KivoEmuFrame& frame = records.first().frame;
    EXPECT_TRUE(frame.crcOk && frame.flagsOk);
    EXPECT_EQ(frame.group, row.group);
    EXPECT_EQ(frame.code, row.code);
    EXPECT_EQ(frame.payload.toHex(), row.payload.toHex());
}

// The row's name replaces gtest's running index, so a failure reads
// Numbers/WorkerCommands.ReachThePrinterAsTheirFrame/General7.
INSTANTIATE_TEST_SUITE_P(Numbers, WorkerCommands, testing::ValuesIn(workerRows()),
                         [](const testing::TestParamInfo<WorkerRow>& info) { return info.param.name; });

// Issues the same command before binding, while bound and after unbinding; one written block in
// total shows that only the middle one passed.
TEST(PrinterWorker, UnboundSendsNothingAndFreesTypedRecords)
{
    KivoEmuUsbBus bus;
    FakeUsbBackend backend(bus);
    libusb_device* plugged = bus.plug(QStringLiteral("SN-UNBOUND"));
    auto usb = PrinterTest::openDevice(bus, backend, plugged);
    WinUSBCommand command;
    KivoPrinterWorker worker(&command);
    worker.execGeneralCommand(7);
    // A record refused while unbound is freed by the worker (the sanitizer build sees a leak).
    worker.execWIFICommand(WIFI_JOIN, PrinterTest::record(272));
    // The size passed along equals the size the record was made with; the Wi-Fi call above passes
    // no size.
    worker.execEthnetCommand(ETHNET_SET, PrinterTest::record(104), 104);
    worker.execUpdateCommand(UPDATE_PIECE, PrinterTest::record(100), 100);
    EXPECT_EQ(bus.blocksWritten(plugged), 0);

    // Both spies start here, so the counts of one below belong to this single bind and unbind.
    QSignalSpy bound(&worker, &KivoPrinterWorker::bindedUSBDevice);
    QSignalSpy unbound(&worker, &KivoPrinterWorker::unbindedUSBDevice);
    worker.onBindUSBDevice(usb.get());
    worker.execGeneralCommand(7);
    worker.onUnbindUSBDevice();
    worker.execGeneralCommand(7);
    EXPECT_EQ(bus.blocksWritten(plugged), 1) << "only the command sent while bound";
    EXPECT_EQ(bound.size(), 1);
    EXPECT_EQ(unbound.size(), 1);
}

// A transfer that cannot begin is reported by the worker's transferNotStarted and not by the
// encoder's sendFileFailed. Two spies keep the sources apart, and the count goes from 1 without a
// link to 2 with a link but no job.
TEST(PrinterWorker, TransferThatCannotBeginIsReported)
{
    KivoEmuUsbBus bus;
    FakeUsbBackend backend(bus);
    libusb_device* plugged = bus.plug(QStringLiteral("SN-NOFILE"));
    auto usb = PrinterTest::openDevice(bus, backend, plugged);
    ASSERT_TRUE(usb);
    WinUSBCommand command;
    KivoPrinterWorker worker(&command);
    QSignalSpy notStarted(&worker, &KivoPrinterWorker::transferNotStarted);
    QSignalSpy failed(&command, &WinUSBCommand::sendFileFailed);

    worker.execGeneralCommand(9);
    EXPECT_EQ(notStarted.size(), 1) << "no link: the transfer is dropped, and says so";
    // Dropped as well for want of a link, but without a report, so the count stays where it was.
    worker.execGeneralCommand(7);
    EXPECT_EQ(notStarted.size(), 1) << "only the transfer has a page waiting for its end";

    worker.onBindUSBDevice(usb.get());
    // No job was announced, so there is no file to open.
    worker.execGeneralCommand(9);
    EXPECT_EQ(notStarted.size(), 2) << "a job file that cannot be opened";
    EXPECT_TRUE(failed.isEmpty()) << "the encoder itself reports nothing then";
    EXPECT_EQ(bus.blocksWritten(plugged), 0);
}

TEST(PrinterWorker, UsbWinsAndTheNetworkCarriesOnAfterUsbUnbinds)
{
    KivoPrinterEmulator emulator;
    ASSERT_TRUE(emulator.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    // Takes the port the emulator listens on, so listen() has to come first.
    PrinterTest::LoopbackSettings settings(emulator.port());
    KivoWifiDevice link;
    link.setWifiAddress(QHostAddress(QStringLiteral("127.0.0.1")));
    // Created before connecting, so the signal cannot be missed.
    QSignalSpy connected(&link, &KivoWifiDevice::connected);
    link.connectToHost();
    ASSERT_TRUE(connected.wait(5000));

    KivoEmuUsbBus bus;
    FakeUsbBackend backend(bus);
    libusb_device* plugged = bus.plug(QStringLiteral("SN-BOTH"));
    auto usb = PrinterTest::openDevice(bus, backend, plugged);
    WinUSBCommand command;
    KivoPrinterWorker worker(&command);
    // The network link is bound once and not again after USB is let go, so the later command has
    // to use this binding.
    worker.onBindWifiDevice(&link);
    worker.onBindUSBDevice(usb.get());

    worker.execGeneralCommand(7);
    EXPECT_EQ(bus.blocksWritten(plugged), 1) << "USB wins while both are bound";

    // Created before the command is sent over the network, because the frame arrives through the
    // event loop, which wait() runs.
    QSignalSpy arrived(&emulator, &KivoPrinterEmulator::frameReceived);
    worker.onUnbindUSBDevice();
    worker.execGeneralCommand(5, 300);
    ASSERT_TRUE(arrived.wait(5000));
    // The signal's second argument is the frame code; general command 5 is code 13, as in the
    // table above.
    EXPECT_EQ(arrived.first().at(1).toInt(), 13);
    EXPECT_EQ(emulator.printer().records().last().frame.payload, QByteArray::fromHex("2c"));
    // Still one block, so the second command did not go to the USB printer as well.
    EXPECT_EQ(bus.blocksWritten(plugged), 1);
}

} // namespace
