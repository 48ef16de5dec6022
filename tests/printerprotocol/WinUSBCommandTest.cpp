// The command encoder: the exact bytes of every command through a byte-capturing transport, the
// transports it chooses, and the frames it refuses or cuts to fit one block.
#include "PrinterTestSupport.h"

#include "WinUSBCommand.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

using PrinterTest::CapturingTransport;
using PrinterTest::pattern;
using PrinterTest::record;

namespace {

// One command with the frame it must produce. The header reads, in big-endian order: total length
// in bytes 0-3, checksum in 4-7, the value 1 in 8-11, group in 12-13 and code in 14-15. The length
// counts the header too, so a one-byte command says 0x11, that is 16 + 1.
struct GoldenRow
{
    // Becomes part of the test's name, so it must be unique and consist of letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    // Called twice per row, once for each transport. Commands take ownership of the record passed
    // to them, so a row must create its record inside the lambda; one created outside would
    // already be freed at the second call.
    std::function<int(WinUSBCommand&)> send;
    // The 16 header bytes, checksum included.
    const char* header;
    // Expected bytes after the header. Numbers in it are little-endian, unlike those in the
    // header: 300 is 2c 01 00 00 and -2 is fe ff ff ff.
    QByteArray payload;
};

// Headers and checksums computed independently from the frame layout (CRC-32 of bytes 6 .. n-1
// with bytes 4-7 zero).
const std::vector<GoldenRow>& goldenRows()
{
    // Similar commands do not share one scheme. resetZ, showLogo, releaseZ, QueryVersion and
    // UpgradeFirmware use the same code 0x0d and differ only in the payload byte, 3 to 7.
    // setAutoPump switches between codes 0x0e and 0x0f with the same payload, while setRMStatus
    // keeps its code and sends 1 or 2, and setLedKeepOn sends 1 or 0. The kind given to
    // runUpdateCommand is not the code either: kind 2 sends 0x10 and kind 0 sends 0x13. Commands
    // given no record send a single zero byte.
    static const std::vector<GoldenRow> rows = {
        {"queryDeviceStatus", [](WinUSBCommand& c) { return c.queryDeviceStatus(); }, "0000001149a008cf0000000100120004", QByteArray::fromHex("01")},
        {"suspendJob", [](WinUSBCommand& c) { return c.suspendJob(); }, "00000011e29f3bf70000000100120006", QByteArray::fromHex("02")},
        {"recoverJob", [](WinUSBCommand& c) { return c.recoverJob(3); }, "000000118c833a200000000100120007", QByteArray::fromHex("03")},
        {"terminalJob", [](WinUSBCommand& c) { return c.terminalJob(); }, "00000011e51547c30000000100120008", QByteArray::fromHex("01")},
        {"changeSliceType", [](WinUSBCommand& c) { return c.changeSliceType(0xA2); }, "00000011d7bd41d4000000010012000d", QByteArray::fromHex("a2")},
        {"setPrinterName", [](WinUSBCommand& c) { return c.setPrinterName(QStringLiteral("Lab")); }, "0000001446ad11b5000000010012000e", QByteArray::fromHex("4c616200")},
        {"setPrinterNameUtf8", [](WinUSBCommand& c) { return c.setPrinterName(QString::fromUtf8("Lab\xc3\xa9")); }, "000000165ef701e4000000010012000e", QByteArray::fromHex("4c6162c3a900")},
        {"redLedFlicker", [](WinUSBCommand& c) { return c.redLedFlicker(); }, "00000011aa54d104000000010012000f", QByteArray::fromHex("01")},
        {"cleanPool", [](WinUSBCommand& c) { return c.cleanPool(5); }, "00000011dd5cf8700000000100130007", QByteArray::fromHex("05")},
        {"redrawGum", [](WinUSBCommand& c) { return c.redrawGum(); }, "000000116f9f4224000000010013000a", QByteArray::fromHex("01")},
        {"fillGum", [](WinUSBCommand& c) { return c.fillGum(); }, "0000001176847365000000010013000b", QByteArray::fromHex("01")},
        {"stopGum", [](WinUSBCommand& c) { return c.stopGum(); }, "0000001139c5e5a2000000010013000c", QByteArray::fromHex("01")},
        {"resetZ", [](WinUSBCommand& c) { return c.resetZ(); }, "00000011ced0b5cf000000010013000d", QByteArray::fromHex("03")},
        {"showLogo", [](WinUSBCommand& c) { return c.showLogo(); }, "0000001150b4206c000000010013000d", QByteArray::fromHex("04")},
        {"releaseZ", [](WinUSBCommand& c) { return c.releaseZ(); }, "0000001127b310fa000000010013000d", QByteArray::fromHex("05")},
        {"QueryVersion", [](WinUSBCommand& c) { return c.QueryVersion(); }, "00000011beba4140000000010013000d", QByteArray::fromHex("06")},
        {"UpgradeFirmware", [](WinUSBCommand& c) { return c.UpgradeFirmware(); }, "00000011c9bd71d6000000010013000d", QByteArray::fromHex("07")},
        {"setAutoPumpOn", [](WinUSBCommand& c) { return c.setAutoPump(true); }, "000000110bf38720000000010013000e", QByteArray::fromHex("01")},
        {"setAutoPumpOff", [](WinUSBCommand& c) { return c.setAutoPump(false); }, "0000001112e8b661000000010013000f", QByteArray::fromHex("01")},
        {"setFineAdjustment", [](WinUSBCommand& c) { return c.setFineAdjustment(-2); }, "0000001496113bd30000000100130010", QByteArray::fromHex("feffffff")},
        {"setRMToken", [](WinUSBCommand& c) { return c.setRMToken(QStringLiteral("secret"), QStringLiteral("device")); }, "00000090d137a7a10000000100130011", QByteArray::fromHex("7365637265740000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000064657669636500000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000")},
        {"setRMStatusOn", [](WinUSBCommand& c) { return c.setRMStatus(true); }, "00000011ed84da7d0000000100130012", QByteArray::fromHex("01")},
        {"setRMStatusOff", [](WinUSBCommand& c) { return c.setRMStatus(false); }, "00000011748d8bc70000000100130012", QByteArray::fromHex("02")},
        {"setLedKeepOnTrue", [](WinUSBCommand& c) { return c.setLedKeepOn(true); }, "00000011f49feb3c0000000100130013", QByteArray::fromHex("01")},
        {"setLedKeepOnFalse", [](WinUSBCommand& c) { return c.setLedKeepOn(false); }, "000000118398dbaa0000000100130013", QByteArray::fromHex("00")},
        {"getFineAdjustment", [](WinUSBCommand& c) { return c.getFineAdjustment(); }, "00000011bbde7dfb0000000100130014", QByteArray::fromHex("01")},
        {"ReclockLED", [](WinUSBCommand& c) { return c.ReclockLED(); }, "00000011176b32f70000000100130018", QByteArray::fromHex("01")},
        {"ReclockResinPump", [](WinUSBCommand& c) { return c.ReclockResinPump(); }, "000000110e7003b60000000100130019", QByteArray::fromHex("01")},
        {"ReclockWaterPump", [](WinUSBCommand& c) { return c.ReclockWaterPump(); }, "00000011255d5075000000010013001a", QByteArray::fromHex("01")},
        {"ReclockAirPump", [](WinUSBCommand& c) { return c.ReclockAirPump(); }, "000000113c466134000000010013001b", QByteArray::fromHex("01")},
        {"ReclockLCD", [](WinUSBCommand& c) { return c.ReclockLCD(); }, "000000117307f7f3000000010013001c", QByteArray::fromHex("01")},
        {"mixPool", [](WinUSBCommand& c) { return c.mixPool(2); }, "00000011d838c4cb000000010013001e", QByteArray::fromHex("02")},
        {"lockTray", [](WinUSBCommand& c) { return c.lockTray(); }, "00000011582aa430000000010013001f", QByteArray::fromHex("01")},
        {"unlockTray", [](WinUSBCommand& c) { return c.unlockTray(); }, "0000001100f48e0c0000000100130020", QByteArray::fromHex("01")},
        {"PumpPositive", [](WinUSBCommand& c) { return c.PumpPositive(); }, "00000011a900c4330000000100150001", QByteArray::fromHex("01")},
        {"PumpNegative", [](WinUSBCommand& c) { return c.PumpNegative(); }, "00000011822d97f00000000100150002", QByteArray::fromHex("01")},
        {"PumpStop", [](WinUSBCommand& c) { return c.PumpStop(); }, "000000119b36a6b10000000100150003", QByteArray::fromHex("01")},
        {"SetLedOn", [](WinUSBCommand& c) { return c.SetLedOn(); }, "00000011d47730760000000100150004", QByteArray::fromHex("01")},
        {"SetLedOff", [](WinUSBCommand& c) { return c.SetLedOff(); }, "00000011cd6c01370000000100150005", QByteArray::fromHex("01")},
        {"GetBottle", [](WinUSBCommand& c) { return c.GetBottle(); }, "00000011e64152f40000000100150006", QByteArray::fromHex("01")},
        {"GetLevel", [](WinUSBCommand& c) { return c.GetLevel(); }, "0000001178c27f7a0000000100150008", QByteArray::fromHex("01")},
        {"GetSN", [](WinUSBCommand& c) { return c.GetSN(); }, "000000114af41df8000000010015000a", QByteArray::fromHex("01")},
        {"GetWLAN", [](WinUSBCommand& c) { return c.GetWLAN(); }, "0000001153ef2cb9000000010015000b", QByteArray::fromHex("01")},
        {"GetRFID", [](WinUSBCommand& c) { return c.GetRFID(); }, "000000112e98d8fc000000010015000e", QByteArray::fromHex("01")},
        {"SetZPositive", [](WinUSBCommand& c) { return c.SetZPositive(); }, "000000113783e9bd000000010015000f", QByteArray::fromHex("01")},
        {"SetZNegative", [](WinUSBCommand& c) { return c.SetZNegative(); }, "00000011fad9e7230000000100150010", QByteArray::fromHex("01")},
        {"SetZStop", [](WinUSBCommand& c) { return c.SetZStop(); }, "00000011e3c2d6620000000100150011", QByteArray::fromHex("01")},
        {"GetMicromotion", [](WinUSBCommand& c) { return c.GetMicromotion(); }, "00000011c8ef85a10000000100150012", QByteArray::fromHex("01")},
        {"SetWaterPumpStart", [](WinUSBCommand& c) { return c.SetWaterPumpStart(); }, "00000011d1f4b4e00000000100150013", QByteArray::fromHex("01")},
        {"SetWaterPumpStop", [](WinUSBCommand& c) { return c.SetWaterPumpStop(); }, "000000119eb522270000000100150014", QByteArray::fromHex("01")},
        {"GetTemperature", [](WinUSBCommand& c) { return c.GetTemperature(); }, "0000001187ae13660000000100150015", QByteArray::fromHex("01")},
        {"SetCoolFanHigh", [](WinUSBCommand& c) { return c.SetCoolFanHigh(); }, "00000011ac8340a50000000100150016", QByteArray::fromHex("01")},
        {"SetCoolFanLow", [](WinUSBCommand& c) { return c.SetCoolFanLow(); }, "00000011b59871e40000000100150017", QByteArray::fromHex("01")},
        {"SetCleanFanOpen", [](WinUSBCommand& c) { return c.SetCleanFanOpen(); }, "0000001132006d2b0000000100150018", QByteArray::fromHex("01")},
        {"SetCleanFanClose", [](WinUSBCommand& c) { return c.SetCleanFanClose(); }, "000000112b1b5c6a0000000100150019", QByteArray::fromHex("01")},
        {"GetSlienceSwitch", [](WinUSBCommand& c) { return c.GetSlienceSwitch(); }, "0000001100360fa9000000010015001a", QByteArray::fromHex("01")},
        {"GetResetSwitch", [](WinUSBCommand& c) { return c.GetResetSwitch(); }, "00000011192d3ee8000000010015001b", QByteArray::fromHex("01")},
        {"SetButtonRed", [](WinUSBCommand& c) { return c.SetButtonRed(); }, "00000011566ca82f000000010015001c", QByteArray::fromHex("01")},
        {"GetLidStatus", [](WinUSBCommand& c) { return c.GetLidStatus(); }, "000000114f77996e000000010015001d", QByteArray::fromHex("01")},
        {"testCamera", [](WinUSBCommand& c) { return c.testCamera(); }, "00000011645acaad000000010015001e", QByteArray::fromHex("01")},
        {"GetH3Temperature", [](WinUSBCommand& c) { return c.GetH3Temperature(); }, "00000011259fd1d00000000100150020", QByteArray::fromHex("01")},
        {"AdjustLevelSensorMORVO2", [](WinUSBCommand& c) { return c.AdjustLevelSensorMORVO2(); }, "000000117646f2c00000000100150031", QByteArray::fromHex("01")},
        {"GetLevelSensorMORVO2", [](WinUSBCommand& c) { return c.GetLevelSensorMORVO2(); }, "000000118ca91a4a000000010015003b", QByteArray::fromHex("01")},
        {"AdjustBottle", [](WinUSBCommand& c) { return c.AdjustBottle(7); }, "00000014dcd13a440000000100150007", QByteArray::fromHex("07000000")},
        {"AdjustLevel", [](WinUSBCommand& c) { return c.AdjustLevel(-1); }, "00000014208d9c7f0000000100150009", QByteArray::fromHex("ffffffff")},
        {"SetPower", [](WinUSBCommand& c) { return c.SetPower(300); }, "00000014ddf0495d000000010015000c", QByteArray::fromHex("2c010000")},
        {"SetCalibration", [](WinUSBCommand& c) { return c.SetCalibration(-70000); }, "00000014b2b725ec000000010015000d", QByteArray::fromHex("90eefeff")},
        {"AdjustAutoLevel", [](WinUSBCommand& c) { return c.AdjustAutoLevel(1, 2); }, "0000001870f63bf4000000010015001f", QByteArray::fromHex("0100000002000000")},
        {"SetSN", [](WinUSBCommand& c) { return c.SetSN(QStringLiteral("ABCDEFGHIJKL")); }, "0000001c2e1d5d4c0000000100150021", QByteArray::fromHex("4142434445464748494a4b4c")},
        {"wifiQuery", [](WinUSBCommand& c) { return c.runWifiCommand(WIFI_COMMAND(0), nullptr); }, "00000011516563f20000000100110001", QByteArray::fromHex("00")},
        {"wifiScan", [](WinUSBCommand& c) { return c.runWifiCommand(WIFI_COMMAND(1), nullptr); }, "000000117a4830310000000100110002", QByteArray::fromHex("00")},
        {"wifiJoin", [](WinUSBCommand& c) { return c.runWifiCommand(WIFI_COMMAND(2), record(272)); }, "00000120f5924f390000000100110003", pattern(272)},
        {"wifiRecord", [](WinUSBCommand& c) { return c.runWifiCommand(WIFI_COMMAND(3), record(272)); }, "000001205f5a1cf10000000100110004", pattern(272)},
        {"ethernetQuery", [](WinUSBCommand& c) { return c.runEthnetCommand(ETHNET_COMMAND(0), nullptr, 0); }, "00000011e9d904970000000100100001", QByteArray::fromHex("00")},
        {"ethernetSet", [](WinUSBCommand& c) { return c.runEthnetCommand(ETHNET_COMMAND(1), record(104), 104); }, "00000078ab6dbab70000000100100002", pattern(104)},
        {"updateParameters", [](WinUSBCommand& c) { return c.runUpdateCommand(UPDATE_COMMAND(0), nullptr, 0); }, "000000113b24bccf0000000100120013", QByteArray::fromHex("00")},
        {"updateReserved", [](WinUSBCommand& c) { return c.runUpdateCommand(UPDATE_COMMAND(1), nullptr, 0); }, "000000115b09976a0000000100120100", QByteArray::fromHex("00")},
        {"updateStart", [](WinUSBCommand& c) { return c.runUpdateCommand(UPDATE_COMMAND(2), record(40), 40); }, "00000038265601070000000100120010", pattern(40)},
        {"updatePiece", [](WinUSBCommand& c) { return c.runUpdateCommand(UPDATE_COMMAND(3), record(4080), 4080); }, "00001000e20c7e010000000100120011", pattern(4080)},
        {"updateInstall", [](WinUSBCommand& c) { return c.runUpdateCommand(UPDATE_COMMAND(4), nullptr, 0); }, "00000011223f8d8e0000000100120012", QByteArray::fromHex("00")},
        {"updateEnd", [](WinUSBCommand& c) { return c.runUpdateCommand(UPDATE_COMMAND(7), nullptr, 0); }, "000000115f4879cb0000000100120017", QByteArray::fromHex("00")},
    };
    return rows;
}

// The parameter is an index into goldenRows(), whose static vector is built on first use, so the
// instantiation and the tests see the same rows in the same order.
class CommandGoldenTest : public testing::TestWithParam<size_t>
{
};

// Each row runs on two separate command objects, so neither transport can influence the other. The
// network gets just the frame, whereas USB gets the same bytes extended to a full 4096-byte block.
TEST_P(CommandGoldenTest, SendsTheExactFrameOnTheNetworkAndAZeroTailedBlockOnUsb)
{
    const GoldenRow& row = goldenRows()[GetParam()];
    const QByteArray expected = QByteArray::fromHex(row.header) + row.payload;

    WinUSBCommand network;
    CapturingTransport link;
    network.bindWifiDevice(&link);
    EXPECT_EQ(row.send(network), 0) << row.name;
    // Has to stop the test on failure, because the next line reads the first captured frame.
    ASSERT_EQ(link.sent.size(), 1u) << row.name << " sends one frame";
    EXPECT_EQ(link.sent[0].toHex(), expected.toHex()) << row.name;

    WinUSBCommand usb;
    CapturingTransport device;
    usb.bindUSBDevice(&device);
    EXPECT_EQ(row.send(usb), 0) << row.name;
    ASSERT_EQ(device.sent.size(), 1u) << row.name;
    const QByteArray& block = device.sent[0];
    ASSERT_EQ(block.size(), 4096) << row.name << " goes out as one whole USB block";
    EXPECT_EQ(block.left(expected.size()).toHex(), expected.toHex()) << row.name;
    // A one-byte command leaves 4096 - 17 = 4079 zero bytes. For updatePiece, whose frame is 16 +
    // 4080 = 4096 bytes, the tail is empty and both sides compare as empty arrays.
    EXPECT_EQ(block.mid(expected.size()), QByteArray(4096 - expected.size(), '\0')) << row.name << " block tail is zero";
}

// Range excludes its upper end, so size() covers the last row and a new row is picked up without a
// change here. The lambda names each test after its row instead of its index.
INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandGoldenTest, testing::Range<size_t>(0, goldenRows().size()),
    [](const testing::TestParamInfo<size_t>& info) { return std::string(goldenRows()[info.param].name); });

