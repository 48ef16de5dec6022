// Renders the print-log window, with a page of history, under the application style sheet into
// a PNG for a person to look at: $KIVO_SCREENSHOT_DIR, or "screenshots" in the working directory
// (under ctest: build/tests/printlog/screenshots). Checked here: the style sheet applies without
// warnings and the picture is saved; and, as a person meets the window in English, Chinese and
// Spanish, it opens over the window it belongs to with a real title, and every header, cell and
// label of the page fits its place.
#include "KivoLogManager.h"
#include "KivoReadableCheck.h"
#include "PrintLogTestSupport.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QScrollBar>
#include <QTest>

namespace {

// Six records of a history page, a third of them cancelled half way.
QJsonObject pageOfHistory()
{
    // Records 0 and 3 are the cancelled ones: status 0, 210 of 420 slices and 6.25 of 12.5
    // consumed.
    QJsonArray datas;
    for (int i = 0; i < 6; ++i)
        datas.append(QJsonObject{{"task_name", QStringLiteral("ring_%1.kstl").arg(i)},
                                 {"start_time", QStringLiteral("2026-12-0%1 10:15:00").arg(i + 1)},
                                 {"time", QString::number(3600 + i * 600)},
                                 {"slice", "420"},
                                 {"real_slice", i % 3 == 0 ? "210" : "420"},
                                 {"volumn", "12.5"},
                                 {"consumption", i % 3 == 0 ? "6.25" : "12.5"},
                                 {"status", i % 3 == 0 ? 0 : 1}});
    // The totals agree with the rows: consumption 2 x 6.25 + 4 x 12.5 = 62.5, slices 2 x 210 + 4 x
    // 420 = 2100, and time 6 x 3600 + 600 x (0 + 1 + 2 + 3 + 4 + 5) = 30600. Change them together
    // with the records.
    return QJsonObject{
        {"sum", QJsonObject{{"taskNum", 6}, {"consumptionNum", 62.5}, {"timeNum", 30600}, {"sliceionNum", 2100}}},
        {"datas", datas}};
}

// Headers and cells of the table whose text does not fit its column, and columns that lie past
// the table's visible width.
QStringList cutTableTexts(QTableWidget* table)
{
    // Problems are collected as text and not reported at once, so a failing test lists all the cut
    // texts in one run.
    QStringList problems;
    QHeaderView* header = table->horizontalHeader();
    // The style's header margin, counted for both sides, is the room a text needs beyond its own
    // width. The cells are measured with the same allowance.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Header and cells are measured separately because a style sheet can give them different
    // fonts.
    const QFontMetrics headerMetrics(header->font());
    const QFontMetrics cellMetrics(table->font());
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        const int width = table->columnWidth(column);
        const QString title = table->horizontalHeaderItem(column)->text();
        if (headerMetrics.horizontalAdvance(title) + margin > width)
            problems << QStringLiteral("header \"%1\" needs %2 px, has %3")
                            .arg(title)
                            .arg(headerMetrics.horizontalAdvance(title) + margin)
                            .arg(width);
        for (int row = 0; row < table->rowCount(); ++row)
            if (const QTableWidgetItem* item = table->item(row, column);
                item && cellMetrics.horizontalAdvance(item->text()) + margin > width)
                problems << QStringLiteral("cell \"%1\" needs %2 px, has %3")
                                .arg(item->text())
                                .arg(cellMetrics.horizontalAdvance(item->text()) + margin)
                                .arg(width);
        // The position is relative to the visible area and includes the scroll offset, so a
        // negative value means the column starts to the left of what is shown.
        const int right = header->sectionViewportPosition(column) + width;
        if (header->sectionViewportPosition(column) < 0 || right > table->viewport()->width())
            problems << QStringLiteral("column \"%1\" ends at %2 px, the table shows %3")
                            .arg(title)
                            .arg(right)
                            .arg(table->viewport()->width());
    }
    // A scroll bar counts as visible just while its window is shown, so this function has to be
    // called before the window is hidden.
    if (table->horizontalScrollBar()->isVisible())
        problems << QStringLiteral("the table scrolls sideways");
    return problems;
}

