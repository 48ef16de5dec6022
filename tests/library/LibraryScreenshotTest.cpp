// Renders every view of the library page under the application style sheet into PNG files for a
// person to look at. The files go to $KIVO_SCREENSHOT_DIR, or to "screenshots" in the working
// directory (under ctest: build/tests/library/screenshots). Checked here: the style sheets parse
// and every picture they name loads; no pixels are compared.
#include "LibraryUI.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

QStringList g_warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings.append(message);
}

TEST(LibraryScreenshots, EveryViewUnderTheApplicationStyleSheet)
{
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(dir));
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    for (int i = 0; i < 12; ++i) {
        QFile job(local.filePath(QStringLiteral("part%1.kstl").arg(i)));
        ASSERT_TRUE(job.open(QIODevice::WriteOnly));
        job.write(QByteArray(1000 * (i + 1), 'x'));
    }
    QSettings().setValue(QStringLiteral("DefaultFolders/localSlicesFolder"), local.path());

    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    const QString previousStyle = qApp->styleSheet();
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    {
        LibraryUI page;
        page.resize(1000, 700);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        for (const char* key : {"Example Projects", "Natural Peel Mode", "RVM Mode", "Uploaded Prints",
                                "Purchased Prints", "History Prints", "Local Prints", "Convert SLC to Slice"}) {
            QTreeWidgetItem* item = page.treeItem(QString::fromLatin1(key));
            ASSERT_NE(item, nullptr) << key;
            page.m_pTreeWidget->setCurrentItem(item);
            // The online items would ask for a login: their tables are shown as they are.
            if (QByteArray(key) != "Uploaded Prints" && QByteArray(key) != "Purchased Prints")
                page.on_m_pTreeWidget_itemClicked(item, 0);
            QString name = QString::fromLatin1(key).toLower();
            name.replace(QLatin1Char(' '), QLatin1Char('_'));
            EXPECT_TRUE(page.grab().save(dir + QStringLiteral("/library_") + name + QStringLiteral(".png"))) << key;
        }
    }
    qInstallMessageHandler(previous);
    qApp->setStyleSheet(previousStyle);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
}

} // namespace
