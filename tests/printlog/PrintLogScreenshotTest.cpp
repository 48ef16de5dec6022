// Renders the print-log window, with a page of history, under the application style sheet into
// a PNG for a person to look at: $KIVO_SCREENSHOT_DIR, or "screenshots" in the working directory
// (under ctest: build/tests/printlog/screenshots). Checked here: the style sheet applies without
// warnings and the picture is saved; no pixels are compared.
#include "KivoLogManager.h"
#include "PrintLogTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTest>

namespace {

QStringList g_warnings;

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
    QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    qApp->setStyleSheet(QString::fromLatin1(theme.readAll()));

    {
        KivoLogManager window;
        QJsonArray datas;
        for (int i = 0; i < 6; ++i) {
            datas.append(QJsonObject{{"task_name", QStringLiteral("ring_%1.kstl").arg(i)},
                                     {"start_time", QStringLiteral("2026-12-0%1 10:15:00").arg(i + 1)},
                                     {"time", QString::number(3600 + i * 600)},
                                     {"slice", "420"},
                                     {"real_slice", i % 3 == 0 ? "210" : "420"},
                                     {"volumn", "12.5"},
                                     {"consumption", i % 3 == 0 ? "6.25" : "12.5"},
                                     {"status", i % 3 == 0 ? 0 : 1}});
        }
        QJsonObject page{
            {"sum", QJsonObject{{"taskNum", 6}, {"consumptionNum", 62.5}, {"timeNum", 30600}, {"sliceionNum", 2100}}},
            {"datas", datas}};
        window.procSearchResult(page);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
            ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
            : QDir::current().filePath(QStringLiteral("screenshots"));
        QDir().mkpath(dir);
        EXPECT_TRUE(window.grab().save(dir + QStringLiteral("/print_log.png")));
        window.hide();
    }
    qApp->setStyleSheet(QString());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << qPrintable(g_warnings.join('\n'));
}

} // namespace
