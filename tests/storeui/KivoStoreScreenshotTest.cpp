// Renders the account and store widgets into PNG files for a person to look at, under the style
// sheets the application sets, in English and in the two translated locales. The files go to
// $KIVO_SCREENSHOT_DIR, or to "screenshots" in the working directory.
#include "KivoLoginWin.h"
#include "KivoMemoryCredentialStore.h"
#include "KivoServiceStandin.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreComment.h"
#include "KivoStoreDetailModel.h"
#include "KivoStoreKivoModel.h"
#include "ModelDetailWidget.h"
#include "ModelView.h"
#include "PaymentModeSelectWidget.h"
#include "ShowModelDetailUI.h"
#include "TitleUI.h"
#include "WaitWidget.h"
#include "WebView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

QString resourceText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString screenshotDir()
{
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR") ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
                                                                         : QDir::current().filePath("screenshots");
    QDir().mkpath(dir);
    return dir;
}

bool shoot(QWidget* widget, const QString& name)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    const bool saved = widget->grab().save(screenshotDir() + "/" + name + ".png");
    widget->hide();
    return saved;
}

class StoreScreenshotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().remove(QStringLiteral("USERINFO"));
        KivoCredentialStore::setInstance(&credentials);
        qApp->setStyleSheet(resourceText(QStringLiteral(":/theme.qss")));
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        KivoCredentialStore::setInstance(nullptr);
    }

    KivoMemoryCredentialStore credentials;
};

} // namespace

