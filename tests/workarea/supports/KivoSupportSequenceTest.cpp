// Long sequences of support edits as a user makes them: selections, size edits, deletions, model
// moves and turns, drags of touch points and feet (with their conversions), drawings and clicks.
// After every step the scene is saved and opened again and must come back with the same supports
// and links; at the end undo of everything gives back the start exactly and redo the end.
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "SupportSceneFixtures.h"

#include <QQuaternion>

#include <algorithm>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace SupportSceneTest;
using T = KivoSupportTreeData;

class SupportSequenceTest;

namespace {
typedef std::function<void(SupportSequenceTest*)> Step;

struct NamedStep
{
    QString name;
    Step run;
};

struct Sequence
{
    const char* name;
    QVector<NamedStep> steps;
};

// The two edit styles of the work view: in the Basic one a press on a part selects its support and
// the release ends the drag as one edit; in the Advanced one a press does not select, and the
// release ends the drag and clears the selection.
enum class EditStyle
{
    Basic,
    Advanced
};

struct SequenceRun
{
    std::string name;
    EditStyle style = EditStyle::Advanced;
    QVector<NamedStep> steps;
};

Record sequenceWalkDown(Record r)
{
    for (int guard = 0; r && r->nextSupport() && guard < 64; ++guard)
        r = r->nextSupport();
    return r;
}

QString listIndexFaults(const KivoSupportListPtr& list)
{
    QStringList faults;
    QSet<int> seen;
    if (list) {
        for (const auto& n : *list) {
            if (n->index() < 0 || seen.contains(n->index()))
                faults << QString::number(n->index());
            seen.insert(n->index());
        }
    }
    return faults.join(',');
}

// A branch ends on its stem: an edit of the stem that leaves it beside the stem, or on the axis
// past either end, leaves it standing in the air, though the link holds.
float branchOffAxis(const KivoSupportTreeData& branch)
{
    const Record stem = branch.nextSupport();
    const QVector3D axis = stem->endPoint - stem->startPoint;
    const QVector3D off = branch.endPoint - stem->startPoint;
    const float share = axis.lengthSquared() > 0.0f ? QVector3D::dotProduct(off, axis) / axis.lengthSquared() : 0.0f;
    return (off - std::clamp(share, 0.0f, 1.0f) * axis).length();
}

QString branchFaults(const KivoSupportManager& m)
{
    QStringList faults;
    for (const KivoSupportInstance* node : listedNodes(m)) {
        const Record r = node ? node->treeRelation() : Record();
        const Record stem = r ? r->nextSupport() : Record();
        if (!r || r->type != T::SUPPORT_DATA_BODY || !stem || stem->type != T::SUPPORT_DATA_BODY)
            continue;
        const float off = branchOffAxis(*r);
        if (off > 0.01f)
            faults << QStringLiteral("a branch ends %1 mm from its stem").arg(double(off), 0, 'f', 2);
    }
    faults.sort();
    return faults.join("; ");
}

// A click selects a part with every part above it up to where branches merge; whatever edits
// and undo steps come after, a selection never holds a part without the one part above it, or a
// Delete would leave that part standing on nothing or take a support nobody selected.
QString selectionFaults(const KivoSupportManager& m)
{
    QSet<const KivoSupportInstance*> selected;
    for (const auto& list : m.parts().selection().selected()) {
        for (const auto& n : *list)
            selected.insert(n.data());
    }
    QStringList faults;
    for (const KivoSupportInstance* node : selected) {
        const Record r = node ? node->treeRelation() : Record();
        if (!r || r->presSupports.size() != 1 || !r->presSupports.first())
            continue;
        const auto above = r->presSupports.first()->supportInstance();
        if (!above || !selected.contains(above.data()))
            faults << QStringLiteral("a part of type %1 selected without the part above it").arg(r->type);
    }
    faults.sort();
    return faults.join("; ");
}


// Undo of every step on the stack gives `before` back exactly, and redo of every step `after`.
void expectUndoAndRedoOfEverythingExact(SupportScene& s, const QStringList& before, const QStringList& after)
{
    while (s.stack.canUndo())
        s.stack.undo();
    EXPECT_EQ(SupportSnapshot::firstDifference(before, SupportSnapshot::exact(s.manager)), "") << "undo of everything";
    while (s.stack.canRedo())
        s.stack.redo();
    EXPECT_EQ(SupportSnapshot::firstDifference(after, SupportSnapshot::exact(s.manager)), "") << "redo of everything";
}

} // namespace

class SupportSequenceTest : public ::testing::TestWithParam<SequenceRun>
{
public:
    EditStyle style = EditStyle::Advanced;

    void SetUp() override
    {
        // A lone support, one that ends on the model, a branch merged into the first one's
        // body, a strut between the first two, a fourth support, and one of no model.
        QVector<Record> a = loneSupportRecords(0, 0);
        QVector<Record> b = modelSupportRecords(6, 0);
        QVector<Record> c = branchRecords(a[3], 3, 0, 12, QVector3D(0, 0, 5));
        QVector<Record> d = loneSupportRecords(12, 0);
        const Record strut = connect(a[3], b[3]);
        s.add(a + b + c + d + QVector<Record>{strut});
        supports = {{"A", a}, {"B", b}, {"C", c}, {"D", d}, {"AB", {strut}}};
        drawFromPlate(-10);
        supports.insert("F", {s.manager.parts().store().detached()->at(0)->treeRelation()});
        s.stack.clear();
    }

