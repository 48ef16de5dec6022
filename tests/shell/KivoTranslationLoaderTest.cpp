// The languages start-up installs: the application's own texts and Qt's, so that the standard
// buttons and file dialogs Qt draws follow the same language as the window around them.
#include "KivoTranslationLoader.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QString shownCancel()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
}

} // namespace

TEST(KivoTranslationLoaderTest, QtsOwnButtonsFollowTheLanguage)
{
    const struct
    {
        const char* locale;
        const char* cancel;
        const char* ownSource;
        const char* ownContext;
        const char* own;
    } cases[] = {
        {"zh_CN", "取消", "Store", "KivoTitleWidget", "商店"},
        {"es_ES", "Cancelar", "Store", "KivoTitleWidget", "Tienda"},
    };
    ASSERT_EQ(shownCancel(), QStringLiteral("Cancel")) << "no translator is installed before the test";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QObject owner;
        const QList<QTranslator*> installed = KivoTranslationLoader::install(QLocale(c.locale), &owner);
        EXPECT_EQ(installed.size(), 2) << "the application's file and Qt's, from "
                                       << KivoTranslationLoader::qtTranslationsPath().toStdString();
        EXPECT_TRUE(shownCancel().startsWith(QString::fromUtf8(c.cancel))) << shownCancel().toStdString();
        EXPECT_EQ(QCoreApplication::translate(c.ownContext, c.ownSource), QString::fromUtf8(c.own));
    }
    // The owner took its translators with it.
    EXPECT_EQ(shownCancel(), QStringLiteral("Cancel"));
}

TEST(KivoTranslationLoaderTest, EnglishStaysEnglish)
{
    QObject owner;
    KivoTranslationLoader::install(QLocale("en_US"), &owner);
    EXPECT_EQ(shownCancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(QCoreApplication::translate("KivoTitleWidget", "Store"), QStringLiteral("Store"));
}
