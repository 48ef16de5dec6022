/*
 * Runs a polling loop that posts each status query to the command object's event loop and then
 * sleeps on a wait condition, so clearing the flag can end the pause early.
 */
#include "KivoDeviceStatus.h"

#include "KivoLogCategories.h"
#include "WinUSBCommand.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>

KivoDeviceStatus::KivoDeviceStatus(WinUSBCommand* command, QObject* parent)
    : QThread(parent)
    , command(command)
{
}

KivoDeviceStatus::~KivoDeviceStatus()
{
    // run() uses the mutex and the wait condition, so the thread has to finish before these
    // members are destroyed.
    setQueryStatus(false);
    wait();
}

void KivoDeviceStatus::setQueryStatus(bool query)
{
    // run() checks the flag under the same mutex, so a stop cannot slip in between that check and
    // the wait.
    QMutexLocker lock(&m_mutex);
    queryStatus = query;
    if (!query)
        m_wake.wakeAll();
}

void KivoDeviceStatus::run()
{
    queryStatus = true;
    do {
        if (command) {
            // The encoder is not thread-safe: the query runs on the command object's thread.
            QPointer<WinUSBCommand> target(command);
            QMetaObject::invokeMethod(
                command,
                [target] {
                    if (target)
                        target->queryDeviceStatus();
                },
                Qt::QueuedConnection);
        }
        QMutexLocker lock(&m_mutex);
        if (queryStatus)
            m_wake.wait(&m_mutex, static_cast<unsigned long>(m_intervalMs.load()));
    } while (queryStatus);
    qCDebug(kivoUnwired) << "query thread is exit!";
}
