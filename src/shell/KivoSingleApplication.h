#pragma once
#include <QApplication>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLockFile;
class QWidget;

// The application object of a program that runs once per user and executable. The first process
// holds a lock file and listens on a local socket; a later process finds the lock taken and can
// hand that first process a text message. Lock and socket live in the user's runtime folder
// (XDG_RUNTIME_DIR, or "kivo-<uid>" under the temporary folder), and the socket only accepts
// connections of the same user, so no other account can reach the running instance.
//
// A folder that another account could reach (not a real directory, not the user's, or open to
// group or others) is refused, and so is a lock that cannot be taken for any reason other than
// another process holding it. Either way the process warns on stderr and runs on its own: it is
// not "running" (so a start never ends silently), and it neither listens nor forwards.
class KivoSingleApplication : public QApplication
{
    Q_OBJECT
public:
    // The instance key is derived from the executable's path, so two builds in different folders
    // do not see each other.
    KivoSingleApplication(int& argc, char** argv, bool guiEnabled = true);
    ~KivoSingleApplication() override;

    // True when another process of the same key runs; this process then never receives messages.
    bool isRunning() const;
    // Hands the message to the running instance and waits until it has taken it. False when no
    // instance runs (or this is the running one) or it did not take the message within timeout ms.
    bool sendMessage(const QString& message, int timeout = 5000);

    // The window that activateWindow() raises; with activateOnMessage every received message
    // raises it too.
    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const;

    // The key and the socket path, for diagnostics and tests.
    QString id() const { return m_id; }
    QString serverName() const { return m_serverName; }

    // False when the process runs on its own because the folder or the lock was refused;
    // errorString() then says why.
    bool isSingleInstance() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    // The folder that holds lock and socket, created with mode 0700 when missing. Empty, with
    // the reason in *error, when no folder passes isPrivateFolder().
    static QString runtimeFolder(QString* error = nullptr);
    // A real directory (not a symbolic link) owned by this user, with no group or other
    // permissions; otherwise false with the reason in *why.
    static bool isPrivateFolder(const QString& path, QString* why = nullptr);

    enum LockResult { LockTaken, LockHeldByOther, LockFailed };
    // Takes the lock at once. Only a lock held by a live process is LockHeldByOther; a lock file
    // that cannot be created or read (permissions, missing folder, ...) is LockFailed, with the
    // reason in *why.
    static LockResult takeLock(QLockFile& lock, QString* why = nullptr);

public slots:
    // Restores, raises and activates the activation window; nothing when none is set.
    void activateWindow();

signals:
    void messageReceived(const QString& message);

private:
    void startServer();
    void onNewConnection();

    QString m_id;
    QString m_serverName;
    QLockFile* m_lock = nullptr;
    QLocalServer* m_server = nullptr;
    bool m_running = false;
    QString m_error;
    QPointer<QWidget> m_activationWindow;
    bool m_activateOnMessage = false;
};
