// The Wi-Fi and Ethernet records: byte layout, round trips, full-width fields and the rules the
// models derive from their texts.
#include "PrinterTestSupport.h"

#include "EthnetModel.h"
#include "WIFIModel.h"

#include <cstring>

#include <gtest/gtest.h>

using PrinterTest::LocaleCodecFixture;

namespace {

// Takes the raw record, padding and zero bytes included, so that whole fields can be compared and
// not just the text up to a terminator.
QByteArray bytesOf(const void* record, int size)
{
    return QByteArray(static_cast<const char*>(record), size);
}

class NetworkRecordTest : public LocaleCodecFixture
{
};

TEST_F(NetworkRecordTest, WifiRecordRoundTripsAtItsOffsets)
{
    WIFIModel model;
    model.setBssid("aa:bb:cc:dd:ee:ff");
    model.setSsid(QString::fromUtf8("Caf\xc3\xa9 Net"));
    model.setFlag("WPA");
    model.setPassword("pa55word");
    model.setFrequence("2412");
    model.setSignalStrong(-67);
    model.setEssidState("COMPLETED");
    model.setIpAddr("192.168.1.20");
    model.setNet_wask("255.255.255.0");
    model.setNetGate("192.168.1.1");
    model.setConn_kivo("yes");
    model.setDns0("1.1.1.1");
    model.setDns1("8.8.8.8");

    wifi_data record;
    // Filled with a non-zero byte so that padding the conversion failed to write shows up as 0xAA.
    // The comparison below wants zeros after each text.
    std::memset(&record, 0xAA, sizeof record);
    WIFIModel::wifiModelTowifiStruct(&model, &record);
    const QByteArray bytes = bytesOf(&record, 272);
    struct Field
    {
        int offset;
        int size;
        QByteArray text;
    };
    // Each offset is the one before plus its size, from 0 + 20 = 20 up to 256 + 16 = 272, so the
    // fields leave no gaps. The ssid is stored as UTF-8, where the accented letter takes two
    // bytes, and the signal strength is stored as decimal text.
    const Field fields[] = {{0, 20, "aa:bb:cc:dd:ee:ff"}, {20, 64, "Caf\xc3\xa9 Net"}, {84, 4, "WPA"}, {88, 64, "pa55word"},
        {152, 8, "2412"}, {160, 8, "-67"}, {168, 16, "COMPLETED"}, {184, 16, "192.168.1.20"}, {200, 16, "255.255.255.0"},
        {216, 16, "192.168.1.1"}, {232, 8, "yes"}, {240, 16, "1.1.1.1"}, {256, 16, "8.8.8.8"}};
    for (const Field& f : fields)
        EXPECT_EQ(bytes.mid(f.offset, f.size), f.text + QByteArray(f.size - f.text.size(), '\0')) << "field at " << f.offset;

    WIFIModel back;
    WIFIModel::wifiStructTowifiModel(&record, &back);
    EXPECT_EQ(back.bssid(), model.bssid());
    EXPECT_EQ(back.ssid(), model.ssid());
    EXPECT_EQ(back.flag(), model.flag());
    EXPECT_EQ(back.password(), model.password());
    EXPECT_EQ(back.frequence(), model.frequence());
    EXPECT_EQ(back.signalStrong(), -67);
    // The level is not in the record. It is worked out again from the strength on reading: -67
    // lies between -70 and -56. The connected state likewise comes from the COMPLETED text.
    EXPECT_EQ(back.signalLevel(), WIFIModel::LEVEL_2);
    EXPECT_EQ(back.essidState(), model.essidState());
    EXPECT_TRUE(back.isConnected());
    EXPECT_EQ(back.ipAddr(), model.ipAddr());
    EXPECT_EQ(back.net_wask(), model.net_wask());
    EXPECT_EQ(back.netGate(), model.netGate());
    EXPECT_EQ(back.conn_kivo(), model.conn_kivo());
    EXPECT_EQ(back.getDns0(), model.getDns0());
    EXPECT_EQ(back.getDns1(), model.getDns1());
}

TEST_F(NetworkRecordTest, FullWidthWifiFieldsHaveNoTerminatorAndReadBackAlone)
{
    WIFIModel model;
    model.setSsid(QString(64, 'S'));
    model.setFlag("FLAG");
    model.setBssid(QString(25, 'b')); // longer than its field: cut, the next field untouched
    wifi_data record;
    WIFIModel::wifiModelTowifiStruct(&model, &record);
    const QByteArray bytes = bytesOf(&record, 272);
    // Of 25 characters, 20 are kept. The ssid starting intact at offset 20 shows that the other
    // five did not spill over.
    EXPECT_EQ(bytes.mid(0, 20), QByteArray(20, 'b'));
    EXPECT_EQ(bytes.mid(20, 64), QByteArray(64, 'S')) << "no zero byte in a full field";
    EXPECT_EQ(bytes.mid(84, 4), QByteArray("FLAG"));

    WIFIModel back;
    WIFIModel::wifiStructTowifiModel(&record, &back);
    // With no terminator, the reader has to stop at the field's width. Reading on to the next zero
    // byte would append FLAG to the name.
    EXPECT_EQ(back.ssid(), QString(64, 'S')) << "nothing of the flag field that follows";
    EXPECT_EQ(back.flag(), "FLAG") << "a full 4-byte field next to the password";
    EXPECT_EQ(back.bssid(), QString(20, 'b'));
}

TEST_F(NetworkRecordTest, SignalLevels)
{
    struct Case
    {
        int dBm;
        WIFIModel::WIFI_LEVEL level;
    };
    // The pairs straddle each limit: -55 and -56, -70 and -71, -85 and -86. Both ends of the
    // range, 0 and -100, are included.
    const Case cases[] = {{0, WIFIModel::LEVEL_3}, {-55, WIFIModel::LEVEL_3}, {-56, WIFIModel::LEVEL_2}, {-70, WIFIModel::LEVEL_2},
        {-71, WIFIModel::LEVEL_1}, {-85, WIFIModel::LEVEL_1}, {-86, WIFIModel::LEVEL_0}, {-100, WIFIModel::LEVEL_0}};
    for (const Case& c : cases) {
        WIFIModel model;
        model.setSignalStrong(c.dBm);
        EXPECT_EQ(model.signalLevel(), c.level) << c.dBm << " dBm";
    }
    WIFIModel model;
    // Sets the level to LEVEL_2 first. The -101 that follows is stored as the strength but must
    // not change the level.
    model.setSignalStrong(-60);
    model.setSignalStrong(-101);
    EXPECT_EQ(model.signalLevel(), WIFIModel::LEVEL_2) << "below -100 dBm keeps the previous level";
    EXPECT_EQ(model.signalStrong(), -101);
    EXPECT_EQ(WIFIModel().signalLevel(), WIFIModel::LEVEL_0) << "a strength never set shows no bars";

    struct Text
    {
        const char* strength;
        int dBm;
        WIFIModel::WIFI_LEVEL level;
    };
    // An empty or unreadable text counts as 0 dBm and so gets the top level, unlike a model whose
    // strength was never set. "-1234567" fills all eight bytes without a terminator. It is also
    // below -100, so the new model keeps its initial LEVEL_0.
    const Text texts[] = {{"-72", -72, WIFIModel::LEVEL_1}, {"", 0, WIFIModel::LEVEL_3}, {"weak", 0, WIFIModel::LEVEL_3},
        {"-1234567", -1234567, WIFIModel::LEVEL_0}};
    for (const Text& t : texts) {
        wifi_data record;
        std::memset(&record, 0, sizeof record);
        std::memcpy(record.signalStrong, t.strength, std::strlen(t.strength));
        WIFIModel read;
        WIFIModel::wifiStructTowifiModel(&record, &read);
        EXPECT_EQ(read.signalStrong(), t.dBm) << "strength text '" << t.strength << "'";
        EXPECT_EQ(read.signalLevel(), t.level) << "strength text '" << t.strength << "'";
    }
}

TEST_F(NetworkRecordTest, ConnectedOnlyWhenTheStateIsExactlyCompleted)
{
    // Differences in case and a trailing space must all count as not connected, so the comparison
    // may neither fold case nor trim.
    for (const char* state : {"COMPLETED", "completed", "Completed", "COMPLETED ", "SCANNING", ""}) {
        WIFIModel model;
        model.setEssidState(state);
        // Wrapping the state in a QByteArray compares the characters. Two plain char pointers
        // would be compared by address.
        EXPECT_EQ(model.isConnected(), QByteArray(state) == "COMPLETED") << "'" << state << "'";
    }
}

TEST_F(NetworkRecordTest, JoinWithAutomaticAddressingLeavesTheTailZero)
{
    WIFIModel model;
    model.setBssid("aa:bb");
    model.setSsid("Net");
    model.setPassword("secret");
    wifi_data record;
    WIFIModel::wifiModelTowifiStruct(&model, &record);
    const QByteArray bytes = bytesOf(&record, 272);
    // The strength field carries the model's 0 dBm; the join built by the popup leaves it zero.
    EXPECT_EQ(bytes.mid(168), QByteArray(104, '\0'));
}

TEST_F(NetworkRecordTest, ScanRepliesHoldWholeRecords)
{
    struct Case
    {
        int bytes;
        int records;
    };
    // Only whole 272-byte records count. At 271 bytes there is none, and at 600 the 56 bytes after
    // the second record are ignored.
    for (const Case& c : {Case{0, 0}, Case{271, 0}, Case{272, 1}, Case{544, 2}, Case{600, 2}}) {
        QByteArray payload(c.bytes, 'x');
        int read = 0;
        // The bound tests the end of the record, not its start, so the conversion never reads past
        // the payload.
        for (int at = 0; at + int(sizeof(wifi_data)) <= payload.size(); at += int(sizeof(wifi_data))) {
            WIFIModel model;
            WIFIModel::wifiStructTowifiModel(reinterpret_cast<wifi_data*>(payload.data() + at), &model);
            EXPECT_EQ(model.ssid(), QString(64, 'x'));
            ++read;
        }
        EXPECT_EQ(read, c.records) << c.bytes << " bytes";
    }
}

TEST_F(NetworkRecordTest, EthernetRecordRoundTripsAtItsOffsets)
{
    EthnetModel model;
    model.setEthState("connect");
    model.setIpAddress("192.168.100.200"); // 15 characters
    model.setNetMask("255.255.255.0");
    model.setNetGate("192.168.100.1");
    model.setConnKivo("connect");
    model.setDnsServer0("9.9.9.9");
    model.setDnsServer1("1.0.0.1");
    eth_data record;
    // Non-zero filler, so that unwritten padding would be noticed. The address of 15 characters
    // leaves room for just one zero byte, the tightest case that still has a terminator.
    std::memset(&record, 0x55, sizeof record);
    EthnetModel::EthnetModelToEthnetStruct(&model, &record);
    const QByteArray bytes = bytesOf(&record, 104);
    EXPECT_EQ(bytes.mid(0, 16), QByteArray("connect") + QByteArray(9, '\0'));
    EXPECT_EQ(bytes.mid(16, 16), QByteArray("192.168.100.200") + QByteArray(1, '\0'));
    EXPECT_EQ(bytes.mid(32, 16), QByteArray("255.255.255.0") + QByteArray(3, '\0'));
    EXPECT_EQ(bytes.mid(48, 16), QByteArray("192.168.100.1") + QByteArray(3, '\0'));
    EXPECT_EQ(bytes.mid(64, 8), QByteArray("connect") + QByteArray(1, '\0'));
    EXPECT_EQ(bytes.mid(72, 16), QByteArray("9.9.9.9") + QByteArray(9, '\0'));
    EXPECT_EQ(bytes.mid(88, 16), QByteArray("1.0.0.1") + QByteArray(9, '\0'));

    EthnetModel back;
    EthnetModel::EthnetStructToEthnetModel(&record, &back);
    EXPECT_EQ(back.getEthState(), "connect");
    EXPECT_EQ(back.getIpAddress(), "192.168.100.200");
    EXPECT_EQ(back.getNetMask(), "255.255.255.0");
    EXPECT_EQ(back.getNetGate(), "192.168.100.1");
    EXPECT_EQ(back.getConnKivo(), "connect");
    // The connected flag has no field of its own. It follows from the connection text at offset
    // 64, not from the state text at offset 0.
    EXPECT_TRUE(back.getIsConn());
    EXPECT_EQ(back.getDnsServer0(), "9.9.9.9");
    EXPECT_EQ(back.getDnsServer1(), "1.0.0.1");
}

TEST_F(NetworkRecordTest, EthernetConnectedOnlyByTheExactConnectionText)
{
    struct Case
    {
        const char* state;
        const char* connection;
        bool connected;
    };
    // The state text has no say: "connect" there with an empty connection is not connected.
    // "connectX" fills all eight bytes of its field, so a comparison of the first seven characters
    // alone would wrongly accept it.
    const Case cases[] = {{"", "connect", true}, {"", "Connect", false}, {"", "CONNECT", false}, {"", "connected", false},
        {"connect", "", false}, {"", "connectX", false}};
    for (const Case& c : cases) {
        eth_data record;
        std::memset(&record, 0, sizeof record);
        std::memcpy(record.ethState, c.state, std::strlen(c.state));
        std::memcpy(record.connKivo, c.connection, std::strlen(c.connection));
        EthnetModel model;
        // Starts from true, so the rows that expect false pass only if the conversion actively
        // clears the flag.
        model.setIsConn(true);
        EthnetModel::EthnetStructToEthnetModel(&record, &model);
        EXPECT_EQ(model.getIsConn(), c.connected) << "state '" << c.state << "', connection '" << c.connection << "'";
        EXPECT_EQ(model.getEthState(), QString(c.state));
    }
    // The setter follows the same rule as the conversion, and a later text replaces the earlier
    // result.
    EthnetModel model;
    model.setConnKivo("connect");
    EXPECT_TRUE(model.getIsConn());
    model.setConnKivo("disconnect");
    EXPECT_FALSE(model.getIsConn());
}

TEST_F(NetworkRecordTest, FullWidthEthernetFieldsAndTheAutomaticSetRecord)
{
    eth_data record;
    std::memset(&record, 0, sizeof record);
    // Sixteen characters fill the address field and leave no terminator, with the mask starting
    // right after it. Reading must stop at the width.
    std::memcpy(record.ipAddress, "1234567890123456", 16);
    std::memcpy(record.netMask, "255.0.0.0", 9);
    EthnetModel model;
    EthnetModel::EthnetStructToEthnetModel(&record, &model);
    EXPECT_EQ(model.getIpAddress(), "1234567890123456") << "whole, without the mask that follows";
    EXPECT_EQ(model.getNetMask(), "255.0.0.0");

    EthnetModel automatic;
    automatic.setIsConn(true); // not written
    // Writes into the same record, which still holds the address and mask from above. All 104
    // bytes reading zero shows that the conversion clears the whole record, and that the connected
    // flag leaves no trace in it.
    EthnetModel::EthnetModelToEthnetStruct(&automatic, &record);
    EXPECT_EQ(bytesOf(&record, 104), QByteArray(104, '\0'));
}

} // namespace
