// The printer control page as a user sees it, in English, Chinese and Spanish, under the
// application style sheet: saved as a picture (build/tests/printerui/screenshots) and checked for
// cut or overlapping labels, blank buttons and texts left in English.
#include "KivoPrintProcessWid.h"
#include "KivoReadableCheck.h"
#include "PrintPageProbe.h"
#include "PrinterWidgetForm.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace KivoTest;

TEST(PrinterPageTour, ReadableInThreeLanguages)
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
            KivoPrintProcessWid page;
            page.setPrinterType(QStringLiteral("MORVO 2"));
            page.setprintname(QStringLiteral("KV0451234567..."));
            // What a connected printer fills in beside the captions.
            KivoTest::probe(page)->form()->printerSN_value->setText(QStringLiteral("KV0451234567890"));
            KivoTest::probe(page)->form()->printerVersion_lbl->setText(QStringLiteral("4.5"));
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            QApplication::processEvents();
            EXPECT_TRUE(page.grab().save(
                screenshotFolder()
                + QStringLiteral("/printer_page%1.png").arg(locale.isEmpty() ? QString() : "_" + locale)));
            const QStringList cut = cutOrOverlappingTexts(&page);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
            const QHash<QString, QString> texts = shownTexts(&page);
            if (locale.isEmpty()) {
                english = texts;
            } else {
                const QStringList left = untranslatedTexts(english, texts, {"KV"});
                EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
            }
        }
        qApp->setStyleSheet(QString());
    }
}
