// The store page frame and the dispatch table against the service stand-in: replies of each
// kind reach their page, boxes appear only while the page shows, and the automatic login reads
// its password from the credential store.
#include "KivoMemoryCredentialStore.h"
#include "KivoModalAnswerer.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreModelController.h"
#include "ModelDetailWidget.h"
#include "ModelView.h"
#include "PageWidget.h"
#include "ShowModelDetailUI.h"
#include "StoreTestSupport.h"
#include "StoreWidget.h"
#include "TitleUI.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using KivoStore::HttpOper;
using KivoStore::ModelController;
using KivoStore::User;

namespace {

const QByteArray kList =
    R"({"code":1,"msg":"ok","data":{"total":2,"list":[{"entity_id":1,"name":"A","sku":"a","price":1},{"entity_id":2,"name":"B","sku":"b","price":2}]}})";
const QByteArray kFailed = R"({"code":0,"msg":"Something failed.","data":[]})";

class StoreWidgetTest : public KivoTest::StoreServiceFixture
{
protected:
    void SetUp() override
    {
        StoreServiceFixture::SetUp();
        QSettings().remove("KivoStroe");
        KivoCredentialStore::setInstance(&credentials);
        // A listing the page can show: a failed one would open an "Error" box nobody answers.
        service.setReply("POST", "/product/category", KivoTest::replyOf("application/json", kList));
        service.setReply("POST", "/product/search", KivoTest::replyOf("application/json", kList));
        // Requests earlier tests left without a service can fail while the page is shown and
        // open an "Error" box; close any such box so the set-up never waits on it.
        QTimer staleErrors;
        staleErrors.setInterval(0);
        QObject::connect(&staleErrors, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->reject();
        });
        staleErrors.start();
        host.resize(1200, 830);
        store = new StoreWidget(&host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(store);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1)) << "the first showing lists page 1";
        // Hidden, the page opens no "Error" box for late failures nobody would answer.
        store->hide();
    }
    void TearDown() override
    {
        delete store;
        KivoCredentialStore::setInstance(nullptr);
        QSettings().remove("KivoStroe");
        StoreServiceFixture::TearDown();
    }

    KivoMemoryCredentialStore credentials;
    QWidget host;
    StoreWidget* store = nullptr;
};

} // namespace

TEST_F(StoreWidgetTest, FirstShowingAsksACategoryListingAndItsReplyFillsTheGrid)
{
    const auto first = KivoTest::requestsTo(service, "/product/category");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(KivoTest::field(first[0], "start"), "0");
    EXPECT_EQ(KivoTest::field(first[0], "category_id"), "");
    EXPECT_FALSE(store->modelDetail()->isVisible()) << "the detail page starts hidden";

    ModelController::getInstance()->httpRequireResult(HttpOper::eRequireDiffTypeModel, kList);
    EXPECT_EQ(store->modelView()->getModelType(), eShowDiffTypeModel);
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());
}

TEST(StoreAutoLoginTest, ReadsThePasswordFromTheCredentialStore)
{
    KivoServiceStandin service;
    ASSERT_TRUE(service.listen());
    service.setReply("POST", "/customer/login", KivoTest::replyOf("application/json", kFailed));
    qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());
    KivoMemoryCredentialStore credentials;
    KivoCredentialStore::setInstance(&credentials);
    User::setAutoLoginTimeoutMs(2000);

    QSettings().remove("KivoStroe");
    StoreWidget::autoLoginFromSettings();
    EXPECT_TRUE(service.requests().isEmpty()) << "no KivoStroe group: nothing is sent";

    const struct
    {
        const char* name;
        const char* stored;
        const char* legacy;
        const char* sent;
    } cases[] = {{"stored", "secret 1", nullptr, "secret 1"},
                 {"none stored", nullptr, nullptr, ""},
                 {"legacy", nullptr, "old secret", "old secret"}};
    for (const auto& c : cases) {
        service.clearRequests();
        credentials.removePassword("ann@example.org");
        QSettings settings;
        settings.remove("KivoStroe");
        settings.setValue("KivoStroe/user_name", "ann@example.org");
        settings.setValue("KivoStroe/auto_login_flag", true);
        if (c.stored)
            credentials.setPassword("ann@example.org", c.stored);
        if (c.legacy)
            settings.setValue("KivoStroe/pass_word", c.legacy);
        settings.sync();
        StoreWidget::autoLoginFromSettings();
        const auto sent = KivoTest::requestsTo(service, "/customer/login");
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(QByteArray::fromBase64(KivoTest::field(sent[0], "password").toLatin1()), QByteArray(c.sent))
            << c.name;
        EXPECT_FALSE(QSettings().contains("KivoStroe/pass_word")) << c.name << ": no password left in settings";
        if (c.legacy) {
            EXPECT_EQ(credentials.password("ann@example.org"), c.legacy) << "moved to the credential store";
        }
    }
    QSettings().remove("KivoStroe");
    User::setAutoLoginTimeoutMs(0);
    KivoCredentialStore::setInstance(nullptr);
    User::getInstance()->Logout();
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
}