    Record part(const QString& name, int i = 0) const { return supports.value(name).value(i); }
    QSharedPointer<KivoSupportInstance> node(const Record& r) const { return r->supportInstance(); }
    Record bodyOf(const QString& name) const
    {
        for (const Record& r : supports.value(name)) {
            if (r->type == T::SUPPORT_DATA_BODY)
                return r;
        }
        return {};
    }

    // A click on the first part of the support that the scene still shows.
    void select(const QString& name)
    {
        Record target = part(name);
        for (const Record& r : supports.value(name)) {
            if (listed(r)) {
                target = r;
                break;
            }
        }
        s.manager.onSelectedSupport(node(target).data());
    }
    // A press and a release on a support part as the work view makes them in the current style.
    void press(const Record& r)
    {
        if (style == EditStyle::Basic)
            s.manager.onSelectedSupport(node(r).data());
        s.manager.onBeginSelectedSupportInEditMode(node(r).data());
    }
    void release(const QVector3D& point, const QVector3D& normal, bool onModel, const QVector3D& platePoint)
    {
        if (style == EditStyle::Basic) {
            s.manager.endEditSupport(point, normal, onModel, platePoint);
            return;
        }
        s.manager.onEndSelectedSupportCustormerMode(point, normal, onModel, platePoint);
        s.manager.onInternalDeselectSupport();
    }
    void remove(const QString& name)
    {
        select(name);
        s.manager.onDeletedSelectedSupportInstance();
    }
    void bodyRadius(const QString& name, float radius)
    {
        select(name);
        sizeEdit(0, radius);
    }
    void touchSize(const QString& name, float radius, float panelRatio)
    {
        select(name);
        s.params.p->setCurrentTouchHeadRate(panelRatio, false);
        sizeEdit(1, radius);
    }
    void headLength(const QString& name, float length)
    {
        select(name);
        sizeEdit(2, length);
    }
    void ratio(const QString& name, float value)
    {
        select(name);
        sizeEdit(3, value);
    }
    // One entry of a size field of the edit panel on the selection: body radius, touch radius,
    // head length or touch-to-head ratio.
    void sizeEdit(int field, float value)
    {
        switch (field) {
        case 0:
            s.manager.editSupportBodyRadiusChanging(value * 0.5f);
            s.manager.editSupportBodyRadiusChanging(value);
            s.params.p->setSupportBodyRadius(value, false);
            s.manager.endEditSupportBodyRadius();
            break;
        case 1:
            s.params.p->setSupportTouchPointRadius(value, false);
            s.manager.editTouchPointSizeChanging(value);
            break;
        case 2:
            s.params.p->setSupportHeadLength(value, false);
            s.manager.editSupportHeadLengthChanging(value);
            break;
        default:
            s.manager.editSupportTouchAndHeadRate(0.5f, value);
            break;
        }
    }
    // Another support's body ends on this one's body.
    bool isStem(const QString& name) const
    {
        const Record body = bodyOf(name);
        if (!listed(body))
            return false;
        for (const Record& up : body->presSupports) {
            if (up && up->type == T::SUPPORT_DATA_BODY && listed(up))
                return true;
        }
        return false;
    }
    // A size edit of a support others stand on, its undo and its redo, each against the exact
    // scene: the branches the edit moves along come back with the stem.
    void stemSizeEdit(const QString& name, int field, float value)
    {
        select(name);
        const QStringList before = SupportSnapshot::exact(s.manager);
        const int steps = s.stack.index();
        sizeEdit(field, value);
        const QStringList after = SupportSnapshot::exact(s.manager);
        if (s.stack.index() == steps)
            return; // no step: nothing to undo
        s.stack.undo();
        EXPECT_EQ(SupportSnapshot::firstDifference(before, SupportSnapshot::exact(s.manager)), "")
            << "undo of the size edit " << field << " of " << name.toStdString();
        s.stack.redo();
        EXPECT_EQ(SupportSnapshot::firstDifference(after, SupportSnapshot::exact(s.manager)), "")
            << "redo of the size edit " << field << " of " << name.toStdString();
    }
    void clickAdd(const QString& name, float x, float y, const QString& strutTo = QString())
    {
        QVector<Record> records = loneSupportRecords(x, y, 9);
        if (!strutTo.isEmpty() && bodyOf(strutTo))
            records << connect(records[3], bodyOf(strutTo));
        s.add(records);
        supports.insert(name, records);
    }
    void moveModel(float dx)
    {
        s.registry.selectInstanceWithClear(s.model.data());
        s.registry.onBeginMoving();
        s.registry.onMoving(QVector3D(dx * 0.5f, 0, 0));
        s.registry.onMoving(QVector3D(dx * 0.5f, 0, 0));
        s.registry.onEndMoving();
    }
    void turnModel(float degrees)
    {
        s.registry.selectInstanceWithClear(s.model.data());
        s.registry.onBeginRotating();
        s.registry.onRotating(QQuaternion::fromAxisAndAngle(0, 0, 1, degrees), true);
        s.registry.onEndRotating();
    }
    void touchDrag(const QString& name)
    {
        const Record touch = part(name);
        press(touch);
        QVector3D normal(1, 0, -1);
        const QVector3D to = touch->startPoint + QVector3D(0.5f, 1, 0);
        if (s.manager.modifySelectedSupports_DraggingOnModel(s.model.data(), to, normal))
            s.manager.removeConnection();
        release(to, normal, true, {});
    }
    void footDrag(const QString& name)
    {
        const Record foot = sequenceWalkDown(bodyOf(name));
        ASSERT_EQ(foot->type, T::SUPPORT_DATA_FOOT) << name.toStdString();
        press(foot);
        const QVector3D to = foot->endPoint + QVector3D(1, -1, 0);
        s.manager.modifySelectedFootSupports_DraggingOnTray(to, true);
        s.manager.removeConnection();
        release(to, {0, 0, 1}, false, to);
    }
    void footOntoModel(const QString& name)
    {
        const Record foot = sequenceWalkDown(bodyOf(name));
        ASSERT_EQ(foot->type, T::SUPPORT_DATA_FOOT) << name.toStdString();
        press(foot);
        QVector3D normal(0, 0, 1);
        const QVector3D to = foot->endPoint + QVector3D(0.5f, 0.5f, 2);
        s.manager.modifySelectedSupports_DraggingOnModel(s.model.data(), to, normal);
        s.manager.removeConnection();
        normal = QVector3D(0, 0, 1);
        s.manager.modifySelectedSupports_DraggingOnModel(s.model.data(), to + QVector3D(0.5f, 0, 0), normal);
        s.manager.removeConnection();
        release(to + QVector3D(0.5f, 0, 0), normal, true, {});
    }
    void lowerEndOntoPlate(const QString& name)
    {
        const Record touch = sequenceWalkDown(bodyOf(name));
        ASSERT_EQ(touch->type, T::SUPPORT_DATA_MODEL_TOUCH_POINT) << name.toStdString();
        press(touch);
        const QVector3D to(touch->startPoint.x() + 1, touch->startPoint.y() + 1, 0);
        s.manager.modifySelectedFootSupports_DraggingOnTray(to, true);
        s.manager.removeConnection();
        release(to, {0, 0, 1}, false, to);
    }
    // From a face 7 mm above the one it lands on: room for both heads and a body between.
    void drawFromModel(float x, bool landOnModel)
    {
        s.manager.onDragingStart_GenSup_fromModel(s.model.data(), QVector3D(x, 1, 8), QVector3D(0, 0, -1));
        if (landOnModel) {
            s.manager.onDraging_GenSup_OnModel(s.model.data(), QVector3D(x + 1, 1, 1), {0, 0, 1}, nullptr, {});
            s.manager.onDraging_GenSup_OnModel(s.model.data(), QVector3D(x + 1.5f, 1, 1), {0, 0, 1}, nullptr, {});
            s.manager.onDragingEnd_GenSup_OnModel(s.model.data());
        } else {
            s.manager.onDraging_GenSup_OnTray(QVector3D(x + 3, 1, 0), true, nullptr, {});
            s.manager.onDraging_GenSup_OnTray(QVector3D(x + 4, 1, 0), true, nullptr, {});
            s.manager.onDragingEnd_GenSup_OnTray(QVector3D(x + 4, 1, 0), true);
        }
    }
    void drawFromPlate(float x)
    {
        s.manager.onDragingStart_GenSup_fromTray(QVector3D(x, 0, 0), nullptr);
        s.manager.onDragingEnd_GenSup_OnTray(QVector3D(x, 0, 0), true);
    }
    void drawFromSupport(const QString& name, float dx)
    {
        const Record body = bodyOf(name);
        s.manager.onDragingStart_GenSup_fromSupport(node(body).data(), body->startPoint - QVector3D(0, 0, 1));
        const QVector3D to = body->endPoint + QVector3D(dx, 0, 0);
        s.manager.onDraging_GenSup_OnTray(QVector3D(to.x(), to.y(), 0), true, nullptr, {});
        s.manager.onDragingEnd_GenSup_OnTray(QVector3D(to.x(), to.y(), 0), true);
    }
    void snapOntoFree(float x) { snapOnto(part("F"), x); }
    // A support drawn from the model whose lower end is dropped onto another support's part.
    void snapOnto(const Record& target, float x)
    {
        s.manager.onDragingStart_GenSup_fromModel(s.model.data(), QVector3D(x, 1, 4), QVector3D(0, 0, -1));
        s.manager.onDraging_GenSup_OnModel(s.model.data(), QVector3D(x, 1, 1), {0, 0, 1}, node(target).data(),
                                           target->startPoint - QVector3D(0, 0, 1));
        s.manager.onDragingEnd_GenSup_onSupport(nullptr, {});
    }
    void escapeAfterLanding(float x)
    {
        s.manager.onDragingStart_GenSup_fromModel(s.model.data(), QVector3D(x, 1, 8), QVector3D(0, 0, -1));
        s.manager.onDraging_GenSup_OnModel(s.model.data(), QVector3D(x + 1, 1, 1), {0, 0, 1}, nullptr, {});
        s.manager.onDraging_GenSup_OnModel(s.model.data(), QVector3D(x + 1.5f, 1, 1), {0, 0, 1}, nullptr, {});
        s.manager.onDraging_GenSup_OnTray(QVector3D(x, 1, -30), false, nullptr, {});
        s.manager.onCancelDragingGenerateSupport();
    }

