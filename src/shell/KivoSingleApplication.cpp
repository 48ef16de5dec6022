#include "KivoSingleApplication.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A message travels as a 4-byte big-endian length and UTF-8 text; the receiver answers with one
// byte once it has emitted the message.
constexpr char kAck = 'A';
// Messages are command lines: refuse anything absurdly large instead of buffering it.
constexpr quint32 kMaxMessageBytes = 1 << 20;

} // namespace

bool KivoSingleApplication::isPrivateFolder(const QString& path, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // lstat, not stat: a symbolic link could point anywhere, including a folder someone else
    // can swap under us.
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return refuse(QStringLiteral("it is a symbolic link"));
    if (!S_ISDIR(info.st_mode))
        return refuse(QStringLiteral("it is not a directory"));
    if (info.st_uid != ::geteuid())
        return refuse(QStringLiteral("it belongs to user id %1").arg(info.st_uid));
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        return refuse(QStringLiteral("it is open to other users (mode %1)")
                          .arg(static_cast<uint>(info.st_mode & 07777), 4, 8, QLatin1Char('0')));
    return true;
}

QString KivoSingleApplication::runtimeFolder(QString* error)
{
    QString why;
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        if (isPrivateFolder(runtime, &why))
            return runtime;
        qWarning("single instance: XDG_RUNTIME_DIR %s is not used: %s", qPrintable(runtime), qPrintable(why));
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/kivo-") + QString::number(::getuid());
    // Created private from the start; an existing one is taken only when it is provably ours and
    // closed to everybody else, never "repaired" with chmod (someone may already be inside).
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("the folder %1 cannot be created: %2")
                         .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    if (!isPrivateFolder(folder, &why)) {
        if (error)
            *error = QStringLiteral("the folder %1 is refused: %2").arg(folder, why);
        return QString();
    }
    return folder;
}

KivoSingleApplication::LockResult KivoSingleApplication::takeLock(QLockFile& lock, QString* why)
{
    // A lock left by a process that no longer exists is taken over (QLockFile checks the pid).
    if (lock.tryLock(0))
        return LockTaken;
    if (lock.error() == QLockFile::LockFailedError)
        return LockHeldByOther;
    if (why) {
        *why = lock.error() == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                          : QStringLiteral("it cannot be created or read");
    }
    return LockFailed;
}

KivoSingleApplication::KivoSingleApplication(int& argc, char** argv, bool guiEnabled)
    : QApplication(argc, argv, guiEnabled)
{
    const QByteArray source = QCoreApplication::applicationFilePath().toUtf8() + '\0'
        + QByteArray::number(static_cast<qulonglong>(::getuid()));
    m_id = QStringLiteral("kivo-")
        + QString::fromLatin1(QCryptographicHash::hash(source, QCryptographicHash::Sha1).toHex().left(16));

    const QString folder = runtimeFolder(&m_error);
    if (!folder.isEmpty()) {
        m_serverName = folder + QLatin1Char('/') + m_id + QStringLiteral(".sock");
        const QString lockPath = folder + QLatin1Char('/') + m_id + QStringLiteral(".lock");
        auto lock = std::make_unique<QLockFile>(lockPath);
        QString why;
        switch (takeLock(*lock, &why)) {
        case LockTaken:
            m_lock = lock.release();
            startServer();
            break;
        case LockHeldByOther:
            m_lock = lock.release();
            m_running = true;
            break;
        case LockFailed:
            m_error = QStringLiteral("the lock file %1 cannot be taken: %2").arg(lockPath, why);
            break;
        }
    }
    // Neither forwarding to an instance that might be someone else's nor ending without a
    // window: this process simply runs as one more instance.
    if (!m_error.isEmpty()) {
        m_serverName.clear();
        qWarning("Kivo: single instance refused: %s; running as a separate instance", qPrintable(m_error));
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
