// Undo of the panels' size edits gives every reshaped part back exactly as it was: radii, points
// and lengths of the records and the nodes, also where the old slider value cannot say them (a
// support that ends on the model, a head made with another touch-to-head ratio, a sizeTree whose
// branches have radii of their own).
#include "SupportManagerFixtures.h"
#include "SupportSnapshot.h"

#include <functional>

using namespace SupportManagerTest;

class SupportSizeUndoTest;

namespace {

struct SizeEdit
{
    const char* name;
    // Builds the supports and returns the part whose support gets selected.
    std::function<Record(SupportSizeUndoTest*)> build;
    std::function<void(SupportSizeUndoTest*)> edit;
};

} // namespace

class SupportSizeUndoTest : public ::testing::TestWithParam<SizeEdit>
{
public:
    void SetUp() override
    {
        // Nodes built as the records say, so that the start state is the records' own.
        h.params.p->setSupportTouchPointRadius(0.3f, false);
        h.params.p->setCurrentTouchHeadRate(0.5f, false);
        h.manager.setCurrentOperationMode(6);
    }
    Harness h;
    KivoModelInstance model;
};

TEST_P(SupportSizeUndoTest, UndoGivesBackEveryPartAndRedoTheEdit)
{
    const SizeEdit& c = GetParam();
    const Record selected = c.build(this);
    h.manager.onSelectedSupport(selected->supportInstance().data());
    h.stack.clear();
    const QStringList before = SupportSnapshot::exact(h.manager);

    c.edit(this);
    const QStringList after = SupportSnapshot::exact(h.manager);
    ASSERT_NE(after, before) << c.name << ": the edit changes something";
    ASSERT_GE(h.stack.count(), 1);

    while (h.stack.canUndo())
        h.stack.undo();
    EXPECT_EQ(SupportSnapshot::firstDifference(before, SupportSnapshot::exact(h.manager)), "")
        << c.name << ": after undo";
    while (h.stack.canRedo())
        h.stack.redo();
    EXPECT_EQ(SupportSnapshot::firstDifference(after, SupportSnapshot::exact(h.manager)), "")
        << c.name << ": after redo";
}

using SizeUndo = SupportSizeUndoTest;