    bool listed(const Record& r) const { return r && node(r) && listedNodes(s.manager).contains(node(r).data()); }
    Record lowerEndOf(const QString& name) const
    {
        const Record body = bodyOf(name);
        return body ? sequenceWalkDown(body) : Record();
    }
    // The n-th (wrapping) of the named supports that pass `fits`, by name; empty when none does.
    QString pick(int n, const std::function<bool(const QString&)>& fits) const
    {
        QStringList names;
        for (auto it = supports.cbegin(); it != supports.cend(); ++it) {
            if (fits(it.key()))
                names << it.key();
        }
        return names.isEmpty() ? QString() : names.at(n % names.size());
    }

    SupportScene s;
    QMap<QString, QVector<Record>> supports;
};

TEST_P(SupportSequenceTest, EveryStepSurvivesSaveAndOpenAndTheWholeSequenceUndoesAndRedoes)
{
    const SequenceRun& sequence = GetParam();
    style = sequence.style;
    const QStringList start = SupportSnapshot::exact(s.manager);
    QStringList done;
    for (const NamedStep& step : sequence.steps) {
        const std::string where = step.name.toStdString();
        done << step.name;
        // A random sequence is read back from its steps.
        SCOPED_TRACE("steps: " + done.join(", ").toStdString());
        step.run(this);
        EXPECT_EQ(listIndexFaults(s.modelList()).toStdString(), "") << where << ": the model's supports";
        EXPECT_EQ(listIndexFaults(s.manager.parts().store().detached()).toStdString(), "")
            << where << ": supports of no model";
        EXPECT_EQ(chainFaults(s.manager).toStdString(), "") << where;
        EXPECT_EQ(selectionFaults(s.manager).toStdString(), "") << where;
        EXPECT_EQ(branchFaults(s.manager).toStdString(), "") << where;
        const QSet<const KivoSupportInstance*> listed = listedNodes(s.manager);
        for (const auto& selected : s.manager.parts().selection().selected()) {
            for (const auto& n : *selected)
                EXPECT_TRUE(listed.contains(n.data())) << where << ": a selected part out of the scene";
        }
        const FileRoundTrip trip = s.saveAndOpen();
        EXPECT_EQ(trip.indexFaults.toStdString(), "") << where << ": the document's indices";
        QString why;
        EXPECT_TRUE(SupportSnapshot::sameSupports(trip.written, trip.read, &why))
            << where << ": saved and opened again: " << why.toStdString();
    }
    // A sequence may end on undone steps: the end is where redo of everything arrives.
    while (s.stack.canRedo())
        s.stack.redo();
    expectUndoAndRedoOfEverythingExact(s, start, SupportSnapshot::exact(s.manager));
}

