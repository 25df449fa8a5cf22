// The physics system inside the running engine: real frames on a fake clock, objects from
// archetype text, the board and the objects' components as the receivers of collisions.

#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/space.h"
#include "core/transform.h"
#include "game/engine_builder.h"
#include "gameplay/level_manager.h"
#include "input_physics/body.h"
#include "input_physics/physics.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "render/debug_draw.h"
#include "data_text.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Framework;

namespace
{

constexpr float FixedStep = 0.016666668f;
// Far from anything a level might place, so only the test's own bodies meet.
constexpr float Origin = 5000.0f;

// What a collision receiver saw.
struct Delivery
{
    std::string receiver;
    const Message* message;
};

// A component that notes every collision message sent to its object.
class CollisionRecorder : public GameComponent
{
public:
    void Serialize(DataBlock& block, ArchetypeResource&) override { ReadString(&block, "Name", name); }
    void SendMessage(Message* message) override
    {
        if (message->id == MessageIdCollision && log)
            log->push_back({name, message});
    }

    std::string name;
    static inline std::vector<Delivery>* log = nullptr;
};

class PhysicsInEngine : public testing::Test
{
protected:
    void SetUp() override
    {
        os::UseHeadless();
        gfx::UseHeadless();
        os::headless::Reset();
        BuildEngine();
        CORE->Initialize();
        FACTORY->RegisterCreator("CollisionRecorder", new ComponentCreatorType<CollisionRecorder>(ComponentTypeNone));
        CollisionRecorder::log = &deliveries;
    }

    void TearDown() override
    {
        CollisionRecorder::log = nullptr;
        ShutdownEngine();
    }

    void Frame()
    {
        host.stepPerReading = 0;
        host.now = CORE->lastClock + 16;
        CORE->RunFrame();
    }

    // Position relative to the test's origin; "recorders" names collision recorders to add.
    GameObject* Make(const std::string& bodyText, float x, float y, int space = SpaceLayer1,
                     const std::vector<std::string>& recorders = {}, int depth = 0)
    {
        ArchetypeResource archetype("NoSuchFile.txt");
        archetype.blocks.push_back(Testing::BlockOf("Transform", "Position = " + std::to_string(Origin + x) + " " +
                                                                     std::to_string(Origin + y) + ";"));
        archetype.blocks.push_back(Testing::BlockOf("Body", bodyText));
        for (const std::string& recorder : recorders)
            archetype.blocks.push_back(Testing::BlockOf("CollisionRecorder", "Name = " + recorder + ";"));
        GameObject* object = FACTORY->CreateObject(&archetype, space, nullptr);
        object->GetTransform()->z = depth;
        return object;
    }

    // The collision messages on the board that concern the given objects, oldest first.
    std::vector<MessageCollision*> CollisionsOnBoard(ObjectId objectId) const
    {
        std::vector<MessageCollision*> found;
        for (Message* message = MESSAGING->Oldest(MessageIdCollision); message; message = message->next)
        {
            auto* collision = static_cast<MessageCollision*>(message);
            if (collision->objectIdA == objectId || collision->objectIdB == objectId)
                found.push_back(collision);
        }
        return found;
    }

    static float Height(GameObject* object) { return object->GetTransform()->y - Origin; }

