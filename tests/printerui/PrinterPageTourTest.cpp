// The printer control page as a user sees it, in English, Chinese and Spanish, under the
// application style sheet: saved as a picture (build/tests/printerui/screenshots) and checked for
// cut or overlapping labels, blank buttons and texts left in English; on its own and as the
// printer list bar opens it.
#include "KivoDeviceInformationBar.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterBtn.h"
#include "KivoReadableCheck.h"
#include "PrintPageProbe.h"
#include "PrinterWidgetForm.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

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

namespace {

// Visible labels under root whose boxes overlap another visible label's box: a caption that
// wraps is left out of the text-box check, yet its lines may run under the value beside it.
QStringList overlappingLabelBoxes(QWidget* root)
{
    QList<QLabel*> labels;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (reallyVisible(label, root) && !label->text().trimmed().isEmpty())
            labels << label;
    }
    QStringList problems;
    for (int i = 0; i < labels.size(); ++i)
        for (int j = i + 1; j < labels.size(); ++j) {
            const QRect a(labels[i]->mapTo(root, QPoint()), labels[i]->size());
            const QRect b(labels[j]->mapTo(root, QPoint()), labels[j]->size());
            const QRect overlap = a.intersected(b);
            if (overlap.width() > 2 && overlap.height() > 2)
                problems << QStringLiteral("overlap: \"%1\" and \"%2\"").arg(labels[i]->text(), labels[j]->text());
        }
    return problems;
}

// What a tool tip shows: Qt reads one that looks like markup as markup.
QString shownTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace

// The page as the printer list bar opens it (its own size, beside the strip), with what a
// connected printer reports: a long alias and a two-digit firmware version. The alias field, the
// captions beside their values, the bar's button and its tool tip all show the whole text.
TEST(PrinterPageTour, OpenedFromTheBarShowsWholeNamesInThreeLanguages)
{
    const QString style = themeText();
    ASSERT_FALSE(style.isEmpty());
    const QString serial = QStringLiteral("KV0450EMU000000000123");
    const QString alias = QStringLiteral("Workshop printer 2");
    for (const QString& locale : tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        qApp->setStyleSheet(style);
        {
            QWidget window;
            window.resize(1280, 760);
            KivoDeviceInformationBar bar(&window);
            bar.addDevice(serial, QStringLiteral("MORVO 2"), 5);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            auto* button = qobject_cast<KivoPrinterBtn*>(bar.getPrinterButtons().value(serial));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->toolTip().contains(serial)) << button->toolTip().toStdString();
            button->click();
            KivoPrintProcessWid* page = bar.getDevicePanel(serial);
            ASSERT_TRUE(page && page->isVisible());
            EXPECT_EQ(KivoTest::probe(page)->form()->printerAlias_edit->text().toStdString(), serial.toStdString())
                << "before the printer names itself, the page shows its whole serial number";
            page->setprintname(alias);
            page->setFirmWareVersion(5, 12);
            QApplication::processEvents();
            EXPECT_TRUE(page->grab().save(
                screenshotFolder()
                + QStringLiteral("/printer_page_bar%1.png").arg(locale.isEmpty() ? QString() : "_" + locale)));

            QStringList problems = cutOrOverlappingTexts(page) + overlappingLabelBoxes(page);
            QLineEdit* aliasEdit = KivoTest::probe(page)->form()->printerAlias_edit;
            const int aliasNeeds = aliasEdit->fontMetrics().horizontalAdvance(aliasEdit->text());
            if (aliasNeeds > aliasEdit->contentsRect().width() - 4)
                problems << QStringLiteral("cut: alias \"%1\" needs %2 px, has %3")
                                .arg(aliasEdit->text())
                                .arg(aliasNeeds)
                                .arg(aliasEdit->contentsRect().width() - 4);
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

            // The button keeps its five characters, whole; its tool tip names the printer in full.
            QFont small;
            small.setPointSize(7);
            EXPECT_LE(QFontMetrics(small).horizontalAdvance(button->shownName()), button->width())
                << button->shownName().toStdString();
            EXPECT_EQ(shownTip(button->toolTip()), alias);
            const QString marked = QStringLiteral("R&D <b>lab</b>");
            page->setprintname(marked);
            EXPECT_EQ(shownTip(button->toolTip()), marked) << "a name with markup characters is shown as it is";
        }
        qApp->setStyleSheet(QString());
    }
}