TEST(WinUSBCommandTest, StatusQueryIsTheDocumentedSeventeenBytes)
{
    WinUSBCommand command;
    CapturingTransport link;
    command.bindWifiDevice(&link);
    command.queryDeviceStatus();
    ASSERT_EQ(link.sent.size(), 1u);
    // Read in groups: 00 00 00 11 is the length 17, the next four bytes are the checksum, then the
    // value 1, group 00 12, code 00 04 and the single payload byte 01.
    EXPECT_EQ(link.sent[0].toHex(' '), QByteArray("00 00 00 11 49 a0 08 cf 00 00 00 01 00 12 00 04 01"));
}

TEST(WinUSBCommandTest, SerialNumberFrameCountsItsBytesWithoutTerminator)
{
    WinUSBCommand command;
    CapturingTransport link;
    command.bindWifiDevice(&link);
    command.SetSN(QStringLiteral("ABCDEFGHIJKL"));
    ASSERT_EQ(link.sent.size(), 1u);
    // 16 header bytes plus 12 characters make 28, or 0x1c. setPrinterName differs by sending a
    // closing NUL, so its "Lab" takes four payload bytes.
    EXPECT_EQ(link.sent[0].size(), 28);
    EXPECT_EQ(link.sent[0].left(4).toHex(), QByteArray("0000001c")) << "length field says 28";
}