    Testing::TestHost host;
    std::vector<Delivery> deliveries;
};

// Ball of radius 10 dropped from rest onto a static floor whose top is at height 0.
struct Drop
{
    float restitution;
    float height;  // of the ball's lowest point above the floor
};

class DropTest : public PhysicsInEngine, public testing::WithParamInterface<Drop>
{
};

TEST_P(DropTest, BounceReachesRestitutionSquaredOfTheDropHeight)
{
    const Drop drop = GetParam();
    Make("Shape = Box;\nExtents = 400.0 20.0;\nRestitution = 1.0;", 0.0f, -20.0f);
    GameObject* ball =
        Make("Shape = Circle;\nRadius = 10;\nMass = 1;\nRestitution = " + std::to_string(drop.restitution) + ";", 0.0f,
             drop.height + 10.0f);
    Body* body = ball->GetBody();

    float impactSpeed = 0.0f;
    float reboundSpeed = 0.0f;
    bool bounced = false;
    float apex = -1.0f;
    for (int frame = 0; frame < 600 && apex < 0.0f; ++frame)
    {
        const float before = body->velocity.y;
        Frame();
        if (!bounced && body->velocity.y > 0.0f)
        {
            bounced = true;
            impactSpeed = -before;
            reboundSpeed = body->velocity.y;
        }
        else if (bounced && body->velocity.y <= 0.0f)
            apex = Height(ball) - 10.0f;
    }
    ASSERT_TRUE(bounced);
    ASSERT_GE(apex, 0.0f);
    // The impact step: the approach speed includes that step's gravity (g h = 10), which
    // the resting correction does not bounce back.
    const float approach = (impactSpeed + 600.0f * FixedStep) * std::pow(0.999f, FixedStep);
    EXPECT_NEAR(reboundSpeed, drop.restitution * (approach - 600.0f * FixedStep), 1e-3f);
    const float expected = drop.restitution * drop.restitution * drop.height;
    // What the explicit step allows: the impact is resolved in whole steps (found up to one
    // step's travel inside the floor, lifted out by position correction rather than by
    // time), each Euler leg is off by about half a step's travel, and the resting
    // correction takes back the speed gravity added in the step of the impact. Together
    // they stay within one step's travel at impact speed; damping (0.1 % a second) is
    // far smaller.
    const float tolerance = impactSpeed * FixedStep;
    EXPECT_NEAR(apex, expected, tolerance);
    EXPECT_FLOAT_EQ(ball->GetTransform()->x, Origin);
}

INSTANTIATE_TEST_SUITE_P(Heights, DropTest,
                         testing::Values(Drop{0.7f, 200.0f}, Drop{0.5f, 300.0f}, Drop{0.9f, 100.0f}, Drop{0.9f, 400.0f},
                                         Drop{1.0f, 150.0f}));

TEST_F(PhysicsInEngine, BallAtRestOnABoxStaysAtRest)
{
    Make("Shape = Box;\nExtents = 100.0 20.0;", 0.0f, -20.0f);
    GameObject* ball = Make("Shape = Circle;\nRadius = 10;\nMass = 1;", 0.0f, 10.0f);
    float lowest = 10.0f;
    float highest = 10.0f;
    for (int frame = 0; frame < 600; ++frame)
    {
        Frame();
        lowest = std::min(lowest, Height(ball));
        highest = std::max(highest, Height(ball));
    }
    // Gravity sinks the ball by one step's fall, 1/6 unit, under the 0.2 that position
    // correction leaves alone; the resting correction keeps it from bouncing back up.
    EXPECT_GT(lowest, 10.0f - 0.5f);
    EXPECT_LT(highest, 10.0f + 0.5f);
    EXPECT_NEAR(Height(ball), 10.0f, 0.5f);
    EXPECT_LT(std::fabs(ball->GetBody()->velocity.y), 20.0f);
    EXPECT_FLOAT_EQ(ball->GetTransform()->x, Origin);
}

TEST_F(PhysicsInEngine, BallsBounceOffTurnedBoxesAndEachOther)
{
    // A ramp turned 30 degrees: its top face looks up and to the left.
    GameObject* ramp =
        Make("Shape = Box;\nExtents = 100.0 10.0;\nRestitution = 1.0;", 0.0f, 0.0f, SpaceLayer1, {"ramp"});
    ramp->GetTransform()->rotation = 30.0f * 0.017453292f;
    GameObject* ball = Make("Shape = Circle;\nRadius = 10;\nMass = 1;", 0.0f, 60.0f, SpaceLayer1, {"ball"});
    for (int frame = 0; frame < 120 && deliveries.empty(); ++frame)
        Frame();
    ASSERT_FALSE(deliveries.empty());
    const auto* hit = static_cast<const MessageCollision*>(deliveries[0].message);
    EXPECT_EQ(hit->objectIdA, ball->id);
    EXPECT_NEAR(hit->normalX, -0.5f, 1e-3f);
    EXPECT_NEAR(hit->normalY, 0.8660254f, 1e-3f);
    // The point lies on the ramp's top face, below the ball.
    const float alongNormal = (hit->pointX - Origin) * hit->normalX + (hit->pointY - Origin) * hit->normalY;
    EXPECT_NEAR(alongNormal, 10.0f, 1e-2f);
    EXPECT_LT(ball->GetBody()->velocity.x, 0.0f);  // sent down the slope
    // The ramp is fixed.
    EXPECT_FLOAT_EQ(ramp->GetTransform()->x, Origin);

    // Two equal balls meeting head on with restitution 1 trade their speeds.
    const std::string elastic = "Shape = Circle;\nRadius = 10;\nMass = 2;\nHasGravity = false;\nRestitution = 1.0;";
    GameObject* left = Make(elastic, 300.0f, 0.0f);
    GameObject* right = Make(elastic, 330.0f, 0.0f);
    left->GetBody()->velocity = {120.0f, 0.0f};
    right->GetBody()->velocity = {-60.0f, 0.0f};
    for (int frame = 0; frame < 30 && left->GetBody()->velocity.x > 0.0f; ++frame)
        Frame();
    // Damping aside, which takes 0.002 % a step.
    EXPECT_NEAR(left->GetBody()->velocity.x, -60.0f, 0.01f);
    EXPECT_NEAR(right->GetBody()->velocity.x, 120.0f, 0.01f);
    EXPECT_FLOAT_EQ(left->GetBody()->velocity.y, 0.0f);
}

TEST_F(PhysicsInEngine, FirstStepFromRestOnlyGainsSpeed)
{
    GameObject* ball = Make("Shape = Circle;\nRadius = 10;\nMass = 1;", 0.0f, 0.0f);
    Body* body = ball->GetBody();
    ASSERT_FLOAT_EQ(PHYSICS->gravity.y, -600.0f);
    Frame();
    const float expected = -600.0f * FixedStep * std::pow(0.999f, FixedStep);
    EXPECT_FLOAT_EQ(body->velocity.y, expected);
    EXPECT_FLOAT_EQ(body->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(Height(ball), 0.0f);
    Frame();
    EXPECT_NEAR(Height(ball), expected * FixedStep, 1e-3f);  // float spacing near 5000
}

TEST_F(PhysicsInEngine, SpeedCapKeepsTheDirection)
{
    ASSERT_FLOAT_EQ(PHYSICS->maxVelocity, 1500.0f);
    GameObject* fast = Make("Shape = Circle;\nRadius = 10;\nMass = 1;\nHasGravity = false;", 0.0f, 0.0f);
    GameObject* slow = Make("Shape = Circle;\nRadius = 10;\nMass = 1;\nHasGravity = false;", 500.0f, 0.0f);
    fast->GetBody()->velocity = {3000.0f, -4000.0f};
    slow->GetBody()->velocity = {-1000.0f, 0.0f};
    Frame();
    EXPECT_FLOAT_EQ(fast->GetBody()->velocity.x, 900.0f);
    EXPECT_FLOAT_EQ(fast->GetBody()->velocity.y, -1200.0f);
    // The position moved with the velocity from before the cap.
    EXPECT_FLOAT_EQ(fast->GetTransform()->x, Origin + 3000.0f * FixedStep);
    // Under the cap only the damping acts.
    EXPECT_FLOAT_EQ(slow->GetBody()->velocity.x, -1000.0f * std::pow(0.999f, FixedStep));
}

TEST_F(PhysicsInEngine, EachContactIsPostedOnceAndSentToBothObjectsInOrder)
{
    // A ball resting in a corner: a floor below it and a wall to its left, both overlapped.
    GameObject* floor = Make("Shape = Box;\nExtents = 100.0 20.0;", 0.0f, -20.0f, SpaceLayer1, {"floor"});
    GameObject* wall = Make("Shape = Box;\nExtents = 20.0 100.0;", -28.0f, 50.0f, SpaceLayer1, {"wall"});
    GameObject* ball = Make("Shape = Circle;\nRadius = 10;\nMass = 1;\nHasGravity = false;", 0.0f, 9.0f, SpaceLayer1,
                            {"ball one", "ball two"});
    Frame();

    // The ball heads the list, so it meets the wall (newer) before the floor.
    std::vector<MessageCollision*> posted = CollisionsOnBoard(ball->id);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0]->objectIdA, ball->id);
    EXPECT_EQ(posted[0]->objectIdB, wall->id);
    EXPECT_FLOAT_EQ(posted[0]->normalX, 1.0f);
    EXPECT_FLOAT_EQ(posted[0]->normalY, 0.0f);
    EXPECT_NEAR(posted[0]->pointX, Origin - 8.0f, 1e-3f);
    EXPECT_NEAR(posted[0]->pointY, Origin + 9.0f, 1e-3f);
    EXPECT_EQ(posted[1]->objectIdA, ball->id);
    EXPECT_EQ(posted[1]->objectIdB, floor->id);
    EXPECT_FLOAT_EQ(posted[1]->normalX, 0.0f);
    EXPECT_FLOAT_EQ(posted[1]->normalY, 1.0f);
    EXPECT_NEAR(posted[1]->pointX, Origin, 1e-3f);
    EXPECT_NEAR(posted[1]->pointY, Origin, 1e-3f);
    // The ball was not moving into either, so no impulse was needed.
    EXPECT_FLOAT_EQ(posted[0]->impulse, 0.0f);

