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

// Where a label's, a line edit's or a picture's text is drawn, in root's coordinates: a wrapping
// label's lines as the label breaks them, a picture as its whole box.
QRect drawnTextRect(QWidget* widget, QWidget* root)
{
    QRect box;
    const QFontMetrics metrics(widget->font());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QRect contents = label->contentsRect();
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            box = contents;
        else if (label->wordWrap())
            box = metrics.boundingRect(contents, int(label->alignment()) | Qt::TextWordWrap, label->text());
        else
            box = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                      QSize(metrics.horizontalAdvance(label->text()), metrics.height()), contents);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        const QRect contents = edit->contentsRect();
        box = QRect(contents.left(), contents.top() + (contents.height() - metrics.height()) / 2,
                    metrics.horizontalAdvance(edit->text()), metrics.height());
    }
    return QRect(widget->mapTo(root, box.topLeft()), box.size());
}

// Each caption beside its values: the caption's text fits its own label (wrapped lines included)
// and no value's text is drawn over the caption's.
QStringList captionsOverprinted(KivoPrintProcessWid* page)
{
    PrinterWidgetForm* f = KivoTest::probe(page)->form();
    const struct
    {
        QLabel* caption;
        QList<QWidget*> values;
    } rows[] = {{f->printerAlias_lbl, {f->printerAlias_edit}},
                {f->printerSN_lbl, {f->printerSN_value}},
                {f->m_pVersionTitle, {f->printerVersion_lbl, f->m_pLabelUpdateFlag}},
                {f->modelname_lbl, {f->modelname_value}},
                {f->currentLayer_lbl, {f->currentLayer_value}},
                {f->remaining_lbl, {f->remaining_value}},
                {f->estimated_lbl, {f->estimated_value}},
                {f->volume_lbl, {f->volume_value}},
                {f->temperature_lbl, {f->temperature_value}},
                {f->m_pUSBLabel, {f->m_pUSBValue}}};
    QStringList problems;
    for (const auto& row : rows) {
        const QRect caption = drawnTextRect(row.caption, page);
        const QRect room(row.caption->mapTo(page, row.caption->contentsRect().topLeft()),
                         row.caption->contentsRect().size());
        if (!room.adjusted(-1, -1, 1, 1).contains(caption))
            problems << QStringLiteral("caption \"%1\" needs %2 x %3 px, its label has %4 x %5")
                            .arg(row.caption->text())
                            .arg(caption.width())
                            .arg(caption.height())
                            .arg(room.width())
                            .arg(room.height());
        for (QWidget* value : row.values) {
            if (!value->isVisibleTo(page))
                continue;
            const QRect overlap = caption.intersected(drawnTextRect(value, page));
            if (overlap.width() > 1 && overlap.height() > 1)
                problems
                    << QStringLiteral("caption \"%1\" overprinted by %2").arg(row.caption->text(), value->objectName());
        }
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

// The page as the printer list bar opens it (its own size, beside the strip) in a window of a
// large and of a small screen, with what a connected printer reports: a long alias, a firmware
// version with two-digit parts and the update mark beside it, a task under way. The alias field,
// the captions beside their values, the bar's button and its tool tip all show the whole text.
TEST(PrinterPageTour, OpenedFromTheBarShowsWholeNamesInThreeLanguages)
{
    const QString style = themeText();
    ASSERT_FALSE(style.isEmpty());
    const QString serial = QStringLiteral("KV0450EMU000000000123");
    const QString alias = QStringLiteral("Workshop printer 2");
    const QFont defaultFont = QApplication::font();
    // The desktop's own font, then a larger one as a user may choose: the page's captions, wrapped
    // beside their values, grew taller than their rows in it.
    struct Case
    {
        int points; // 0: the desktop's
        QSize screen;
        QString locale;
    };
    QList<Case> cases;
    for (const int points : {0, 11})
        for (const QSize screen : {QSize(1920, 1080), QSize(1366, 768)})
            for (const QString& locale : tourLocales())
                cases.append({points, screen, locale});
    for (const auto& [points, screen, locale] : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on %2 x %3, %4 pt")
                         .arg(locale.isEmpty() ? QStringLiteral("en") : locale)
                         .arg(screen.width())
                         .arg(screen.height())
                         .arg(points > 0 ? points : defaultFont.pointSize())
                         .toStdString());
        ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        QFont font = defaultFont;
        if (points > 0)
            font.setPointSize(points);
        QApplication::setFont(font);
        qApp->setStyleSheet(style);
        {
            QWidget window;
            window.resize(screen - QSize(0, 80));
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
            page->setPrinterType(QStringLiteral("MORVO PLUS RVM"));
            page->setFirmWareVersion(10, 12);
            page->setprintversion(QStringLiteral("V10.12"));
            page->setPrinterUpdateState(true);
            page->setmodelname(QStringLiteral("bracket_left_v3_final_0.05mm"), false);
            QApplication::processEvents();
            EXPECT_TRUE(page->grab().save(screenshotFolder()
                                          + QStringLiteral("/printer_page_bar_%1_%2pt%3.png")
                                                .arg(screen.width())
                                                .arg(QApplication::font().pointSize())
                                                .arg(locale.isEmpty() ? QString() : "_" + locale)));

            QStringList problems =
                cutOrOverlappingTexts(page) + overlappingLabelBoxes(page) + captionsOverprinted(page);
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
        QApplication::setFont(defaultFont);
    }
}

// Values too long for their row beside a long caption: the caption stays whole, a sentence
// wraps onto more lines, a name that cannot break shows what fits with an ellipsis, and the next
// value the page sets is shown whole again.
TEST(PrinterPageTour, LongValuesGiveWayToTheirCaptions)
{
    KivoPrintProcessWid page;
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    PrinterWidgetForm* f = KivoTest::probe(&page)->form();
    const struct
    {
        const char* name;
        QString value;
        bool whole;
    } rows[] = {
        {"sentence", QStringLiteral("Disconnected from the local network"), true},
        {"short", QStringLiteral("USB"), true},
        {"unbreakable", QStringLiteral("KV0450EMU000000000123456789"), false},
        {"short after unbreakable", QStringLiteral("LAN"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f->m_pUSBValue->setText(row.value);
        QStringList problems;
        // The row takes its new height once the layout has run.
        const bool clean = QTest::qWaitFor([&] {
            page.grab();
            problems = cutOrOverlappingTexts(&page) + captionsOverprinted(&page);
            return problems.isEmpty();
        });
        EXPECT_TRUE(clean) << problems.join('\n').toStdString();
        const QString shown = f->m_pUSBValue->text();
        if (row.whole) {
            EXPECT_EQ(shown.toStdString(), row.value.toStdString());
        } else {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(row.value.startsWith(shown.chopped(1))) << shown.toStdString();
        }
    }
}