// The comparison of a save and an open: links of every list resolve within that list, and a link
// to a record no list holds is a difference, not a missing link.
TEST(SupportSnapshotTest, LinksResolveWithinTheirOwnListAndALinkOutOfTheListsIsADifference)
{
    SupportScene s;
    const QVector<Record> a = loneSupportRecords(0, 0);
    const QVector<Record> b = loneSupportRecords(6, 0);
    s.add(a + b);
    s.manager.onDragingStart_GenSup_fromTray(QVector3D(-10, 0, 0), nullptr);
    s.manager.onDragingEnd_GenSup_OnTray(QVector3D(-10, 0, 0), true);
    const KivoSupportListPtr model = s.modelList();
    const KivoSupportListPtr free = s.manager.parts().store().detached();
    ASSERT_EQ(model->size(), 10);
    ASSERT_GE(free->size(), 2);
    const auto written = SupportSnapshot::fileRecords("model", model) + SupportSnapshot::fileRecords("free", free);

    // The same supports, the model's parts listed in another order (as a delete and its undo leave them).
    KivoSupportListPtr reordered = KivoSupportListPtr::create(*model);
    std::reverse(reordered->begin(), reordered->end());
    QString why;
    EXPECT_TRUE(SupportSnapshot::sameSupports(
        written, SupportSnapshot::fileRecords("model", reordered) + SupportSnapshot::fileRecords("free", free), &why))
        << why.toStdString();

    // B's body linked to a foot that no list holds: not the same as B standing on nothing.
    const Record body = b[3];
    const Record foot = b[4];
    KivoSupportListPtr withoutFoot = KivoSupportListPtr::create(*model);
    withoutFoot->removeAll(foot->supportInstance());
    const auto dangling =
        SupportSnapshot::fileRecords("model", withoutFoot) + SupportSnapshot::fileRecords("free", free);
    body->nextSupportLink.clear();
    const auto unlinked =
        SupportSnapshot::fileRecords("model", withoutFoot) + SupportSnapshot::fileRecords("free", free);
    body->nextSupportLink = foot;
    EXPECT_FALSE(SupportSnapshot::sameSupports(dangling, unlinked, &why)) << "a link out of the lists went unseen";
}

// A support drawn from the plate keeps the span of its body: a foot drag recomputes it, and its
// undo must give back exactly what stood before.
TEST_F(SupportSequenceTest, AFootDragOnASupportDrawnFromThePlateUndoesExactly)
{
    const Record body = bodyOf("F");
    ASSERT_TRUE(body);
    EXPECT_NEAR(body->length, body->startPoint.distanceToPoint(body->endPoint), 1e-4f);
    const QStringList before = SupportSnapshot::exact(s.manager);
    footDrag("F");
    ASSERT_TRUE(s.stack.canUndo());
    const QStringList after = SupportSnapshot::exact(s.manager);
    s.stack.undo();
    EXPECT_EQ(SupportSnapshot::firstDifference(before, SupportSnapshot::exact(s.manager)), "") << "undo";
    s.stack.redo();
    EXPECT_EQ(SupportSnapshot::firstDifference(after, SupportSnapshot::exact(s.manager)), "") << "redo";
}

