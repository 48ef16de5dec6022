// A task value shortened to fit its row still answers with what the page set: the page reads its
// connection state back from the connection value, and a cut "Disconnect…" is no state.
#include "KivoTaskValueLabel.h"

#include <QHBoxLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(TaskValueLabel, AShortenedValueKeepsWhatThePageSet)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* value = new KivoTaskValueLabel(&row);
    layout->addWidget(value);
    const QString whole = QStringLiteral("Disconnected. Please search for the printer again");
    value->setText(whole);
    row.setFixedWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("Discon")));
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    ASSERT_TRUE(QTest::qWaitFor([&] { return value->text() != whole; }))
        << "a word wider than the row is shortened on screen";
    EXPECT_TRUE(value->text().endsWith(QChar(0x2026))) << value->text().toStdString();
    EXPECT_EQ(value->wholeText(), whole) << "what the page set survives the shortening";
    EXPECT_EQ(KivoTaskValueLabel::wholeTextOf(value), whole);

    value->setText(QStringLiteral("USB"));
    EXPECT_EQ(value->wholeText(), QStringLiteral("USB")) << "a new value replaces the whole text at once";

    value->setText(whole);
    row.setFixedWidth(value->fontMetrics().horizontalAdvance(whole) + 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return value->text() == whole; })) << "with room the whole value is shown again";
}
