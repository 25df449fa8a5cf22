// The game logic in the running engine: a drop is settled when every ball has left the view;
// the layer is finished only if every required block was hit, and the ball goes back either
// way. Three finished layers end the level two seconds of play later.
#include "play_test_support.h"

#include "core/message_board.h"
#include "gameplay/level_manager.h"

using namespace playtest;

namespace
{

constexpr float BallStartY = 200.0f;

// One play layer: a ball above a required block, or above empty space with the required
// block off to the side.
std::string Layer(int space, bool requiredBelowBall)
{
    return Placed("Ball", 0.0f, BallStartY, space) +
           Placed("RequiredBlock", requiredBelowBall ? 0.0f : 400.0f, 0.0f, space);
}

std::string Droplets()
{
    return Placed("Droplet1", -590.0f, 300.0f, SpaceInterface) + Placed("Droplet2", -540.0f, 300.0f, SpaceInterface) +
           Placed("Droplet3", -490.0f, 300.0f, SpaceInterface);
}

class LayerCompletion : public PlayInEngine
{
protected:
    void StartLevel(const std::string& objects)
    {
        for (const char* droplet : {"Droplet1", "Droplet2", "Droplet3"})
            game.Write(std::string("Data/Archetypes/") + droplet + ".txt",
                       TransformBlock() + SpriteBlock(56.0f, 72.0f));
        PlayInEngine::StartLevel(objects + Droplets());
    }

    GameObject* BallOn(int space) const
    {
        for (GameObject* ball : FACTORY->FindObjectsByName("Ball"))
            if (ball->space == space)
                return ball;
        return nullptr;
    }

    unsigned DropletFrame(const char* name) const
    {
        const Framework::Sprite* sprite = Named(name)->GetSprite();
        return sprite->animations[sprite->currentAnimation].currentFrame;
    }
};

TEST_F(LayerCompletion, AMissedRequiredBlockLeavesTheLayerUnfinishedPulsesAndTheBallGoesBackToItsStart)
{
    StartLevel(Layer(SpaceLayer1, false));
    GameObject* ball = BallOn(SpaceLayer1);
    GameObject* required = Named("RequiredBlock");

    DropAndSettle(ball);
    EXPECT_EQ(0u, probe->Count(MessageIdLayerFinished));
    EXPECT_EQ(1u, probe->Count(MessageIdBallReset));
    EXPECT_FALSE(LEVEL_MANAGER->layers[SpaceLayer1].finished);
    EXPECT_EQ(0.0f, Place(ball).x);
    EXPECT_EQ(BallStartY, Place(ball).y);
    EXPECT_EQ(Vec2{}.x, ball->GetBody()->velocity.x);
    EXPECT_EQ(Vec2{}.y, ball->GetBody()->velocity.y);
    EXPECT_TRUE(INPUT->playInputEnabled);

    // The block the drop missed beats: up to 1.3 within 0.2 s, then back.
    float largest = 0.0f;
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame();
        largest = std::max(largest, Place(required).scale);
    }
    EXPECT_GT(largest, 1.25f);
    Frames(60);
    EXPECT_FLOAT_EQ(1.0f, Place(required).scale);

    // The ball waits where it started until it is clicked again.
    Frames(60);
    EXPECT_EQ(BallStartY, Place(ball).y);
}

TEST_F(LayerCompletion, HittingEveryRequiredBlockFinishesTheLayerOnceThenAsRepeats)
{
    StartLevel(Layer(SpaceLayer1, true));
    GameObject* ball = BallOn(SpaceLayer1);

    DropAndSettle(ball);
    ASSERT_EQ(1u, probe->Count(MessageIdLayerFinished));
    EXPECT_TRUE(probe->Of(MessageIdLayerFinished)[0].firstTime);
    EXPECT_TRUE(LEVEL_MANAGER->layers[SpaceLayer1].finished);
    EXPECT_EQ(1, GAME_LOGIC->requiredHitsThisDrop);
    // The finish comes before the reset, in the same frame.
    ASSERT_EQ(1u, probe->Count(MessageIdBallReset));
    EXPECT_EQ(probe->Of(MessageIdLayerFinished)[0].frame, probe->Of(MessageIdBallReset)[0].frame);
    EXPECT_EQ(1u, DropletFrame("Droplet1"));
    EXPECT_EQ(0u, DropletFrame("Droplet2"));
    EXPECT_NE(nullptr, Named("LayerFinishParticles"));
    EXPECT_NE(nullptr, Named("Layer2Particles"));

    // The finish particles go after 2 s; the next layer's stay.
    Frames(125);
    EXPECT_EQ(nullptr, Named("LayerFinishParticles"));
    EXPECT_NE(nullptr, Named("Layer2Particles"));

    DropAndSettle(ball);
    ASSERT_EQ(2u, probe->Count(MessageIdLayerFinished));
    EXPECT_FALSE(probe->Of(MessageIdLayerFinished)[1].firstTime);
    EXPECT_EQ(1u, FACTORY->FindObjectsByName("Layer2Particles").size());
    EXPECT_FALSE(GAME_LOGIC->levelFinishPending);
}

