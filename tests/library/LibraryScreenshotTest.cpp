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

#include <algorithm>
#include <cmath>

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

double luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The selected category's blue text must stand out from the bar under it: the bar's colour, read
// from the drawn pixels at the row's free right end, against the text colour the tree sets.
TEST(LibraryScreenshots, SelectedCategoryIsReadable)
{
    LibraryUI page;
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTreeWidgetItem* item = page.treeItem(QStringLiteral("Local Prints"));
    ASSERT_NE(item, nullptr);
    page.m_pTreeWidget->setCurrentItem(item);
    item->setSelected(true);
    const QRect row = page.m_pTreeWidget->visualItemRect(item);
    ASSERT_TRUE(row.isValid());
    const QImage image = page.m_pTreeWidget->viewport()->grab().toImage();
    const QColor bar = image.pixelColor(row.right() - 3, row.center().y());
    const QColor text(60, 173, 241);
    const double lighter = std::max(luminance(bar), luminance(text)) + 0.05;
    const double darker = std::min(luminance(bar), luminance(text)) + 0.05;
    EXPECT_GT(lighter / darker, 2.0) << "bar " << bar.name().toStdString() << " under text "
                                     << text.name().toStdString();
}

} // namespace