    const std::vector<std::string> receivers = {"ball one", "ball two", "wall", "ball one", "ball two", "floor"};
    ASSERT_EQ(deliveries.size(), receivers.size());
    for (size_t index = 0; index < receivers.size(); ++index)
    {
        EXPECT_EQ(deliveries[index].receiver, receivers[index]);
        EXPECT_EQ(deliveries[index].message, posted[index / 3]);
    }

    // The position pass takes the deepest contact each time: the wall (2 to 0.4), the
    // floor (1 to 0.2), then the wall again (0.4 to 0.08).
    EXPECT_NEAR(ball->GetTransform()->x - Origin, 1.92f, 1e-3f);
    EXPECT_NEAR(ball->GetTransform()->y - Origin, 9.8f, 1e-3f);
    // A contact that lasts produces its message again in the next step.
    deliveries.clear();
    Frame();
    EXPECT_EQ(deliveries.size(), 6u);
}

TEST_F(PhysicsInEngine, SeparatingBodiesStillReportTheirContact)
{
    GameObject* left =
        Make("Shape = Circle;\nRadius = 10;\nMass = 1;\nHasGravity = false;", -5.0f, 0.0f, SpaceLayer2, {"left"});
    GameObject* right =
        Make("Shape = Circle;\nRadius = 10;\nMass = 1;\nHasGravity = false;", 5.0f, 0.0f, SpaceLayer2, {"right"});
    left->GetBody()->velocity = {-60.0f, 0.0f};
    right->GetBody()->velocity = {60.0f, 0.0f};
    Frame();
    std::vector<MessageCollision*> posted = CollisionsOnBoard(left->id);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->objectIdA, right->id);
    EXPECT_FLOAT_EQ(posted[0]->impulse, 0.0f);
    EXPECT_FLOAT_EQ(right->GetBody()->velocity.x, 60.0f * std::pow(0.999f, FixedStep));
    EXPECT_EQ(deliveries.size(), 2u);
}