TEST(WinUSBCommandTest, KindsWithoutARowSendNothingAndFreeTheirRecord)
{
    // An unknown kind is not an error: the call returns 0 and sends nothing. It still takes over
    // the record, so the caller must not free it whatever the kind. Rows exist for Wi-Fi kinds 0
    // to 3, Ethernet kinds 0 and 1, and update kinds 0 to 4 and 7; the loops use values outside
    // these.
    WinUSBCommand command;
    CapturingTransport link;
    command.bindWifiDevice(&link);
    // The records are malloc'd: the leak checker of the sanitizer build sees any that is kept.
    for (int kind : {4, 9, -1})
        EXPECT_EQ(command.runWifiCommand(WIFI_COMMAND(kind), record(272)), 0) << "Wi-Fi kind " << kind;
    for (int kind : {2, 7})
        EXPECT_EQ(command.runEthnetCommand(ETHNET_COMMAND(kind), record(104), 104), 0) << "Ethernet kind " << kind;
    // 5 and 6 lie in the gap between the install and end kinds, so a simple upper limit on the
    // kind would not be enough to reject them.
    for (int kind : {5, 6, 8, 9})
        EXPECT_EQ(command.runUpdateCommand(UPDATE_COMMAND(kind), record(8), 8), 0) << "update kind " << kind;
    // Kinds that send a single byte take an unneeded record all the same.
    EXPECT_EQ(command.runWifiCommand(WIFI_COMMAND(0), record(272)), 0);
    // Like the Wi-Fi query before it, this sends its one-byte payload and not the 104 bytes handed
    // in, which are released unused.
    EXPECT_EQ(command.runEthnetCommand(ETHNET_COMMAND(0), record(104), 104), 0);
    // The count covers the whole test: two queries went out, so none of the nine unknown kinds
    // above reached the transport.
    EXPECT_EQ(link.sent.size(), 2u) << "only the two queries went out";
}

