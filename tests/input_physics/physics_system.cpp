// The physics system inside the running engine: real frames on a fake clock, objects from
// archetype text, the board and the objects' components as the receivers of collisions.

#include "core/data_file.h"
#include "core/engine.h"
#include "core/engine_builder.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "input_physics/body.h"
#include "input_physics/physics.h"
#include "platform/gfx.h"
#include "platform/os.h"
#include "platform/os_headless.h"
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

DataBlock BlockOf(const std::string& name, const std::string& text)
{
    Testing::TemporaryFolder folder;
    folder.Write("block.txt", name + "\n{\n" + text + "\n}\n");
    auto blocks = ReadBlockFile((folder.path / "block.txt").string());
    return blocks.empty() ? DataBlock{name, {}} : blocks.front();
}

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
        FACTORY->RegisterCreator("CollisionRecorder",
                                 new ComponentCreatorType<CollisionRecorder>(ComponentTypeNone));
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
    GameObject* Make(const std::string& bodyText, float x, float y, int space = 1,
                     const std::vector<std::string>& recorders = {}, int depth = 0)
    {
        ArchetypeResource archetype("NoSuchFile.txt");
        archetype.blocks.push_back(BlockOf("Transform", "Position = " + std::to_string(Origin + x) + " " +
                                                            std::to_string(Origin + y) + ";"));
        archetype.blocks.push_back(BlockOf("Body", bodyText));
        for (const std::string& recorder : recorders)
            archetype.blocks.push_back(BlockOf("CollisionRecorder", "Name = " + recorder + ";"));
        GameObject* object = FACTORY->CreateObject(&archetype, space, nullptr);
        object->GetTransform()->z = depth;
        return object;
    }

    // The collision messages on the board that concern the given objects, oldest first.
    std::vector<MessageCollision*> CollisionsOnBoard(uint32_t objectId) const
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
    GameObject* ball = Make("Shape = Circle;\nRadius = 10;\nMass = 1;\nRestitution = " +
                                std::to_string(drop.restitution) + ";",
                            0.0f, drop.height + 10.0f);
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
                         testing::Values(Drop{0.7f, 200.0f}, Drop{0.5f, 300.0f}, Drop{0.9f, 100.0f},
                                         Drop{0.9f, 400.0f}, Drop{1.0f, 150.0f}));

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

}  // namespace
