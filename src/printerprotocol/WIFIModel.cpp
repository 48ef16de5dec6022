/*
 * Converts one Wi-Fi network between the model's strings and the fixed record sent to and from the
 * printer, and rates its signal. Both conversions go through the same fields, so a field added to
 * one needs its line in the other. Strength is a number in the model but decimal text in the
 * record; reading it goes through setSignalStrong, so the level follows it.
 */
#include "WIFIModel.h"

#include "KivoRecordText.h"

#include <cstring>

// Expands to two arguments, the field and its size, so the length follows the record's
// declaration. The member must be an array, since sizeof on a pointer would give the pointer's
// size.
#define KIVO_FIELD(record, member) (record)->member, static_cast<int>(sizeof((record)->member))

void WIFIModel::setSignalStrong(int dBm)
{
    m_signalStrong = dBm;
    // Tested from the strongest down, so the first match wins: -60 fails -55, passes -70 and gives
    // LEVEL_2.
    if (dBm >= -55)
        m_signalLevel = LEVEL_3;
    else if (dBm >= -70)
        m_signalLevel = LEVEL_2;
    else if (dBm >= -85)
        m_signalLevel = LEVEL_1;
    else if (dBm >= -100)
        m_signalLevel = LEVEL_0;
}

bool WIFIModel::isConnected() const
{
    return m_essidState == QLatin1String("COMPLETED");
}

void WIFIModel::wifiModelTowifiStruct(WIFIModel* model, wifi_data* record)
{
    using KivoRecordText::write;
    // write copies just the text's bytes, so the zeros set here become the padding after each
    // text.
    std::memset(record, 0, sizeof(wifi_data));
    write(KIVO_FIELD(record, bssid), model->m_bssid);
    write(KIVO_FIELD(record, ssid), model->m_ssid);
    write(KIVO_FIELD(record, flag), model->m_flag);
    write(KIVO_FIELD(record, password), model->m_password);
    write(KIVO_FIELD(record, frequence), model->m_frequence);
    write(KIVO_FIELD(record, signalStrong), QString::number(model->m_signalStrong, 10));
    write(KIVO_FIELD(record, essidState), model->m_essidState);
    write(KIVO_FIELD(record, ipAddr), model->m_ipAddr);
    write(KIVO_FIELD(record, net_wask), model->m_netMask);
    write(KIVO_FIELD(record, netGate), model->m_netGate);
    write(KIVO_FIELD(record, conn_kivo), model->m_connKivo);
    write(KIVO_FIELD(record, dns0), model->m_dns0);
    write(KIVO_FIELD(record, dns1), model->m_dns1);
}

void WIFIModel::wifiStructTowifiModel(wifi_data* record, WIFIModel* model)
{
    using KivoRecordText::read;
    model->m_bssid = read(KIVO_FIELD(record, bssid));
    model->m_ssid = read(KIVO_FIELD(record, ssid));
    model->m_flag = read(KIVO_FIELD(record, flag));
    model->m_password = read(KIVO_FIELD(record, password));
    model->m_frequence = read(KIVO_FIELD(record, frequence));
    const char* strength = record->signalStrong;
    const void* nul = std::memchr(strength, 0, sizeof(record->signalStrong));
    const int length = nul ? static_cast<int>(static_cast<const char*>(nul) - strength)
                           : static_cast<int>(sizeof(record->signalStrong));
    // toInt gives 0 for a text that is no number.
    model->setSignalStrong(QString::fromLatin1(strength, length).toInt(nullptr, 10));
    model->m_essidState = read(KIVO_FIELD(record, essidState));
    model->m_ipAddr = read(KIVO_FIELD(record, ipAddr));
    model->m_netMask = read(KIVO_FIELD(record, net_wask));
    model->m_netGate = read(KIVO_FIELD(record, netGate));
    model->m_connKivo = read(KIVO_FIELD(record, conn_kivo));
    model->m_dns0 = read(KIVO_FIELD(record, dns0));
    model->m_dns1 = read(KIVO_FIELD(record, dns1));
}