// A Qt message handler is a plain function and cannot carry state of its own, so the messages are
// gathered in a global that the test clears first.
QStringList g_warnings;

// Keeps warnings and anything more severe. Nothing is passed on to the previous handler, so these
// messages appear in the test's failure text and not on the console.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings.append(message);
}

TEST(PrintLogScreenshot, WindowWithAPageOfHistory)
{
    PrintLogTest::removeDatabase();
    PrintLogTest::Service service;
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    g_warnings.clear();
    // Installed before the style sheet is set, so that complaints from parsing it are caught. The
    // window lives in an inner block and is destroyed before the handler is put back, so warnings
    // from its destruction count too.
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    qApp->setStyleSheet(QString::fromLatin1(theme.readAll()));

    {
        KivoLogManager window;
        QJsonObject page = pageOfHistory();
        window.procSearchResult(page);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
            ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
            : QDir::current().filePath(QStringLiteral("screenshots"));
        // Saving a picture does not create missing folders, so the save would fail without this.
        QDir().mkpath(dir);
        EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/print_log.png")));
        window.hide();
    }
    qApp->setStyleSheet(QString());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << qPrintable(g_warnings.join('\n'));
}

TEST(PrintLogReadable, OpensOverItsPageTitledAndFitsInThreeLanguages)
{
    PrintLogTest::removeDatabase();
    PrintLogTest::Service service;
    const QString style = KivoTest::themeText();
    ASSERT_FALSE(style.isEmpty());
    // An empty locale stands for English; it is named "en" in the trace and adds no suffix to the
    // picture's file name.
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        qApp->setStyleSheet(style);
        {
            QWidget mainWindow;
            // The position and sizes keep the possible centres apart. The main window's centre
            // lies near x = 300 + 640 = 940, while the page, 320 wide at its left edge, has its
            // centre near x = 460. A window centred on the page or left at the screen's origin
            // would miss the limit below by far.
            mainWindow.setGeometry(300, 150, 1280, 800);
            auto* page = new QWidget(&mainWindow);
            page->setGeometry(0, 0, 320, 800);
            mainWindow.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));

            KivoLogManager window(page);
            EXPECT_EQ(window.parentWidget(), page) << "the window belongs to its printer page";
            // Having a parent would normally embed a widget in it. This one must remain a window
            // of its own while still belonging to the page.
            EXPECT_TRUE(window.isWindow());
            // The blank at the end is part of the source text and needed to find the translation.
            // It is trimmed afterwards, so the title must appear without it.
            const QString title = QCoreApplication::translate("KivoPrintLogShow", "Print Log ").trimmed();
            EXPECT_EQ(window.windowTitle().toStdString(), title.toStdString());

            QJsonObject history = pageOfHistory();
            window.procSearchResult(history);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // Frames are compared, title bars included. The limit of 4 is the horizontal and
            // vertical distance added together, which leaves room for rounding but not for a
            // different centre.
            const QPoint offset = window.frameGeometry().center() - mainWindow.frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 4)
                << "opens centred on the main window, not at " << window.x() << "," << window.y();

            EXPECT_TRUE(window.grab().save(KivoTest::screenshotFolder()
                                           + QStringLiteral("/print_log_over_its_page%1.png")
                                                 .arg(locale.isEmpty() ? QString() : QStringLiteral("_") + locale)));
            // The general check covers the window's widgets, and the table's headers and cells are
            // measured by the function above. Both need the window to be shown still and the style
            // sheet in force.
            const QStringList cut = KivoTest::cutOrOverlappingTexts(&window) + cutTableTexts(window.ui().tableWidget);
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        }
        // The style sheet belongs to the whole application, so it is cleared after each language
        // and set again at the start of the next.
        qApp->setStyleSheet(QString());
    }
}

} // namespace
