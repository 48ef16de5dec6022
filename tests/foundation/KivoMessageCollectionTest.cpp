#include "KivoMessageCollection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The collection is process-wide and never reset: this is the only test that writes the resin
// type, the print time and the slice time, so it may check their first values.
TEST(KivoMessageCollection, StartsEmptyThenKeepsTheLastValue)
{
    KivoMessageCollection* board = KivoMessageCollection::getInstance();
    ASSERT_EQ(board, KivoMessageCollection::getInstance());
    EXPECT_EQ(board->getResinType(), QStringLiteral("kABS")) << "a resin is named before any slicing";
    EXPECT_EQ(board->getPrintTime(), 0);
    EXPECT_EQ(board->getSliceTime(), 0);
    EXPECT_TRUE(board->getStartPrintTime().isNull());
    EXPECT_EQ(board->getPrintedVolume(), 0.0f);

    board->setResinType(QString(""));
    EXPECT_EQ(board->getResinType(), QString("")) << "a set empty resin stays empty";
    EXPECT_FALSE(board->getResinType().isNull());
    board->setResinType(QStringLiteral("Grey"));
    EXPECT_EQ(board->getResinType(), QStringLiteral("Grey"));

    board->setPrintTime(3600);
    board->setPrintTime(1800);
    EXPECT_EQ(board->getPrintTime(), 1800);
    board->setVolume(12.5f);
    EXPECT_FLOAT_EQ(board->getVolume(), 12.5f);
    board->setSliceLayersCount(400);
    board->setPrintedLayersCount(123);
    EXPECT_EQ(board->getSliceLayersCount(), 400);
    EXPECT_EQ(board->getPrintedLayersCount(), 123);
    board->setUserName(QStringLiteral("someone"));
    board->setPrinterType(QStringLiteral("MORVO 2"));
    board->setTaskName(QStringLiteral("ring"));
    EXPECT_EQ(board->getUserName(), QStringLiteral("someone"));
    EXPECT_EQ(board->getPrinterType(), QStringLiteral("MORVO 2"));
    EXPECT_EQ(board->getTaskName(), QStringLiteral("ring"));
}

TEST(KivoMessageCollection, SerialNumberKeepsThirtyTwoCharacters)
{
    KivoMessageCollection* board = KivoMessageCollection::getInstance();
    const QString forty = QStringLiteral("0123456789ABCDEFGHIJ0123456789abcdefghij");
    ASSERT_EQ(forty.size(), 40);
    board->setSN(forty);
    EXPECT_EQ(board->getSN(), forty.left(32));
    board->setSN(QStringLiteral("SHORT"));
    EXPECT_EQ(board->getSN(), QStringLiteral("SHORT"));
    board->setSN(QString());
    EXPECT_TRUE(board->getSN().isEmpty());
}

TEST(KivoMessageCollection, CollectRequestsAreAnsweredBeforeTheyReturn)
{
    KivoMessageCollection* board = KivoMessageCollection::getInstance();
    QSignalSpy infoSpy(board, &KivoMessageCollection::collectInfo);
    QSignalSpy overviewSpy(board, &KivoMessageCollection::collectOverview);

    QImage top(4, 4, QImage::Format_ARGB32);
    top.fill(Qt::red);
    QImage overview(8, 2, QImage::Format_RGB32);
    overview.fill(Qt::blue);
    QObject receiver; // stands in for the 3D view, which answers with its pictures and sizes
    QObject::connect(board, &KivoMessageCollection::collectInfo, &receiver, [&] {
        board->setTopview(top);
        board->setFrontview(top.mirrored());
        board->setPerspectiveView(top);
        board->setModelLength(10.0f);
        board->setModelWidth(20.0f);
        board->setModelHeight(30.0f);
    });
    QObject::connect(board, &KivoMessageCollection::collectOverview, &receiver, [&] { board->setOverviewImage(overview); });

    QImage* const topView = board->getTopView();
    board->collectApplicationInfo();
    EXPECT_EQ(infoSpy.count(), 1);
    EXPECT_EQ(overviewSpy.count(), 0);
    EXPECT_EQ(*board->getTopView(), top);
    EXPECT_EQ(board->getTopView(), topView) << "the getter hands out the stored image";
    EXPECT_EQ(board->getFrontView()->size(), QSize(4, 4));
    EXPECT_EQ(board->getPerspectiveView()->pixel(0, 0), top.pixel(0, 0));
    EXPECT_FLOAT_EQ(board->getModelLength(), 10.0f);
    EXPECT_FLOAT_EQ(board->getModelWidth(), 20.0f);
    EXPECT_FLOAT_EQ(board->getModelHeight(), 30.0f);

    board->collectOverviewInfo();
    EXPECT_EQ(overviewSpy.count(), 1);
    EXPECT_EQ(board->getOverviewImage(), overview);
}

} // namespace