TEST(WinUSBCommandTest, UsbWinsAndNothingBoundSendsNothing)
{
    WinUSBCommand command;
    // A result of 0 therefore does not prove that anything was sent; a caller that needs to know
    // must look at the bindings itself.
    EXPECT_EQ(command.queryDeviceStatus(), 0) << "no transport: nothing sent, success";

    CapturingTransport device;
    CapturingTransport link;
    // The network is bound first and USB second. Binding the second transport does not remove the
    // first, which the later steps depend on.
    command.bindWifiDevice(&link);
    command.bindUSBDevice(&device);
    command.stopGum();
    EXPECT_EQ(device.sent.size(), 1u);
    EXPECT_EQ(link.sent.size(), 0u) << "USB wins when both are bound";

    // Unbinding USB leaves the network binding in place, so the next command goes there without
    // binding it again.
    command.unbindUSBDevice();
    command.stopGum();
    EXPECT_EQ(link.sent.size(), 1u) << "the network goes on after USB is unbound";

    command.unbindWifiDevice();
    EXPECT_EQ(command.stopGum(), 0);
    // One frame went to USB and one to the network; the last stopGum, with both unbound, added
    // none.
    EXPECT_EQ(device.sent.size() + link.sent.size(), 2u);
}

TEST(WinUSBCommandTest, TransportFailureIsReportedAndThePayloadStillFreed)
{
    WinUSBCommand command;
    CapturingTransport link;
    // The transport reports failure but still records the frame, so the test can count the
    // attempts.
    link.result = -1;
    command.bindWifiDevice(&link);
    // The transport's -1 comes back to the caller. The record belongs to the command on this path
    // too: a caller that wants to try again has to supply a new one.
    EXPECT_EQ(command.runWifiCommand(WIFI_COMMAND(2), record(272)), -1);
    EXPECT_EQ(link.sent.size(), 1u) << "sent once, not repeated";
}

