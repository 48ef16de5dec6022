#pragma once
// Answers the next modal window a test opens, so no test blocks on exec(). The action runs from
// the event loop of that exec() as soon as the modal window is the active modal widget.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace KivoTest {

// Runs action(modal) once a modal widget is up. Polls on a zero timer from the running event
// loop (no sleeping). If no modal window comes within timeoutMs the answerer just goes away. If
// the window it answered is still open timeoutMs after it came up (the action could not answer
// it: a missing button, an unexpected dialog, a nested dialog nobody answers), the answerer
// closes it, and every modal window stacked on it, and fails the test, so a test never waits
// for CTest's time-out. The answerer deletes itself.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> action, int timeoutMs = 5000)
        : m_action(std::move(action))
        , m_timeoutMs(timeoutMs)
    {
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
        // A timer of its own: the poll timer does not fire again while the action runs, and an
        // action that never returns is exactly what the watchdog is for.
        m_watchdog.setSingleShot(true);
        QObject::connect(&m_watchdog, &QTimer::timeout, this, [this] { expire(); });
        m_watchdog.start(timeoutMs);
    }

private:
    void poll()
    {
        if (m_answered) {
            if (!m_answered->isVisible())
                finish();
            return;
        }
        if (m_seen) {
            finish(); // the answered window is gone
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        m_seen = true;
        m_answered = modal;
        m_watchdog.start(m_timeoutMs);
        m_poll.stop();
        m_inAction = true;
        m_action(modal);
        m_inAction = false;
        if (m_done || !m_answered || !m_answered->isVisible()) {
            finish();
            return;
        }
        // Still open: maybe the action answers it later through the event loop; keep watching.
        m_poll.setInterval(10);
        m_poll.start();
    }

    void expire()
    {
        if (!m_seen) {
            finish(); // nothing came up: nothing to answer
            return;
        }
        if (!m_answered || !m_answered->isVisible()) {
            finish();
            return;
        }
        ADD_FAILURE() << "a modal " << m_answered->metaObject()->className() << " (\""
                      << m_answered->windowTitle().toStdString() << "\") was still open "
                      << m_timeoutMs << " ms after it came up; the test closed it";
        closeStack();
    }

    // Closes the top modal window until the answered one is closed too; one per event-loop turn,
    // so each nested exec() can return before the next window under it closes.
    void closeStack()
    {
        if (!m_answered || !m_answered->isVisible()) {
            finish();
            return;
        }
        QWidget* top = QApplication::activeModalWidget();
        if (!top)
            top = m_answered;
        if (auto* dialog = qobject_cast<QDialog*>(top))
            dialog->reject();
        else
            top->close();
        QTimer::singleShot(0, this, [this] { closeStack(); });
    }

    void finish()
    {
        m_done = true;
        m_poll.stop();
        m_watchdog.stop();
        // Never delete while the action is still on the stack (a nested loop may run this).
        if (!m_inAction)
            deleteLater();
    }

    QTimer m_poll;
    QTimer m_watchdog;
    std::function<void(QWidget*)> m_action;
    int m_timeoutMs;
    QPointer<QWidget> m_answered;
    bool m_seen = false;
    bool m_inAction = false;
    bool m_done = false;
};

// Arms an answerer for the next modal window. The pointer lets a test that may see no window
// disarm it, so it cannot answer a later test's window.
inline QPointer<ModalAnswerer> answerNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000)
{
    return new ModalAnswerer(std::move(action), timeoutMs);
}

} // namespace KivoTest
