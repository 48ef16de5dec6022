// The store's own windows in English, Chinese and Spanish: each is a window over the widget that
// opens it and carries a real title in the user's language, never a designer placeholder.
#include "DownLoadFileUI.h"
#include "KivoLoginWin.h"
#include "KivoReadableCheck.h"
#include "PaymentModeSelectWidget.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(StoreWindows, HaveAnOwnerAndATranslatedTitle)
{
    const std::pair<const char*, std::function<QWidget*(QWidget*)>> windows[] = {
        {"payment mode", [](QWidget* owner) { return new PaymentModeSelectWidget(owner); }},
        {"login", [](QWidget* owner) { return new KivoLoginWin(owner); }},
        {"download", [](QWidget* owner) { return new DownLoadFileUI(owner); }},
    };
    const QStringList placeholders{QString(), QStringLiteral("Form"), QStringLiteral("Dialog"),
                                   QStringLiteral("Widget")};
    QHash<QString, QString> english;
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        for (const auto& [name, open] : windows) {
            SCOPED_TRACE(name);
            QWidget owner;
            std::unique_ptr<QWidget> window(open(&owner));
            EXPECT_EQ(window->parentWidget(), &owner);
            EXPECT_TRUE(window->isWindow());
            const QString title = window->windowTitle();
            EXPECT_FALSE(placeholders.contains(title)) << "title \"" << title.toStdString() << "\"";
            if (locale.isEmpty())
                english.insert(QLatin1String(name), title);
            else
                EXPECT_NE(title, english.value(QLatin1String(name))) << "left in English";
        }
    }
}

} // namespace