// Here the result is -1, in contrast to the 0 for an unknown kind: the command exists, but its
// arguments cannot make a valid frame. Each check must come before the transport is called, which
// the empty capture list confirms.
TEST(WinUSBCommandTest, RefusesFramesThatCannotBeBuilt)
{
    WinUSBCommand command;
    CapturingTransport link;
    command.bindWifiDevice(&link);

    EXPECT_EQ(command.runWifiCommand(WIFI_COMMAND(2), nullptr), -1) << "a join without its record";
    EXPECT_EQ(command.runEthnetCommand(ETHNET_COMMAND(1), nullptr, 104), -1) << "a set without its record";
    // The largest payload is 4096 - 16 = 4080 bytes, the size used by the updatePiece row. With
    // 4081 the frame would need 4097 bytes.
    EXPECT_EQ(command.runUpdateCommand(UPDATE_COMMAND(3), record(4081), 4081), -1) << "a piece one byte too long";
    // The record is real and only its size is wrong, so refusing the call must also release the
    // record.
    EXPECT_EQ(command.runUpdateCommand(UPDATE_COMMAND(3), record(8), -8), -1) << "a negative size";
    EXPECT_EQ(command.runUpdateCommand(UPDATE_COMMAND(2), nullptr, 8), -1) << "a size without data";
    // A serial number that is too long is refused, whereas a printer name is shortened. 4081
    // characters plus the header come to 4097 bytes.
    EXPECT_EQ(command.SetSN(QString(4081, QLatin1Char('S'))), -1) << "a serial number longer than a block";
    EXPECT_EQ(link.sent.size(), 0u);

    // A frame record built by hand: the length is checked before anything is copied.
    for (int length : {4097, 15, -3}) {
        // The frame itself lives on the stack and stays with the caller; only its payload passes
        // to sendData. The length includes the header, so valid values lie between 16 and 4096:
        // 4097 exceeds the block, 15 is less than a header, and -3 is negative.
        GeneralTransferFrame frame;
        frame.length = length;
        frame.group = TransferGroupGeneral;
        frame.code = 4;
        // Must come from the malloc family, because sendData frees it. Only 8 bytes are allocated,
        // so a copy governed by the stated length of 4097 would read far beyond them.
        frame.payload = static_cast<unsigned char*>(std::calloc(8, 1));
        EXPECT_EQ(command.sendData(&frame), -1) << "length " << length;
        // The pointer is cleared as well as freed, so a caller that cleans up the frame afterwards
        // does not free the payload twice.
        EXPECT_EQ(frame.payload, nullptr) << "payload freed for length " << length;
    }
    EXPECT_EQ(link.sent.size(), 0u);
}

