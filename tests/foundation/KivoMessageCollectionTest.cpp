/*
 * Checks a shared board that gathers pictures on request. A collect call emits a signal, the
 * connected receiver stores its images through the setters, and the caller reads them from the
 * getters straight afterwards. That works only because the receiver is connected first and answers
 * synchronously.
 */
#include "KivoMessageCollection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(KivoMessageCollection, CollectRequestsAreAnsweredBeforeTheyReturn)
{
    KivoMessageCollection* board = KivoMessageCollection::getInstance();
    QSignalSpy infoSpy(board, &KivoMessageCollection::collectInfo);
    QSignalSpy overviewSpy(board, &KivoMessageCollection::collectOverview);

    QImage top(4, 4, QImage::Format_ARGB32);
    top.fill(Qt::red);
    QImage overview(8, 2, QImage::Format_RGB32);
    overview.fill(Qt::blue);
    QObject receiver; // stands in for the 3D view, which answers with its pictures
    QObject::connect(board, &KivoMessageCollection::collectInfo, &receiver, [&] {
        board->setTopview(top);
        board->setFrontview(top.mirrored());
        board->setPerspectiveView(top);
    });
    QObject::connect(board, &KivoMessageCollection::collectOverview, &receiver, [&] { board->setOverviewImage(overview); });

    // Taken before the request, so the later comparison shows that new content is assigned into
    // the same image object and that pointers held by callers stay valid.
    QImage* const topView = board->getTopView();
    board->collectApplicationInfo();
    EXPECT_EQ(infoSpy.count(), 1);
    EXPECT_EQ(overviewSpy.count(), 0);
    EXPECT_EQ(*board->getTopView(), top);
    EXPECT_EQ(board->getTopView(), topView) << "the getter hands out the stored image";
    EXPECT_EQ(board->getFrontView()->size(), QSize(4, 4));
    EXPECT_EQ(board->getPerspectiveView()->pixel(0, 0), top.pixel(0, 0));

    board->collectOverviewInfo();
    EXPECT_EQ(overviewSpy.count(), 1);
    EXPECT_EQ(board->getOverviewImage(), overview);
}

} // namespace
