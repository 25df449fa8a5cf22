// Placed blocks under the player's mouse in the running engine: arrows on hover, the ghost
// dragged by the middle and the jump on release, and the turn towards the mouse by an end.
#include "play_test_support.h"

#include "gameplay/level_manager.h"

#include <cmath>

using namespace playtest;

namespace
{

constexpr float Pi = 3.1415927f;

class BlockMouse : public PlayInEngine
{
protected:
    void SetUp() override
    {
        PlayInEngine::SetUp();
        StartLevel(Placed("Ball", -500.0f, 250.0f, SpaceLayer1) + Placed("Uniblock", 0.0f, 0.0f, SpaceLayer1) +
                   Placed("Uniblock", 300.0f, -200.0f, SpaceLayer1) + Placed("BlueBox", -300.0f, -200.0f, SpaceLayer1));
        block = Named("Uniblock", 0);
        other = Named("Uniblock", 1);
    }

    float Shade(GameObject* object) const { return object->GetSprite()->color.x; }

    GameObject* block = nullptr;
    GameObject* other = nullptr;
};

TEST_F(BlockMouse, HoverShowsTheArrowsOfTheAreaUnderTheMouse)
{
    Place(block).rotation = 0.3f;
    MoveTo(0.0f, 0.0f);
    Frame();
    GameObject* arrows = Named("MoveArrows");
    ASSERT_NE(nullptr, arrows);
    EXPECT_EQ(block->space, arrows->space);
    EXPECT_FLOAT_EQ(0.0f, Place(arrows).x);
    EXPECT_FLOAT_EQ(0.3f, Place(arrows).rotation);
    EXPECT_FLOAT_EQ(1.0f, Place(arrows).scale);
    EXPECT_FLOAT_EQ(0.85f, Shade(block));
    EXPECT_EQ(static_cast<int32_t>(block->id), GAME_LOGIC->hoveredBlockId);

    // From the middle onto an end: the move arrows give way to the rotate arrows.
    MoveTo(46.0f, 5.0f);
    Frame();
    EXPECT_EQ(nullptr, Named("MoveArrows"));
    ASSERT_NE(nullptr, Named("RotateArrows"));
    EXPECT_EQ(1u, FACTORY->FindObjectsByName("RotateArrows").size());

    MoveTo(200.0f, 200.0f);
    Frame();
    EXPECT_EQ(nullptr, Named("RotateArrows"));
    EXPECT_FLOAT_EQ(1.0f, Shade(block));
    EXPECT_EQ(-1, GAME_LOGIC->hoveredBlockId);

    // The blue box's arrows are larger.
    MoveTo(-300.0f, -200.0f);
    Frame();
    ASSERT_NE(nullptr, Named("MoveArrows"));
    EXPECT_FLOAT_EQ(1.15f, Place(Named("MoveArrows")).scale);
}

TEST_F(BlockMouse, DraggingTheMiddleMovesAHalfTransparentGhostAndTheBlockJumpsToItOnRelease)
{
    Place(block).rotation = 0.5f;
    Grab(0.0f, 0.0f);
    GameObject* ghost = Named("UniblockDrag");
    ASSERT_NE(nullptr, ghost);
    EXPECT_EQ(SpaceBackground, ghost->space);
    EXPECT_FLOAT_EQ(0.5f, ghost->GetSprite()->color.w);
    EXPECT_FLOAT_EQ(0.5f, Place(ghost).rotation);
    EXPECT_TRUE(GAME_LOGIC->blockMoving);

    MoveTo(150.0f, 90.0f);
    Frame();
    EXPECT_FLOAT_EQ(150.0f, Place(ghost).x);
    EXPECT_FLOAT_EQ(90.0f, Place(ghost).y);
    EXPECT_FLOAT_EQ(0.0f, Place(block).x);  // the block waits for the release
    // Other blocks are not hovered while one is carried.
    MoveTo(300.0f, -200.0f);
    Frame();
    EXPECT_EQ(1u, FACTORY->FindObjectsByName("MoveArrows").size());
    EXPECT_FLOAT_EQ(1.0f, Shade(other));

    // The release lands where the mouse is let go, turned as it was.
    Release(220.0f, 130.0f);
    Frame();
    EXPECT_FLOAT_EQ(220.0f, Place(block).x);
    EXPECT_FLOAT_EQ(130.0f, Place(block).y);
    EXPECT_FLOAT_EQ(0.5f, Place(block).rotation);
    EXPECT_EQ(nullptr, Named("UniblockDrag"));
    EXPECT_EQ(nullptr, Named("MoveArrows"));
    EXPECT_FALSE(GAME_LOGIC->blockMoving);
    EXPECT_EQ(-1, GAME_LOGIC->hoveredBlockId);

    // Its body went with it: the ball now bounces where the block is.
    EXPECT_FLOAT_EQ(220.0f, block->GetBody()->position.x);
}

struct RotationCase
{
    const char* grab;
    float grabOffsetX;  // from the block's centre
    float expected;     // radians, with the mouse straight above the centre
};

TEST_F(BlockMouse, DraggingAnEndTurnsThatEndTowardsTheMouse)
{
    const RotationCase cases[] = {{"right end", 48.0f, Pi / 2.0f}, {"left end", -48.0f, -Pi / 2.0f}};
    for (const RotationCase& rotation : cases)
    {
        SCOPED_TRACE(rotation.grab);
        Place(block).rotation = 0.0f;
        Grab(rotation.grabOffsetX, 0.0f);
        EXPECT_TRUE(GAME_LOGIC->blockRotating);
        EXPECT_NE(nullptr, Named("RotateArrows"));
        EXPECT_EQ(nullptr, Named("UniblockDrag"));
        MoveTo(0.0f, 120.0f);
        Frame();
        EXPECT_NEAR(rotation.expected, Place(block).rotation, 1e-5f);
        Release(0.0f, 120.0f);
        Frame();
        EXPECT_FALSE(GAME_LOGIC->blockRotating);
        EXPECT_EQ(nullptr, Named("RotateArrows"));
        EXPECT_FLOAT_EQ(0.0f, Place(block).x);  // turned, not moved
        MoveTo(200.0f, 200.0f);
        Frame();
    }
}

TEST_F(BlockMouse, ChangingABlockOfAFinishedLayerStartsTheLayerOverOnce)
{
    WinCurrentLayer();
    Frame();
    ASSERT_TRUE(LEVEL_MANAGER->layers[SpaceLayer1].finished);
    for (int drag = 0; drag < 2; ++drag)
    {
        const float x = Place(block).x;
        Grab(x, 0.0f);
        DragTo(x + 40.0f, 0.0f);
        MoveTo(200.0f, 200.0f);
        Frame();
    }
    EXPECT_EQ(1u, probe->Count(MessageIdLayerRestarted));
}

TEST_F(BlockMouse, NothingIsHoveredOrCarriedWhileTheBallFalls)
{
    Click(-500.0f, 250.0f);
    ASSERT_FALSE(INPUT->playInputEnabled);
    MoveTo(0.0f, 0.0f);
    Frame();
    EXPECT_EQ(nullptr, Named("MoveArrows"));
    Grab(0.0f, 0.0f);
    EXPECT_EQ(nullptr, Named("UniblockDrag"));
    EXPECT_FALSE(GAME_LOGIC->blockMoving);
}

// The main menu's blocks are scenery: hovering them changes nothing.
class MainMenuBlocks : public PlayInEngine
{
};

TEST_F(MainMenuBlocks, HoveringABlockOnTheMainMenuShowsNoArrows)
{
    game.Write("Data/Levels/MainMenu.txt", LevelHeader() + Placed("Uniblock", 0.0f, 0.0f, SpaceLayer1));
    StartLevel("");
    LEVEL_MANAGER->GoToLevel("MainMenu");
    Frame();
    MoveTo(0.0f, 0.0f);
    Frame();
    EXPECT_EQ(nullptr, Named("MoveArrows"));
    EXPECT_FLOAT_EQ(1.0f, Named("Uniblock")->GetSprite()->color.x);
}

}  // namespace
