/*
 * Small scene graphs are run through visitors to check three things: which apply overload a node
 * class ends up in, how mode and mask bound the walk, and when update callbacks run. For the
 * dispatch checks, a node's accept() enters the visitor at the overload for its class, and the
 * base visitor hands it on, overload by overload, towards KivoNode. A table of expected classes is
 * compared with what one chosen overload catches on that route. The later tests build graphs with
 * addChild(), send a recording visitor or the update visitor through them, and compare the order
 * of visits.
 */
#include "KivoBillBoard.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoNodeCallBack.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportData.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportInstance.h"
#include "KivoSupportJoint.h"
#include "KivoTouchSupportInstance.h"
#include "KivoTrackBall.h"
#include "KivoTransform.h"
#include "KivoUpdateVisitor.h"
#include "SceneTestNodes.h"

#include <QSharedPointer>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using SceneTest::RecordingVisitor;

namespace {

// One node of every class the visitor knows, each with its class name.
struct NamedNode
{
    // Must be spelled exactly as in the DispatchCase sets, because the lookup there compares
    // strings. A misspelt name counts as not expected.
    std::string name;
    QSharedPointer<KivoNode> node;
};

// Builds new nodes on each call, without parents or children, so a visitor can meet only the node
// it was given. A class that is not listed here is never sent through the forward table, even if a
// DispatchCase names it.
QVector<NamedNode> everyNodeClass()
{
    return {
        {"KivoNode", QSharedPointer<KivoNode>::create()},
        {"KivoGroup", QSharedPointer<KivoGroup>::create()},
        {"KivoTransform", QSharedPointer<KivoTransform>::create()},
        {"KivoPositionAttitudeTransfrom", QSharedPointer<KivoPositionAttitudeTransfrom>::create()},
        {"KivoModelInstance", QSharedPointer<KivoModelInstance>::create()},
        {"KivoDrawable", QSharedPointer<KivoDrawable>::create()},
        {"KivoModelData", QSharedPointer<KivoModelData>::create()},
        {"KivoTrackBall", QSharedPointer<KivoTrackBall>::create()},
        {"KivoBillBoard", QSharedPointer<KivoBillBoard>::create()},
        {"KivoSupportInstance", QSharedPointer<KivoSupportInstance>::create()},
        {"KivoSupportData", QSharedPointer<KivoSupportData>::create()},
        {"KivoTouchSupportInstance", QSharedPointer<KivoTouchSupportInstance>::create()},
        {"KivoSupportHead", QSharedPointer<KivoSupportHead>::create()},
        {"KivoSupportBody", QSharedPointer<KivoSupportBody>::create()},
        {"KivoSupportFoot", QSharedPointer<KivoSupportFoot>::create()},
        {"KivoSupportBase", QSharedPointer<KivoSupportBase>::create()},
        {"KivoSupportJoint", QSharedPointer<KivoSupportJoint>::create()},
    };
}

// Overrides exactly one overload (chosen by name) and records the nodes that reach it.
class OneOverloadVisitor : public KivoNodeVistor
{
public:
    // VisitNodeOnly keeps the base visitor from walking on to other nodes, so whatever is recorded
    // comes from forwarding between overloads alone.
    explicit OneOverloadVisitor(std::string overload) : KivoNodeVistor(VisitNodeOnly), m_overload(std::move(overload)) {}