// Every support of the model deleted one click at a time leaves the model without supports; a
// drawing from the model then, onto the model or onto the plate, and undo of everything writes
// the project the scene wrote before the first click.
TEST_F(SupportSequenceTest, UndoAfterDeletingEverySupportOneByOneAndDrawingGivesThemAllBack)
{
    for (const bool landOnModel : {true, false}) {
        SCOPED_TRACE(landOnModel ? "drawn onto the model" : "drawn onto the plate");
        const QStringList start = SupportSnapshot::exact(s.manager);
        const FileRoundTrip written = s.saveAndOpen();
        for (int guard = 0; s.modelList() && !s.modelList()->isEmpty() && guard < 64; ++guard) {
            s.manager.onSelectedSupport(s.modelList()->first().data());
            s.manager.onDeletedSelectedSupportInstance();
        }
        ASSERT_TRUE(!s.modelList() || s.modelList()->isEmpty());
        drawFromModel(-3, landOnModel);
        ASSERT_TRUE(s.modelList() && !s.modelList()->isEmpty()) << "the drawing stands for the model";
        while (s.stack.canUndo())
            s.stack.undo();
        const FileRoundTrip again = s.saveAndOpen();
        EXPECT_EQ(again.written.size(), written.written.size()) << "records written to the project";
        QString why;
        EXPECT_TRUE(SupportSnapshot::sameSupports(written.written, again.written, &why)) << why.toStdString();
        EXPECT_EQ(SupportSnapshot::firstDifference(start, SupportSnapshot::exact(s.manager)), "") << "undo";
        s.stack.clear();
    }
}

// The branch check itself: C's end moved onto A's axis below A's foot stands on nothing.
TEST_F(SupportSequenceTest, ABranchEndingOnItsStemsAxisPastTheStemIsAFault)
{
    EXPECT_EQ(branchFaults(s.manager).toStdString(), "") << "C ends on A's body";
    const Record stem = bodyOf("A");
    const Record branch = part("C", 3);
    ASSERT_EQ(branch->nextSupport(), stem);
    branch->endPoint = stem->endPoint + (stem->endPoint - stem->startPoint).normalized() * 2.0f;
    EXPECT_NE(branchFaults(s.manager).toStdString(), "") << "2 mm past the stem's lower end";
}

// C stands on A's body: dragging A's foot 5 mm and A's touch point takes C's end along A's axis,
// and undo puts both back exactly.
TEST_F(SupportSequenceTest, ABranchFollowsItsStemThroughFootAndTouchPointDrags)
{
    const Record branch = bodyOf("C");
    ASSERT_EQ(branch->nextSupport(), bodyOf("A"));
    const QStringList before = SupportSnapshot::exact(s.manager);

    const Record foot = sequenceWalkDown(bodyOf("A"));
    press(foot);
    s.manager.modifySelectedFootSupports_DraggingOnTray(foot->endPoint + QVector3D(3, -4, 0), true);
    s.manager.removeConnection();
    release(foot->endPoint, {0, 0, 1}, false, foot->endPoint);
    EXPECT_NEAR(foot->endPoint.distanceToPoint(QVector3D(3, -4, 0)), 0.0f, 1e-4f) << "the foot moved 5 mm";
    EXPECT_LE(branchOffAxis(*branch), 0.01f) << "after the foot drag";

    touchDrag("A");
    EXPECT_LE(branchOffAxis(*branch), 0.01f) << "after the touch-point drag";
    EXPECT_EQ(branchFaults(s.manager).toStdString(), "");

    expectUndoAndRedoOfEverythingExact(s, before, SupportSnapshot::exact(s.manager));
}

// The support of no model selected, a support drawn onto it (the support joins the model), then a
// click on another support of the model: Delete takes only that one, and undo writes the project
// the scene wrote before.
TEST_F(SupportSequenceTest, DeleteTakesTheClickedSupportAfterADrawingOntoASelectedOne)
{
    select("F");
    snapOntoFree(-8);
    select("D");
    const QStringList before = SupportSnapshot::exact(s.manager);
    const FileRoundTrip written = s.saveAndOpen();
    const int listedBefore = listedNodes(s.manager).size();

    s.manager.onDeletedSelectedSupportInstance();
    for (const Record& r : supports.value("D"))
        EXPECT_FALSE(listed(r)) << "D's part of type " << r->type << " was selected";
    EXPECT_TRUE(listed(part("F"))) << "the support drawn onto was not selected";
    EXPECT_EQ(listedNodes(s.manager).size(), listedBefore - supports.value("D").size()) << "only D went";
    EXPECT_EQ(chainFaults(s.manager).toStdString(), "");
    const QStringList after = SupportSnapshot::exact(s.manager);

    s.stack.undo();
    EXPECT_EQ(SupportSnapshot::firstDifference(before, SupportSnapshot::exact(s.manager)), "") << "undo";
    const FileRoundTrip again = s.saveAndOpen();
    EXPECT_EQ(again.written.size(), written.written.size()) << "records written to the project";
    QString why;
    EXPECT_TRUE(SupportSnapshot::sameSupports(written.written, again.written, &why)) << why.toStdString();
    s.stack.redo();
    EXPECT_EQ(SupportSnapshot::firstDifference(after, SupportSnapshot::exact(s.manager)), "") << "redo";
}

