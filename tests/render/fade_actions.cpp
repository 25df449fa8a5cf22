// The fade of a Sprite's alpha, in a timed-action list like any other kind.
#include "core/game_object.h"
#include "core/transform.h"
#include "render/sprite.h"
#include "timed_actions_test.h"

#include <gtest/gtest.h>

using namespace Framework;

namespace
{

using TimedActions = Testing::TimedActionsTest;

TEST_F(TimedActions, BlockingFadeHoldsOlderActionsButNotNewerOnes)
{
    GameObject* older = MakeObject();
    GameObject* faded = MakeObject<Sprite>();
    GameObject* newer = MakeObject();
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

TEST_F(TimedActions, VanishedTargetOrMissingSpriteEndsQuietly)
{
    GameObject* doomed = MakeObject<Sprite>();
    GameObject* plain = MakeObject();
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

}  // namespace
