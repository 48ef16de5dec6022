#pragma once
// Shared helpers of the printer protocol tests: a byte-capturing transport, frames built the way a
// reader builds them, and a recorder that writes every reply-decoder signal into one ordered list.
#include "GeneralTransferFrame.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterTransport.h"

#include <QByteArray>
#include <QStringList>
#include <QTextCodec>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace PrinterTest {

// Stands in for the bound USB device or network link: keeps every buffer it is handed.
class CapturingTransport : public KivoPrinterTransport
{
public:
    int sendData(unsigned char* buffer, int size) override
    {
        sent.push_back(QByteArray(reinterpret_cast<const char*>(buffer), size));
        return result;
    }
    std::vector<QByteArray> sent;
    int result = 0;
};

// size bytes of a fixed, recognisable pattern.
inline QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    return bytes;
}

// A malloc'd copy of pattern(size), as a sender hands a record to the command layer.
inline void* record(int size)
{
    const QByteArray bytes = pattern(size);
    void* block = std::malloc(static_cast<size_t>(size));
    std::memcpy(block, bytes.constData(), static_cast<size_t>(size));
    return block;
}

// A received frame whose payload is a malloc'd copy, null when empty; the decoder frees it.
inline GeneralTransferFrame makeFrame(quint16 group, quint16 code, const QByteArray& payload)
{
    GeneralTransferFrame frame;
    frame.length = 16 + payload.size();
    frame.flag[3] = 1;
    frame.group = group;
    frame.code = code;
    if (!payload.isEmpty()) {
        frame.payload = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(payload.size())));
        std::memcpy(frame.payload, payload.constData(), static_cast<size_t>(payload.size()));
    }
    return frame;
}

// Every signal of a receiver as one line, in emission order: "fb 32", "fb 55 10", "fb 41 'text'",
// "fbp 8 +1 3" (pointer as offset into the payload, count), "wifi 2 =7 4" (a value in the
// pointer), "eth 0 +0 104", "upd 7 +0 1", "progress 45", "ff 3", "ff 9 12", "ff 5 'text'".
class SignalLog
{
public:
    explicit SignalLog(KivoPrinterReceiver& receiver)
    {
        using R = KivoPrinterReceiver;
        QObject::connect(&receiver, QOverload<int>::of(&R::receiveFeedback), [this](int t) { add(QStringLiteral("fb %1").arg(t)); });
        QObject::connect(&receiver, QOverload<int, int>::of(&R::receiveFeedback),
            [this](int t, int v) { add(QStringLiteral("fb %1 %2").arg(t).arg(v)); });
        QObject::connect(&receiver, QOverload<int, int, int>::of(&R::receiveFeedback),
            [this](int t, int a, int b) { add(QStringLiteral("fb %1 %2 %3").arg(t).arg(a).arg(b)); });
        QObject::connect(&receiver, QOverload<int, QString>::of(&R::receiveFeedback),
            [this](int t, const QString& s) { add(QStringLiteral("fb %1 '%2'").arg(t).arg(s)); });
        QObject::connect(&receiver, QOverload<int, void*, int>::of(&R::receiveFeedback),
            [this](int t, void* p, int n) { add(QStringLiteral("fbp %1 %2 %3").arg(t).arg(where(p)).arg(n)); });
        QObject::connect(&receiver, QOverload<WIFI_COMMAND, void*, int>::of(&R::receiveFeedback),
            [this](WIFI_COMMAND k, void* p, int n) {
                // Join answers carry a number, the other kinds a pointer.
                const QString arg = (k == 2 || k == 3) ? QStringLiteral("=%1").arg(reinterpret_cast<qintptr>(p)) : where(p);
                add(QStringLiteral("wifi %1 %2 %3").arg(int(k)).arg(arg).arg(n));
            });
        QObject::connect(&receiver, QOverload<UPDATE_COMMAND, void*, int>::of(&R::receiveFeedback),
            [this](UPDATE_COMMAND k, void* p, int n) { add(QStringLiteral("upd %1 %2 %3").arg(int(k)).arg(where(p)).arg(n)); });
        QObject::connect(&receiver, QOverload<ETHNET_COMMAND, void*, int>::of(&R::receiveFeedback),
            [this](ETHNET_COMMAND k, void* p, int n) { add(QStringLiteral("eth %1 %2 %3").arg(int(k)).arg(where(p)).arg(n)); });
        QObject::connect(&receiver, &R::changeProcessSignal, [this](int v) { add(QStringLiteral("progress %1").arg(v)); });
        QObject::connect(&receiver, QOverload<int>::of(&R::receiveFactoryFeedback), [this](int t) { add(QStringLiteral("ff %1").arg(t)); });
        QObject::connect(&receiver, QOverload<int, int>::of(&R::receiveFactoryFeedback),
            [this](int t, int v) { add(QStringLiteral("ff %1 %2").arg(t).arg(v)); });
        QObject::connect(&receiver, QOverload<int, QString>::of(&R::receiveFactoryFeedback),
            [this](int t, const QString& s) { add(QStringLiteral("ff %1 '%2'").arg(t).arg(s)); });
    }

    // Decodes one frame built from the arguments and returns what it emitted.
    QStringList decode(KivoPrinterReceiver& receiver, quint16 group, quint16 code, const QByteArray& payload)
    {
        lines.clear();
        const GeneralTransferFrame frame = makeFrame(group, code, payload);
        m_payload = frame.payload;
        receiver.receiveData(frame);
        m_payload = nullptr;
        return lines;
    }

    QStringList lines;

private:
    void add(const QString& line) { lines.append(line); }
    QString where(void* p) const
    {
        if (!p)
            return QStringLiteral("null");
        if (!m_payload)
            return QStringLiteral("?");
        return QStringLiteral("+%1").arg(static_cast<unsigned char*>(p) - m_payload);
    }
    unsigned char* m_payload = nullptr;
};

// Pins the local 8-bit encoding, which start-up sets to UTF-8, for the tests that depend on it.
class LocaleCodecFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    }
    void TearDown() override { QTextCodec::setCodecForLocale(m_previous); }

private:
    QTextCodec* m_previous = nullptr;
};

} // namespace PrinterTest