    // Each override names its own class and passes the base call for the same static type as a
    // lambda. The qualified KivoNodeVistor::apply(n) avoids calling this override again; the base
    // then forwards to a more general overload, which lands back in this class. With
    // "KivoDrawable" chosen, a KivoModelData first enters apply(KivoModelData&), misses, is
    // forwarded to apply(KivoDrawable&) and is recorded there.
    void apply(KivoNode& n) override { hit("KivoNode", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoGroup& n) override { hit("KivoGroup", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoTransform& n) override { hit("KivoTransform", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoModelInstance& n) override { hit("KivoModelInstance", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoDrawable& n) override { hit("KivoDrawable", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoModelData& n) override { hit("KivoModelData", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoTrackBall& n) override { hit("KivoTrackBall", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoBillBoard& n) override { hit("KivoBillBoard", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoSupportInstance& n) override { hit("KivoSupportInstance", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoSupportData& n) override { hit("KivoSupportData", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoTouchSupportInstance& n) override { hit("KivoTouchSupportInstance", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoSupportHead& n) override { hit("KivoSupportHead", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoSupportBody& n) override { hit("KivoSupportBody", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoSupportFoot& n) override { hit("KivoSupportFoot", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoSupportBase& n) override { hit("KivoSupportBase", n, [&] { KivoNodeVistor::apply(n); }); }
    void apply(KivoSupportJoint& n) override { hit("KivoSupportJoint", n, [&] { KivoNodeVistor::apply(n); }); }

    // Plain pointers that own nothing; they are valid only while the visited nodes are alive.
    QVector<KivoNode*> received;

private:
    // A match records the node and ends the chain, since forward() is not called. That is why a
    // node is counted at most once, and why the overloads after the chosen one never see it.
    void hit(const char* overload, KivoNode& node, const std::function<void()>& forward)
    {
        // One side is a std::string, so this compares characters and not pointers.
        if (m_overload == overload)
            received.append(&node);
        else
            forward();
    }
    std::string m_overload;
};

// One row of the forward table: the overload that listens, and the names of the node classes that
// must arrive there, directly or by forwarding.
struct DispatchCase
{
    std::string overload;
    std::set<std::string> receives;
};

// Lets gtest print a failing parameter by its overload name. It has to stay in the namespace of
// DispatchCase, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const DispatchCase& c)
{
    return os << c.overload;
}

class KivoNodeVistorDispatchTest : public ::testing::TestWithParam<DispatchCase>
{
};

} // namespace

TEST_P(KivoNodeVistorDispatchTest, OverloadReceivesExactlyTheForwardedClasses)
{
    const DispatchCase c = GetParam();
    // The range-for keeps the returned temporary vector alive for the whole loop, and with it the
    // nodes that visitor.received points to.
    for (const NamedNode& n : everyNodeClass()) {
        // A new visitor for each node keeps the count at 0 or 1; a shared one would add up the
        // hits of earlier nodes.
        OneOverloadVisitor visitor(c.overload);
        n.node->accept(visitor);
        // Both directions are checked. In the "KivoGroup" row a KivoTransform must give 1, while a
        // KivoDrawable, absent from the set, must give 0.
        const bool expected = c.receives.count(n.name) > 0;
        EXPECT_EQ(visitor.received.size(), expected ? 1 : 0)
            << n.name << (expected ? " should" : " should not") << " reach apply(" << c.overload << "&)";
    }
}

// The rows mirror the forwarding chain. The KivoNode row lists all 17 classes, which split into
// KivoNode itself, the 11 of the KivoGroup row and the 5 of the KivoDrawable row.
// KivoPositionAttitudeTransfrom has no override in OneOverloadVisitor, so it first shows up at
// KivoTransform. The support instances skip KivoModelInstance and pass from KivoSupportInstance to
// KivoTransform.
INSTANTIATE_TEST_SUITE_P(
    ForwardTable, KivoNodeVistorDispatchTest,
    ::testing::Values(
        DispatchCase{"KivoNode",
                     {"KivoNode", "KivoGroup", "KivoTransform", "KivoPositionAttitudeTransfrom", "KivoModelInstance",
                      "KivoDrawable", "KivoModelData", "KivoTrackBall", "KivoBillBoard", "KivoSupportInstance",
                      "KivoSupportData", "KivoTouchSupportInstance", "KivoSupportHead", "KivoSupportBody",
                      "KivoSupportFoot", "KivoSupportBase", "KivoSupportJoint"}},
        DispatchCase{"KivoGroup",
                     {"KivoGroup", "KivoTransform", "KivoPositionAttitudeTransfrom", "KivoModelInstance",
                      "KivoSupportInstance", "KivoTouchSupportInstance", "KivoSupportHead", "KivoSupportBody",
                      "KivoSupportFoot", "KivoSupportBase", "KivoSupportJoint"}},
        DispatchCase{"KivoTransform",
                     {"KivoTransform", "KivoPositionAttitudeTransfrom", "KivoModelInstance", "KivoSupportInstance",
                      "KivoTouchSupportInstance", "KivoSupportHead", "KivoSupportBody", "KivoSupportFoot",
                      "KivoSupportBase", "KivoSupportJoint"}},
        DispatchCase{"KivoModelInstance", {"KivoModelInstance"}},
        DispatchCase{"KivoDrawable",
                     {"KivoDrawable", "KivoModelData", "KivoTrackBall", "KivoBillBoard", "KivoSupportData"}},
        DispatchCase{"KivoModelData", {"KivoModelData"}},
        DispatchCase{"KivoTrackBall", {"KivoTrackBall"}},
        DispatchCase{"KivoBillBoard", {"KivoBillBoard"}},
        DispatchCase{"KivoSupportInstance",
                     {"KivoSupportInstance", "KivoTouchSupportInstance", "KivoSupportHead", "KivoSupportBody",
                      "KivoSupportFoot", "KivoSupportBase", "KivoSupportJoint"}},
        DispatchCase{"KivoSupportData", {"KivoSupportData"}},
        DispatchCase{"KivoSupportHead", {"KivoSupportHead"}},
        DispatchCase{"KivoSupportJoint", {"KivoSupportJoint"}}));

// Uses the chain root, mid, leaf, where each node has one neighbour in either direction, so the
// visiting order is fixed for every mode.
TEST(KivoNodeVistorTest, ModesDecideHowFarTheWalkGoes)
{
    auto root = QSharedPointer<KivoGroup>::create();
    auto mid = QSharedPointer<KivoTransform>::create();
    auto leaf = QSharedPointer<KivoDrawable>::create();
    root->addChild(mid);
    mid->addChild(leaf);

    RecordingVisitor only(KivoNodeVistor::VisitNodeOnly);
    root->accept(only);
    EXPECT_EQ(only.visited, (QVector<KivoNode*>{root.data()}));

    RecordingVisitor down(KivoNodeVistor::VisitChildren);
    root->accept(down);
    EXPECT_EQ(down.visited, (QVector<KivoNode*>{root.data(), mid.data(), leaf.data()}));
    // The path recorded at the last visit runs from the start node down to the visited node, which
    // is itself included.
    EXPECT_EQ(down.paths.last(), (KivoNodePath{root.data(), mid.data(), leaf.data()}));
    EXPECT_TRUE(down.getNodePath().isEmpty()) << "accept removes what it added";

    RecordingVisitor other(static_cast<KivoNodeVistor::TraversalMode>(7));
    root->accept(other);
    EXPECT_EQ(other.visited.size(), 3) << "an unknown mode walks the children";

    // Starts at the leaf and depends on the parent links that addChild() set up. The visits come
    // in the order leaf, mid, root, yet the final path still reads from root to leaf.
    RecordingVisitor up(KivoNodeVistor::VisitParents);
    leaf->accept(up);
    EXPECT_EQ(up.visited, (QVector<KivoNode*>{leaf.data(), mid.data(), root.data()}));
    EXPECT_EQ(up.paths.last(), (KivoNodePath{root.data(), mid.data(), leaf.data()}))
        << "walking to the parents builds the path front first";
}

TEST(KivoNodeVistorTest, TraversalMaskPrunesNodeAndItsSubtree)
{
    auto root = QSharedPointer<KivoGroup>::create();
    auto hidden = QSharedPointer<KivoGroup>::create();
    auto below = QSharedPointer<KivoModelData>::create();
    auto shown = QSharedPointer<KivoModelData>::create();
    // 0x2 shares no bit with the traversal mask 0x1 used below, so the node is skipped. Its child
    // keeps the default mask and would pass by itself, but the walk never gets down to it.
    hidden->setNodeMask(0x2);
    hidden->addChild(below);
    root->addChild(hidden);
    root->addChild(shown);

    RecordingVisitor visitor;
    visitor.setTraversalMask(0x1);
    root->accept(visitor);
    EXPECT_EQ(visitor.visited, (QVector<KivoNode*>{root.data(), shown.data()}));

    // Without setTraversalMask() the node with mask 0x2 passes as well, which gives root, hidden,
    // below and shown.
    RecordingVisitor all;
    root->accept(all);
    EXPECT_EQ(all.visited.size(), 4);
}

// The walk keeps no set of nodes already seen: a leaf that hangs under two parents is visited once
// through each of them.
TEST(KivoNodeVistorTest, SharedNodeIsVisitedOncePerPath)
{
    const SceneTest::Diamond d;
    RecordingVisitor visitor;
    d.root->accept(visitor);
    EXPECT_EQ(visitor.visited.count(d.leaf.data()), 2);
}

// A visitor answers a cast with itself or with null. LoggingCallBack below relies on the update
// visitor's answer to read the simulation time.
TEST(KivoNodeVistorTest, OnlyTheRightVisitorsAnswerTheCasts)
{
    RecordingVisitor plain;
    KivoUpdateVisitor update;
    EXPECT_EQ(plain.asRenderSceneVistor(), nullptr);
    EXPECT_EQ(plain.asUpdateVisitor(), nullptr);
    EXPECT_EQ(update.asRenderSceneVistor(), nullptr);
    EXPECT_EQ(update.asUpdateVisitor(), &update);
}

namespace {

// Logs the node it runs on, plus the nodes reached afterwards through a recording child.
class LoggingCallBack : public KivoNodeCallBack
{
public:
    // The log is borrowed. Callbacks and drawables write to the same vector, so their relative
    // order can be read from it.
    explicit LoggingCallBack(QVector<KivoNode*>* log) : m_log(log) {}
    void operator()(KivoNode* node, KivoNodeVistor* visitor) override
    {
        m_log->append(node);
        // Works only under a visitor that answers asUpdateVisitor(), as KivoUpdateVisitor does.
        times.append(visitor->asUpdateVisitor()->getSimulationTime());
    }
    // Kept per callback and not in the shared log, so an empty list shows that this particular
    // callback did not run.
    QVector<double> times;

private:
    QVector<KivoNode*>* m_log;
};

// Logs in accept(), before the base class handles the visitor, because KivoUpdateVisitor itself
// offers no record of the nodes it reaches.
class LoggingDrawable : public KivoDrawable
{
public:
    explicit LoggingDrawable(QVector<KivoNode*>* log) : m_log(log) {}
    void accept(KivoNodeVistor& visitor) override
    {
        m_log->append(this);
        KivoDrawable::accept(visitor);
    }

private:
    QVector<KivoNode*>* m_log;
};

} // namespace

TEST(KivoUpdateVisitorTest, CallbackSeesNodeBeforeItsChildren)
{
    // Declared before the nodes and callbacks that hold its address, so it is destroyed after
    // them.
    QVector<KivoNode*> log;
    auto root = QSharedPointer<KivoGroup>::create();
    auto withCallBack = QSharedPointer<KivoGroup>::create();
    auto plain = QSharedPointer<KivoGroup>::create();
    auto leafA = QSharedPointer<LoggingDrawable>::create(&log);
    auto leafB = QSharedPointer<LoggingDrawable>::create(&log);
    root->addChild(withCallBack);
    root->addChild(plain);
    withCallBack->addChild(leafA);
    plain->addChild(leafB);
    auto callBack = QSharedPointer<LoggingCallBack>::create(&log);
    auto nested = QSharedPointer<LoggingCallBack>::create(&log);
    callBack->setNestedCallBack(nested);
    withCallBack->setUpdateCallBack(callBack);

    KivoUpdateVisitor visitor;
    // Set before the walk, because the callback reads the time while the walk is running.
    visitor.setSimulationTime(2.5);
    root->accept(visitor);
    // root and plain are missing from the log because they have neither a callback nor a logging
    // accept(); leafB shows that the walk still went through plain.
    EXPECT_EQ(log, (QVector<KivoNode*>{withCallBack.data(), leafA.data(), leafB.data()}))
        << "the callback runs first, the walk goes on below it, a node without one passes through; "
           "the nested callback is not run";
    EXPECT_EQ(callBack->times, QVector<double>{2.5});
    EXPECT_TRUE(nested->times.isEmpty());
}
