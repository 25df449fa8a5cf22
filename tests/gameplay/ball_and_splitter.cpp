// The ball in the running engine: what a click drops, how charge blocks raise its bounce, and
// how a splitter makes two balls of one, which both must leave the view before the drop ends.
#include "play_test_support.h"

#include "gameplay/level_manager.h"
#include "gameplay/split_block_behavior.h"

#include <cmath>

using namespace playtest;

namespace
{

constexpr float BallStartY = 200.0f;

class BallInEngine : public PlayInEngine
{
protected:
    GameObject* BallOn(int space) const
    {
        for (GameObject* ball : FACTORY->FindObjectsByName("Ball"))
            if (ball->space == space)
                return ball;
        return nullptr;
    }
};

TEST_F(BallInEngine, OnlyALeftClickOnTheRunningLayerDropsItsBalls)
{
    StartLevel(Placed("Ball", 0.0f, BallStartY, SpaceLayer1) + Placed("Ball", 200.0f, BallStartY, SpaceLayer1) +
               Placed("Ball", 0.0f, BallStartY, SpaceLayer2));
    GameObject* first = BallOn(SpaceLayer1);
    GameObject* second = FACTORY->FindObjectsByName("Ball")[1];
    GameObject* elsewhere = BallOn(SpaceLayer2);

    Click(0.0f, BallStartY, 1);
    Click(0.0f, BallStartY, 2);
    EXPECT_FALSE(first->GetBody()->hasGravity);

    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    Click(0.0f, BallStartY);
    EXPECT_FALSE(first->GetBody()->hasGravity);
    MessageSetGamePaused resume(false);
    CORE->BroadcastMessage(&resume);

    // One click drops every ball of the layer, and no other.
    Click(0.0f, BallStartY);
    EXPECT_TRUE(first->GetBody()->hasGravity);
    EXPECT_TRUE(second->GetBody()->hasGravity);
    EXPECT_FALSE(elsewhere->GetBody()->hasGravity);
    EXPECT_FALSE(INPUT->playInputEnabled);
    EXPECT_EQ(1u, probe->Count(MessageIdBallDrop));
    EXPECT_EQ(2u, GAME_LOGIC->ballsPerLayer[SpaceLayer1]);

    // The reset waits for both.
    ASSERT_TRUE(FramesUntil([first] { return !first->GetBody()->hasGravity; }));
    EXPECT_EQ(1u, probe->Count(MessageIdBallReset));
    EXPECT_EQ(BallStartY, Place(second).y);
}

TEST_F(BallInEngine, HoveringTheWaitingBallEnlargesIt)
{
    StartLevel(Placed("Ball", 0.0f, BallStartY, SpaceLayer1));
    GameObject* ball = BallOn(SpaceLayer1);
    MoveTo(0.0f, BallStartY);
    Frame();
    EXPECT_FLOAT_EQ(1.1f, Place(ball).scale);
    MoveTo(100.0f, BallStartY);
    Frame();
    EXPECT_FLOAT_EQ(1.0f, Place(ball).scale);
}

// The ball bounces on a charge pad low in the view, each bounce higher than the last: every
// hit charges it, and the fifth reaches the maximum.
TEST_F(BallInEngine, ChargeHitsRaiseTheBounceUntilTheMaximumDischargesIt)
{
    StartLevel(Placed("Ball", 0.0f, -270.0f, SpaceLayer1) + Placed("ChargePad", 0.0f, -312.0f, SpaceLayer1),
               LevelHeader(1.0f, 0.2f));
    GameObject* ball = BallOn(SpaceLayer1);
    BallBehavior* behavior = BallOf(ball);
    Click(0.0f, -270.0f);

    std::vector<float> restitutions;
    std::vector<int> hits;
    bool particles = false;
    for (int frame = 0; frame < 900 && restitutions.size() < 6; ++frame)
    {
        const int before = behavior->chargeHits;
        const float restitutionBefore = ball->GetBody()->restitution;
        Frame();
        if (behavior->chargeHits != before || ball->GetBody()->restitution != restitutionBefore)
        {
            restitutions.push_back(ball->GetBody()->restitution);
            hits.push_back(behavior->chargeHits);
            if (GameObject* burst = Named("ChargeMaxParticles"))
                particles = particles || burst->space == SpaceInterface;
        }
    }
    ASSERT_EQ(6u, restitutions.size());
    const float expected[] = {1.2f, 1.4f, 1.6f, 1.8f, 1.0f, 1.2f};
    const int expectedHits[] = {1, 2, 3, 4, 0, 1};
    for (size_t hit = 0; hit < restitutions.size(); ++hit)
    {
        EXPECT_NEAR(expected[hit], restitutions[hit], 1e-4f) << "hit " << hit + 1;
        EXPECT_EQ(expectedHits[hit], hits[hit]) << "hit " << hit + 1;
    }
    EXPECT_TRUE(particles);
    // The burst goes after a tenth of a second.
    Frames(10);
    EXPECT_EQ(nullptr, Named("ChargeMaxParticles"));
}

// What the ball's charge does on contact with other objects, told by the collision message.
TEST_F(BallInEngine, APlainBlockOrAnotherBallEmptiesTheChargeAndABareObjectKeepsIt)
{
    StartLevel(Placed("Ball", 0.0f, 100.0f, SpaceLayer1) + Placed("Ball", 100.0f, 100.0f, SpaceLayer1) +
                   Placed("ChargePad", -300.0f, 0.0f, SpaceLayer1) + Placed("Uniblock", 0.0f, -200.0f, SpaceLayer1) +
                   Placed("Wall", 300.0f, -200.0f, SpaceLayer1),
               LevelHeader(0.0f, 0.5f));
    GameObject* ball = BallOn(SpaceLayer1);
    GameObject* otherBall = FACTORY->FindObjectsByName("Ball")[1];
    BallBehavior* behavior = BallOf(ball);
    const auto touch = [ball](GameObject* first, GameObject* second)
    {
        MessageCollision collision(0.0f, 1.0f, 1.0f, first->id, second->id, 0.0f, 0.0f);
        ball->SendMessage(&collision);
    };

    // A maximum of 0 makes every charge hit a discharge.
    touch(ball, Named("ChargePad"));
    EXPECT_EQ(0, behavior->chargeHits);
    EXPECT_FLOAT_EQ(1.0f, ball->GetBody()->restitution);

    GAME_LOGIC->chargeMax = 5.0f;
    touch(Named("ChargePad"), ball);
    EXPECT_EQ(1, behavior->chargeHits);
    EXPECT_FLOAT_EQ(1.5f, ball->GetBody()->restitution);
    touch(Named("Wall"), ball);
    EXPECT_EQ(1, behavior->chargeHits);
    touch(ball, otherBall);
    EXPECT_EQ(0, behavior->chargeHits);
    EXPECT_FLOAT_EQ(1.0f, ball->GetBody()->restitution);
    touch(ball, Named("ChargePad"));
    touch(Named("Uniblock"), ball);
    EXPECT_EQ(0, behavior->chargeHits);
}

Vec2 Turned(Vec2 v, float degrees)
{
    const float radians = degrees * 3.1415927f / 180.0f;
    return {v.x * std::cos(radians) - v.y * std::sin(radians), v.x * std::sin(radians) + v.y * std::cos(radians)};
}

// The velocity of every ball as a contact with its object finds it.
std::vector<std::pair<uint32_t, Vec2>> contactVelocities;

class ContactVelocities : public GameComponent
{
public:
    void SendMessage(Message* message) override
    {
        if (message->id != MessageIdCollision)
            return;
        const auto* collision = static_cast<const MessageCollision*>(message);
        for (uint32_t id : {collision->objectIdA, collision->objectIdB})
            if (GameObject* object = FACTORY->GetObjectById(id); object && object->name == "Ball")
                contactVelocities.push_back({id, object->GetBody()->velocity});
    }
};

class Splitter : public BallInEngine
{
protected:
    void SetUp() override
    {
        BallInEngine::SetUp();
        contactVelocities.clear();
        // A bare splitter whose probe sees each contact ahead of the split.
        game.Write("Data/Archetypes/ProbedSplitPad.txt",
                   FixedBody() + Block("ContactVelocities", {"Probe = true"}) + Behaviors({"SplitBlockBehavior"}));
    }

