/*
 * Checks how service addresses are built from a host and a path, and which configured hosts are
 * accepted. The ServiceAddresses tests share process-wide state: they write to QSettings or the
 * environment, then read back through KivoServiceConfig or the address constants. The precedence
 * they pin is environment first, then the stored setting, then the built-in default.
 * NormalisedBase runs the host filter alone over a table of inputs, and the last test pins plain
 * string constants.
 */
#include "KivoServiceConfig.h"
#include "KivoSharedConstants.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Clears the configured hosts and environment overrides around each test.
class ServiceAddresses : public testing::Test
{
protected:
    // Clearing first matters as much as clearing afterwards: settings outlive the process and
    // variables may be exported by the shell, and either would defeat the tests that expect
    // defaults.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    static void clear()
    {
        // Removing a group name drops each key below it, so the payment credentials and approval
        // hosts stored by later tests go as well.
        QSettings().remove(KivoServiceConfig::settingsGroup());
        for (auto host : {KivoServiceAddress::WebSite, KivoServiceAddress::Service,
                          KivoServiceAddress::DeviceRegistration, KivoServiceAddress::Payment})
            unsetenv(KivoServiceConfig::environmentVariable(host).toLatin1().constData());
        // The approval pages have a variable of their own, which the loop over the hosts does not
        // cover.
        unsetenv("KIVO_PAYMENT_APPROVAL_URLS");
    }
    // Writes through a temporary QSettings. Other QSettings objects of this process see the value
    // at once, so no sync is needed before the code under test reads it.
    static void store(const QString& key, const QString& value)
    {
        QSettings().setValue(KivoServiceConfig::settingsGroup() + QLatin1Char('/') + key, value);
    }
};

TEST_F(ServiceAddresses, DefaultsUseHttpsForEveryService)
{
    using namespace KivoSharedConstants;
    for (const KivoServiceAddress& address : {HELP_SUPPORT_SOFTWARE, URL_APP_UPGRADE, URL_PRINTER_REGISTER, URL_CART_ADD}) {
        EXPECT_TRUE(address.toString().startsWith(QLatin1String("https://"))) << qPrintable(address.toString());
        // The path must be appended unchanged to the base, trailing slash included.
        EXPECT_TRUE(address.toString().endsWith(address.path()));
    }
    EXPECT_EQ(KivoServiceConfig::baseAddress(KivoServiceAddress::Payment),
              KivoServiceConfig::defaultBaseAddress(KivoServiceAddress::Payment));
}

TEST_F(ServiceAddresses, PathsAreExact)
{
    using namespace KivoSharedConstants;
    // path() may hold more than a URL's path component: here a fragment follows the last slash and
    // has to be kept.
    EXPECT_EQ(HELP_MANUAL_SUPPORT_EDIT.path(), QStringLiteral("/us_en/support/generate_support/#manual_edit"));
    EXPECT_EQ(HELP_SUPPORT_SOFTWARE.path(), QStringLiteral("/support/Supportsoftware/"));
    EXPECT_EQ(URL_BALANCE_LIST_TRANSACTION.path(), QStringLiteral("/balance/listTransaction"));
    EXPECT_EQ(URL_PRODUCT_TOTAL.path(), QStringLiteral("/product/total"));
    EXPECT_EQ(URL_OPERATE_SET_COVER.path(), QStringLiteral("/operate/setCover"));
    EXPECT_EQ(URL_MORVO.path(), QStringLiteral("/morvo/"));
    EXPECT_EQ(URL_PRINTER_REGISTER.path(), QStringLiteral("/mqtt/printerRegister.php"));
    // host() returns the enum value that selects a configured base, not a host name, so these
    // checks pin which service each path is sent to.
    EXPECT_EQ(URL_PRINTER_REGISTER.host(), KivoServiceAddress::DeviceRegistration);
    EXPECT_EQ(HELP_OFFSET.host(), KivoServiceAddress::WebSite);
    EXPECT_EQ(URL_APP_UPGRADE.host(), KivoServiceAddress::Service);

    EXPECT_EQ(URL_CUSTOMER_LOGIN, URL_CUSTOMER_AUTO_LOGIN) << "the two login constants are equal";
    EXPECT_EQ(URL_PRINTER_REGISTER, URL_PRINTER_REGISTER_FACTORY) << "the two registration constants are equal";
    // Guards the equalities above against a comparison that ignores the path.
    EXPECT_NE(URL_CART_ADD, URL_CART_DELETE);
}

TEST_F(ServiceAddresses, ConfiguredHostIsReadAtUse)
{
    // The address constant holds no resolved base: this value is stored after the fixture cleared
    // the settings, and the next conversion to text must already use it, port included.
    store(QStringLiteral("Service"), QStringLiteral("https://store.test:8443"));
    EXPECT_EQ(QString(KivoSharedConstants::URL_APP_UPGRADE), QStringLiteral("https://store.test:8443/customer/app_upgrade"));
    EXPECT_EQ(KivoSharedConstants::URL_APP_UPGRADE.toUrl().port(), 8443);

    // The stored host stays in place, so this checks precedence and not just a fallback. Plain
    // http is accepted here because the host is loopback.
    setenv("KIVO_SERVICE_URL", "http://127.0.0.1:40123", 1);
    EXPECT_EQ(KivoSharedConstants::URL_CART_INDEX.toString(), QStringLiteral("http://127.0.0.1:40123/cart/index"))
        << "the environment overrides the stored host";
}

struct BaseCase
{
    const char* configured;
    const char* expected; // empty: the value is refused
};

class NormalisedBase : public testing::TestWithParam<BaseCase>
{
};

