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
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Edits, SupportSizeUndoTest, ::testing::ValuesIn(kSizeEdits),
                         [](const ::testing::TestParamInfo<SizeEdit>& info) { return std::string(info.param.name); });
