#pragma once
// Shared by the uploaded-model and publishing tests: a recording fake of the store windows'
// prompts, a logged-in session against the service stand-in on loopback, and small pictures.
#include "KivoRecordingPrompts.h"
#include "KivoServiceStandin.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreImpl.h"
#include "KivoStoreUser.h"
#include "KivoTestPictures.h"

#include <QBuffer>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QTest>

#include <memory>

namespace KivoUploadTest {

// The stand-in, the service address pointing at it and a logged-in account with a token; recording
// prompts installed process-wide. Everything is restored on destruction.
class StoreSession
{
public:
    StoreSession()
    {
        listening = standin.listen();
        m_previousUrl = qgetenv("KIVO_SERVICE_URL");
        qputenv("KIVO_SERVICE_URL", standin.baseUrl().toUtf8());
        KivoStore::User* user = KivoStore::User::getInstance();
        user->setCustomer_id(7);
        user->setEmail(QStringLiteral("maker@example.org"));
        user->setToken(QStringLiteral("session-token"));
        auto owned = std::make_unique<KivoTest::RecordingPrompts>();
        prompts = owned.get();
        KivoPrompts::setInstance(std::move(owned));
    }
    ~StoreSession()
    {
        idle();
        KivoPrompts::setInstance(nullptr);
        KivoStore::User* user = KivoStore::User::getInstance();
        user->setCustomer_id(-1);
        user->setToken(QString());
        user->clearUploadModel();
        qputenv("KIVO_SERVICE_URL", m_previousUrl);
    }
    static QByteArray credential() { return "Bearer session-token"; }

    // Waits until the store client has no request in flight.
    static bool idle()
    {
        KivoStore::Impl* client = KivoStore::HttpOper::getInstance()->impl();
        return QTest::qWaitFor([client] { return client->pendingCount() == 0 && client->liveReplyCount() == 0; }, 5000);
    }
    bool waitRequests(int n) const
    {
        return QTest::qWaitFor([this, n] { return standin.requests().size() >= n; }, 5000);
    }
    QByteArray lastBody() const { return standin.requests().isEmpty() ? QByteArray() : standin.requests().last().body; }
    // The body of the last request to path.
    QByteArray lastBodyOf(const QByteArray& path) const
    {
        for (int i = standin.requests().size() - 1; i >= 0; --i) {
            if (standin.requests()[i].path == path)
                return standin.requests()[i].body;
        }
        return QByteArray();
    }
    int countOf(const QByteArray& path) const
    {
        int n = 0;
        for (const KivoServiceStandin::Request& request : standin.requests())
            n += request.path == path ? 1 : 0;
        return n;
    }
    QByteArray lastPath() const { return standin.requests().isEmpty() ? QByteArray() : standin.requests().last().path; }

    KivoServiceStandin standin;
    bool listening = false;
    KivoTest::RecordingPrompts* prompts = nullptr;

private:
    QByteArray m_previousUrl;
};

inline QByteArray pngBytes(int width, int height, QColor colour = Qt::red)
{
    return KivoTest::pngBytes(QSize(width, height), colour);
}

} // namespace KivoUploadTest
