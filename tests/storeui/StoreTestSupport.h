#pragma once
// Helpers of the store page tests: the service stand-in on loopback as the store service, form
// bodies read back as fields, and waiting on recorded requests without sleeping.
#include "KivoLoginPrompt.h"
#include "KivoMessageBox.h"
#include "KivoPrompts.h"
#include "KivoServiceStandin.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreImpl.h"
#include "KivoStoreUser.h"
#include "KivoTestPictures.h"
#include "WaitWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace KivoTest {

// The fields of a form body, decoded.
inline QUrlQuery formOf(const KivoServiceStandin::Request& request)
{
    QUrlQuery query;
    query.setQuery(QString::fromUtf8(request.body));
    return query;
}

inline QString field(const KivoServiceStandin::Request& request, const char* name)
{
    return formOf(request).queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

// The recorded requests to one path, in arrival order.
inline QVector<KivoServiceStandin::Request> requestsTo(const KivoServiceStandin& service, const char* path)
{
    QVector<KivoServiceStandin::Request> found;
    for (const auto& request : service.requests())
        if (request.path == path)
            found.append(request);
    return found;
}

// Runs the event loop until the service has received count requests in all; false when they did
// not come within the time.
inline bool waitForRequests(KivoServiceStandin& service, int count, int timeoutMs = 5000)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&service, &KivoServiceStandin::requestReceived, &loop, [&] {
        if (service.requests().size() >= count)
            loop.quit();
    });
    if (service.requests().size() < count) {
        timer.start(timeoutMs);
        loop.exec();
    }
    return service.requests().size() >= count;
}

// Runs the event loop until the condition holds (checked on every 5 ms tick of the loop, never
// sleeping); false when it did not within the time.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    limit.start(timeoutMs);
    loop.exec();
    return condition();
}

// Lets the service client's requests in flight end (replies handled, or their failures) so none
// reaches the next test; gives up after the time.
inline void drainReplies(int timeoutMs = 3000)
{
    waitUntil([] { return KivoStore::HttpOper::getInstance()->impl()->pendingCount() == 0; }, timeoutMs);
}

// For its lifetime the pages' login (KivoPrompts::login) runs this dialog the way the shell's
// prompts run the main window's, for pages tested without a main window.
class ScopedLoginDialog
{
public:
    explicit ScopedLoginDialog(KivoLoginWin* dialog) { KivoPrompts::setInstance(std::make_unique<Prompts>(dialog)); }
    ~ScopedLoginDialog() { KivoPrompts::setInstance(nullptr); }
    ScopedLoginDialog(const ScopedLoginDialog&) = delete;
    ScopedLoginDialog& operator=(const ScopedLoginDialog&) = delete;

private:
    class Prompts : public KivoPrompts
    {
    public:
        explicit Prompts(KivoLoginWin* dialog)
            : m_dialog(dialog)
        {
        }
        bool login(const std::function<void(QDialog*)>& beforeRun) override
        {
            return KivoLoginPrompt::runDialog(m_dialog, beforeRun);
        }

    private:
        KivoLoginWin* m_dialog;
    };
};

// Answers every message box that opens while it lives and keeps its title and text, so a store
// page that shows (and the late failure of an earlier test's request) never leaves a test
// waiting on a box. Other modal windows (the payment page) are left alone.
class MessageBoxRecorder : public QObject
{
public:
    struct Box
    {
        QString title;
        QString text;
    };

    MessageBoxRecorder()
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { answer(); });
        m_poll.start();
    }

    const QVector<Box>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }
    // The number of boxes with this title (and this text, when given).
    int count(const QString& title, const QString& text = QString()) const
    {
        int n = 0;
        for (const Box& box : m_boxes)
            if (box.title == title && (text.isNull() || box.text == text))
                ++n;
        return n;
    }
    // Waits for a box with this title (and this text, when given).
    bool waitFor(const QString& title, const QString& text = QString(), int timeoutMs = 10000)
    {
        return waitUntil([&] { return count(title, text) > 0; }, timeoutMs);
    }
    std::string describe() const
    {
        QString all;
        for (const Box& box : m_boxes)
            all += box.title + QLatin1String(": ") + box.text + QLatin1Char('\n');
        return all.toStdString();
    }

private:
    void answer()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<KivoMessageBox*>(window);
            if (!box || !box->isVisible() || m_answered.contains(box))
                continue;
            m_answered.append(box);
            const auto* title = box->findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelTitle"));
            const auto* text = box->findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"));
            m_boxes.append({title ? title->text() : QString(), text ? text->text() : QString()});
            box->reject();
        }
    }

    QTimer m_poll;
    QVector<Box> m_boxes;
    QVector<QPointer<KivoMessageBox>> m_answered;
};

inline KivoServiceStandin::Reply replyOf(const QByteArray& contentType, const QByteArray& body)
{
    KivoServiceStandin::Reply reply;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

inline QByteArray pngOf(const QColor& colour, const QSize& size = QSize(60, 40))
{
    return pngBytes(size, colour);
}

// The stand-in as the store service, a clean logged-out session and no overlay left up.
class StoreServiceFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.listen());
        qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());
        KivoStore::User::getInstance()->Logout();
    }
    void TearDown() override
    {
        drainReplies();
        // A pop-up left up would take the input of the next test.
        WaitWidget::getInstance()->hide();
        KivoStore::User::getInstance()->Logout();
        qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
    }

    static void logIn(int customerId = 42, const QString& token = QStringLiteral("tok-42"))
    {
        KivoStore::User::getInstance()->setCustomer_id(customerId);
        KivoStore::User::getInstance()->setToken(token);
    }

    KivoServiceStandin service;
};

} // namespace KivoTest
