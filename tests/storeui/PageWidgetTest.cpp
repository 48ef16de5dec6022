// The pager's bounds, button states and the page it asks its owner for.
#include "KivoNumberEntryGestures.h"
#include "KivoScopedPrompts.h"
#include "PageWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Buttons
{
    bool last;
    bool next;
};

Buttons buttons(const PageWidget& pager)
{
    return {pager.lastButton()->isEnabled(), pager.nextButton()->isEnabled()};
}

} // namespace

TEST(PageWidgetTest, TotalAndCurrentPageSetTheButtons)
{
    const struct
    {
        const char* name;
        int total;
        int page;
        bool last;
        bool next;
    } cases[] = {
        {"1 of 1", 1, 1, false, false}, {"1 of 3", 3, 1, false, true},  {"3 of 3", 3, 3, true, false},
        {"2 of 5", 5, 2, true, true},   {"0 of 0", 0, 0, false, false},
    };
    for (const auto& c : cases) {
        PageWidget pager;
        pager.setTotalPage(c.total);
        pager.setCurrentPage(c.page);
        EXPECT_EQ(pager.pageEdit()->text(), QString::number(c.page)) << c.name;
        EXPECT_EQ(pager.totalLabel()->text(), QString::number(c.total)) << c.name;
        EXPECT_EQ(buttons(pager).last, c.last) << c.name << ": previous";
        EXPECT_EQ(buttons(pager).next, c.next) << c.name << ": next";
    }
}

TEST(PageWidgetTest, NewTotalResetsAPageThatIsNotBelowIt)
{
    PageWidget pager;
    pager.setTotalPage(9);
    pager.setCurrentPage(5);
    pager.setTotalPage(5);
    EXPECT_EQ(pager.pageEdit()->text(), "1") << "page 5 is not below a total of 5";

    pager.setCurrentPage(3);
    pager.setTotalPage(5);
    EXPECT_EQ(pager.pageEdit()->text(), "3");
    EXPECT_FALSE(buttons(pager).last) << "buttons wait for the owner's setCurrentPage";
    EXPECT_FALSE(buttons(pager).next);

    pager.setTotalPage(0);
    EXPECT_EQ(pager.pageEdit()->text(), "1");
    EXPECT_FALSE(buttons(pager).last);
    EXPECT_TRUE(buttons(pager).next) << "1 is not the total 0";
}

TEST(PageWidgetTest, ButtonsAskForTheNeighbourOrCorrectTheField)
{
    PageWidget pager;
    pager.setTotalPage(5);
    pager.setCurrentPage(2);
    QSignalSpy last(&pager, &PageWidget::sig_last);
    QSignalSpy next(&pager, &PageWidget::sig_next);
    QSignalSpy jump(&pager, &PageWidget::sig_jumpPage);

    QTest::mouseClick(pager.nextButton(), Qt::LeftButton);
    ASSERT_EQ(next.count(), 1);
    EXPECT_EQ(next.at(0), (QList<QVariant>{2, 5}));
    EXPECT_EQ(pager.pageEdit()->text(), "2") << "the owner moves the page";

    QTest::mouseClick(pager.lastButton(), Qt::LeftButton);
    ASSERT_EQ(last.count(), 1);
    EXPECT_EQ(last.at(0), (QList<QVariant>{2, 5}));

    // A page typed out of range without Return is corrected silently with a jump.
    pager.pageEdit()->setText("9");
    pager.on_m_pBtnNext_clicked();
    ASSERT_EQ(jump.count(), 1);
    EXPECT_EQ(jump.at(0), (QList<QVariant>{5, 5}));
    EXPECT_EQ(next.count(), 1);
    pager.pageEdit()->setText("0");
    pager.on_m_pBtnLast_clicked();
    ASSERT_EQ(jump.count(), 2);
    EXPECT_EQ(jump.at(1), (QList<QVariant>{1, 5}));
    EXPECT_EQ(last.count(), 1);
}

