#pragma once
// Scripted prompts for a scope, and the proof that nothing else asked: ScopedPrompts installs a
// RecordingPrompts process-wide for its lifetime; ModalWatch notes every modal window that comes
// up while it lives (and closes it, so a test never blocks on one), which for a road that asks
// only through the prompts must stay empty.
#include "KivoRecordingPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace KivoTest {

class ScopedPrompts
{
public:
    ScopedPrompts()
    {
        auto owned = std::make_unique<RecordingPrompts>();
        m_prompts = owned.get();
        KivoPrompts::setInstance(std::move(owned));
    }
    ~ScopedPrompts() { KivoPrompts::setInstance(nullptr); }
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

    RecordingPrompts* operator->() const { return m_prompts; }
    RecordingPrompts& operator*() const { return *m_prompts; }

private:
    RecordingPrompts* m_prompts;
};

class ModalWatch : public QObject
{
public:
    ModalWatch()
    {
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start();
    }

    // The class and window title of each modal window seen, in order.
    QStringList seen;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_closing)
            return;
        seen << QStringLiteral("%1 \"%2\"")
                    .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
        m_closing = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_poll;
    QPointer<QWidget> m_closing;
};

} // namespace KivoTest