TEST_F(PhysicsInEngine, NothingMovesOrCollidesWhilePaused)
{
    GameObject* ball = Make("Shape = Circle;\nRadius = 10;\nMass = 1;", 0.0f, 5.0f, SpaceLayer1, {"ball"});
    Make("Shape = Box;\nExtents = 100.0 20.0;", 0.0f, -20.0f);
    ball->GetBody()->velocity = {30.0f, 0.0f};
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(CollisionsOnBoard(ball->id).empty());
    EXPECT_FLOAT_EQ(ball->GetTransform()->x, Origin);
    EXPECT_FLOAT_EQ(ball->GetBody()->velocity.x, 30.0f);
    // The accumulator did not grow while paused.
    EXPECT_FLOAT_EQ(PHYSICS->accumulator, 0.0f);

    MessageSetGamePaused resume(false);
    CORE->BroadcastMessage(&resume);
    Frame();
    EXPECT_EQ(deliveries.size(), 1u);
    EXPECT_GT(ball->GetTransform()->x, Origin);
}

TEST_F(PhysicsInEngine, DebugViewSwitchedByMessageDrawsEvenWhilePaused)
{
    Make("Shape = Box;\nExtents = 10.0 10.0;", 0.0f, 0.0f, SpaceBackground);
    GameObject* ball = Make("Shape = Circle;\nRadius = 5;\nMass = 1;", 0.0f, 40.0f, SpaceBackground);
    ASSERT_FALSE(PHYSICS->debugDrawingActive);
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    auto* request = new MessageSetDebugDraw(true);
    request->Post();

    // Only the lines around the test's bodies count: a level may draw its own.
    DebugLineStore& store = DebugLines();
    auto linesHere = [&store]
    {
        int count = 0;
        for (const DebugLine& line : store.lines)
            count += std::fabs(line.x1 - Origin) < 100.0f && std::fabs(line.y1 - Origin) < 100.0f;
        return count;
    };
    store.lines.clear();
    PHYSICS->Update(0.016667f);
    EXPECT_TRUE(PHYSICS->debugDrawingActive);
    EXPECT_TRUE(request->handled);
    // Box 4, ball 16 and its velocity line.
    EXPECT_EQ(linesHere(), 21);
    EXPECT_FLOAT_EQ(Height(ball), 40.0f);
    EXPECT_FLOAT_EQ(ball->GetBody()->velocity.y, 0.0f);

    // The request stays on the board until it ages out and is read again meanwhile.
    PHYSICS->debugDrawingActive = false;
    store.lines.clear();
    PHYSICS->Update(0.016667f);
    EXPECT_EQ(linesHere(), 21);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(MESSAGING->Oldest(MessageIdSetDebugDraw), nullptr);
    (new MessageSetDebugDraw(false))->Post();
    store.lines.clear();
    PHYSICS->Update(0.016667f);
    EXPECT_FALSE(PHYSICS->debugDrawingActive);
    EXPECT_EQ(linesHere(), 0);
}

