// Support indices: the project file names columns, merged branches and struts by the index of a
// node, and the reader keeps the last node written for an index. So within each list (a model's
// supports, the supports of no model) every node carries an index of its own, whatever edits
// came before.
#include "KivoSupportStore.h"
#include "SupportDrawFixtures.h"

#include <QSet>

#include <functional>

using namespace SupportManagerTest;
using T = KivoSupportTreeData;

namespace {

// The nodes of the list whose index is missing or held by an earlier node, as text.
QString indexFaults(const KivoSupportListPtr& list)
{
    // Collects each fault instead of stopping at the first, so a failing test names all of them.
    // Indices 0, 1, 1 give one entry, for the second 1.
    QStringList faults;
    QSet<int> seen;
    // A null list counts as sound, which covers a lookup for a model that has no entry in the map.
    if (!list)
        return QString();
    for (const auto& node : *list) {
        // Read for the message only; -1 stands for a node without a tree relation.
        const int type = node->treeRelation() ? node->treeRelation()->type : -1;
        if (node->index() < 0)
            faults << QStringLiteral("kind %1 has no index").arg(type);
        else if (seen.contains(node->index()))
            faults << QStringLiteral("kind %1 repeats index %2").arg(type).arg(node->index());
        seen.insert(node->index());
    }
    return faults.join(QStringLiteral("; "));
}

} // namespace

// Declared ahead because Edit takes a pointer to the fixture while the fixture takes Edit as its
// parameter. It has to stay outside the unnamed namespace, or it would declare a different class.
class SupportIndexTest;

namespace {

struct Edit
{
    // Becomes the suffix of the test's name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    const char* name;
    std::function<void(SupportIndexTest*)> run;
};

} // namespace

class SupportIndexTest : public ::testing::TestWithParam<Edit>
{
public:
    // Builds three supports on one model at x 0, 6 and 12. The parameters and the mode are set
    // first so that all three are made under the same settings.
    void SetUp() override
    {
        h.params.p->setGenerateLittleSupport(false);
        h.params.p->setFootHeight(1.0f, false);
        h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_POINT);
        h.manager.setCurrentOperationMode(6);
        first = loneSupportRecords(0, 0);
        second = modelSupportRecords(6, 0);
        third = loneSupportRecords(12, 0);
        h.add(&model, first);
        h.add(&model, second);
        h.add(&model, third);
    }
    // Deletes the way a user does: picking one part selects the support, then the selection is
    // deleted. The records must have been added before, since the node is reached through them.
    void deleteSupport(const QVector<Record>& support)
    {
        h.manager.onSelectedSupport(support[0]->supportInstance().data());
        h.manager.onDeletedSelectedSupportInstance();
    }
    // Placed at y 5, off the row at y 0 where the supports from SetUp stand.
    void clickAdd(float x) { h.add(&model, loneSupportRecords(x, 5)); }
    void hold(const Record& part) { h.manager.onBeginSelectedSupportInEditMode(part->supportInstance().data()); }

    Harness h;
    KivoModelInstance model;
    // Kept so that an edit can reach a part by its position in the support, such as third[4].
    QVector<Record> first, second, third;
};

TEST_P(SupportIndexTest, EveryNodeOfAListHasAnIndexOfItsOwn)
{
    const Edit& edit = GetParam();
    edit.run(this);
    // Compared as text so that a failure prints the faults themselves and not just a count.
    EXPECT_EQ(indexFaults(h.manager.getAllSupports().value(&model)).toStdString(), "") << edit.name;
    EXPECT_EQ(indexFaults(h.manager.parts().store().detached()).toStdString(), "")
        << edit.name << ": supports of no model";
    // Back and forth through the history the lists stay sound.
    while (h.stack.canUndo())
        h.stack.undo();
    // Winds the history back to its start and forward to its end, so the last check sees lists
    // rebuilt by the commands rather than by the edit itself.
    while (h.stack.canRedo())
        h.stack.redo();
    EXPECT_EQ(indexFaults(h.manager.getAllSupports().value(&model)).toStdString(), "") << edit.name << ": after redo";
}

using IndexCase = SupportIndexTest;
// Most cases delete a support first, because that is where numbering by list size breaks: if
// indices 0 to 9 lose the first five, the size is 5 and the next node would repeat the index of a
// survivor.
const Edit kEdits[] = {
    {"deleteFirstThenAdd",
     [](IndexCase* t) {
         t->deleteSupport(t->first);
         t->clickAdd(20);
     }},
    {"deleteMiddleThenAddTwice",
     [](IndexCase* t) {
         // The second click checks that the first new support is itself taken into account when
         // indices are handed out.
         t->deleteSupport(t->second);
         t->clickAdd(20);
         t->clickAdd(25);
     }},
    {"deleteThenFootOntoTheModel",
     [](IndexCase* t) {
         t->deleteSupport(t->first);
         // The part has to be held before the drag calls, which act on the held selection. The
         // drag is then ended at the point it was last moved to.
         t->hold(t->third[4]);
         QVector3D normal(0, 0, 1);
         t->h.manager.modifySelectedSupports_DraggingOnModel(&t->model, {13, 1, 4}, normal);
         t->h.manager.onEndSelectedSupportCustormerMode({13, 1, 4}, normal, true, {});
     }},
    {"deleteThenLowerEndOntoThePlate",
     [](IndexCase* t) {
         t->deleteSupport(t->first);
         // Same sequence as the case before, but the end is dropped on the plate at z 0 instead of
         // on the model.
         t->hold(t->second[6]);
         t->h.manager.modifySelectedFootSupports_DraggingOnTray({8, 2, 0}, true);
         t->h.manager.onEndSelectedSupportCustormerMode({8, 2, 0}, {0, 0, 1}, false, {8, 2, 0});
     }},
    {"deleteThenBaseRebuilt",
     [](IndexCase* t) {
         t->deleteSupport(t->first);
         // SetUp chose the point style, so this is a real change of style, and the rebuild has to
         // number new base nodes beside the remaining supports.
         t->h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_LINEAR);
         t->h.manager.parts().store().generateAllSupportsBase();
     }},
    {"drawnFromASupportOntoThePlate",
     [](IndexCase* t) {
         t->deleteSupport(t->first);
         // Starts on a part of the support at x 12 and ends on the plate at x 15, so new nodes are
         // created from an existing support after a deletion.
         t->h.manager.onDragingStart_GenSup_fromSupport(t->third[3]->supportInstance().data(), {12, 0, 5});
         t->h.manager.onDraging_GenSup_OnTray({15, 0, 0}, true, nullptr, {});
         t->h.manager.onDragingEnd_GenSup_OnTray({15, 0, 0}, true);
     }},
    {"drawnFromThePlateTwice",
     [](IndexCase* t) {
         // Two complete drags, each starting and ending on the same spot. The second has to find
         // indices not used by the first.
         for (float x : {-10.0f, -14.0f}) {
             t->h.manager.onDragingStart_GenSup_fromTray({x, 0, 0}, nullptr);
             t->h.manager.onDragingEnd_GenSup_OnTray({x, 0, 0}, true);
         }
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, SupportIndexTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });
