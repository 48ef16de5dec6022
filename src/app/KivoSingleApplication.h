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
// (XDG_RUNTIME_DIR, or a private folder under the temporary folder), and the socket only accepts
// connections of the same user, so no other account can reach the running instance.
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

    // The folder that holds lock and socket: private to the user (mode 0700).
    static QString runtimeFolder();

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
    QPointer<QWidget> m_activationWindow;
    bool m_activateOnMessage = false;
};
