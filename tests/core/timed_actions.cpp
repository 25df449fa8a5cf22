/*
 * Steps timed actions through an action list in fixed passes, sixty to the second, and checks what
 * they leave on their target objects. Each test makes objects through the fixture and hands the
 * list actions that refer to them by id; Run then advances the list. A finished action leaves the
 * list, so a count of zero shows that it ended. The link test runs no passes and looks only at the
 * list's pointers and count.
 */
#include "core/action_list.h"
#include "core/game_object.h"
#include "core/transform.h"
#include "timed_actions_test.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Framework;

namespace
{

using TimedActions = Testing::TimedActionsTest;

TEST_F(TimedActions, MoveFollowsTheEasedSineAndStopsShortOfItsEnd)
{
    GameObject* object = MakeObject();
    list.PushFront(new MoveAction(0.0f, 0.5f, object->id, 0.0f, 0.0f, 100.0f, 0.0f));

    // x = 100 sin(90 degrees * t), t = passes / 30 for this half-second move.
    struct CurvePoint
    {
        int passes;
        float x;
    };
    const CurvePoint curve[] = {{5, 25.8819f}, {10, 50.0f}, {15, 70.7107f}, {20, 86.6025f}, {29, 99.8630f}};
    int passes = 0;
    for (const CurvePoint& point : curve)
    {
        // The table holds running totals while Run takes further passes: going from 5 to 10 runs
        // 5, from 20 to 29 runs 9.
        Run(point.passes - passes);
        passes = point.passes;
        ASSERT_EQ(list.count, 1) << "after " << passes << " passes";
        EXPECT_NEAR(object->GetTransform()->x, point.x, 0.01f) << "after " << passes << " passes";
    }
    // The thirtieth pass takes elapsed just past the duration: it still applies its t, a hair
    // above 1, then deletes the action.
    Run(1);
    EXPECT_EQ(list.count, 0);
    const float finalX = object->GetTransform()->x;
    EXPECT_NEAR(finalX, 100.0f, 0.01f);
    // The sine peaks at 90 degrees, so a t slightly past 1 cannot overshoot 100.
    EXPECT_LE(finalX, 100.0f);
}

TEST_F(TimedActions, RotationWrapsBelowAFullTurnOnlyUpwards)
{
    GameObject* up = MakeObject();
    GameObject* down = MakeObject();
    list.PushFront(new RotateAction(0.0f, 1.0f, up->id, 350.0f, 370.0f));
    list.PushFront(new RotateAction(0.0f, 1.0f, down->id, 0.0f, -90.0f));
    // Two passes beyond the sixty of a one-second action leave room for rounding in the summed
    // time.
    Run(62);
    ASSERT_EQ(list.count, 0);
    const float upDegrees = up->GetTransform()->rotation * 180.0f / 3.1415927f;
    // 370 comes back as 370 - 360 = 10, while the downward turn below keeps its negative angle.
    EXPECT_NEAR(upDegrees, 10.0f, 0.1f);
    EXPECT_NEAR(down->GetTransform()->rotation * 180.0f / 3.1415927f, -90.0f, 0.1f);

    // Turns so large that taking a full turn off no longer changes the float still end, in range.
    GameObject* huge = MakeObject();
    GameObject* endless = MakeObject();
    list.PushFront(new RotateAction(0.0f, 0.1f, huge->id, 0.0f, 1.0e30f));
    // Only the ending of this one is checked, not its final angle.
    list.PushFront(new RotateAction(0.0f, 0.1f, endless->id, 0.0f, INFINITY));
    Run(8);
    ASSERT_EQ(list.count, 0);
    const float hugeDegrees = huge->GetTransform()->rotation * 180.0f / 3.1415927f;
    EXPECT_GE(hugeDegrees, 0.0f);
    EXPECT_LT(hugeDegrees, 360.0f);
}

TEST_F(TimedActions, DeleteActionQueuesTheDestructionOnceItsDelayHasPassed)
{
    GameObject* object = MakeObject();
    list.PushFront(new DeleteObjectAction(2.0f, object->id));
    Run(119);
    EXPECT_FALSE(object->destroyed);
    Run(2);
    EXPECT_TRUE(object->destroyed);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(factory.destroyQueue.count, 1u);
}

TEST_F(TimedActions, ListLinksStayConsistent)
{
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);

    GameObject* object = MakeObject();
    auto* front = new MoveAction(0.0f, 1.0f, object->id, 0, 0, 1, 1);
    auto* back = new ScaleAction(0.0f, 1.0f, object->id, 1, 2);
    list.PushFront(front);
    list.PushBack(back);
    EXPECT_EQ(list.head, front);
    EXPECT_EQ(list.tail, back);
    EXPECT_EQ(back->owner, &list);
    EXPECT_EQ(front->next, back);
    list.Clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.head, nullptr);
}

}  // namespace