// A block has 4096 bytes; the 16-byte header and the closing NUL leave 4079 for the name. The cut
// counts UTF-8 bytes, not characters, and moves back to the start of a character that would not
// fit whole.
TEST(WinUSBCommandTest, LongPrinterNamesAreCutAtACharacterBoundaryToFitOneBlock)
{
    struct Case
    {
        const char* what;
        QString name;
        int expectedNameBytes;
    };
    const QString euro = QString::fromUtf8("\xe2\x82\xac"); // three bytes in UTF-8
    // In the last case 2000 euro signs need 6000 bytes. 4079 / 3 leaves room for 1359 whole signs,
    // which is 4077 bytes, so two bytes of the block stay unused.
    const Case cases[] = {
        {"fits exactly", QString(4079, QLatin1Char('a')), 4079},
        {"one byte over", QString(4080, QLatin1Char('a')), 4079},
        // 4078 ASCII bytes leave one byte: the euro sign does not fit and is dropped whole.
        {"multi-byte character at the edge", QString(4078, QLatin1Char('a')) + euro, 4078},
        {"only multi-byte characters", euro.repeated(2000), 4077},
    };
    for (const Case& c : cases) {
        WinUSBCommand command;
        CapturingTransport link;
        command.bindWifiDevice(&link);
        // Shortening is not reported: the call returns 0 as it does for a name that fits, so the
        // caller cannot tell from the result that the printer got less.
        EXPECT_EQ(command.setPrinterName(c.name), 0) << c.what;
        ASSERT_EQ(link.sent.size(), 1u) << c.what;
        const QByteArray& frame = link.sent[0];
        // 17 is the header's 16 bytes plus the NUL. A name of 4079 bytes thus gives exactly 4096,
        // and the euro-only name gives 4094.
        EXPECT_EQ(frame.size(), 17 + c.expectedNameBytes) << c.what;
        EXPECT_LE(frame.size(), 4096) << c.what;
        EXPECT_EQ(frame.at(frame.size() - 1), '\0') << c.what << ": name ends with its NUL";
        // Skips the header and leaves out the final NUL, so only the name's own bytes are compared
        // below.
        const QByteArray name = frame.mid(16, frame.size() - 17);
        // What was sent must be the beginning of the original name, with bytes removed only at its
        // end.
        EXPECT_TRUE(c.name.toUtf8().startsWith(name)) << c.what;
        // A character cut in half would decode to the replacement character U+FFFD, which encodes
        // to different bytes, so the round trip would no longer match.
        EXPECT_EQ(QString::fromUtf8(name).toUtf8(), name) << c.what << ": valid UTF-8 after the cut";
    }
}

