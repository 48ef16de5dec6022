#include "KivoSingleApplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

#include <unistd.h>

namespace {

// A message travels as a 4-byte big-endian length and UTF-8 text; the receiver answers with one
// byte once it has emitted the message.
constexpr char kAck = 'A';
// Messages are command lines: refuse anything absurdly large instead of buffering it.
constexpr quint32 kMaxMessageBytes = 1 << 20;

} // namespace

QString KivoSingleApplication::runtimeFolder()
{
    QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath() + QStringLiteral("/kivo-") + QString::number(::getuid());
    QDir().mkpath(folder);
    // A folder that others can enter would let them reach the socket; keep it to the owner.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

KivoSingleApplication::KivoSingleApplication(int& argc, char** argv, bool guiEnabled)
    : QApplication(argc, argv, guiEnabled)
{
    const QByteArray source = QCoreApplication::applicationFilePath().toUtf8() + '\0'
        + QByteArray::number(static_cast<qulonglong>(::getuid()));
    m_id = QStringLiteral("kivo-")
        + QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Sha1).toHex().left(16));

    const QString folder = runtimeFolder();
    m_serverName = folder + QLatin1Char('/') + m_id + QStringLiteral(".sock");

    m_lock = new QLockFile(folder + QLatin1Char('/') + m_id + QStringLiteral(".lock"));
    // A lock left by a process that no longer exists is taken over (QLockFile checks the pid).
    if (m_lock->tryLock(0)) {
        startServer();
    } else {
        m_running = true;
    }
}

KivoSingleApplication::~KivoSingleApplication()
{
    if (m_server)
        m_server->close();
    delete m_lock;
}

bool KivoSingleApplication::isRunning() const
{
    return m_running;
}

void KivoSingleApplication::startServer()
{
    // The lock is ours, so a socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        qWarning("single instance: cannot listen on %s: %s", qPrintable(m_serverName),
                 qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &KivoSingleApplication::onNewConnection);
}

void KivoSingleApplication::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->property("kivoDone").toBool())
                return;
            const QByteArray buffered = socket->peek(socket->bytesAvailable());
            if (buffered.size() < 4)
                return;
            QDataStream header(buffered);
            quint32 length = 0;
            header >> length;
            if (length > kMaxMessageBytes) {
                socket->abort();
                return;
            }
            if (static_cast<quint32>(buffered.size()) < 4 + length)
                return;
            socket->read(4);
            const QString message = QString::fromUtf8(socket->read(length));
            socket->setProperty("kivoDone", true);
            socket->write(&kAck, 1);
            socket->flush();
            emit messageReceived(message);
            if (m_activateOnMessage)
                activateWindow();
        });
    }
}

bool KivoSingleApplication::sendMessage(const QString& message, int timeout)
{
    if (!m_running)
        return false;
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    // The running instance may hold the lock but not listen yet: retry until the time is up.
    for (;;) {
        socket.connectToServer(m_serverName);
        const int left = timeout - static_cast<int>(clock.elapsed());
        if (socket.waitForConnected(qMax(0, qMin(left, 500))))
            break;
        if (clock.elapsed() >= timeout)
            return false;
        QThread::msleep(50);
    }
    const QByteArray text = message.toUtf8();
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << static_cast<quint32>(text.size());
    frame.append(text);
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        const int left = timeout - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket.waitForBytesWritten(left))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        const int left = timeout - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket.waitForReadyRead(left))
            return false;
    }
    const bool accepted = socket.read(1) == QByteArray(1, kAck);
    socket.disconnectFromServer();
    return accepted;
}

void KivoSingleApplication::setActivationWindow(QWidget* window, bool activateOnMessage)
{
    m_activationWindow = window;
    m_activateOnMessage = activateOnMessage;
}

QWidget* KivoSingleApplication::activationWindow() const
{
    return m_activationWindow;
}

void KivoSingleApplication::activateWindow()
{
    if (!m_activationWindow)
        return;
    m_activationWindow->setWindowState(m_activationWindow->windowState() & ~Qt::WindowMinimized);
    m_activationWindow->raise();
    m_activationWindow->activateWindow();
}
