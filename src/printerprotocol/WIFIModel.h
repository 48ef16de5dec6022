#pragma once
#include <QString>

// One Wi-Fi network as the printer reports it and as a join sends it: 272 bytes, all text fields
// in the local 8-bit encoding, each zero-padded to its size. A text that fills its field has no
// terminating zero byte.
struct wifi_data
{
    char bssid[20];
    char ssid[64];
    char flag[4];
    char password[64];
    char frequence[8];
    char signalStrong[8]; // decimal dBm, minus sign included
    char essidState[16];
    char ipAddr[16];
    char net_wask[16];
    char netGate[16];
    char conn_kivo[8];
    char dns0[16];
    char dns1[16];
};
static_assert(sizeof(wifi_data) == 272, "the printer's Wi-Fi record is 272 bytes");

// The in-memory form of one Wi-Fi network. The password is filled only for a join.
class WIFIModel
{
public:
    // Bars from weakest (0) to strongest (3).
    enum WIFI_LEVEL
    {
        LEVEL_0 = 0,
        LEVEL_1 = 1,
        LEVEL_2 = 2,
        LEVEL_3 = 3,
    };

    QString bssid() const { return m_bssid; }
    void setBssid(const QString& value) { m_bssid = value; }
    QString ssid() const { return m_ssid; }
    void setSsid(const QString& value) { m_ssid = value; }
    QString flag() const { return m_flag; }
    void setFlag(const QString& value) { m_flag = value; }
    QString password() const { return m_password; }
    void setPassword(const QString& value) { m_password = value; }
    QString frequence() const { return m_frequence; }
    void setFrequence(const QString& value) { m_frequence = value; }
    int signalStrong() const { return m_signalStrong; }
    // Also sets the level: -55 dBm and above 3 bars, -70 2, -85 1, -100 0; below -100 the level
    // stays as it was.
    void setSignalStrong(int dBm);
    WIFI_LEVEL signalLevel() const { return m_signalLevel; }
    void setSignalLevel(WIFI_LEVEL level) { m_signalLevel = level; }
    QString essidState() const { return m_essidState; }
    void setEssidState(const QString& value) { m_essidState = value; }
    QString ipAddr() const { return m_ipAddr; }
    void setIpAddr(const QString& value) { m_ipAddr = value; }
    QString net_wask() const { return m_netMask; }
    void setNet_wask(const QString& value) { m_netMask = value; }
    QString netGate() const { return m_netGate; }
    void setNetGate(const QString& value) { m_netGate = value; }
    QString conn_kivo() const { return m_connKivo; }
    void setConn_kivo(const QString& value) { m_connKivo = value; }
    QString getDns0() const { return m_dns0; }
    void setDns0(const QString& value) { m_dns0 = value; }
    QString getDns1() const { return m_dns1; }
    void setDns1(const QString& value) { m_dns1 = value; }

    // The printer is on this network: the state text is exactly "COMPLETED".
    bool isConnected() const;

    // Writes all 272 bytes: zeros, then each text cut to its field.
    static void wifiModelTowifiStruct(WIFIModel* model, wifi_data* record);
    // Fills the model from one record; a field's text ends at its first zero byte or with the
    // field. A strength that is no number reads as 0 dBm.
    static void wifiStructTowifiModel(wifi_data* record, WIFIModel* model);

private:
    QString m_bssid;
    QString m_ssid;
    QString m_flag;
    QString m_password;
    QString m_frequence;
    int m_signalStrong = 0;
    QString m_essidState;
    QString m_ipAddr;
    QString m_netMask;
    QString m_netGate;
    QString m_connKivo;
    QString m_dns0;
    QString m_dns1;
    // A network whose strength was never set (or only below -100 dBm) shows no bars.
    WIFI_LEVEL m_signalLevel = LEVEL_0;
};
