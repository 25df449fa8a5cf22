// The game logic away from play: the main menu's rising boxes and falling balls, the credits
// at the end of the game, and the shared hover state when a level is left in the middle of a
// carry.
#include "play_test_support.h"

#include "core/message_board.h"
#include "gameplay/level_manager.h"

using namespace playtest;

namespace
{

class MenuAndCredits : public PlayInEngine
{
protected:
    void SetUp() override
    {
        PlayInEngine::SetUp();
        game.Write("Data/Levels/MainMenu.txt", LevelHeader());
        game.Write("Data/Levels/EndLevel.txt", LevelHeader() + Placed("BlackOverlay", 0.0f, 0.0f, SpaceInterface));
    }

    float HalfViewHeight() const { return CORE->mainCamera->viewHeight * 0.5f; }
    float HalfViewWidth() const { return CORE->mainCamera->viewWidth * 0.5f; }
};

TEST_F(MenuAndCredits, BoxesRiseThroughTheMainMenuAtLeastFiftyUnitsApart)
{
    StartLevel("");
    LEVEL_MANAGER->GoToLevel("MainMenu");
    std::vector<uint32_t> seen;
    std::vector<float> spawnX;
    for (int frame = 0; frame < 600; ++frame)
    {
        Frame();
        for (GameObject* box : FACTORY->FindObjectsByName("MenuBox"))
            if (std::find(seen.begin(), seen.end(), box->id) == seen.end())
            {
                seen.push_back(box->id);
                spawnX.push_back(Place(box).x);
                EXPECT_EQ(SpaceLayer1, box->space);
                EXPECT_NEAR(-HalfViewHeight() - 50.0f, Place(box).y, 5.0f);
                EXPECT_LE(std::abs(Place(box).x), HalfViewWidth() - 50.0f);
            }
    }
    // One every 0.5 to 2 s over ten seconds.
    EXPECT_GE(seen.size(), 5u);
    EXPECT_LE(seen.size(), 21u);
    for (size_t box = 1; box < spawnX.size(); ++box)
        EXPECT_GE(std::abs(spawnX[box] - spawnX[box - 1]), 50.0f) << box;
    // They rise and turn, listed with the level as saveable.
    GameObject* first = FACTORY->GetObjectById(seen[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_GT(Place(first).y, -HalfViewHeight());
    EXPECT_NE(0.0f, Place(first).rotation);
    bool listed = false;
    for (const SpawnedObjectNode* node = LEVEL_MANAGER->layers[SpaceBackground].spawnedObjects.head; node;
         node = node->next)
        listed = listed || (node->objectId == first->id && node->saveable);
    EXPECT_TRUE(listed);
}

TEST_F(MenuAndCredits, NoBoxesDuringTheSplashOrThePause)
{
    StartLevel("");
    LEVEL_MANAGER->GoToLevel("MainMenu");
    LEVEL_MANAGER->splashActive = true;
    LEVEL_MANAGER->splashTimer = 1.0f;  // running, so the splash does not start over
    GAME_LOGIC->boxTimer = 0.0f;
    Frames(150);
    EXPECT_EQ(nullptr, Named("MenuBox"));
    LEVEL_MANAGER->splashActive = false;
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    Frames(150);
    EXPECT_EQ(nullptr, Named("MenuBox"));
    EXPECT_FLOAT_EQ(0.0f, GAME_LOGIC->boxTimer);
}

TEST_F(MenuAndCredits, EachBarOfTheMusicDropsABallIntoTheMainMenuThatGoesWhenItHasFallenThrough)
{
    StartLevel("");
    LEVEL_MANAGER->GoToLevel("MainMenu");
    Frame();
    (new MessageMusicBar())->Post();
    Frame();
    GameObject* ball = Named("MenuBall");
    ASSERT_NE(nullptr, ball);
    EXPECT_EQ(SpaceLayer1, ball->space);
    EXPECT_FLOAT_EQ(HalfViewHeight() + 50.0f, Place(ball).y);
    EXPECT_LE(std::abs(Place(ball).x), HalfViewWidth() - 50.0f);
    EXPECT_EQ(nullptr, Named("MenuBall", 1));
    Frames(2);
    EXPECT_LT(Place(ball).y, HalfViewHeight() + 50.0f);  // falling
    ASSERT_TRUE(FramesUntil([] { return FACTORY->FindObjectsByName("MenuBall").empty(); }));
    EXPECT_EQ(0u, probe->Count(MessageIdBallOffscreen));
    EXPECT_EQ(0u, GAME_LOGIC->ballsPerLayer[SpaceLayer1]);
}

TEST_F(MenuAndCredits, TheCreditsLiftTheBlackOverlayAndScrollUpWhileTheSavedVersesPlay)
{
    StartLevel("");
    LEVEL_MANAGER->GoToLevel("EndLevel");
    GameObject* overlay = Named("BlackOverlay");
    ASSERT_NE(nullptr, overlay);
    GameObject* title = Named("Verse1Title");
    GameObject* credits = Named("CreditsText");
    ASSERT_NE(nullptr, title);
    ASSERT_NE(nullptr, credits);
    EXPECT_EQ(SpaceBackground, title->space);
    EXPECT_TRUE(LEVEL_MANAGER->verseRecorder.autoPlay);

    Frames(50);  // under a second: the overlay is still black
    EXPECT_FLOAT_EQ(1.0f, overlay->GetSprite()->color.w);
    Frames(100);
    EXPECT_LT(overlay->GetSprite()->color.w, 1.0f);
    EXPECT_FLOAT_EQ(-350.0f, Place(title).x);
    EXPECT_FLOAT_EQ(250.0f, Place(title).y);
    EXPECT_GT(Place(credits).y, -2100.0f);
    Frames(90);  // past 3.8 s
    EXPECT_EQ(nullptr, Named("BlackOverlay"));
}

// A level left while a block is carried must not leave the next level's blocks unable to be
// hovered, nor the carried block's arrows behind.
TEST_F(MenuAndCredits, LeavingTheLevelMidCarryFreesTheHoverForTheNextLevel)
{
    StartLevel(Placed("Uniblock", 0.0f, 0.0f, SpaceLayer1));
    Grab(0.0f, 0.0f);
    ASSERT_TRUE(GAME_LOGIC->blockMoving);
    ASSERT_NE(nullptr, Named("MoveArrows"));
    LEVEL_MANAGER->RestartLevel();
    Frame();
    EXPECT_FALSE(GAME_LOGIC->blockMoving);
    EXPECT_EQ(-1, GAME_LOGIC->hoveredBlockId);
    EXPECT_EQ(nullptr, Named("MoveArrows"));
    Release(0.0f, 0.0f);
    MoveTo(300.0f, 300.0f);
    Frame();
    MoveTo(0.0f, 0.0f);
    Frame();
    EXPECT_EQ(1u, FACTORY->FindObjectsByName("MoveArrows").size());
}

}  // namespace