using SequenceCase = SupportSequenceTest;
const Sequence kSequences[] = {
    {"deleteThenAdd",
     {{"delete A's top", [](SequenceCase* t) { t->remove("A"); }},
      {"add one braced to D", [](SequenceCase* t) { t->clickAdd("E", 20, 5, "D"); }},
      {"delete D", [](SequenceCase* t) { t->remove("D"); }},
      {"add one braced to B", [](SequenceCase* t) { t->clickAdd("G", 24, 5, "B"); }},
      {"delete C", [](SequenceCase* t) { t->remove("C"); }},
      {"add one braced to E", [](SequenceCase* t) { t->clickAdd("H", 28, 5, "E"); }}}},
    {"sizeEdits",
     {{"body radius of B", [](SequenceCase* t) { t->bodyRadius("B", 1.4f); }},
      {"touch size of A", [](SequenceCase* t) { t->touchSize("A", 0.5f, 0.8f); }},
      {"head length of B", [](SequenceCase* t) { t->headLength("B", 1.5f); }},
      {"ratio of D", [](SequenceCase* t) { t->ratio("D", 0.7f); }},
      {"body radius of the tree", [](SequenceCase* t) { t->bodyRadius("A", 0.8f); }},
      {"touch size of B", [](SequenceCase* t) { t->touchSize("B", 0.4f, 0.6f); }}}},
    {"dragConversions",
     {{"delete A's top", [](SequenceCase* t) { t->remove("A"); }},
      {"D's foot onto the model", [](SequenceCase* t) { t->footOntoModel("D"); }},
      {"B's lower end onto the plate", [](SequenceCase* t) { t->lowerEndOntoPlate("B"); }},
      {"add one braced to D", [](SequenceCase* t) { t->clickAdd("E", 20, 5, "D"); }},
      {"C's touch point", [](SequenceCase* t) { t->touchDrag("C"); }},
      {"A's foot", [](SequenceCase* t) { t->footDrag("A"); }},
      {"D back onto the plate", [](SequenceCase* t) { t->lowerEndOntoPlate("D"); }}}},
    // The Advanced style: a press does not select, so undo and redo replay a conversion while
    // another support's selection, brought back by the same undo and redo, stands.
    {"conversionsBesideASelection",
     {{"select A", [](SequenceCase* t) { t->select("A"); }},
      {"D's foot onto the model", [](SequenceCase* t) { t->footOntoModel("D"); }},
      {"undo the drag", [](SequenceCase* t) { t->s.stack.undo(); }},
      {"undo the selection", [](SequenceCase* t) { t->s.stack.undo(); }},
      {"redo the selection", [](SequenceCase* t) { t->s.stack.redo(); }},
      {"redo the drag", [](SequenceCase* t) { t->s.stack.redo(); }},
      {"delete the selection", [](SequenceCase* t) { t->s.manager.onDeletedSelectedSupportInstance(); }},
      {"select C", [](SequenceCase* t) { t->select("C"); }},
      {"B's lower end onto the plate", [](SequenceCase* t) { t->lowerEndOntoPlate("B"); }},
      {"undo the drag of B", [](SequenceCase* t) { t->s.stack.undo(); }},
      {"undo the selection of C", [](SequenceCase* t) { t->s.stack.undo(); }},
      {"redo the selection of C", [](SequenceCase* t) { t->s.stack.redo(); }},
      {"redo the drag of B", [](SequenceCase* t) { t->s.stack.redo(); }},
      {"delete the selection again", [](SequenceCase* t) { t->s.manager.onDeletedSelectedSupportInstance(); }},
      {"D back onto the plate", [](SequenceCase* t) { t->lowerEndOntoPlate("D"); }}}},
    {"movesTurnsAndDrags",
     {{"move the model", [](SequenceCase* t) { t->moveModel(5); }},
      {"turn the model", [](SequenceCase* t) { t->turnModel(30); }},
      {"A's touch point", [](SequenceCase* t) { t->touchDrag("A"); }},
      {"body radius of B", [](SequenceCase* t) { t->bodyRadius("B", 1.2f); }},
      {"delete the strut", [](SequenceCase* t) { t->remove("AB"); }},
      {"turn back further", [](SequenceCase* t) { t->turnModel(-45); }},
      {"D's foot", [](SequenceCase* t) { t->footDrag("D"); }},
      {"move back", [](SequenceCase* t) { t->moveModel(-2); }}}},
    // A stands under branch C: every size field on A, undone and redone at once, then again
    // after a move and a turn of the model.
    {"stemSizeEdits",
     {{"head length of A", [](SequenceCase* t) { t->stemSizeEdit("A", 2, 1.0f); }},
      {"body radius of A", [](SequenceCase* t) { t->stemSizeEdit("A", 0, 1.3f); }},
      {"touch size of A", [](SequenceCase* t) { t->stemSizeEdit("A", 1, 0.45f); }},
      {"ratio of A", [](SequenceCase* t) { t->stemSizeEdit("A", 3, 0.7f); }},
      {"head length of A again", [](SequenceCase* t) { t->stemSizeEdit("A", 2, 2.5f); }},
      {"move the model", [](SequenceCase* t) { t->moveModel(3); }},
      {"turn the model", [](SequenceCase* t) { t->turnModel(20); }},
      {"head length of A after the turn", [](SequenceCase* t) { t->stemSizeEdit("A", 2, 1.5f); }},
      {"body radius of C", [](SequenceCase* t) { t->stemSizeEdit("C", 0, 0.9f); }}}},
    {"drawings",
     {{"from the model onto the model", [](SequenceCase* t) { t->drawFromModel(-3, true); }},
      {"from the model onto the plate", [](SequenceCase* t) { t->drawFromModel(8, false); }},
      {"from the plate", [](SequenceCase* t) { t->drawFromPlate(-14); }},
      {"from D onto the plate", [](SequenceCase* t) { t->drawFromSupport("D", 3); }},
      {"from the support of no model", [](SequenceCase* t) { t->drawFromSupport("F", -3); }},
      {"snapped onto the support of no model", [](SequenceCase* t) { t->snapOntoFree(-8); }},
      {"Escape after a landing and a move off the plate", [](SequenceCase* t) { t->escapeAfterLanding(16); }},
      {"delete the support it was snapped onto", [](SequenceCase* t) { t->remove("F"); }},
      {"move the model", [](SequenceCase* t) { t->moveModel(4); }}}},
    // A support drawn onto another while that one is selected, then Delete of the selection.
    {"drawnOntoASelectedSupport",
     {{"select the support of no model", [](SequenceCase* t) { t->select("F"); }},
      {"snapped onto it", [](SequenceCase* t) { t->snapOntoFree(-8); }},
      {"delete the selection", [](SequenceCase* t) { t->s.manager.onDeletedSelectedSupportInstance(); }},
      {"move the model", [](SequenceCase* t) { t->moveModel(4); }}}},
    {"mixed",
     {{"select B", [](SequenceCase* t) { t->select("B"); }},
      {"delete C", [](SequenceCase* t) { t->remove("C"); }},
      {"add one braced to A", [](SequenceCase* t) { t->clickAdd("E", -6, 5, "A"); }},
      {"D's foot", [](SequenceCase* t) { t->footDrag("D"); }},
      {"touch size of B", [](SequenceCase* t) { t->touchSize("B", 0.45f, 0.7f); }},
      {"draw from the model", [](SequenceCase* t) { t->drawFromModel(2, true); }},
      {"move the model", [](SequenceCase* t) { t->moveModel(3); }},
      {"ratio of A", [](SequenceCase* t) { t->ratio("A", 0.6f); }},
      {"B's lower end onto the plate", [](SequenceCase* t) { t->lowerEndOntoPlate("B"); }},
      {"delete E", [](SequenceCase* t) { t->remove("E"); }},
      {"turn the model", [](SequenceCase* t) { t->turnModel(15); }},
      {"body radius of D", [](SequenceCase* t) { t->bodyRadius("D", 1.3f); }},
      {"delete A's top", [](SequenceCase* t) { t->remove("A"); }},
      {"add one braced to D", [](SequenceCase* t) { t->clickAdd("G", 22, 5, "D"); }}}},
};

