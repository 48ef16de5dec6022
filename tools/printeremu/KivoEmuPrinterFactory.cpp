// The emulated printer's update parameters, firmware-version query and factory group.
#include "KivoEmuPrinter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint16 kEmuFactoryGroup = 0x15;

// Writes the value as four little-endian bytes on any host, so 300 becomes 2C 01 00 00.
QByteArray emuFactoryLe32(int value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

// Builds a 64-byte, zero-filled field. Copying at most 63 bytes keeps the last one zero, so the
// text stays terminated; a 70-byte text loses its last 7 bytes.
QByteArray emuFactoryField(const QByteArray& text)
{
    QByteArray field(64, '\0');
    std::memcpy(field.data(), text.constData(), static_cast<size_t>(qMin(63, text.size())));
    return field;
}

} // namespace

// A non-empty text is sent back as it stands by answerUpdateParameters(); an empty one brings back
// the generated JSON.
void KivoEmuPrinter::setUpdateParameters(const QByteArray& text)
{
    QMutexLocker lock(&m_mutex);
    m_updateParameters = text;
}

void KivoEmuPrinter::setNewFirmwareAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_newFirmware = available;
}

int KivoEmuPrinter::versionQueries() const
{
    QMutexLocker lock(&m_mutex);
    return m_versionQueries;
}

// Replaces the whole set, so a caller changing one value has to pass the others along with it.
void KivoEmuPrinter::setFactoryValues(const FactoryValues& values)
{
    QMutexLocker lock(&m_mutex);
    m_factory = values;
}

QList<QByteArray> KivoEmuPrinter::serialsWritten() const
{
    QMutexLocker lock(&m_mutex);
    return m_serialsWritten;
}

// Each entry pairs a frame code with its decoded integers: one for codes 7, 9, 12 and 13, two for
// code 31. Payloads too short to decode leave no entry.
QList<QPair<quint16, QList<int>>> KivoEmuPrinter::factoryValuesReceived() const
{
    QMutexLocker lock(&m_mutex);
    return m_factoryValues;
}

// Takes no lock itself, unlike the setters, so m_mutex has to be held around the call; the same
// goes for answerVersionQuery() and answerFactory().
QList<QByteArray> KivoEmuPrinter::answerUpdateParameters()
{
    QByteArray text = m_updateParameters;
    if (text.isEmpty()) {
        const QJsonObject parameters{
            {QStringLiteral("sn"), m_serial},
            {QStringLiteral("printer_code"), m_model},
            {QStringLiteral("version"), QStringLiteral("%1.%2").arg(m_knobs.firmwareMajor).arg(m_knobs.firmwareMinor)}};
        text = QJsonDocument(parameters).toJson(QJsonDocument::Compact);
    }
    return {reply(0x12, 19, text)};
}

QList<QByteArray> KivoEmuPrinter::answerVersionQuery()
{
    ++m_versionQueries;
    QByteArray payload(2, '\0');
    payload[0] = 0x06;
    payload[1] = static_cast<char>(m_newFirmware ? 0x01 : 0xFF);
    return {reply(0x13, 13, payload)};
}

QList<QByteArray> KivoEmuPrinter::answerFactory(const KivoEmuFrame& frame)
{
    const QByteArray& p = frame.payload;
    const auto* bytes = reinterpret_cast<const uchar*>(p.constData());
    // Echoes the request's code, so the answer goes out under the code that asked for it.
    const auto answerWith = [&](const QByteArray& payload) {
        return QList<QByteArray>{reply(kEmuFactoryGroup, frame.code, payload)};
    };
    const QByteArray ack(1, m_factory.acknowledge ? 0x01 : 0x00);
    switch (frame.code) {
    case 6:
        return answerWith(emuFactoryLe32(m_factory.bottle));
    case 8:
        return answerWith(emuFactoryLe32(m_factory.level));
    case 7:
    case 9:
    case 12:
    case 13:
        // One qint32 needs four bytes. A shorter payload is not recorded but still gets the 0x01
        // answer, which does not depend on m_factory.acknowledge.
        if (p.size() >= 4)
            m_factoryValues.append({frame.code, {static_cast<int>(qFromLittleEndian<qint32>(bytes))}});
        return answerWith(QByteArray(1, 0x01));
    case 10:
        return answerWith(emuFactoryField(m_factory.serial));
    case 11:
        // Gives 192 bytes with fixed offsets: ssid at 0, password at 64, ip at 128.
        return answerWith(emuFactoryField(m_factory.ssid) + emuFactoryField(m_factory.password)
                          + emuFactoryField(m_factory.ip));
    case 14:
        return answerWith(emuFactoryLe32(m_factory.rfid));
    case 18:
        return answerWith(emuFactoryLe32(m_factory.micromotion));
    case 21:
        return answerWith(emuFactoryLe32(m_factory.temperature));
    case 26:
        return answerWith(emuFactoryLe32(m_factory.silence));
    case 27:
        return answerWith(emuFactoryLe32(m_factory.resetSwitch));
    case 29:
        return answerWith(emuFactoryLe32(m_factory.lid));
    case 30:
        return answerWith(emuFactoryLe32(m_factory.camera));
    case 31:
        if (p.size() >= 8)
            m_factoryValues.append({frame.code,
                                    {static_cast<int>(qFromLittleEndian<qint32>(bytes)),
                                     static_cast<int>(qFromLittleEndian<qint32>(bytes + 4))}});
        return answerWith(ack);
    case 32:
        return answerWith(emuFactoryLe32(m_factory.h3Temperature));
    case 33:
        // The payload is stored untouched, even when acknowledge is false, so serialsWritten()
        // also shows writes that were answered with 0x00.
        m_serialsWritten.append(p);
        return answerWith(ack);
    case 4:
        return answerWith(ack);
    default:
        return answerWith(QByteArray(1, 0x01));
    }
}
