#include "core/action_list.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "render/sprite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Framework;

namespace
{

constexpr float Step = 1.0f / 60.0f;

class TimedActions : public testing::Test
{
protected:
    GameObject* MakeObject(bool withSprite)
    {
        GameObject* object = factory.CreateEmptyObject();
        object->AddComponent(ComponentTypeTransform, new Transform());
        if (withSprite)
            object->AddComponent(ComponentTypeSprite, new Sprite());
        for (GameComponent* component : object->components)
            component->owner = object;
        return object;
    }

    void Run(int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
            list.Update(Step);
    }

    GameObjectFactory factory;
    ActionList list;
};

TEST_F(TimedActions, MoveFollowsTheEasedSineAndStopsShortOfItsEnd)
{
    GameObject* object = MakeObject(false);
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
    EXPECT_LE(finalX, 100.0f);
}

TEST_F(TimedActions, BlockingFadeHoldsOlderActionsButNotNewerOnes)
{
    GameObject* older = MakeObject(false);
    GameObject* faded = MakeObject(true);
    GameObject* newer = MakeObject(false);
    list.PushFront(new MoveAction(0.0f, 1.0f, older->id, 0.0f, 0.0f, 10.0f, 0.0f));
    list.PushFront(new MoveAction(0.0f, 1.0f, older->id, 0.0f, 0.0f, 10.0f, 0.0f));
    list.PushFront(new FadeAction(0.0f, 0.25f, faded->id, 1.0f, 0.0f, true));
    list.PushFront(new MoveAction(0.0f, 1.0f, newer->id, 0.0f, 0.0f, 10.0f, 0.0f));

    Run(10);
    EXPECT_FLOAT_EQ(older->GetTransform()->x, 0.0f);
    EXPECT_GT(newer->GetTransform()->x, 0.0f);
    EXPECT_LT(faded->GetSprite()->color.w, 1.0f);

    Run(10);  // the fade is done and deleted by now
    EXPECT_EQ(list.count, 3);
    EXPECT_GT(older->GetTransform()->x, 0.0f);
}

TEST_F(TimedActions, RotationWrapsBelowAFullTurnOnlyUpwards)
{
    GameObject* up = MakeObject(false);
    GameObject* down = MakeObject(false);
    list.PushFront(new RotateAction(0.0f, 1.0f, up->id, 350.0f, 370.0f));
    list.PushFront(new RotateAction(0.0f, 1.0f, down->id, 0.0f, -90.0f));
    Run(62);
    ASSERT_EQ(list.count, 0);
    const float upDegrees = up->GetTransform()->rotation * 180.0f / 3.1415927f;
    EXPECT_NEAR(upDegrees, 10.0f, 0.1f);
    EXPECT_NEAR(down->GetTransform()->rotation * 180.0f / 3.1415927f, -90.0f, 0.1f);

    // Turns so large that taking a full turn off no longer changes the float still end, in range.
    GameObject* huge = MakeObject(false);
    GameObject* endless = MakeObject(false);
    list.PushFront(new RotateAction(0.0f, 0.1f, huge->id, 0.0f, 1.0e30f));
    list.PushFront(new RotateAction(0.0f, 0.1f, endless->id, 0.0f, INFINITY));
    Run(8);
    ASSERT_EQ(list.count, 0);
    const float hugeDegrees = huge->GetTransform()->rotation * 180.0f / 3.1415927f;
    EXPECT_GE(hugeDegrees, 0.0f);
    EXPECT_LT(hugeDegrees, 360.0f);
}

TEST_F(TimedActions, VanishedTargetOrMissingSpriteEndsQuietly)
{
    GameObject* doomed = MakeObject(true);
    GameObject* plain = MakeObject(false);
    list.PushFront(new FadeAction(0.0f, 10.0f, doomed->id, 1.0f, 0.0f, false));
    list.PushFront(new FadeAction(0.0f, 0.55f, plain->id, 1.0f, 0.0f, false));
    Run(1);
    EXPECT_EQ(list.count, 2);

    doomed->Destroy();
    const float alphaBefore = doomed->GetSprite()->color.w;
    Run(1);
    EXPECT_EQ(list.count, 1);
    EXPECT_FLOAT_EQ(doomed->GetSprite()->color.w, alphaBefore);

    // Without a Sprite the fade runs out its time and goes.
    Run(30);
    EXPECT_EQ(list.count, 1);
    Run(4);
    EXPECT_EQ(list.count, 0);
}

TEST_F(TimedActions, DeleteActionQueuesTheDestructionOnceItsDelayHasPassed)
{
    GameObject* object = MakeObject(false);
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

    GameObject* object = MakeObject(false);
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