TEST_F(PhysicsInEngine, OneStepPerFrameEvenWhenFramesAreLong)
{
    GameObject* ball = Make("Shape = Circle;\nRadius = 10;\nMass = 1;\nHasGravity = false;", 0.0f, 0.0f);
    ball->GetBody()->velocity = {60.0f, 0.0f};
    // At 30 frames a second each frame holds two steps' worth; only one is taken.
    for (int frame = 0; frame < 10; ++frame)
        PHYSICS->Update(2.0f * 0.016667f);
    // Full to the cap, less the step just taken.
    EXPECT_FLOAT_EQ(PHYSICS->accumulator, Physics::MaxAccumulator - FixedStep);
    EXPECT_NEAR(ball->GetTransform()->x - Origin, 10.0f, 1e-2f);  // 10 steps of 1 unit
}

TEST_F(PhysicsInEngine, StepModeTakesTheRequestedStepOnly)
{
    GameObject* ball = Make("Shape = Circle;\nRadius = 10;\nMass = 1;", 0.0f, 0.0f);
    Body* body = ball->GetBody();
    PHYSICS->stepModeActive = true;
    PHYSICS->advanceStep = true;
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    Frame();
    EXPECT_FLOAT_EQ(body->velocity.y, 0.0f);
    EXPECT_TRUE(PHYSICS->advanceStep);

    MessageSetGamePaused resume(false);
    CORE->BroadcastMessage(&resume);
    Frame();
    const float oneStep = -600.0f * FixedStep * std::pow(0.999f, FixedStep);
    EXPECT_FLOAT_EQ(body->velocity.y, oneStep);
    EXPECT_FALSE(PHYSICS->advanceStep);
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_FLOAT_EQ(body->velocity.y, oneStep);
    EXPECT_FLOAT_EQ(PHYSICS->accumulator, 0.0f);

    PHYSICS->advanceStep = true;
    Frame();
    EXPECT_LT(body->velocity.y, oneStep);
}

TEST_F(PhysicsInEngine, PickPrefersDepthThenListOrderOnItsThreeSpaces)
{
    // All overlap the point (0, 0) of the test's origin.
    GameObject* interfaceLow = Make("Shape = Box;\nExtents = 50.0 50.0;", 0.0f, 0.0f, SpaceInterface, {}, 1);
    GameObject* background = Make("Shape = Circle;\nRadius = 30;", 5.0f, 0.0f, SpaceBackground, {}, 2);
    Make("Shape = Box;\nExtents = 50.0 50.0;", 0.0f, 0.0f, SpaceLayer2, {}, 9);                         // another layer
    Make("Shape = Box;\nExtents = 50.0 50.0;\nClickable = false;", 0.0f, 0.0f, SpaceInterface, {}, 9);  // not clickable
    const Vec2 point{Origin, Origin};
    EXPECT_EQ(PHYSICS->PickClickableObject(point), static_cast<int32_t>(background->id));

    // Equal depth: the earlier-listed (newer colliding) body wins.
    GameObject* sameDepth = Make("Shape = Box;\nExtents = 10.0 10.0;", 0.0f, 0.0f, SpaceInterface, {}, 2);
    EXPECT_EQ(PHYSICS->PickClickableObject(point), static_cast<int32_t>(sameDepth->id));
    sameDepth->GetTransform()->z = 1;
    EXPECT_EQ(PHYSICS->PickClickableObject(point), static_cast<int32_t>(background->id));

    // Outside the circle only the box on the interface is left.
    EXPECT_EQ(PHYSICS->PickClickableObject({Origin - 40.0f, Origin + 40.0f}), static_cast<int32_t>(interfaceLow->id));
    EXPECT_EQ(PHYSICS->PickClickableObject({Origin + 200.0f, Origin}), -1);

    // Marked destroyed but not yet deleted: still found.
    background->Destroy();
    EXPECT_EQ(PHYSICS->PickClickableObject(point), static_cast<int32_t>(background->id));
}