// The box of a page number out of range is asked of the installed prompts, never opened itself.
TEST(PageWidgetTest, ReturnInThePageField)
{
    const struct
    {
        const char* typed;
        bool box;
        int page;
        const char* shown;
    } cases[] = {{"7", true, 5, "5"}, {"0", true, 1, "1"}, {"4", false, 4, "4"}};
    for (const auto& c : cases) {
        KivoTest::ScopedPrompts prompts;
        KivoTest::ModalWatch watch;
        PageWidget pager;
        pager.setTotalPage(5);
        pager.setCurrentPage(2);
        pager.show();
        QSignalSpy jump(&pager, &PageWidget::sig_jumpPage);
        pager.pageEdit()->clear();
        QTest::keyClicks(pager.pageEdit(), c.typed);
        QTest::keyClick(pager.pageEdit(), Qt::Key_Return);
        ASSERT_EQ(jump.count(), 1) << c.typed;
        EXPECT_EQ(jump.at(0), (QList<QVariant>{c.page, 5})) << c.typed;
        EXPECT_EQ(pager.pageEdit()->text(), c.shown) << c.typed;
        EXPECT_TRUE(watch.seen.isEmpty()) << c.typed << ": " << watch.seen.join(", ").toStdString();
        if (c.box) {
            EXPECT_EQ(prompts->texts(QStringLiteral("error")), QStringList{"Invalid page number,please try again."})
                << c.typed;
        } else {
            EXPECT_TRUE(prompts->boxes.isEmpty()) << c.typed;
        }
    }
}

// The page field is under the entry rule, in three languages: a page number typed or pasted is
// jumped to on Return; a text that is no page number (more than five digits, a letter, a sign, a
// decimal, a grouped number) is refused whole on Return, the page in use stays shown and nothing
// jumps; an empty field the same.
TEST(PageWidgetTest, ATextThatIsNoPageNumberIsRefusedWhole)
{
    using namespace KivoTest::Gesture;
    const struct
    {
        const char* name;
        Enter enter;
        int page; // the page jumped to, 0 for none
    } rows[] = {
        {"typed, Return", typed("4", "Return"), 4},
        {"paste", pasted("3"), 3},
        {"more than five digits", typed("123456", "Return"), 0},
        {"a letter", typed("2x", "Return"), 0},
        {"a sign", typed("-3", "Return"), 0},
        {"a decimal", typed("2.5", "Return"), 0},
        {"a grouped number", grouped(1234, 0), 0},
        {"empty",
         [](QWidget* f, const QString&) {
             QWidget* entry = KivoTest::selectAll(f);
             QTest::keyClick(entry, Qt::Key_Delete);
             QTest::keyClick(entry, Qt::Key_Return);
         },
         0},
    };
    KivoTest::inEachTourLanguage([&](const QString&) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            KivoTest::ScopedPrompts prompts;
            PageWidget pager;
            pager.setTotalPage(5);
            pager.setCurrentPage(2);
            pager.show();
            EXPECT_TRUE(KivoTest::unguardedNumberFields(&pager).isEmpty())
                << KivoTest::unguardedNumberFields(&pager).join(", ").toStdString();
            QSignalSpy jump(&pager, &PageWidget::sig_jumpPage);
            const KivoTest::RefusalWatch watch(pager.pageEdit());
            row.enter(pager.pageEdit(), QLocale().decimalPoint());
            EXPECT_TRUE(prompts->boxes.isEmpty());
            if (row.page > 0) {
                ASSERT_EQ(jump.count(), 1);
                EXPECT_EQ(jump.at(0), (QList<QVariant>{row.page, 5}));
                EXPECT_EQ(pager.pageEdit()->text(), QString::number(row.page));
                continue;
            }
            EXPECT_EQ(jump.count(), 0);
            EXPECT_EQ(pager.pageEdit()->text(), "2");
            EXPECT_TRUE(watch.said());
            const QString rule = QCoreApplication::translate("PageWidget", "%1 to %2").arg(1).arg(5);
            EXPECT_TRUE(pager.pageEdit()->toolTip().contains(rule)) << pager.pageEdit()->toolTip().toStdString();
        }
    });
}
