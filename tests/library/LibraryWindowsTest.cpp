// The library's own windows in English, Chinese and Spanish: each is a window over the widget
// that opens it (the upload window stays top-level, its page owns it) and carries a real title in
// the user's language, never a designer placeholder.
#include "CommitDialog.h"
#include "KivoReadableCheck.h"
#include "KivoUpLoadWin.h"
#include "KivoUploadWindowFactory.h"
#include "convertFileParamWidget.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

struct LibraryWindow
{
    const char* name;
    std::function<QWidget*(QWidget* owner)> open;
    bool owned;
};

TEST(LibraryWindows, HaveAnOwnerAndATranslatedTitle)
{
    KivoUpLoadWin::installInWorkArea();
    const LibraryWindow windows[] = {
        {"comment", [](QWidget* owner) { return new CommitDialog(nullptr, owner); }, true},
        {"upload", [](QWidget* owner) { return KivoUploadWindowFactory::create(owner); }, false},
        {"slc conversion", [](QWidget* owner) { return new convertFileParamWidget(owner); }, true},
    };
    const QStringList placeholders{QString(), QStringLiteral("Form"), QStringLiteral("Dialog"),
                                   QStringLiteral("Widget")};
    QHash<QString, QString> english;
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        for (const LibraryWindow& row : windows) {
            SCOPED_TRACE(row.name);
            QWidget owner;
            QWidget* window = row.open(&owner);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->parentWidget(), row.owned ? &owner : nullptr);
            EXPECT_TRUE(window->isWindow());
            const QString title = window->windowTitle();
            EXPECT_FALSE(placeholders.contains(title)) << "title \"" << title.toStdString() << "\"";
            if (locale.isEmpty())
                english.insert(QLatin1String(row.name), title);
            else
                EXPECT_NE(title, english.value(QLatin1String(row.name))) << "left in English";
            delete window;
        }
    }
}

} // namespace
