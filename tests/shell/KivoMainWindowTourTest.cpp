// The main window a newcomer opens, at 1920 x 1080 in English, Chinese and Spanish: saved as a
// picture (build/tests/shell/screenshots) and checked for blank buttons, cut or overlapping labels
// and texts left in English in the title bar and the work area around the 3D view.
#include "ShellTestSupport.h"

#include "KivoMainWindow.h"
#include "KivoReadableCheck.h"
#include "KivoTitleWidget.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace KivoTest;

TEST(KivoMainWindowTour, ReadableInThreeLanguages)
{
    const QString style = themeText();
    ASSERT_FALSE(style.isEmpty());
    QHash<QString, QString> english;
    for (const QString& locale : tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        qApp->setStyleSheet(style);
        {
            MainWindowFixture f;
            KivoMainWindow* window = f.window.get();
            window->resize(1920, 1050);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QApplication::processEvents();
            EXPECT_TRUE(window->grab().save(
                screenshotFolder()
                + QStringLiteral("/main_window_tour%1.png").arg(locale.isEmpty() ? QString() : "_" + locale)));
            const QStringList blank = blankButtons(window);
            EXPECT_TRUE(blank.isEmpty()) << blank.join('\n').toStdString();
            const QStringList cut = cutOrOverlappingTexts(window);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
            const QHash<QString, QString> texts = shownTexts(window);
            if (locale.isEmpty()) {
                english = texts;
            } else {
                // "Control" is the Spanish word too.
                const QStringList left = untranslatedTexts(english, texts, {"Control"});
                EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
            }
        }
        qApp->setStyleSheet(QString());
    }
}