// One step of a random sequence: `choice` picks among the supports that fit when the step runs, so
// a seed gives the same sequence every time whatever earlier steps removed.
NamedStep randomStep(int kind, int choice, EditStyle style)
{
    using Test = SequenceCase;
    auto on = [choice](auto fits, auto act) {
        return [choice, fits, act](Test* t) {
            const QString name = t->pick(choice, [&](const QString& n) { return fits(t, n); });
            if (!name.isEmpty())
                act(t, name);
        };
    };
    auto topListed = [](Test* t, const QString& n) { return t->listed(t->part(n)); };
    auto topTouch = [](Test* t, const QString& n) {
        return t->listed(t->part(n)) && t->part(n)->type == T::SUPPORT_DATA_TOUCH_POINT;
    };
    auto bodyListed = [](Test* t, const QString& n) { return t->listed(t->bodyOf(n)); };
    auto lowerOfType = [](int type, bool modelOnly) {
        return [type, modelOnly](Test* t, const QString& n) {
            const Record low = t->listed(t->bodyOf(n)) ? t->lowerEndOf(n) : Record();
            return low && t->listed(low) && low->type == type && (!modelOnly || t->node(low)->instance());
        };
    };
    const float x = 16.0f + 2.0f * float(choice % 7);
    switch (kind) {
    case 0:
        return {"select", on(topListed, [](Test* t, const QString& n) { t->select(n); })};
    case 1:
        return {"delete", on(topListed, [](Test* t, const QString& n) { t->remove(n); })};
    case 2:
        return {"delete the selection", [](Test* t) { t->s.manager.onDeletedSelectedSupportInstance(); }};
    case 3:
        return {"foot drag",
                on(lowerOfType(T::SUPPORT_DATA_FOOT, false), [](Test* t, const QString& n) { t->footDrag(n); })};
    case 4:
        return {"foot onto the model",
                on(lowerOfType(T::SUPPORT_DATA_FOOT, true), [](Test* t, const QString& n) { t->footOntoModel(n); })};
    case 5:
        return {"lower end onto the plate",
                on(lowerOfType(T::SUPPORT_DATA_MODEL_TOUCH_POINT, true),
                   [](Test* t, const QString& n) { t->lowerEndOntoPlate(n); })};
    case 6:
        return {"touch point drag", on(topTouch, [](Test* t, const QString& n) { t->touchDrag(n); })};
    case 7:
        return {"body radius", on(bodyListed, [choice](Test* t, const QString& n) {
                    t->bodyRadius(n, 0.8f + 0.1f * float(choice % 5));
                })};
    case 8:
        return {"touch size", on(topTouch, [](Test* t, const QString& n) { t->touchSize(n, 0.45f, 0.7f); })};
    case 9:
        return {"add", [x, choice](Test* t) {
                    // A click braces to a support of the same model only.
                    const QString brace = t->pick(choice, [&](const QString& n) {
                        return t->listed(t->bodyOf(n)) && t->node(t->bodyOf(n))->instance();
                    });
                    // Never onto an earlier one's spot: a project matches parts by kind and place.
                    const float y = 5.0f + 0.25f * float(t->supports.size());
                    t->clickAdd(QStringLiteral("N%1").arg(t->supports.size()), x, y, brace);
                }};
    case 10:
        return {"undo", [](Test* t) {
                    if (t->s.stack.canUndo())
                        t->s.stack.undo();
                }};
    case 11:
        return {"redo", [](Test* t) {
                    if (t->s.stack.canRedo())
                        t->s.stack.redo();
                }};
    case 12:
        return {"move the model", [choice](Test* t) { t->moveModel(choice % 2 ? 1.5f : -1.0f); }};
    case 14:
        return {"draw onto a support",
                on(bodyListed, [x](Test* t, const QString& n) { t->snapOnto(t->bodyOf(n), x - 40.0f); })};
    case 15:
        return {"size edit of a stem",
                on([](Test* t, const QString& n) { return t->isStem(n); },
                   [choice](Test* t, const QString& n) {
                       const float values[] = {1.2f, 0.4f, 1.0f + 0.5f * float(choice % 4), 0.6f};
                       t->stemSizeEdit(n, choice % 4, values[choice % 4]);
                   })};
    default:
        if (style == EditStyle::Advanced)
            return {"draw from the model", [x, choice](Test* t) { t->drawFromModel(x - 30.0f, choice % 2 == 0); }};
        return {"undo", [](Test* t) {
                    if (t->s.stack.canUndo())
                        t->s.stack.undo();
                }};
    }
}