// An empty expectation matches a null QString as well as an empty one, since Qt compares the two
// as equal.
TEST_P(NormalisedBase, HttpsOrLoopbackHttpOnly)
{
    EXPECT_EQ(KivoServiceConfig::normalisedBase(QString::fromLatin1(GetParam().configured)),
              QString::fromLatin1(GetParam().expected))
        << GetParam().configured;
}

INSTANTIATE_TEST_SUITE_P(
    Values, NormalisedBase,
    testing::Values(BaseCase{"https://www.shop.test", "https://www.shop.test"},
                    BaseCase{"shop.test", "https://shop.test"},
                    BaseCase{"  HTTPS://Shop.Test/ignored/path?q=1  ", "https://shop.test"},
                    BaseCase{"https://user:pw@shop.test", "https://shop.test"},
                    BaseCase{"http://127.0.0.1:5000", "http://127.0.0.1:5000"},
                    BaseCase{"http://localhost:5000", "http://localhost:5000"},
                    BaseCase{"http://[::1]:5000", "http://[::1]:5000"},
                    BaseCase{"http://shop.test", ""},
                    BaseCase{"http://10.0.0.1", ""},
                    BaseCase{"ftp://shop.test", ""},
                    BaseCase{"file:///etc", ""},
                    BaseCase{"https://", ""},
                    BaseCase{"", ""}));

TEST_F(ServiceAddresses, RefusedValueFallsBackToTheDefault)
{
    // The filter refuses plain http to this host, so the stored value must count as absent instead
    // of yielding an empty base.
    store(QStringLiteral("WebSite"), QStringLiteral("http://plain.test"));
    EXPECT_EQ(KivoServiceConfig::baseAddress(KivoServiceAddress::WebSite),
              KivoServiceConfig::defaultBaseAddress(KivoServiceAddress::WebSite));
}

TEST_F(ServiceAddresses, PaymentCredentialsHaveNoDefault)
{
    EXPECT_TRUE(KivoServiceConfig::paymentClientId().isEmpty());
    EXPECT_TRUE(KivoServiceConfig::paymentClientSecret().isEmpty());
    // Credentials skip the host filter and come back exactly as stored.
    store(QStringLiteral("PaymentClientId"), QStringLiteral("id-123"));
    store(QStringLiteral("PaymentClientSecret"), QStringLiteral("secret-456"));
    EXPECT_EQ(KivoServiceConfig::paymentClientId(), QStringLiteral("id-123"));
    EXPECT_EQ(KivoServiceConfig::paymentClientSecret(), QStringLiteral("secret-456"));
}

TEST_F(ServiceAddresses, PaymentApprovalOriginsApartFromTheApi)
{
    // List equality depends on order, so the order of the defaults is pinned too.
    const QStringList defaults{"https://www.sandbox.paypal.com", "https://www.paypal.com"};
    EXPECT_EQ(KivoServiceConfig::paymentApprovalOrigins(), defaults);
    EXPECT_FALSE(defaults.contains(KivoServiceConfig::baseAddress(KivoServiceAddress::Payment)))
        << "the checkout pages are not on the API host";

    const struct
    {
        const char* name;
        QVariant stored;
        QStringList expected;
    } rows[] = {
        {"one text",
         QString("checkout.test, http://127.0.0.1:4000"),
         {"https://checkout.test", "http://127.0.0.1:4000"}},
        {"a list", QStringList{"https://a.test:8443/path", "b.test"}, {"https://a.test:8443", "https://b.test"}},
        {"unusable entries dropped", QString("http://plain.test,file:///x, ,c.test,C.test"), {"https://c.test"}},
        {"nothing usable", QString("http://plain.test"), defaults},
    };
    for (const auto& row : rows) {
        // Each row overwrites the one before, so no clearing is needed between them.
        QSettings().setValue(KivoServiceConfig::settingsGroup() + "/PaymentApprovalHosts", row.stored);
        EXPECT_EQ(KivoServiceConfig::paymentApprovalOrigins(), row.expected) << row.name;
    }
    setenv("KIVO_PAYMENT_APPROVAL_URLS", "http://127.0.0.1:5000,http://127.0.0.2:5000", 1);
    EXPECT_EQ(KivoServiceConfig::paymentApprovalOrigins(),
              (QStringList{"http://127.0.0.1:5000", "http://127.0.0.2:5000"}))
        << "the environment overrides the setting";
}

TEST(KivoSharedConstants, PlainNames)
{
    using namespace KivoSharedConstants;
    EXPECT_EQ(STORE_SETTINGS_GROUP, QStringLiteral("KivoStroe"));
    EXPECT_EQ(STORE_KEY_AUTO_LOGIN, QStringLiteral("auto_login_flag"));
    EXPECT_EQ(CATEGORY_TOYS_GAMES, QStringLiteral("TOYS&GAMES"));
    EXPECT_EQ(STORE_PRINTER_MORVO_2, QStringLiteral("MORVO 2"));
    EXPECT_EQ(MACRO_COOLDOWN_TIME, QStringLiteral("$CooldownTime"));
    EXPECT_EQ(MACRO_SLICE_Z, QStringLiteral("$SliceZ"));
    // Collected in a list so that one comparison checks spelling and order together.
    const QStringList units{UNIT_MILLIMETER, UNIT_INCH, UNIT_METER, UNIT_FEET, UNIT_MICRON};
    EXPECT_EQ(units, (QStringList{"millimeter", "inch", "meter", "feet", "micron"}));
    EXPECT_FALSE(units.contains(QStringLiteral("Millimeter"))) << "unit names compare case-sensitively";
}

} // namespace
