// The library's category tree in Chinese and Spanish: every section carries its untranslated key
// as data, and a click opens the section by that key, also when the language changed after the
// page was built.
#include "KivoReadableCheck.h"
#include "KivoRecordingPrompts.h"
#include "LibraryUI.h"

#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

struct Section
{
    const char* key;
    LibraryUI::TreeType view;
};

// The sections that open without a login or a network.
const Section kOfflineSections[] = {
    {"Local Prints", LibraryUI::eTreeLocal},        {"History Prints", LibraryUI::eTreeHistory},
    {"Example Projects", LibraryUI::eTreeExample},  {"RVM Mode", LibraryUI::eTreeExample},
    {"Natural Peel Mode", LibraryUI::eTreeExample}, {"Convert SLC to Slice", LibraryUI::eTreeConvertSLC},
};

QTreeWidgetItem* itemWithKey(QTreeWidget* tree, const QString& key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

void clickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

TEST(LibraryTreeSections, OpenByTheirKeyInEveryLanguage)
{
    for (const QString& locale : {QStringLiteral("zh_CN"), QStringLiteral("es_ES")}) {
        SCOPED_TRACE(locale.toStdString());
        std::unique_ptr<LibraryUI> page;
        {
            KivoTest::ScopedLocale language(locale);
            ASSERT_TRUE(language.ok());
            page = std::make_unique<LibraryUI>();
            page->setPrompts(std::make_unique<KivoTest::RecordingPrompts>());
            page->resize(900, 700);
            page->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
            for (const Section& section : kOfflineSections) {
                SCOPED_TRACE(section.key);
                QTreeWidgetItem* item = itemWithKey(page->m_pTreeWidget, QString::fromLatin1(section.key));
                ASSERT_NE(item, nullptr) << "the section carries its key";
                EXPECT_NE(item->text(0), QString::fromLatin1(section.key)) << "and shows its translation";
                EXPECT_EQ(page->treeItem(QString::fromLatin1(section.key)), item);
                clickItem(page->m_pTreeWidget, item);
                EXPECT_EQ(page->currentView(), section.view);
            }
        }
        // The translation is gone: the tree still shows the texts it was built with, and the
        // sections still open.
        for (const Section& section : kOfflineSections) {
            SCOPED_TRACE(std::string("after the language changed: ") + section.key);
            clickItem(page->m_pTreeWidget, page->m_pTreeWidget->topLevelItem(0));
            QTreeWidgetItem* item = page->treeItem(QString::fromLatin1(section.key));
            ASSERT_NE(item, nullptr);
            clickItem(page->m_pTreeWidget, item);
            EXPECT_EQ(page->currentView(), section.view);
        }
    }
}

} // namespace