// Fourteen random steps from the seed; with `stems`, every other one a size edit of a support
// others stand on, undone and redone at once.
SequenceRun randomRun(const std::string& prefix, EditStyle style, unsigned seed, bool stems = false)
{
    std::mt19937 random(seed);
    SequenceRun run{prefix + (stems ? "stems" : "random") + std::to_string(seed), style, {}};
    for (int i = 0; i < 14; ++i) {
        const int drawn = int(random() % 14);
        const int kind = stems && i % 2 ? 15 : drawn;
        const int choice = int(random() % 97);
        NamedStep step = randomStep(kind, choice, style);
        step.name = QStringLiteral("%1: %2 (%3)").arg(i).arg(step.name).arg(choice);
        run.steps.append(step);
    }
    return run;
}

// The named sequences in both styles (drawing is an Advanced gesture), then seeded random ones.
std::vector<SequenceRun> sequenceRuns()
{
    std::vector<SequenceRun> runs;
    for (const EditStyle style : {EditStyle::Basic, EditStyle::Advanced}) {
        const std::string prefix = style == EditStyle::Basic ? "basic_" : "advanced_";
        for (const Sequence& sequence : kSequences) {
            // Drawing, and a selection kept while another support is pressed, are Advanced only.
            const std::string name = sequence.name;
            if (style == EditStyle::Basic
                && (name == "drawings" || name == "conversionsBesideASelection" || name == "drawnOntoASelectedSupport"))
                continue;
            runs.push_back({prefix + sequence.name, style, sequence.steps});
        }
        for (unsigned seed = 1; seed <= 24; ++seed)
            runs.push_back(randomRun(prefix, style, seed));
        // Size edits of supports others stand on among the other steps, each undone and redone.
        for (unsigned seed = 1; seed <= 16; ++seed)
            runs.push_back(randomRun(prefix, style, seed, true));
    }
    // Further seeded Advanced runs: a model's supports all deleted one by one before a drawing
    // shows up only in a few hundred sequences.
    for (unsigned seed = 5001; seed <= 5300; ++seed)
        runs.push_back(randomRun("advanced_", EditStyle::Advanced, seed));
    // Advanced runs of episodes as a user works: select a support, edit one (a lower-end
    // conversion, a drawing onto a support, a drag), step back and forth through undo and redo
    // (which bring selections back beside the edits), then Delete the selection or a support.
    for (unsigned seed = 1; seed <= 96; ++seed) {
        std::mt19937 random(1000 + seed);
        SequenceRun run{"advanced_episodes" + std::to_string(seed), EditStyle::Advanced, {}};
        auto add = [&run](int kind, int choice) {
            NamedStep step = randomStep(kind, choice, EditStyle::Advanced);
            step.name = QStringLiteral("%1: %2 (%3)").arg(run.steps.size()).arg(step.name).arg(choice);
            run.steps.append(step);
        };
        // Lower-end conversions twice as often as other edits: they replace parts a selection may hold.
        const int edits[] = {4, 5, 4, 5, 14, 3, 6, 9};
        while (run.steps.size() < 30) {
            add(0, int(random() % 97));
            add(edits[random() % (sizeof edits / sizeof edits[0])], int(random() % 97));
            const int undos = int(random() % 4);
            for (int i = 0; i < undos; ++i)
                add(10, 0);
            // Half the time all the way forward again, else part of the way.
            const int redos = random() % 2 ? undos : int(random() % (undos + 1));
            for (int i = 0; i < redos; ++i)
                add(11, 0);
            switch (random() % 4) {
            case 0:
            case 1:
                add(2, 0);
                break;
            case 2:
                add(1, int(random() % 97));
                break;
            default:
                break;
            }
        }
        runs.push_back(run);
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Sequences, SupportSequenceTest, ::testing::ValuesIn(sequenceRuns()),
                         [](const ::testing::TestParamInfo<SequenceRun>& info) { return info.param.name; });
