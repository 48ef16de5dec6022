#pragma once
#include <QString>

// The printer's wired port: 104 bytes, all text fields in the local 8-bit encoding, each
// zero-padded to its size; a text that fills its field has no terminating zero byte.
struct eth_data
{
    char ethState[16];
    char ipAddress[16];
    char netMask[16];
    char netGate[16];
    char connKivo[8];
    char dnsServer0[16];
    char dnsServer1[16];
};
static_assert(sizeof(eth_data) == 104, "the printer's Ethernet record is 104 bytes");

// The in-memory form of the wired port's settings.
class EthnetModel
{
public:
    bool getIsConn() const { return m_isConn; }
    void setIsConn(bool connected) { m_isConn = connected; }
    QString getEthState() const { return m_ethState; }
    void setEthState(const QString& value) { m_ethState = value; }
    QString getIpAddress() const { return m_ipAddress; }
    void setIpAddress(const QString& value) { m_ipAddress = value; }
    QString getNetMask() const { return m_netMask; }
    void setNetMask(const QString& value) { m_netMask = value; }
    QString getNetGate() const { return m_netGate; }
    void setNetGate(const QString& value) { m_netGate = value; }
    QString getConnKivo() const { return m_connKivo; }
    // Also sets the connected flag: exactly "connect" counts as connected.
    void setConnKivo(const QString& value);
    QString getDnsServer0() const { return m_dnsServer0; }
    void setDnsServer0(const QString& value) { m_dnsServer0 = value; }
    QString getDnsServer1() const { return m_dnsServer1; }
    void setDnsServer1(const QString& value) { m_dnsServer1 = value; }

    // Writes all 104 bytes: zeros, then each text cut to its field. The connected flag is not
    // written.
    static void EthnetModelToEthnetStruct(EthnetModel* model, eth_data* record);
    // Fills the model from one record, the connection text setting the connected flag.
    static void EthnetStructToEthnetModel(eth_data* record, EthnetModel* model);

private:
    bool m_isConn = false;
    QString m_ethState;
    QString m_ipAddress;
    QString m_netMask;
    QString m_netGate;
    QString m_connKivo;
    QString m_dnsServer0;
    QString m_dnsServer1;
};