TEST_F(LayerCompletion, TheThirdLayerEndsTheLevelTwoSecondsOfPlayLaterAndOnlyOnce)
{
    StartLevel(Layer(SpaceLayer1, true) + Layer(SpaceLayer2, true) + Layer(SpaceLayer3, true));
    for (int space = SpaceLayer1; space <= SpaceLayer3; ++space)
    {
        ASSERT_EQ(static_cast<uint32_t>(space), LEVEL_MANAGER->currentLayer);
        DropAndSettle(BallOn(space));
        ASSERT_TRUE(LEVEL_MANAGER->layers[space].finished) << "layer " << space;
        if (space < SpaceLayer3)
            LevelManager::NextLayer();  // the Next button
    }
    EXPECT_NE(nullptr, Named("Layer3Particles"));
    EXPECT_NE(nullptr, Named("LevelFinishParticles"));
    EXPECT_EQ(1u, DropletFrame("Droplet3"));
    ASSERT_TRUE(GAME_LOGIC->levelFinishPending);
    const int finished = probe->Of(MessageIdLayerFinished).back().frame;

    // Time in the pause does not count.
    Frames(30);
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    Frames(90);
    MessageSetGamePaused resume(false);
    CORE->BroadcastMessage(&resume);
    ASSERT_TRUE(FramesUntil([this] { return probe->Count(MessageIdLevelFinished) > 0; }, 300));
    const int frames = probe->Of(MessageIdLevelFinished)[0].frame - finished;
    EXPECT_NEAR(90 + 2.0f / 0.016667f, frames, 2);
    EXPECT_FALSE(GAME_LOGIC->levelFinishPending);

    // Finishing the third layer again is a repeat and ends nothing more.
    DropAndSettle(BallOn(SpaceLayer3));
    EXPECT_FALSE(probe->Of(MessageIdLayerFinished).back().firstTime);
    Frames(150);
    EXPECT_EQ(1u, probe->Count(MessageIdLevelFinished));
}

TEST_F(LayerCompletion, ALayerWithoutRequiredBlocksFinishesOnEveryDrop)
{
    StartLevel(Placed("Ball", 0.0f, BallStartY, SpaceLayer1));
    DropAndSettle(BallOn(SpaceLayer1));
    DropAndSettle(BallOn(SpaceLayer1));
    ASSERT_EQ(2u, probe->Count(MessageIdLayerFinished));
    EXPECT_TRUE(probe->Of(MessageIdLayerFinished)[0].firstTime);
    EXPECT_FALSE(probe->Of(MessageIdLayerFinished)[1].firstTime);
}

TEST_F(LayerCompletion, WinningTheLayerDropsItsBallOutOfTheViewAndFinishesIt)
{
    StartLevel(Layer(SpaceLayer1, false) + Layer(SpaceLayer2, false));
    WinCurrentLayer();
    EXPECT_FLOAT_EQ(-(CORE->mainCamera->viewHeight * 0.5f) - 150.0f, Place(BallOn(SpaceLayer1)).y);
    EXPECT_EQ(BallStartY, Place(BallOn(SpaceLayer2)).y);
    Frame();
    ASSERT_EQ(1u, probe->Count(MessageIdLayerFinished));
    EXPECT_TRUE(probe->Of(MessageIdLayerFinished)[0].firstTime);
    EXPECT_EQ(BallStartY, Place(BallOn(SpaceLayer1)).y);  // reset at once
}

// A ball that its level places outside the view has left it before any drop: every drop
// counts it once with the ball that falls, so the layer is finished and the ball goes back.
TEST_F(LayerCompletion, ABallOutsideTheViewFromTheStartCountsInEveryDrop)
{
    StartLevel(Placed("Ball", 0.0f, BallStartY, SpaceLayer1) + Placed("Ball", 0.0f, -600.0f, SpaceLayer1));
    ASSERT_EQ(2u, GAME_LOGIC->ballsPerLayer[SpaceLayer1]);
    GameObject* ball = BallOn(SpaceLayer1);
    ASSERT_EQ(BallStartY, Place(ball).y);
    Frames(10);
    EXPECT_EQ(0u, probe->Count(MessageIdBallReset)) << "the ball outside settles a drop that did not happen";

    for (size_t drop = 1; drop <= 2; ++drop)
    {
        SCOPED_TRACE("drop " + std::to_string(drop));
        ASSERT_NO_FATAL_FAILURE(DropAndSettle(ball));
        EXPECT_EQ(drop, probe->Count(MessageIdBallReset));
        EXPECT_EQ(drop, probe->Count(MessageIdLayerFinished));
        EXPECT_EQ(BallStartY, Place(ball).y);
        EXPECT_TRUE(INPUT->playInputEnabled);
    }
    EXPECT_TRUE(LEVEL_MANAGER->layers[SpaceLayer1].finished);
}

// Letters of glyph text ride on their text object, paused or not, with its alpha.
TEST_F(LayerCompletion, AttachedObjectsFollowTheirParentEvenWhilePaused)
{
    StartLevel(Placed("Sparkle", 10.0f, 20.0f, SpaceLayer1) + Placed("CreditsText", 0.0f, 0.0f, SpaceLayer1));
    GameObject* parent = Named("Sparkle");
    GameObject* child = Named("CreditsText");
    GAME_LOGIC->attachments[child->id] = Attachment{parent->id, 5.0f, -3.0f};
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    Place(parent).x = 100.0f;
    parent->GetSprite()->color.w = 0.25f;
    Frame();
    EXPECT_FLOAT_EQ(105.0f, Place(child).x);
    EXPECT_FLOAT_EQ(17.0f, Place(child).y);
    EXPECT_FLOAT_EQ(0.25f, child->GetSprite()->color.w);

    // A parent that is gone leaves its child where it is, and its entry in place.
    parent->Destroy();
    Frame();
    Place(child).x = 7.0f;
    Frame();
    EXPECT_FLOAT_EQ(7.0f, Place(child).x);
    EXPECT_EQ(1u, GAME_LOGIC->attachments.size());
}

}  // namespace