    void BeforeLevel() override
    {
        FACTORY->RegisterCreator("ContactVelocities", new ComponentCreatorType<ContactVelocities>(92));
    }
};

TEST_F(Splitter, ABallTouchingTheSplitterGoesOnTurnedAndSmallerBesideASecondBallTurnedTheOtherWay)
{
    StartLevel(Placed("Ball", 0.0f, BallStartY, SpaceLayer1) + Placed("SplitPad", 300.0f, 0.0f, SpaceLayer1));
    GameObject* ball = BallOn(SpaceLayer1);
    GameObject* pad = Named("SplitPad");
    ball->GetBody()->velocity = {0.0f, 100.0f};
    Place(ball).x = 40.0f;
    MessageCollision collision(0.0f, 1.0f, 1.0f, pad->id, ball->id, 40.0f, 12.0f);
    pad->SendMessage(&collision);

    EXPECT_NEAR(-50.0f, ball->GetBody()->velocity.x, 1e-3f);
    EXPECT_NEAR(86.6025f, ball->GetBody()->velocity.y, 1e-3f);
    EXPECT_FLOAT_EQ(0.7f, Place(ball).scale);
    const std::vector<GameObject*> balls = FACTORY->FindObjectsByName("Ball");
    ASSERT_EQ(2u, balls.size());
    GameObject* clone = balls[1];
    EXPECT_EQ(SpaceLayer1, clone->space);
    EXPECT_FLOAT_EQ(40.0f, Place(clone).x);
    EXPECT_NEAR(50.0f, clone->GetBody()->velocity.x, 1e-3f);
    EXPECT_NEAR(86.6025f, clone->GetBody()->velocity.y, 1e-3f);
    EXPECT_TRUE(clone->GetBody()->hasGravity);
    EXPECT_FLOAT_EQ(0.7f, Place(clone).scale);
    EXPECT_TRUE(BallOf(clone)->splitClone);
    EXPECT_FALSE(BallOf(ball)->splitClone);
    EXPECT_EQ(2u, GAME_LOGIC->ballsPerLayer[SpaceLayer1]);
}

TEST_F(Splitter, AFallingBallSplitsOnTheSplitterAndTheDropEndsWhenBothBallsAreGone)
{
    // Tilted, so that one ball leaves the view before the other.
    StartLevel(Placed("Ball", 0.0f, BallStartY, SpaceLayer1) + Placed("SplitterBlock", 0.0f, 0.0f, SpaceLayer1, 10.0f));
    GameObject* ball = BallOn(SpaceLayer1);
    Click(0.0f, BallStartY);
    ASSERT_TRUE(FramesUntil([] { return FACTORY->FindObjectsByName("Ball").size() == 2; }));
    GameObject* clone = FACTORY->FindObjectsByName("Ball")[1];
    // After the bounce both go up, turned 60 degrees apart, as fast as each other.
    const Vec2 ballVelocity = ball->GetBody()->velocity;
    const Vec2 cloneVelocity = clone->GetBody()->velocity;
    EXPECT_GT(ballVelocity.y, 0.0f);
    EXPECT_GT(cloneVelocity.y, 0.0f);
    EXPECT_NEAR(std::hypot(ballVelocity.x, ballVelocity.y), std::hypot(cloneVelocity.x, cloneVelocity.y), 1e-2f);
    const float apart = std::atan2(ballVelocity.y, ballVelocity.x) - std::atan2(cloneVelocity.y, cloneVelocity.x);
    EXPECT_NEAR(60.0f * 3.1415927f / 180.0f, apart, 1e-4f);

    // The drop is settled only when the second ball is gone too.
    ASSERT_TRUE(FramesUntil([this] { return probe->Count(MessageIdBallOffscreen) == 1; }));
    EXPECT_EQ(0u, probe->Count(MessageIdBallReset));
    ASSERT_TRUE(FramesUntil([this] { return probe->Count(MessageIdBallReset) == 1; }));
    EXPECT_EQ(2u, probe->Count(MessageIdBallOffscreen));
    Frame();
    ASSERT_EQ(1u, FACTORY->FindObjectsByName("Ball").size());  // the second ball went with the reset
    EXPECT_EQ(ball, BallOn(SpaceLayer1));
    EXPECT_EQ(1u, GAME_LOGIC->ballsPerLayer[SpaceLayer1]);
    EXPECT_FLOAT_EQ(1.0f, Place(ball).scale);
}

TEST_F(Splitter, TheVelocityAtTheContactIsTurnedThirtyDegreesEachWay)
{
    StartLevel(Placed("Ball", 0.0f, BallStartY, SpaceLayer1) +
               Placed("ProbedSplitPad", 0.0f, 0.0f, SpaceLayer1, -20.0f));
    GameObject* ball = BallOn(SpaceLayer1);
    Click(0.0f, BallStartY);
    ASSERT_TRUE(FramesUntil([] { return !contactVelocities.empty(); }));
    ASSERT_EQ(ball->id, contactVelocities[0].first);
    const Vec2 atContact = contactVelocities[0].second;
    EXPECT_GT(atContact.y, 0.0f);  // the physics step has bounced it already
    const std::vector<GameObject*> balls = FACTORY->FindObjectsByName("Ball");
    ASSERT_EQ(2u, balls.size());
    const Vec2 turnedLeft = Turned(atContact, 30.0f);
    const Vec2 turnedRight = Turned(atContact, -30.0f);
    EXPECT_NEAR(turnedLeft.x, ball->GetBody()->velocity.x, 1e-3f);
    EXPECT_NEAR(turnedLeft.y, ball->GetBody()->velocity.y, 1e-3f);
    EXPECT_NEAR(turnedRight.x, balls[1]->GetBody()->velocity.x, 1e-3f);
    EXPECT_NEAR(turnedRight.y, balls[1]->GetBody()->velocity.y, 1e-3f);
}

// A drop cut short by a restart, after one of its two balls had left, leaves nothing behind:
// the next drop again waits for both of its balls.
TEST_F(Splitter, ADropCutShortCountsNothingTowardsTheNext)
{
    StartLevel(Placed("Ball", 0.0f, BallStartY, SpaceLayer1) + Placed("SplitterBlock", 0.0f, 0.0f, SpaceLayer1, 10.0f));
    Click(0.0f, BallStartY);
    ASSERT_TRUE(FramesUntil([this] { return probe->Count(MessageIdBallOffscreen) == 1; }));
    // As from the pause menu, which gives the player the mouse back when it opens.
    INPUT->playInputEnabled = true;
    LEVEL_MANAGER->RestartLevel();
    Frame();
    ASSERT_EQ(1u, FACTORY->FindObjectsByName("Ball").size());

    Click(0.0f, BallStartY);
    ASSERT_TRUE(FramesUntil([this] { return probe->Count(MessageIdBallOffscreen) == 2; }));
    EXPECT_EQ(0u, probe->Count(MessageIdBallReset));
    EXPECT_EQ(2u, FACTORY->FindObjectsByName("Ball").size());
    ASSERT_TRUE(FramesUntil([this] { return probe->Count(MessageIdBallReset) == 1; }));
    EXPECT_EQ(3u, probe->Count(MessageIdBallOffscreen));
}

// A splitter without a block behaviour splits on every contact: a layer is held to a bounded
// number of balls.
TEST_F(Splitter, ABareSplitterMakesNoMoreThanTheBoundOfBallsOnALayer)
{
    // A splitter floor between two walls keeps the balls bouncing on it.
    StartLevel(Placed("Ball", 0.0f, 80.0f, SpaceLayer1) + Placed("SplitPad", 0.0f, 0.0f, SpaceLayer1) +
               Placed("Wall", -75.0f, 60.0f, SpaceLayer1, 90.0f) + Placed("Wall", 75.0f, 60.0f, SpaceLayer1, 90.0f));
    Click(0.0f, 80.0f);
    size_t most = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        Frame();
        most = std::max(most, FACTORY->FindObjectsByName("Ball").size());
        EXPECT_LE(GAME_LOGIC->ballsPerLayer[SpaceLayer1], SplitBlockBehavior::MaxBallsPerLayer);
    }
    EXPECT_EQ(SplitBlockBehavior::MaxBallsPerLayer, most);
}

}  // namespace
