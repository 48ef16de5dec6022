/*
 * Runs one printer search at a time over a set of UDP sockets that share a single-shot timer. A
 * search drops the previous sockets, binds one per local address, sends the query from each and
 * starts the timer. Each socket's readyRead leads to one slot that filters and parses the waiting
 * answers and emits them as a list. The timer's end deletes the sockets before the end of the
 * search is announced.
 */
#include "KivoPrinterFinder.h"

#include "KivoLogCategories.h"
#include "KivoPrinterNetSettings.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

const char* const KivoPrinterFinder::datagram = "kivo_printer";

KivoPrinterFinder::KivoPrinterFinder(QObject* parent)
    : QObject(parent)
    , m_window(new QTimer(this))
{
    qRegisterMetaType<PrinterSettings>("PrinterSettings");
    qRegisterMetaType<QList<PrinterSettings>>("QList<PrinterSettings>");
    m_window->setSingleShot(true);
    // The sockets go first, so a receiver of searchEnded() finds isSearching() false and can start
    // the next search at once.
    connect(m_window, &QTimer::timeout, this, [this] {
        releaseSockets();
        emit searchEnded();
    });
}

QList<quint16> KivoPrinterFinder::localPorts() const
{
    QList<quint16> ports;
    for (const QUdpSocket* socket : m_sockets)
        ports.append(socket->localPort());
    return ports;
}

KivoPrinterFinder::~KivoPrinterFinder()
{
    releaseSockets();
}

void KivoPrinterFinder::releaseSockets()
{
    // Stopping the timer here keeps a search that was cut short from emitting searchEnded() later.
    m_window->stop();
    for (QUdpSocket* socket : qAsConst(m_sockets)) {
        disconnect(socket, &QUdpSocket::readyRead, this, &KivoPrinterFinder::getPrinterSettings);
        delete socket;
    }
    m_sockets.clear();
}

void KivoPrinterFinder::getPrinterAddress()
{
    // The old sockets must be gone before the new ones bind, since they use the same configured
    // local port.
    releaseSockets();
    const quint16 port = KivoPrinterNetSettings::discoveryLocalPort();
    const QList<QHostAddress> addresses = KivoPrinterNetSettings::discoveryAddresses();
    for (const QHostAddress& address : addresses) {
        auto* socket = new QUdpSocket();
        socket->bind(address, port);
        m_sockets.append(socket);
        connect(socket, &QUdpSocket::readyRead, this, &KivoPrinterFinder::getPrinterSettings);
    }
    const QHostAddress destination = KivoPrinterNetSettings::discoveryDestination();
    const quint16 destinationPort = KivoPrinterNetSettings::discoveryPort();
    const QByteArray bytes(datagram);
    for (QUdpSocket* socket : qAsConst(m_sockets))
        socket->writeDatagram(bytes, destination, destinationPort);
    m_window->start(KivoPrinterNetSettings::discoveryWindowMs());
}

namespace {

// The family's model names are about a dozen characters; anything much longer is noise that
// would only grow messages and the status line.
constexpr int kMaxPrinterTypeLength = 32;

// The type goes into messages and labels: whitespace folds to single spaces, and control
// characters and the characters markup is made of are dropped.
QString cleanPrinterType(const QString& type)
{
    // For example, "<b>X", two tabs and "1</b>" come out as "bX 1/b".
    QString result;
    for (const QChar c : type) {
        if (result.size() == kMaxPrinterTypeLength)
            break;
        // Tested before isPrint(), because tabs and line breaks are control characters too and
        // would otherwise vanish instead of separating words.
        if (c.isSpace()) {
            if (!result.isEmpty() && !result.endsWith(QLatin1Char(' ')))
                result.append(QLatin1Char(' '));
        } else if (c.isPrint() && !QStringLiteral("<>&\"'").contains(c)) {
            result.append(c);
        }
    }
    // Leading spaces were never added, so this removes at most one trailing space.
    return result.trimmed();
}

} // namespace

void KivoPrinterFinder::getPrinterSettings()
{
    auto* socket = qobject_cast<QUdpSocket*>(sender());
    if (!socket || !m_sockets.contains(socket))
        return;
    const quint16 printerPort = KivoPrinterNetSettings::discoveryPort();
    QList<PrinterSettings> list;
    // Reads until nothing is pending, because QUdpSocket does not signal readyRead again while an
    // earlier datagram is left unread.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram answer = socket->receiveDatagram();
        // Printers answer from their discovery port; anything else did not come from one.
        if (answer.senderPort() != printerPort)
            continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(answer.data(), &error);
        if (error.error != QJsonParseError::NoError) {
            qCDebug(kivoPrinter).noquote() << QStringLiteral("error: ") + error.errorString();
            continue;
        }
        // JSON that is an array gives an empty object here and is skipped by the key check below.
        const QJsonObject object = document.object();
        if (!object.contains(QStringLiteral("printer_type")))
            continue;
        PrinterSettings entry;
        // The address is taken from the datagram itself, not from the JSON; a missing "sn" leaves
        // an empty string.
        entry.address = answer.senderAddress();
        entry.sn = object.value(QStringLiteral("sn")).toString();
        entry.printer_type = cleanPrinterType(object.value(QStringLiteral("printer_type")).toString());
        list.append(entry);
    }
    emit printerDetected(list);
}
