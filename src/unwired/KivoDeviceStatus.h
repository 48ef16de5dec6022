#pragma once
// A thread that asks a printer for its status at a fixed interval (2000 ms unless set) until it
// is told to stop. Each query is queued to the command object's own thread, where the encoder
// lives; the printer's answer reaches whoever listens to the reply decoder. The poller emits
// nothing and ignores the send result.
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class WinUSBCommand;

class KivoDeviceStatus : public QThread
{
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 2000;

    // The command object is not owned and must outlive the thread.
    KivoDeviceStatus(WinUSBCommand* command, QObject* parent = nullptr);
    ~KivoDeviceStatus() override;

    // False ends the polling at the latest after the current pause; true before start() has no
    // effect, and neither has false: run() sets the flag again when it starts.
    void setQueryStatus(bool query);
    void setIntervalMs(int intervalMs) { m_intervalMs = intervalMs; }
    int intervalMs() const { return m_intervalMs; }

signals:
    void test();

protected:
    // Queries once, then again after every pause while the flag is set.
    void run() override;

private:
    WinUSBCommand* command;
    std::atomic<bool> queryStatus{true};
    std::atomic<int> m_intervalMs{kDefaultIntervalMs};
    QMutex m_mutex;
    QWaitCondition m_wake;
};