TEST_F(PhysicsInEngine, PickAndDebugViewFollowTheCurrentLayer)
{
    LEVEL_MANAGER->currentLayer = SpaceLayer2;
    std::vector<GameObject*> objects;
    for (int space = SpaceBackground; space < SpaceCount; ++space)
        objects.push_back(Make("Shape = Box;\nExtents = 10.0 10.0;", space * 100.0f, 0.0f, space));
    DebugLineStore& store = DebugLines();
    store.lines.clear();
    PHYSICS->DebugDraw();
    for (int space = SpaceBackground; space < SpaceCount; ++space)
    {
        SCOPED_TRACE(testing::Message() << "space " << space);
        const bool picked = space == SpaceBackground || space == SpaceLayer2 || space == SpaceInterface;
        EXPECT_EQ(PHYSICS->PickClickableObject({Origin + space * 100.0f, Origin}),
                  picked ? static_cast<int32_t>(objects[space]->id) : -1);
        int lines = 0;
        for (const DebugLine& line : store.lines)
            lines += std::fabs(line.x1 - (Origin + space * 100.0f)) <= 10.0f && std::fabs(line.y1 - Origin) <= 10.0f;
        EXPECT_EQ(lines, space == SpaceBackground || space == SpaceLayer2 ? 4 : 0);
    }
}

// Settings read from a configuration of the test's own.
struct SettingsCase
{
    const char* name;
    const char* block;  // the text of the configuration file
    Vec2 gravity;
    float maxVelocity;
    bool advanceStep;
    bool stepModeActive;
    bool debugDrawingActive;
};

TEST(PhysicsSettings, TakeOnlyValuesOfTheirType)
{
    const float none = 3.4028235e38f;
    const SettingsCase cases[] = {
        {"all given",
         "Physics\n{\nGravity = 1.0 -2.0;\nMaxVelocity = 1500;\nAdvanceStep = true;\nStepModeActive = true;\n"
         "DebugDrawingActive = true;\n}\n",
         {1.0f, -2.0f},
         1500.0f,
         true,
         true,
         true},
        {"mistyped",
         "Physics\n{\nGravity = 5;\nMaxVelocity = fast;\nAdvanceStep = 1;\nDebugDrawingActive = yes;\n}\n",
         {0.0f, 0.0f},
         none,
         false,
         false,
         false},
        {"negative cap", "Physics\n{\nMaxVelocity = -5.0;\n}\n", {0.0f, 0.0f}, none, false, false, false},
        {"no block", "Logic\n{\nLogPlaytestData = false;\n}\n", {0.0f, 0.0f}, none, false, false, false},
    };
    for (const SettingsCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Testing::ConfiguredGame game(test.block);
        Physics physics;
        EXPECT_EQ(PHYSICS, &physics);
        EXPECT_FLOAT_EQ(physics.gravity.x, test.gravity.x);
        EXPECT_FLOAT_EQ(physics.gravity.y, test.gravity.y);
        EXPECT_FLOAT_EQ(physics.maxVelocity, test.maxVelocity);
        EXPECT_FLOAT_EQ(physics.maxVelocitySquared, test.maxVelocity * test.maxVelocity);
        EXPECT_EQ(physics.advanceStep, test.advanceStep);
        EXPECT_EQ(physics.stepModeActive, test.stepModeActive);
        EXPECT_EQ(physics.debugDrawingActive, test.debugDrawingActive);
        EXPECT_EQ(physics.GetName(), "Physics");
    }
    EXPECT_EQ(PHYSICS, nullptr);
}

}  // namespace
