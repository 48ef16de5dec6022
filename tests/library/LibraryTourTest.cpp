// The library page in English, Chinese and Spanish, with a category marked, saved as a picture
// (build/tests/library/screenshots) and checked for cut or overlapping labels and texts left in
// English.
#include "KivoReadableCheck.h"
#include "LibraryUI.h"

#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace KivoTest;

TEST(LibraryTour, ReadableInThreeLanguages)
{
    const QString style = themeText();
    ASSERT_FALSE(style.isEmpty());
    QHash<QString, QHash<QString, QString>> english;
    for (const QString& locale : tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        qApp->setStyleSheet(style);
        {
            LibraryUI page;
            page.resize(1000, 700);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            // The category chosen is only marked: opening it may ask for a login or a folder.
            for (const char* key : {"Example Projects", "Local Prints"}) {
                SCOPED_TRACE(key);
                QTreeWidgetItem* item = page.treeItem(QString::fromLatin1(key));
                ASSERT_NE(item, nullptr);
                page.m_pTreeWidget->setCurrentItem(item);
                QApplication::processEvents();
                QString name = QString::fromLatin1(key).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
                EXPECT_TRUE(page.grab().save(
                    screenshotFolder()
                    + QStringLiteral("/tour_library_%1%2.png").arg(name, locale.isEmpty() ? QString() : "_" + locale)));
                const QStringList cut = cutOrOverlappingTexts(&page);
                EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
                // The tree draws its items itself: their texts must fit the tree's width too.
                const QFontMetrics metrics(page.m_pTreeWidget->font());
                for (QTreeWidgetItemIterator it(page.m_pTreeWidget); *it; ++it) {
                    const QRect row = page.m_pTreeWidget->visualItemRect(*it);
                    if (row.isValid()) {
                        EXPECT_LE(row.left() + metrics.horizontalAdvance((*it)->text(0)) + 4,
                                  page.m_pTreeWidget->viewport()->width())
                            << "cut: " << (*it)->text(0).toStdString();
                    }
                }
                const QHash<QString, QString> texts = shownTexts(&page);
                if (locale.isEmpty())
                    english.insert(QLatin1String(key), texts);
                else {
                    const QStringList left = untranslatedTexts(english.value(QLatin1String(key)), texts);
                    EXPECT_TRUE(left.isEmpty()) << left.join('\n').toStdString();
                }
            }
        }
        qApp->setStyleSheet(QString());
    }
}