// The login dialog leans on the application style sheet for its title font and for the pictures
// inside its two fields; without those rules the fields are plain white boxes.
TEST_F(StoreScreenshotTest, LoginDialogTakesItsLookFromTheApplicationStyleSheet)
{
    KivoLoginWin dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    auto* title = dialog.findChild<QLabel*>(QStringLiteral("title_label"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->font().bold()) << "the title is bold";
    EXPECT_EQ(title->font().pixelSize(), 18) << "the title is 18 px";

    const struct
    {
        QLineEdit* edit;
        const char* picture;
    } fields[] = {{dialog.nameEdit(), ":/image/logwin_nameedit.png"},
                  {dialog.passwordEdit(), ":/image/logwin_password.png"}};
    for (const auto& field : fields) {
        const QImage expected = QImage(QString::fromLatin1(field.picture)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << field.picture;
        const QImage shown = field.edit->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The icon sits at the field's left end, where no text is drawn (the text starts 25 px in);
        // only its drawn (non-white) pixels tell the picture from a plain white field.
        int same = 0, drawn = 0;
        const auto close = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
                && std::abs(qBlue(a) - qBlue(b)) < 40;
        };
        for (int y = 0; y < std::min(expected.height(), shown.height()); ++y) {
            for (int x = 2; x < std::min(22, std::min(expected.width(), shown.width())); ++x) {
                const QRgb want = expected.pixel(x, y);
                if (qAlpha(want) < 255 || close(want, qRgb(255, 255, 255)))
                    continue;
                ++drawn;
                same += close(shown.pixel(x, y), want);
            }
        }
        const int opaque = drawn;
        ASSERT_GT(opaque, 0) << field.picture;
        EXPECT_GT(same, opaque * 9 / 10) << field.picture << " is drawn as the field's background";
    }
    dialog.hide();
}

TEST_F(StoreScreenshotTest, LoginDialogInThreeLanguages)
{
    for (const QString& locale : {QString(), QStringLiteral("zh_CN"), QStringLiteral("es_ES")}) {
        QTranslator translator;
        if (!locale.isEmpty()) {
            ASSERT_TRUE(translator.load(":/" + locale)) << locale.toStdString();
            QCoreApplication::installTranslator(&translator);
        }
        {
            KivoLoginWin dialog;
            EXPECT_TRUE(shoot(&dialog, locale.isEmpty() ? QStringLiteral("login") : "login_" + locale))
                << locale.toStdString();
        }
        if (!locale.isEmpty())
            QCoreApplication::removeTranslator(&translator);
    }
    EXPECT_TRUE(QFile::exists(screenshotDir() + "/login.png"));
}

// The store style sheet parses, names only shipped pictures, and the title bar over a filled grid
// is rendered for a person to look at (store_grid.png).
TEST_F(StoreScreenshotTest, StoreStyleSheetAndTheFilledGrid)
{
    const QString sheet = resourceText(QStringLiteral(":/qss/qss/store.qss"));
    ASSERT_FALSE(sheet.isEmpty());
    const QRegularExpression url(QStringLiteral("url\\((:/[^)]+)\\)"));
    int pictures = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext(); ++pictures) {
        const QString path = it.next().captured(1);
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
    EXPECT_GT(pictures, 10);

    // No service answers here: the pictures stay placeholders.
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
    QWidget page;
    page.setStyleSheet(sheet);
    page.resize(1200, 830);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new TitleUI(&page);
    auto* grid = new ModelView(&page);
    column->addWidget(title);
    column->addWidget(grid);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    grid->sizeChanged(QSize(1200, 830));
    QList<KivoStore::KivoModel*> records;
    const float prices[] = {0.0f, 2.5f, 19.99f, 1000000.0f, 7.0f};
    for (int i = 0; i < 5; ++i)
        records.append(new KivoStore::KivoModel(i + 1, QString("Model %1").arg(i + 1), QString("sku-%1").arg(i + 1),
                                                QString(), prices[i], 0, 0, 0, 0, QString(), 1));
    grid->totalModel() = 5;
    grid->displayDiffModel(records);
    title->updateUI(KivoStore::HttpOper::eRequireDiffTypeModel);
    WaitWidget::getInstance()->hide();
    EXPECT_EQ(grid->tileAt(0, 0)->priceLabel()->text(), "Free");
    EXPECT_TRUE(page.grab().save(screenshotDir() + "/store_grid.png"));
    qDeleteAll(records);
}

// The detail page with reviews under the store style sheet (store_detail.png).
TEST_F(StoreScreenshotTest, DetailPageWithReviews)
{
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
    QWidget page;
    page.resize(1200, 900);
    auto* layout = new QVBoxLayout(&page);
    auto* detail = new ModelDetailWidget(&page);
    layout->addWidget(detail);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* model = new KivoStore::DetailModel(1, "Vase", "sku-1", QString(), 2.5f, 7, "A tall vase in one piece.");
    model->setScore(4);
    model->setWishNum(7);
    model->setLicenstContents(5);
    KivoStore::ModelSummary summary;
    summary.setUser_information("Ann");
    summary.setPublish_time("2026-12-16");
    summary.setGlue_quantity("12.5");
    summary.setModel_print_time("3725");
    summary.setPrinter_type("MORVO 1");
    summary.setGlue_information("Standard");
    model->setSummary(summary);
    detail->displayModel(model, true);
    std::vector<std::unique_ptr<KivoStore::Comment>> comments;
    QList<KivoStore::Comment*> list;
    for (int i = 0; i < 3; ++i) {
        comments.push_back(std::make_unique<KivoStore::Comment>());
        comments.back()->setNickname(QString("User %1").arg(i + 1));
        comments.back()->setCreatedAt("2026-12-16 10:00:00");
        comments.back()->setDetail("Printed fine on the first try.");
        list.append(comments.back().get());
    }
    detail->setCommitTotal(3);
    detail->displayComment(list);
    EXPECT_EQ(detail->commentWidgets().size(), 3);
    EXPECT_TRUE(page.grab().save(screenshotDir() + "/store_detail.png"));
}

// The cart page, the payment-mode dialog and the payment page with a page from the stand-in
// (store_cart.png, payment_mode.png, payment_page.png).
TEST_F(StoreScreenshotTest, CartModeDialogAndPaymentPage)
{
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
    {
        QWidget page;
        page.setStyleSheet(resourceText(QStringLiteral(":/qss/qss/store.qss")));
        page.resize(1200, 830);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        auto* title = new TitleUI(&page);
        auto* grid = new ModelView(&page);
        column->addWidget(title);
        column->addWidget(grid);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        grid->sizeChanged(QSize(1200, 830));
        std::vector<std::unique_ptr<KivoStore::CarModel>> lines;
        QList<KivoStore::CarModel*> list;
        for (int i = 0; i < 3; ++i) {
            lines.push_back(std::make_unique<KivoStore::CarModel>(i + 1, QString("Line %1").arg(i + 1),
                                                                  QString("sku-%1").arg(i + 1), QString(),
                                                                  2.5f * (i + 1), 100 + i, i + 1, 1, false));
            list.append(lines.back().get());
        }
        grid->setModelType(eShowShopCarModel);
        grid->totalModel() = 3;
        grid->displayShopCarModel(list);
        title->updateUI(KivoStore::HttpOper::eRequireShopCarList);
        WaitWidget::getInstance()->hide();
        EXPECT_TRUE(page.grab().save(screenshotDir() + "/store_cart.png"));
        ModelView::clearWillBuy();
    }

    PaymentModeSelectWidget modes;
    modes.setUserBalanceAndConsume(3.0, 12.5);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modes));
    EXPECT_TRUE(modes.grab().save(screenshotDir() + "/payment_mode.png"));
    modes.hide();

    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    KivoServiceStandin payment;
    ASSERT_TRUE(payment.listen());
    KivoServiceStandin::Reply approval;
    approval.contentType = "text/html; charset=utf-8";
    approval.body = "<html><body style='font-family:sans-serif'><h2>Approve your payment</h2>"
                    "<p>Order total: $ 12.50</p><button>Continue</button></body></html>";
    payment.setReply("GET", "/approve", approval);
    // The page shows only the approval pages.
    qputenv("KIVO_PAYMENT_APPROVAL_URLS", payment.baseUrl().toUtf8());
    WebView view;
    QSignalSpy loaded(view.webEngineView(), &QWebEngineView::loadFinished);
    view.setUrl(payment.baseUrl() + "/approve");
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.at(0).at(0).toBool());
    // The engine composites the page outside the widget tree: the window is taken from the
    // screen once the page has been drawn. Other test processes open windows on the same screen,
    // and what lies under one of theirs is not the page's, so the view is raised before each look;
    // a loaded machine's renderer may take long over its first frame.
    QPixmap shot;
    const bool drawn = QTest::qWaitFor(
        [&] {
            view.raise();
            shot = QGuiApplication::primaryScreen()->grabWindow(view.winId());
            const QImage image = shot.toImage();
            // The heading's dark text somewhere in the page's top left.
            for (int y = 60; y < std::min(120, image.height()); ++y)
                for (int x = 5; x < std::min(200, image.width()); ++x)
                    if (qGray(image.pixel(x, y)) < 80)
                        return true;
            return false;
        },
        30000);
    EXPECT_TRUE(drawn) << "the approval page was drawn";
    EXPECT_TRUE((shot.isNull() ? view.grab() : shot).save(screenshotDir() + "/payment_page.png"));
    qunsetenv("KIVO_PAYMENT_APPROVAL_URLS");
}