// The payload is two fixed fields of 64 bytes, secret first and name second. Each text may use 63
// bytes, which leaves at least one zero byte as its terminator.
TEST(WinUSBCommandTest, RemoteMonitoringTextsAreCutTo63BytesAndKeepTheirTerminator)
{
    const QString euro = QString::fromUtf8("\xe2\x82\xac");
    struct Case
    {
        const char* what;
        QString secret;
        QString name;
        QByteArray expectedSecret;
        QByteArray expectedName;
    };
    // In the third case 62 letters plus a three-byte euro sign make 65 bytes; the one byte left
    // cannot hold the sign, so 62 remain. The name is 30 signs or 90 bytes, and 21 of them fill
    // the 63 bytes exactly.
    const Case cases[] = {
        {"63 bytes fit", QString(63, QLatin1Char('s')), QStringLiteral("n"), QByteArray(63, 's'), "n"},
        {"64 bytes cut", QString(64, QLatin1Char('s')), QString(80, QLatin1Char('n')), QByteArray(63, 's'), QByteArray(63, 'n')},
        {"cut before a character", QString(62, QLatin1Char('s')) + euro, euro.repeated(30), QByteArray(62, 's'),
            euro.repeated(21).toUtf8()},
    };
    for (const Case& c : cases) {
        WinUSBCommand command;
        CapturingTransport link;
        command.bindWifiDevice(&link);
        command.setRMToken(c.secret, c.name);
        ASSERT_EQ(link.sent.size(), 1u) << c.what;
        const QByteArray payload = link.sent[0].mid(16);
        // The size stays 128 however short the texts are. It is asserted first because the two
        // comparisons below split the payload at byte 64.
        ASSERT_EQ(payload.size(), 128) << c.what;
        // Checks the padding along with the text: a 62-byte secret must be followed by two zero
        // bytes, a 63-byte one by a single zero.
        EXPECT_EQ(payload.left(64), c.expectedSecret + QByteArray(64 - c.expectedSecret.size(), '\0')) << c.what;
        EXPECT_EQ(payload.mid(64), c.expectedName + QByteArray(64 - c.expectedName.size(), '\0')) << c.what;
    }
}

} // namespace
