#pragma once
// Answers the next modal window a test opens, so no test blocks on exec(). The action runs from
// the event loop of that exec() as soon as the modal window is the active modal widget.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace KivoTest {

// Runs action(modal) once a modal widget is up. Polls on a zero timer from the running event
// loop (no sleeping); gives up after maxTries event-loop turns. The answerer deletes itself.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(std::function<void(QWidget*)> action, int maxTries = 200000)
        : m_action(std::move(action))
        , m_triesLeft(maxTries)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            m_timer.stop();
            m_action(modal);
            deleteLater();
        } else if (--m_triesLeft <= 0) {
            m_timer.stop();
            deleteLater();
        }
    }

    QTimer m_timer;
    std::function<void(QWidget*)> m_action;
    int m_triesLeft;
};

// Arms an answerer for the next modal window.
inline void answerNextModal(std::function<void(QWidget*)> action)
{
    new ModalAnswerer(std::move(action));
}

} // namespace KivoTest