namespace {

Record sizeLoneSupport(SizeUndo* t)
{
    const auto records = loneSupportRecords(0, 0);
    t->h.add(&t->model, records);
    return records[0];
}

Record sizeSupportOnModel(SizeUndo* t)
{
    const auto records = modelSupportRecords(0, 0);
    t->h.add(&t->model, records);
    return records[0];
}

// Two supports merged into one trunk, the upper branch thinner than the trunk.
Record sizeTree(SizeUndo* t)
{
    auto a = loneSupportRecords(0, 0);
    auto c = loneSupportRecords(3, 0, 12);
    c.removeLast();
    c[3]->nextSupportLink.clear();
    link(c[3], a[3]);
    for (const Record& r : c)
        r->startRadius = r->endRadius = r->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT ? 0.3f : 0.6f;
    c[1]->startRadius = 0.15f;
    t->h.add(&t->model, a + c);
    return a[0];
}

// Branch C ends on the body of stem A at z 5: an edit of A that moves A's body takes C's end
// along, and undo must put C back too.
Record sizeStemOnPlate(SizeUndo* t)
{
    auto a = loneSupportRecords(0, 0);
    t->h.add(&t->model, a + branchRecords(a[3], 3, 0, 12, QVector3D(0, 0, 5)));
    return a[0];
}

void sizeBodyRadius(SizeUndo* t)
{
    t->h.manager.editSupportBodyRadiusChanging(1.6f);
    t->h.manager.editSupportBodyRadiusChanging(2.0f);
    t->h.params.p->setSupportBodyRadius(2.0f, false);
    t->h.manager.endEditSupportBodyRadius();
}

void sizeTouch(SizeUndo* t)
{
    // The ratio in the panel differs from the one the heads were made with.
    t->h.params.p->setCurrentTouchHeadRate(0.8f, false);
    t->h.params.p->setSupportTouchPointRadius(0.6f, false);
    t->h.manager.editTouchPointSizeChanging(0.6f);
}

void sizeHeadLength(SizeUndo* t)
{
    t->h.params.p->setSupportHeadLength(1.0f, false);
    t->h.manager.editSupportHeadLengthChanging(1.0f);
}

void sizeRatio(SizeUndo* t)
{
    t->h.manager.editSupportTouchAndHeadRate(0.5f, 0.9f);
}

const SizeEdit kSizeEdits[] = {
    {"bodyRadiusOnTheLoneSupport", sizeLoneSupport, sizeBodyRadius},
    {"bodyRadiusOnASupportEndingOnTheModel", sizeSupportOnModel, sizeBodyRadius},
    {"bodyRadiusOnAMergedTree", sizeTree, sizeBodyRadius},
    {"touchSizeWithAnotherRatio", sizeLoneSupport, sizeTouch},
    {"touchSizeOnASupportEndingOnTheModel", sizeSupportOnModel, sizeTouch},
    {"headLengthOnASupportEndingOnTheModel", sizeSupportOnModel, sizeHeadLength},
    {"ratioOnASupportEndingOnTheModel", sizeSupportOnModel, sizeRatio},
    {"headLengthOfAStem", sizeStemOnPlate, sizeHeadLength},
    {"bodyRadiusOfAStem", sizeStemOnPlate, sizeBodyRadius},
    {"touchSizeOfAStem", sizeStemOnPlate, sizeTouch},
    {"ratioOfAStem", sizeStemOnPlate, sizeRatio},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Edits, SupportSizeUndoTest, ::testing::ValuesIn(kSizeEdits),
                         [](const ::testing::TestParamInfo<SizeEdit>& info) { return std::string(info.param.name); });

// Eight head-length entries on a stem, each undone: the branch standing on it ends where it
// ended before, every time, rather than creeping up the stem.
TEST_F(SupportSizeUndoTest, EditAndUndoCyclesLeaveTheBranchOnTheStemWhereItStood)
{
    const Record top = sizeStemOnPlate(this);
    const Record stem = top->nextSupport()->nextSupport()->nextSupport();
    ASSERT_TRUE(stem && stem->type == KivoSupportTreeData::SUPPORT_DATA_BODY);
    const Record c = stem->presSupports.size() > 1 ? stem->presSupports.last() : Record();
    ASSERT_TRUE(c && c->type == KivoSupportTreeData::SUPPORT_DATA_BODY) << "C stands on A's body";
    h.manager.onSelectedSupport(top->supportInstance().data());
    h.stack.clear();
    const QStringList before = SupportSnapshot::exact(h.manager);
    const QString start = SupportSnapshot::point(QVector3D(0, 0, 5));
    const float lengths[] = {1.0f, 1.5f, 2.5f};
    for (int cycle = 0; cycle < 8; ++cycle) {
        const float length = lengths[cycle % 3];
        h.params.p->setSupportHeadLength(length, false);
        h.manager.editSupportHeadLengthChanging(length);
        EXPECT_NE(SupportSnapshot::point(c->endPoint), start) << "cycle " << cycle << ": the edit moves C's end";
        h.stack.undo();
        EXPECT_EQ(SupportSnapshot::point(c->endPoint).toStdString(), start.toStdString())
            << "cycle " << cycle << ": undo puts it back";
    }
    EXPECT_EQ(SupportSnapshot::firstDifference(before, SupportSnapshot::exact(h.manager)), "");
}

// A size typed into a panel sets touch size and head length in turn: the entry makes them one
// undo step, which takes both back at once.
TEST_F(SupportSizeUndoTest, ASizeEntryIsOneUndoStep)
{
    const Record top = sizeSupportOnModel(this);
    h.manager.onSelectedSupport(top->supportInstance().data());
    h.stack.clear();
    const QStringList before = SupportSnapshot::exact(h.manager);

    h.manager.beginSizeEntry();
    sizeTouch(this);
    sizeHeadLength(this);
    h.manager.endSizeEntry();
    const QStringList after = SupportSnapshot::exact(h.manager);
    ASSERT_NE(after, before);
    EXPECT_EQ(h.stack.count(), 1);

    h.stack.undo();
    EXPECT_EQ(SupportSnapshot::firstDifference(before, SupportSnapshot::exact(h.manager)), "");
    h.stack.redo();
    EXPECT_EQ(SupportSnapshot::firstDifference(after, SupportSnapshot::exact(h.manager)), "");
}

// With nothing selected the entry opens no step (an empty one would still be undone), and its
// end, also a second one, leaves the stack as it was: the next edit is a step of its own.
TEST_F(SupportSizeUndoTest, ASizeEntryWithoutSelectionLeavesTheStackAlone)
{
    const Record top = sizeSupportOnModel(this);
    h.stack.clear();
    h.manager.beginSizeEntry();
    sizeHeadLength(this);
    h.manager.endSizeEntry();
    h.manager.endSizeEntry();
    EXPECT_EQ(h.stack.count(), 0);

    h.manager.onSelectedSupport(top->supportInstance().data());
    const int selectionSteps = h.stack.count();
    h.params.p->setSupportHeadLength(2.0f, false);
    h.manager.editSupportHeadLengthChanging(2.0f);
    EXPECT_EQ(h.stack.count(), selectionSteps + 1);
    EXPECT_TRUE(h.stack.canUndo());
}
