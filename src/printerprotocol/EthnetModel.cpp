/*
 * Converts the wired port's settings between the model and the printer's fixed-size record. Both
 * directions pass each field to the text helpers together with its size.
 */
#include "EthnetModel.h"

#include "KivoRecordText.h"

#include <cstring>

// The member must be a char array inside the struct: sizeof then yields the field size, 8 for
// connKivo, where a pointer would yield its own size.
#define KIVO_FIELD(record, member) (record)->member, static_cast<int>(sizeof((record)->member))

void EthnetModel::setConnKivo(const QString& value)
{
    m_connKivo = value;
    m_isConn = value == QLatin1String("connect");
}

void EthnetModel::EthnetModelToEthnetStruct(EthnetModel* model, eth_data* record)
{
    using KivoRecordText::write;
    std::memset(record, 0, sizeof(eth_data));
    write(KIVO_FIELD(record, ethState), model->m_ethState);
    write(KIVO_FIELD(record, ipAddress), model->m_ipAddress);
    write(KIVO_FIELD(record, netMask), model->m_netMask);
    write(KIVO_FIELD(record, netGate), model->m_netGate);
    write(KIVO_FIELD(record, connKivo), model->m_connKivo);
    write(KIVO_FIELD(record, dnsServer0), model->m_dnsServer0);
    write(KIVO_FIELD(record, dnsServer1), model->m_dnsServer1);
}

void EthnetModel::EthnetStructToEthnetModel(eth_data* record, EthnetModel* model)
{
    using KivoRecordText::read;
    model->m_ethState = read(KIVO_FIELD(record, ethState));
    model->m_ipAddress = read(KIVO_FIELD(record, ipAddress));
    // Goes through the setter, not a plain assignment, so that the connected flag is refreshed
    // along with the text.
    model->setConnKivo(read(KIVO_FIELD(record, connKivo)));
    model->m_netMask = read(KIVO_FIELD(record, netMask));
    model->m_netGate = read(KIVO_FIELD(record, netGate));
    model->m_dnsServer0 = read(KIVO_FIELD(record, dnsServer0));
    model->m_dnsServer1 = read(KIVO_FIELD(record, dnsServer1));
}
