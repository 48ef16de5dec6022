// The manager seen as the view's support-editing operations: the arrow keys are its head turns,
// Escape has nothing to drop.
#include "KivoSupportEditOperations.h"
#include "KivoSupportGeometry.h"
#include "SupportManagerFixtures.h"

#include <QtMath>

#include <cmath>

using namespace SupportManagerTest;

namespace {

// Adds a support whose head leans by tilt degrees toward +X and selects it. At 20 degrees the
// direction is (0.342, 0, 0.940). Both callers set mode 6 beforehand.
Record selectedHead(Harness& h, KivoModelInstance* model, float tilt)
{
    auto records = loneSupportRecords(0, 0);
    Record head = records[1];
    h.add(model, records);
    const float r = qDegreesToRadians(tilt);
    // The record is shared with the support already added, so this write changes that support
    // itself, without an undo step. The update after it is given the head's own length.
    head->direction = QVector3D(std::sin(r), 0, std::cos(r));
    KivoSupportGeometry::updateHeadLength(head->length, head->supportInstance().data());
    h.manager.onSelectedSupport(head->supportInstance().data());
    return head;
}

} // namespace

TEST(KivoSupportManagerViewOps, ArrowKeysThroughTheInterfaceTurnTheSelectedHead)
{
    // Left on a +X heading turns toward -Y, Right toward +Y; Up brings a tilted head nearer the
    // vertical, Down further from it.
    const struct
    {
        // Pointer to a member of the interface, so the call goes through virtual dispatch just as
        // it does from the view.
        void (KivoSupportEditOperations::*key)();
        const char* name;
        // The head starts at y 0 and both ranges leave out 0 by a margin of 0.01, so a key that
        // does nothing fails as surely as one that turns the wrong way.
        float minY, maxY;
    } cases[] = {
        {&KivoSupportEditOperations::onHeadToLeft, "left", -1.0f, -0.01f},
        {&KivoSupportEditOperations::onHeadToRigth, "right", 0.01f, 1.0f},
    };
    for (const auto& c : cases) {
        // A new harness per key, so that turns do not add up.
        Harness h;
        KivoModelInstance model;
        h.manager.setCurrentOperationMode(6);
        const Record head = selectedHead(h, &model, 20);
        KivoSupportEditOperations* ops = &h.manager;
        (ops->*c.key)();
        EXPECT_GT(head->direction.y(), c.minY) << c.name;
        EXPECT_LT(head->direction.y(), c.maxY) << c.name;
    }
    for (bool up : {true, false}) {
        Harness h;
        KivoModelInstance model;
        h.manager.setCurrentOperationMode(6);
        const Record head = selectedHead(h, &model, 20);
        KivoSupportEditOperations* ops = &h.manager;
        up ? ops->onHeadToUp() : ops->onHeadToDown();
        // Angle from the vertical. Normalizing first keeps z within the range acos accepts. One
        // key press moves the 20 degree tilt by 5, to 15 or 25.
        const float degrees = qRadiansToDegrees(std::acos(head->direction.normalized().z()));
        EXPECT_NEAR(degrees, up ? 15.0f : 25.0f, 1e-3f) << (up ? "up" : "down");
    }
}

TEST(KivoSupportManagerViewOps, EscapeDropsNothing)
{
    Harness h;
    KivoModelInstance model;
    h.manager.setCurrentOperationMode(6);
    const Record head = selectedHead(h, &model, 20);
    const QVector3D direction = head->direction;
    // Steps and draws are noted after the head is selected, since the setup itself may change
    // them; from here on both must stand still.
    const int steps = h.stack.count();
    const int draws = h.draw.draws;
    KivoSupportEditOperations* ops = &h.manager;
    ops->onCancelDragingGenerateSupport();
    EXPECT_EQ(head->direction, direction);
    EXPECT_EQ(h.stack.count(), steps);
    EXPECT_EQ(h.draw.draws, draws);
}
