// Particle emitters and pools run by the whole engine on the headless desktop and graphics
// device: what an archetype's emitter block reads to, which trigger spawns what and when,
// the pools' limits, the eased motion, pausing and unloading, and the particle pass as the
// recorded device calls show it.

#include "gameplay_engine.h"
#include "particle_test_support.h"
#include "render_engine.h"

#include "core/message_board.h"
#include "gameplay/ball_behavior.h"
#include "gameplay/logic_component.h"
#include "input_physics/body.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// A hair longer than a sixtieth of a second, so sixty frames add up to 1.00002 and a one-second
// life ends in the sixtieth. Tests compare ages with it by exact equality, so it has to match the
// step that the engine's frames pass to their updates.
constexpr float FrameTime = 0.016667f;

// The render tests' window, physics as the game sets it, and input as the game sets it.
const char* const Config = "WindowsSystem\n{\n\tInternalWindowSize = 256.0 144.0;\n\tWindowTitle = Particles;\n"
                           "\tFullscreen = false;\n}\n\n"
                           "Input\n{\n\tHoldWait = 10;\n}\n\n"
                           "Physics\n{\n\tGravity = 0.0 -600.0;\n\tMaxVelocity = 1500.0;\n\tAdvanceStep = false;\n"
                           "\tStepModeActive = false;\n\tDebugDrawingActive = false;\n}\n\n"
                           "LevelOrder\n{\n\tLevel0 = Sparks;\n\tLevel1 = Quiet;\n}\n";

// Particles that stay where they spawn for ten seconds, unless the keys given first say
// otherwise (the first of two equal keys counts).
std::string Keys(const std::string& type, int count, const std::string& more = "")
{
    // The extra keys go in front because the first of two equal keys wins: Keys("Continuous", 1,
    // "LifeMin = 0.125;") lives by 0.125, not by the 10.0 that follows. Ten seconds is about 600
    // frames, far more than a test that keeps these lives runs, so its counts only grow unless it
    // empties the pools.
    return more + (more.empty() ? "" : "\n") + "Type = " + type + ";\nNumberOfParticles = " + std::to_string(count) +
           ";\nLifeMin = 10.0;\nLifeMax = 10.0;\nSize = 4.0 4.0;\nStartScaleMin = 1.0;\nStartScaleMax = 1.0;\n"
           "StartColorMin = 1.0 1.0 1.0 1.0;\nStartColorMax = 1.0 1.0 1.0 1.0;\n";
}

// Every test gets its own engine and game folder. The constructor only writes files; the test
// decides when to call Start, so it can add archetypes and levels first.
class ParticleEmitters : public testing::Test
{
protected:
    // Both pictures exist before the engine starts. TinyCircle is the picture an emitter falls
    // back to without a usable Texture key, and circle gives tests a second texture and with it a
    // second pool. ZapParticle is left unwritten on purpose: tests rely on it having no picture.
    ParticleEmitters() : engine(Backends::Headless)
    {
        WriteTexture(engine.game.path, "TinyCircle", WhiteSquare(8));
        WriteTexture(engine.game.path, "circle", WhiteSquare(8));
        engine.game.Write("Data/ConfigFile.txt", Config);
    }

    // Seeding comes after the start, so numbers drawn while the engine starts up can't shift the
    // sequence the test sees.
    void Start()
    {
        engine.Start();
        std::srand(1);
    }

    // "operation arguments" of the calls of the particle pass: from its technique to the
    // next technique chosen or the end of the scene.
    static std::vector<std::string> ParticlePass(const std::string& operation = "")
    {
        // With an operation given, the result holds only the arguments of matching calls; without
        // one, each entry also begins with the operation's name.
        std::vector<std::string> calls;
        bool inPass = false;
        for (const gfx::headless::Call& call : gfx::headless::Calls())
        {
            // These two calls only move the flag and are never listed themselves. Choosing
            // Technique2 raises it; another technique, or the end of the scene, lowers it, so
            // draws of other passes stay out.
            if (call.operation == "SetTechnique" || call.operation == "EndScene")
                inPass = call.arguments == "Technique2";
            else if (inPass && (operation.empty() || call.operation == operation))
                calls.push_back(operation.empty() ? call.operation + " " + call.arguments : call.arguments);
        }
        return calls;
    }

    // The last number of each entry is the triangle count, two for each live particle: "4 0 6" is
    // three particles, and "4 0 0" is a draw made for a pool with none alive.
    static std::vector<std::string> ParticleDraws() { return ParticlePass("DrawPrimitive"); }

    static size_t Live() { return LiveParticles().size(); }

    RenderEngine engine;
};

// The first emitter sets every key to a value of its own, so a key read into the wrong field shows
// up. The table then covers absent keys, values of the wrong type and unknown names.
TEST_F(ParticleEmitters, SerializeReadsEveryKeyOfTheBlock)
{
    Start();
    // LengthMin and AngleMax are written as whole numbers, and the float fields must accept them
    // just like 2.5 or 10.0.
    ParticleEmitter* all = EmitterOf(MakeEmitter(
        "Type = Collision;\nShape = BoxEdges;\nTexture = Circle;\nNumberOfParticles = 7;\nWaitFrames = 2;\n"
        "LengthMin = 1;\nLengthMax = 2.5;\nAngleMin = 10.0;\nAngleMax = 20;\nLifeMin = 0.5;\nLifeMax = 1.5;\n"
        "StartScaleMin = 0.25;\nStartScaleMax = 0.5;\nEndScaleMin = 2.0;\nEndScaleMax = 3.0;\nSize = 6.0 8.0;\n"
        "StartColorMin = 0.1 0.2 0.3 0.4;\nStartColorMax = 0.5 0.6 0.7 0.8;\nEndColorMin = 0.9 0.8 0.7 0.6;\n"
        "EndColorMax = 1.0 1.0 1.0 1.0;\nPositionMin = -5.0 -6.0;\nPositionMax = 5.0 6.0;\nRotate = true;",
        0, 0, SpaceLayer1));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->type, EmitterCollision);
    EXPECT_EQ(all->shape, EmitterShapeBoxEdges);
    EXPECT_EQ(all->textureId, TextureIdOf("circle"));
    // A texture that can't be found has id 0, so the comparison above could pass with two zeros;
    // this rules that out.
    EXPECT_NE(all->textureId, 0);
    EXPECT_EQ(all->numberOfParticles, 7);
    EXPECT_EQ(all->waitFrames, 2);
    const std::vector<float> floats = {all->lengthMin,   all->lengthMax,  all->angleMin,      all->angleMax,
                                       all->lifeMin,     all->lifeMax,    all->startScaleMin, all->startScaleMax,
                                       all->endScaleMin, all->endScaleMax};
    EXPECT_EQ(floats, (std::vector<float>{1, 2.5f, 10, 20, 0.5f, 1.5f, 0.25f, 0.5f, 2, 3}));
    EXPECT_EQ(all->size.x, 6.0f);
    EXPECT_EQ(all->size.y, 8.0f);
    // One component of each vector is enough here, and a different one from line to line, so that
    // swapped components or swapped Min and Max keys don't slip through.
    EXPECT_EQ(all->startColorMin.y, 0.2f);
    EXPECT_EQ(all->startColorMax.w, 0.8f);
    EXPECT_EQ(all->endColorMin.x, 0.9f);
    EXPECT_EQ(all->endColorMax.z, 1.0f);
    EXPECT_EQ(all->positionMin.y, -6.0f);
    EXPECT_EQ(all->positionMax.x, 5.0f);
    EXPECT_TRUE(all->rotate);

    // Holds only the fields that the table's keys try to change. A default such as angleMax 359
    // that survives a bad value proves the reader left the field alone rather than writing 0 to
    // it.
    struct Case
    {
        const char* name;
        std::string keys;
        int32_t type, shape;
        std::string texture;
        int32_t count;
        float angleMax, endScaleMax;
        bool rotate;
    } cases[] = {
        {"an empty block keeps the defaults", "", EmitterContinuous, EmitterShapeDefault, "TinyCircle", 0, 359, 1,
         false},
        {"values of other types keep their fields",
         "Type = 3;\nShape = 2;\nTexture = 5;\nNumberOfParticles = 2.5;\nAngleMax = 1.0 2.0;\nEndScaleMax = yes;\n"
         "Rotate = 1;",
         EmitterContinuous, EmitterShapeDefault, "TinyCircle", 0, 359, 1, false},
        {"unknown names: the type stays, the shape is the default, the texture the tiny circle",
         "Type = Sideways;\nShape = Circle;\nTexture = Square;", EmitterContinuous, EmitterShapeDefault, "TinyCircle",
         0, 359, 1, false},
        {"each other name", "Type = Charge;\nShape = Line;\nTexture = Zap;", EmitterCharge, EmitterShapeLine,
         "ZapParticle", 0, 359, 1, false},
        {"the rest", "Type = MouseClick;\nShape = Point;", EmitterMouseClick, EmitterShapePoint, "TinyCircle", 0, 359,
         1, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ParticleEmitter* emitter = EmitterOf(MakeEmitter(test.keys, 0, 0, SpaceLayer1));
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->type, test.type);
        EXPECT_EQ(emitter->shape, test.shape);
        // This game folder has no ZapParticle image: its id is 0.
        EXPECT_EQ(emitter->textureId, TextureIdOf(test.texture));
        EXPECT_EQ(emitter->numberOfParticles, test.count);
        EXPECT_EQ(emitter->angleMax, test.angleMax);
        EXPECT_EQ(emitter->endScaleMax, test.endScaleMax);
        EXPECT_EQ(emitter->rotate, test.rotate);
    }
}

// Emitters link themselves into the particle system's list as they are made, and later checks rely
// on that order.
TEST_F(ParticleEmitters, EmittersJoinTheSystemInOrderAndLeaveWithTheirObjects)
{
    Start();
    GameObject* first = MakeEmitter(Keys("MouseClick", 1), 0, 0, SpaceLayer1);
    GameObject* second = MakeEmitter(Keys("MouseClick", 1), 0, 0, SpaceLayer2);
    ASSERT_EQ(PARTICLES->emitters.count, 2u);
    EXPECT_EQ(PARTICLES->emitters.head, EmitterOf(first));
    EXPECT_EQ(PARTICLES->emitters.tail, EmitterOf(second));
    EXPECT_EQ(EmitterOf(first)->transform, first->GetTransform());
    // Destroy only marks the object; the frame that follows deletes it, and with it goes the
    // emitter's entry in the list.
    first->Destroy();
    engine.Frame();
    ASSERT_EQ(PARTICLES->emitters.count, 1u);
    EXPECT_EQ(PARTICLES->emitters.head, EmitterOf(second));
    // The texture's reference went with the first emitter.
    EXPECT_EQ(RESOURCE_MANAGER->GetResource(TextureIdOf("TinyCircle"))->refCount, 1);
}

// Each trigger, fired once between frames: nothing before it, one emission in the frame
// after it, and no more until it fires again. Continuous and Velocity emitters emit every
// frame.
TEST_F(ParticleEmitters, EachTriggerSpawnsInTheUpdateAfterIt)
{
    Start();
    // The two counts separate steady emission from the answer to the trigger. After three frames
    // the pool must hold 3 * eachFrame + fired: 9 for the continuous case, 4 for the click.
    struct Case
    {
        const char* name;
        std::string keys;
        std::vector<DataBlock> blocks;
        std::function<void(GameObject*)> fire;
        size_t eachFrame;  // in every frame
        size_t fired;      // besides, in the frame after the trigger
    };
    // The message is created together with the table but reaches the board only when its case
    // calls fire, so an earlier case can't be triggered by it.
    const auto post = [](Message* message) { return [message](GameObject*) { message->Post(); }; };
    // Shared by every click through the reference in press, so that time keeps growing from one
    // case to the next.
    uint32_t clickTime = 0;
    // Turns the object's world position into window pixels; y is flipped because it grows
    // downwards in the window. With a window of 256 by 144, an object at (-50, 20) is clicked at
    // pixel (78, 52).
    const auto press = [&clickTime](GameObject* object)
    {
        // One world unit a pixel, the camera at the origin.
        const int x = static_cast<int>(object->GetTransform()->x) + RenderEngine::WindowWidth / 2;
        const int y = RenderEngine::WindowHeight / 2 - static_cast<int>(object->GetTransform()->y);
        // A second apart: never a double click.
        os::headless::Press(WINDOWS->window, 0, x, y, clickTime += 1000);
        os::headless::Release(WINDOWS->window, 0, x, y);
    };
    const std::vector<Case> cases = {
        {"continuous", Keys("Continuous", 3), {}, [](GameObject*) {}, 3, 0},
        {"a click on its object", Keys("MouseClick", 4), {BlockOf("MouseInteraction", "Radius = 10;")}, press, 0, 4},
        {"a beat on the board", Keys("MusicBeat", 5), {}, post(new MessageMusicBeat()), 0, 5},
        {"a bar on the board", Keys("MusicBar", 6), {}, post(new MessageMusicBar()), 0, 6},
        {"a beat leaves a bar emitter alone", Keys("MusicBar", 6), {}, post(new MessageMusicBeat()), 0, 0},
        {"a collision sent to its object",
         Keys("Collision", 2),
         {},
         [](GameObject* object)
         {
             // Sent straight to the object instead of being posted, so only this object's
             // components get to see it.
             MessageCollision collision(0, 1, 5, object->id, 0, 0, 0);
             object->SendMessage(&collision);
         },
         0,
         2},
        {"a click leaves a collision emitter alone",
         Keys("Collision", 2),
         {BlockOf("MouseInteraction", "Radius = 10;")},
         press,
         0,
         0},
        {"a moving body: 1000 squared by 5e-6 each",
         Keys("Velocity", 2),
         {BlockOf("Body", "Shape = Circle;\nRadius = 5;\nCanCollide = false;\nHasGravity = false;")},
         [](GameObject*) {},
         10,
         0},
    };
    // Stepping 25 units a case puts the objects at -75, -50 and so on up to 100: inside the
    // window, and further apart than two click radii of 10.
    float x = -100.0f;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Particles of the case before would live on for ten seconds and spoil the counts.
        PARTICLES->KillAllParticles();
        GameObject* object = MakeEmitter(test.keys, x += 25.0f, 20.0f, SpaceBackground, test.blocks);
        ASSERT_NE(object, nullptr);
        // Only the Velocity case has a body. (600, 800) is a speed of 1000, under the configured
        // maximum of 1500, and its block turns gravity and collisions off, so the speed is the
        // same in all three frames. Two particles times 1000000 times 5e-6 gives the 10 expected
        // each frame.
        if (Body* body = object->GetBody())
            body->velocity = {600.0f, 800.0f};
        // This frame runs before the trigger: an emitter that starts out already triggered would
        // fail here.
        engine.Frame();
        EXPECT_EQ(Live(), test.eachFrame);
        test.fire(object);
        engine.Frame();
        EXPECT_EQ(Live(), 2 * test.eachFrame + test.fired);
        // A second frame after the trigger shows that the emitter used it up rather than staying
        // triggered.
        engine.Frame();
        EXPECT_EQ(Live(), 3 * test.eachFrame + test.fired);
        object->Destroy();
        engine.Frame();
    }
}

// A Charge emitter on a ball: 1, 3 or 5 particles every update by the ball's charge hits,
// only while the ball's Space is the current layer and the game runs.
TEST_F(ParticleEmitters, ChargeEmittersFollowTheirBallsChargeHitsOnTheCurrentLayer)
{
    Start();
    // NumberOfParticles is 0, so whatever appears is counted from the ball's charge hits and not
    // from the block.
    GameObject* ball =
        MakeEmitter(Keys("Charge", 0), 0, 0, SpaceLayer2, {BlockOf("LogicComponent", "Behavior1 = BallBehavior;")});
    ASSERT_NE(ball->GetLogicComponent(), nullptr);
    auto* behavior = static_cast<BallBehavior*>(ball->GetLogicComponent()->GetBehavior("BallBehavior"));
    ASSERT_NE(behavior, nullptr);
    // The ball was made in SpaceLayer2; with another layer current the whole table would read
    // zero.
    LEVEL_MANAGER->currentLayer = SpaceLayer2;
    struct Case
    {
        int hits;
        size_t emitted;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 5}, {7, 5}, {-1, 0}};
    // Two frames a case show that emission goes on every update without a new trigger. Counts
    // above 3 stay at five particles, and a negative one gives none.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.hits);
        PARTICLES->KillAllParticles();
        behavior->chargeHits = test.hits;
        engine.Frame(2);
        EXPECT_EQ(Live(), 2 * test.emitted);
    }
    // Two hits would give three particles, so the zero counts that follow come from the layer and
    // then from the pause, not from an uncharged ball.
    behavior->chargeHits = 2;
    PARTICLES->KillAllParticles();
    LEVEL_MANAGER->currentLayer = SpaceLayer1;
    engine.Frame();
    EXPECT_EQ(Live(), 0u);
    // The ball's layer is current again before the pause, so only the pause can be holding
    // emission back.
    LEVEL_MANAGER->currentLayer = SpaceLayer2;
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    engine.Frame();
    EXPECT_EQ(Live(), 0u);

    // Without a ball behaviour there is no charge to show.
    MessageSetGamePaused resume(false);
    CORE->BroadcastMessage(&resume);
    // The first ball still has two hits and emits its three. A total of exactly 3 means the new
    // emitter added nothing, although its block asks for 4.
    MakeEmitter(Keys("Charge", 4), 0, 0, SpaceLayer2);
    engine.Frame();
    EXPECT_EQ(Live(), 3u);
}

// A trigger is a flag, not a counter: two beats before one update are worth a single emission of 2
// and 3 particles.
TEST_F(ParticleEmitters, ManyTriggersInOneFrameEmitOnceAndEveryBeatEmitterSeesTheBeat)
{
    Start();
    GameObject* first = MakeEmitter(Keys("MusicBeat", 2), 0, 0, SpaceLayer1);
    MakeEmitter(Keys("MusicBeat", 3), 0, 0, SpaceLayer2);
    (new MessageMusicBeat())->Post();
    (new MessageMusicBeat())->Post();
    // Collisions sent to a MusicBeat emitter must not add to its two particles.
    for (int i = 0; i < 3; ++i)
    {
        MessageCollision collision(0, 1, 5, first->id, 0, 0, 0);
        first->SendMessage(&collision);
    }
    engine.Frame();
    EXPECT_EQ(Live(), 5u);
    // The beat ends up marked as handled, yet the second emitter reacted to it as well, so the
    // mark must not hide it from emitters later in the list.
    EXPECT_TRUE(MESSAGING->Oldest(MessageIdMusicBeat)->handled);
    // The same beats must not set the emitters off again in later frames.
    engine.Frame(3);
    EXPECT_EQ(Live(), 5u);
}

// Uses the physics instead of a message made by hand, so it covers the whole path from the contact
// through the message to the spawn point.
TEST_F(ParticleEmitters, CollisionsSpawnAtTheContactPointOfARealBounce)
{
    Start();
    // The extents are half sizes: centred at y = -20 and reaching 20 up, the floor has its top at
    // y = 0. The ball's underside starts at 35 and, under a gravity of 600, falls that far in
    // about 0.34 seconds, some 21 frames and well within the loop's limit of 120.
    MakeEmitter("", 0, -20, SpaceLayer1, {BlockOf("Body", "Shape = Box;\nExtents = 100.0 20.0;")});
    GameObject* ball = MakeEmitter(Keys("Collision", 3), 30, 40, SpaceLayer1,
                                   {BlockOf("Body", "Shape = Circle;\nRadius = 5;\nMass = 1;")});
    // The floor's own emitter is continuous with no particles.
    for (int frame = 0; frame < 120 && Live() == 0; ++frame)
        engine.Frame();
    // The loop stops at the first frame with particles, so exactly one emission of three is
    // expected.
    ASSERT_EQ(Live(), 3u);
    // Takes the newest collision on the board, the one the particles were spawned by.
    const MessageCollision* contact = nullptr;
    for (Message* message = MESSAGING->Newest(MessageIdCollision); message && !contact; message = message->prev)
        contact = static_cast<MessageCollision*>(message);
    ASSERT_NE(contact, nullptr);
    // The ball may be either side of the contact; no order of the two objects is assumed.
    EXPECT_TRUE(contact->objectIdA == ball->id || contact->objectIdB == ball->id);
    for (const Particle* particle : LiveParticles())
    {
        // Exact equality holds because the spawn point is the contact point itself, with no
        // position box set to offset it.
        EXPECT_EQ(particle->startPosition.x, contact->pointX);
        EXPECT_EQ(particle->startPosition.y, contact->pointY);
    }
    EXPECT_NEAR(contact->pointX, 30.0f, 0.5f);
    EXPECT_NEAR(contact->pointY, 0.0f, 0.5f);
}

// The wait counts skipped updates, so the period is WaitFrames + 1.
TEST_F(ParticleEmitters, WaitFramesThreeEmitsOnEveryFourthUpdate)
{
    Start();
    MakeEmitter(Keys("Continuous", 1, "WaitFrames = 3;"), 0, 0, SpaceLayer1);
    std::vector<size_t> counts;
    for (int frame = 0; frame < 9; ++frame)
    {
        engine.Frame();
        counts.push_back(Live());
    }
    // Updates 1 to 3 are skipped and the 4th emits, then 5 to 7 are skipped and the 8th emits. The
    // first emission waits as well.
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 1, 1, 1, 1, 2, 2}));
}

// With s the speed squared and n the block's NumberOfParticles, the count is s * n * 5e-6, emitted
// only if s is above 1000 and then never less than 1.
TEST_F(ParticleEmitters, VelocityEmittersCountBySpeedSquared)
{
    Start();
    // Worked through: (30, 10) gives s = 1000, which isn't above the limit. s = 1001 with n = 1
    // gives 0.005, raised to 1. (400, 200) gives 200000, exactly 1 for n = 1. (600, 800) with n =
    // 3 gives 15.
    struct Case
    {
        const char* name;
        Vec2 velocity;
        int32_t numberOfParticles;
        size_t emitted;
    } cases[] = {
        {"at rest", {0, 0}, 4, 0},
        {"s of exactly 1000 is still slow", {30, 10}, 4, 0},
        {"just above 1000 a count of 0 is raised to 1", {std::sqrt(1001.0f), 0}, 1, 1},
        {"s n 5e-6 of exactly 1", {400, 200}, 1, 1},
        {"twice that", {400, 200}, 2, 2},
        {"1000 units a second", {600, 800}, 3, 15},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        PARTICLES->KillAllParticles();
        GameObject* object =
            MakeEmitter(Keys("Velocity", test.numberOfParticles), 0, 0, SpaceLayer1, {BlockOf("Body", "Shape = Box;")});
        object->GetBody()->velocity = test.velocity;
        // The emitter is updated by hand because a whole frame would run the physics first, and
        // gravity would change the velocity under test.
        EmitterOf(object)->Update(FrameTime);
        EXPECT_EQ(Live(), test.emitted);
        object->Destroy();
        engine.Frame();
    }
    // Without a body there is no speed: nothing.
    PARTICLES->KillAllParticles();
    EmitterOf(MakeEmitter(Keys("Velocity", 3), 0, 0, SpaceLayer1))->Update(FrameTime);
    EXPECT_EQ(Live(), 0u);
}

// 7000 a frame into 30000 slots, each living seven frames: full in the fifth frame, no more
// emitted while full, and emission resumes as soon as the first ones die.
TEST_F(ParticleEmitters, AFullPoolEndsEmissionUntilSlotsDie)
{
    Start();
    // A life of 0.125 seconds is 7.5 frames: still alive after seven updates, dead in the eighth.
    MakeEmitter(Keys("Continuous", 7000, "LifeMin = 0.125;\nLifeMax = 0.125;"), 0, 0, SpaceLayer1);
    std::vector<size_t> counts;
    std::vector<size_t> newborn;
    for (int frame = 0; frame < 10; ++frame)
    {
        engine.Frame();
        const std::vector<const Particle*> live = LiveParticles();
        counts.push_back(live.size());
        // An age of exactly one step picks out the particles emitted in this very frame, since new
        // ones are aged once in the update that makes them.
        newborn.push_back(static_cast<size_t>(
            std::count_if(live.begin(), live.end(), [](const Particle* p) { return p->age == FrameTime; })));
    }
    // The fifth frame finds only 2000 free slots. Emission comes before ageing, so the eighth
    // still finds the pool full and emits nothing, and then the first 7000 die, leaving 23000. In
    // the ninth 7000 are born and the 7000 of the second frame die, so the count stays level.
    EXPECT_EQ(counts, (std::vector<size_t>{7000, 14000, 21000, 28000, 30000, 30000, 30000, 23000, 23000, 23000}));
    EXPECT_EQ(newborn, (std::vector<size_t>{7000, 7000, 7000, 7000, 2000, 0, 0, 0, 7000, 7000}));
    EXPECT_EQ(PARTICLES->pools.size(), 1u);

    // One emission larger than a pool fills what is free and stops.
    PARTICLES->KillAllParticles();
    GameObject* burst = MakeEmitter(Keys("MouseClick", 40000), 0, 0, SpaceLayer1);
    // MouseClick emitters do nothing without this flag, and setting it spares the test a real
    // click. Only the burst's own Update is called, so the continuous emitter doesn't compete for
    // slots.
    EmitterOf(burst)->triggered = true;
    EmitterOf(burst)->Update(FrameTime);
    EXPECT_EQ(Live(), static_cast<size_t>(ParticlePoolSize));
}

// Clearing marks particles dead and nothing more: pools stay allocated, and the search for a free
// slot goes on from where it was.
TEST_F(ParticleEmitters, KillingEveryParticleKeepsThePoolsAndTheRingIndex)
{
    Start();
    MakeEmitter(Keys("Continuous", 5), 0, 0, SpaceLayer1);
    MakeEmitter(Keys("Continuous", 5, "Texture = Circle;"), 0, 0, SpaceLayer1);
    engine.Frame(2);
    // Two emitters of five particles over two frames. Their textures differ, which makes the two
    // pools checked below.
    ASSERT_EQ(Live(), 20u);
    const int32_t ring = PARTICLES->ringIndex;
    PARTICLES->KillAllParticles();
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(PARTICLES->pools.size(), 2u);
    EXPECT_EQ(PARTICLES->ringIndex, ring);
}

// Leaving a level empties every pool at once, and its emitters, destroyed but not yet
// deleted in that frame, add nothing more.
TEST_F(ParticleEmitters, LeavingALevelLeavesNoParticleBehind)
{
    // Archetype and level files go into the game folder before Start. The level entry's position
    // replaces the archetype's 0.0 0.0, as the start position of 10 shows further down.
    engine.game.Write("Data/Archetypes/Sparkler.txt",
                      "Transform\n{\n\tPosition = 0.0 0.0;\n}\n\nParticleEmitter\n{\n" + Keys("Continuous", 4) + "}\n");
    engine.game.Write("Data/Levels/Sparks.txt", "Sparkler\n{\n\tPosition = 10.0 20.0;\n}\n");
    Start();
    LEVEL_MANAGER->GoToLevel("Sparks");
    engine.Frame(3);
    ASSERT_EQ(Live(), 12u);
    EXPECT_EQ(LiveParticles()[0]->startPosition.x, 10.0f);
    LEVEL_MANAGER->GoToLevel("Quiet");
    // Checked before another frame runs, so the pools must be emptied by the change of level
    // itself and not by a later update.
    EXPECT_EQ(Live(), 0u);
    gfx::headless::ClearCalls();
    engine.Frame(2);
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(PARTICLES->emitters.count, 0u);
    // An empty pool still gets its draw call, with zero triangles, in each of the two frames.
    EXPECT_EQ(ParticleDraws(), (std::vector<std::string>{"4 0 0", "4 0 0"}));
    // The pool stays for the next level's particles.
    EXPECT_EQ(PARTICLES->pools.size(), 1u);
    // The pool that was kept is used again: one frame of the Sparkler gives its four particles.
    LEVEL_MANAGER->GoToLevel("Sparks");
    engine.Frame();
    EXPECT_EQ(Live(), 4u);
}

// The particles are given a length to travel; without movement an unchanged position would prove
// nothing.
TEST_F(ParticleEmitters, WhilePausedNothingIsEmittedOrMovedButAllIsDrawn)
{
    Start();
    MakeEmitter(Keys("Continuous", 2, "LengthMin = 50.0;\nLengthMax = 50.0;"), 0, 0, SpaceLayer1);
    engine.Frame();
    ASSERT_EQ(Live(), 2u);
    // Taken after one update, when the particles are already under way and have an age.
    const float x = LiveParticles()[0]->position.x;
    const float age = LiveParticles()[0]->age;
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    gfx::headless::ClearCalls();
    engine.Frame(3);
    EXPECT_EQ(Live(), 2u);
    EXPECT_EQ(LiveParticles()[0]->position.x, x);
    EXPECT_EQ(LiveParticles()[0]->age, age);
    // Two particles are four triangles, drawn in each of the three paused frames.
    EXPECT_EQ(ParticleDraws(), (std::vector<std::string>{"4 0 4", "4 0 4", "4 0 4"}));
    MessageSetGamePaused resume(false);
    CORE->BroadcastMessage(&resume);
    // Two more join the two that were held, so neither the pause nor its end lost a particle.
    engine.Frame();
    EXPECT_EQ(Live(), 4u);
}

// A particle moving 100 units along +x in one second, growing from scale 1 to 3 and fading
// from red to transparent blue, eased by sin(age / life x pi / 2).
TEST_F(ParticleEmitters, ParticlesEaseFromStartToEndAndDieAfterTheirLife)
{
    Start();
    GameObject* object = MakeEmitter(
        "Type = MouseClick;\nNumberOfParticles = 1;\nLengthMin = 100.0;\nLengthMax = 100.0;\nAngleMin = 0.0;\n"
        "AngleMax = 0.0;\nLifeMin = 1.0;\nLifeMax = 1.0;\nStartScaleMin = 1.0;\nStartScaleMax = 1.0;\n"
        "EndScaleMin = 3.0;\nEndScaleMax = 3.0;\nStartColorMin = 1.0 0.0 0.0 1.0;\nStartColorMax = 1.0 0.0 0.0 1.0;\n"
        "EndColorMin = 0.0 0.0 1.0 0.0;\nEndColorMax = 0.0 0.0 1.0 0.0;\nSize = 4.0 4.0;",
        -40, 10, SpaceLayer1);
    EmitterOf(object)->triggered = true;
    engine.Frame();
    ASSERT_EQ(Live(), 1u);
    // A reference into the pool's slot, not a copy: it follows the particle from frame to frame
    // and can still be read after its death, when LiveParticles no longer lists it.
    const Particle& particle = *LiveParticles()[0];
    // Emitted and aged in the same update.
    EXPECT_EQ(particle.age, FrameTime);
    EXPECT_EQ(particle.startPosition.x, -40.0f);
    // The end point is fixed at birth: start plus length along the angle, here -40 + 100 at 0
    // degrees.
    EXPECT_EQ(particle.endPosition.x, 60.0f);
    EXPECT_EQ(particle.endPosition.y, 10.0f);

    // Frame n is taken as n / 60 of the life, close enough to the real age for the tolerances
    // below. At frame 15, e is sin(22.5 degrees) = 0.383, which puts x at -1.7 and the scale at
    // 1.77.
    struct Milestone
    {
        int frame;
        float e;
    } milestones[] = {{15, static_cast<float>(std::sin(0.25 * std::numbers::pi / 2))},
                      {30, static_cast<float>(std::sin(0.5 * std::numbers::pi / 2))},
                      {59, static_cast<float>(std::sin(59 / 60.0 * std::numbers::pi / 2))}};
    // One frame has already run, so the loop runs only the difference to each milestone: 14, 15
    // and then 29 frames.
    int frame = 1;
    for (const Milestone& milestone : milestones)
    {
        SCOPED_TRACE(milestone.frame);
        engine.Frame(milestone.frame - frame);
        frame = milestone.frame;
        ASSERT_TRUE(particle.alive);
        EXPECT_NEAR(particle.position.x, -40.0f + 100.0f * milestone.e, 0.02f);
        EXPECT_EQ(particle.position.y, 10.0f);
        EXPECT_NEAR(particle.scale, 1.0f + 2.0f * milestone.e, 1e-3f);
        EXPECT_NEAR(particle.color.x, 1.0f - milestone.e, 1e-3f);
        EXPECT_NEAR(particle.color.z, milestone.e, 1e-3f);
        EXPECT_NEAR(particle.color.w, 1.0f - milestone.e, 1e-3f);
    }
    // Frame 60 takes it past one second: it dies, eased one last time, and is not drawn.
    gfx::headless::ClearCalls();
    // The age is now 1.00002. At the end of its life the sine has reached 1, so the particle stops
    // on its end point.
    engine.Frame();
    EXPECT_FALSE(particle.alive);
    EXPECT_NEAR(particle.position.x, 60.0f, 1e-3f);
    EXPECT_EQ(ParticleDraws(), std::vector<std::string>{"4 0 0"});
}

// LifeMin above LifeMax leaves no range to draw from. The particle still takes a slot but doesn't
// survive the update that made it.
TEST_F(ParticleEmitters, AnEmptyLifeRangeGivesLifeZeroAndTheParticleIsNeverDrawn)
{
    Start();
    GameObject* object = MakeEmitter(Keys("MouseClick", 1, "LifeMin = 2.0;\nLifeMax = 1.0;"), 0, 0, SpaceLayer1);
    EmitterOf(object)->triggered = true;
    gfx::headless::ClearCalls();
    engine.Frame();
    EXPECT_EQ(Live(), 0u);
    // The particle is dead and so not in LiveParticles. The ring index names the slot filled last,
    // and the single pool is the first in the map, which together lead to it.
    const Particle& slot = PARTICLES->pools.begin()->second.slots[PARTICLES->ringIndex];
    EXPECT_EQ(slot.life, 0.0f);
    // Aged once: it was emitted and then died in the ageing step of the same update, before the
    // frame was drawn.
    EXPECT_EQ(slot.age, FrameTime);
    EXPECT_EQ(ParticleDraws(), std::vector<std::string>{"4 0 0"});
}

// The box counts if the maximum exceeds the minimum on at least one axis; then each axis is offset
// on its own, and an axis whose minimum is above its maximum gets 0.
TEST_F(ParticleEmitters, ThePositionBoxOffsetsOnlyWhenItHasRoomOnAnAxis)
{
    Start();
    // Compare the second and third cases: x runs from 5 to 5 in both, but only the third offsets
    // by that 5, because its y has room. In the last, x has room and moves by 3 to 9, while y,
    // from 8 down to 2, stays put.
    struct Case
    {
        const char* name;
        std::string box;
        Vec2 low, high;  // of the spawn point, relative to the emitter
    } cases[] = {
        {"no box", "", {0, 0}, {0, 0}},
        {"a box of one point adds nothing", "PositionMin = 5.0 5.0;\nPositionMax = 5.0 5.0;", {0, 0}, {0, 0}},
        {"room on y alone still offsets x", "PositionMin = 5.0 5.0;\nPositionMax = 5.0 6.0;", {5, 5}, {5, 6}},
        {"room on both", "PositionMin = -10.0 -4.0;\nPositionMax = 10.0 4.0;", {-10, -4}, {10, 4}},
        {"an inverted axis offsets by 0", "PositionMin = 3.0 8.0;\nPositionMax = 9.0 2.0;", {3, 0}, {9, 0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        PARTICLES->KillAllParticles();
        GameObject* object = MakeEmitter(Keys("MouseClick", 50, test.box), 30, -20, SpaceLayer1);
        // No whole frame runs in this test, so only the emitter updated by hand on the next line
        // spawns anything.
        EmitterOf(object)->triggered = true;
        EmitterOf(object)->Update(FrameTime);
        ASSERT_EQ(Live(), 50u);
        for (const Particle* particle : LiveParticles())
        {
            // Taking off the emitter's (30, -20) leaves the offset alone. The positions are
            // random, so the 50 particles are held to bounds and not to exact values.
            EXPECT_GE(particle->startPosition.x - 30, test.low.x);
            EXPECT_LE(particle->startPosition.x - 30, test.high.x);
            EXPECT_GE(particle->startPosition.y + 20, test.low.y);
            EXPECT_LE(particle->startPosition.y + 20, test.high.y);
        }
        object->Destroy();
    }
}

// Each particle must start exactly on one side of the box and travel straight away from it, along
// x or along y but never both.
TEST_F(ParticleEmitters, BoxEdgesSpawnOnTheFourEdgesAndMoveOutwards)
{
    Start();
    GameObject* object = MakeEmitter(Keys("Continuous", 400,
                                          "Shape = BoxEdges;\nPositionMin = -20.0 -10.0;\nPositionMax = 20.0 10.0;\n"
                                          "LengthMin = 5.0;\nLengthMax = 8.0;"),
                                     40, 30, SpaceLayer1);
    EmitterOf(object)->Update(FrameTime);
    ASSERT_EQ(Live(), 400u);
    // Counts how many particles start on each side.
    int edges[4] = {};  // left, top, right, bottom
    for (const Particle* particle : LiveParticles())
    {
        const float x = particle->startPosition.x - 40;
        const float y = particle->startPosition.y - 30;
        const float dx = particle->endPosition.x - particle->startPosition.x;
        const float dy = particle->endPosition.y - particle->startPosition.y;
        int edge = -1;
        // Position and direction are tested together: a particle on the left side must move left
        // with no y part at all. One that matches no side leaves edge at -1 and fails below, with
        // its numbers in the message.
        if (x == -20 && dx < 0 && dy == 0 && std::fabs(y) <= 10)
            edge = 0;
        else if (y == 10 && dy > 0 && dx == 0 && std::fabs(x) <= 20)
            edge = 1;
        else if (x == 20 && dx > 0 && dy == 0 && std::fabs(y) <= 10)
            edge = 2;
        else if (y == -10 && dy < 0 && dx == 0 && std::fabs(x) <= 20)
            edge = 3;
        ASSERT_GE(edge, 0) << "at " << x << ", " << y << " moving " << dx << ", " << dy;
        // One of dx and dy is zero, so the size of their sum is the distance travelled. The margin
        // allows for rounding when the start is subtracted from the end.
        EXPECT_GE(std::fabs(dx + dy), 5.0f - 1e-4f);
        EXPECT_LE(std::fabs(dx + dy), 8.0f + 1e-4f);
        ++edges[edge];
    }
    // An even choice among four sides would give about 100 each out of 400; 60 leaves room for
    // chance but catches a side that is seldom picked.
    for (int count : edges)
        EXPECT_GT(count, 60);
}

// The index is where the search for a free slot begins, whichever pool is searched, and it stays
// on the slot filled last.
TEST_F(ParticleEmitters, OneRingIndexIsSharedByEveryPool)
{
    Start();
    GameObject* tiny = MakeEmitter(Keys("MouseClick", 3), 0, 0, SpaceLayer1);
    GameObject* circle = MakeEmitter(Keys("MouseClick", 1, "Texture = Circle;"), 0, 0, SpaceLayer1);
    EmitterOf(tiny)->triggered = true;
    EmitterOf(tiny)->Update(FrameTime);
    // Three particles went into slots 0, 1 and 2, and the index rests on the last of them.
    EXPECT_EQ(PARTICLES->ringIndex, 2);
    EmitterOf(circle)->triggered = true;
    EmitterOf(circle)->Update(FrameTime);
    const ParticlePool& circles = PARTICLES->pools.at(TextureIdOf("circle"));
    // The circle's own pool is empty, but its search begins at the shared index, finds slot 2 free
    // there and takes it. The index therefore doesn't move.
    EXPECT_TRUE(circles.slots[2].alive);
    EXPECT_FALSE(circles.slots[0].alive);
    EXPECT_FALSE(circles.slots[1].alive);
    EXPECT_EQ(PARTICLES->ringIndex, 2);
}

// Each pool is one fill and one draw of two triangles a particle with its own texture; a
// pool whose texture has no picture is left out, and a failed lock ends the pass.
TEST_F(ParticleEmitters, EachPoolIsDrawnInOneCallAfterTheBackgroundSprites)
{
    Start();
    MakeEmitter(Keys("Continuous", 3), 0, 0, SpaceLayer1);
    MakeEmitter(Keys("Continuous", 2, "Texture = Circle;"), 0, 0, SpaceLayer1);
    MakeEmitter(Keys("Continuous", 2, "Texture = Zap;"), 0, 0, SpaceLayer1);
    gfx::headless::ClearCalls();
    engine.Frame();
    ASSERT_EQ(PARTICLES->pools.size(), 3u);
    // Three and two particles at two triangles each. The third pool exists, as the count above
    // shows, but has no picture and so no draw.
    EXPECT_EQ(ParticleDraws(), (std::vector<std::string>{"4 0 6", "4 0 4"}));
    // Ascending texture ids: the tiny circle was acquired first.
    EXPECT_EQ(ParticlePass("SetTexture"), (std::vector<std::string>{"texture0 TinyCircle.png", "texture0 circle.png"}));
    EXPECT_EQ(ParticlePass("SetVertexFormat"), std::vector<std::string>{"322"});
    // The buffer holds a full pool whatever is alive: 30000 particles of 6 vertices at 24 bytes
    // are 4320000 bytes.
    EXPECT_EQ(ParticlePass("SetStreamSource"), (std::vector<std::string>{"4320000 0 24", "4320000 0 24"}));
    // The first pool draws from the buffer made with the device; the second got its own.
    EXPECT_EQ(ParticlePass("CreateVertexBuffer"), std::vector<std::string>{"4320000 322"});
    EXPECT_EQ(ParticlePass("Lock").size(), 2u);
    // Keeps only the marks that show where the particle pass lies in the scene.
    std::vector<std::string> sceneOrder;
    for (const gfx::headless::Call& call : gfx::headless::Calls())
        if (call.operation == "BeginScene" || call.operation == "EndScene" ||
            (call.operation == "SetTechnique" && call.arguments == "Technique2"))
            sceneOrder.push_back(call.operation);
    ASSERT_GE(sceneOrder.size(), 3u);
    EXPECT_EQ(sceneOrder[0], "BeginScene");
    EXPECT_EQ(sceneOrder[1], "SetTechnique");
    EXPECT_EQ(sceneOrder[2], "EndScene");

    gfx::headless::SetLockFails(true);
    gfx::headless::ClearCalls();
    engine.Frame();
    EXPECT_TRUE(ParticleDraws().empty());
    // Two pools could be drawn, but the lock is tried once: the first failure ends the pass
    // instead of moving on to the next pool. The whole frame's calls are searched here, not just
    // those of the pass.
    EXPECT_EQ(ArgumentsOf("device", "Lock").size(), 1u);
    // The switch belongs to the headless device and not to this fixture, so it is set back by
    // hand.
    gfx::headless::SetLockFails(false);
}

// The game's own emitters, built from the shipped Data: every one names a kind of emitter the
// game has and a particle picture that loads, and the level manager's and the game logic's
// particle objects are among them.
TEST(ShippedParticles, EveryShippedEmitterHasAKindAndAPictureThatLoads)
{
    // Runs on the shipped Data rather than a folder written by the test, so this test doesn't use
    // the fixture.
    GameplayEngine engine{GameplayEngine::ShippedData{}};
    engine.Start();
    std::vector<std::string> withEmitters;
    for (const auto& entry : std::filesystem::directory_iterator("Data/Archetypes"))
    {
        const std::string name = entry.path().stem().string();
        // The archetype's name is its file name without the extension. Each one is actually built,
        // since reading the blocks alone wouldn't show that emitters and textures come out right.
        GameObject* object = FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(name), SpaceBackground, nullptr);
        ASSERT_NE(object, nullptr) << name;
        size_t blocks = 0;
        for (DataBlock& block : RESOURCE_MANAGER->FindArchetype(name)->blocks)
        {
            if (block.name != "ParticleEmitter")
                continue;
            ++blocks;
            // "Continuous" names no kind and so keeps the first, which is continuous.
            std::string type;
            // A block without a Type key is accepted, as it keeps the default kind.
            if (ReadString(&block, "Type", type))
            {
                EXPECT_TRUE(type == "Continuous" || type == "Collision" || type == "MusicBeat" || type == "MusicBar" ||
                            type == "MouseClick" || type == "Velocity" || type == "Charge")
                    << name << ": " << type;
            }
        }
        size_t emitters = 0;
        for (GameComponent* component : object->components)
        {
            if (component->typeId != ComponentTypeParticleEmitter)
                continue;
            ++emitters;
            const auto* emitter = static_cast<ParticleEmitter*>(component);
            auto* texture = static_cast<TextureResource*>(RESOURCE_MANAGER->GetResource(emitter->textureId));
            ASSERT_NE(texture, nullptr) << name;
            EXPECT_NE(texture->texture, nullptr) << name << ": " << texture->name;
            // A life of 0 would have each particle die in the update that emits it, so nothing of
            // this emitter would ever be seen.
            EXPECT_GT(emitter->lifeMax, 0.0f) << name;
            EXPECT_GT(emitter->size.x * emitter->size.y, 0.0f) << name;
        }
        // Every ParticleEmitter block must have become one component; one dropped while building
        // would otherwise go unnoticed.
        EXPECT_EQ(emitters, blocks) << name;
        if (emitters > 0)
            withEmitters.push_back(name);
    }
    for (const char* name : {"Ball", "Background", "LevelFinishParticles", "Layer2Particles", "Layer3Particles",
                             "LayerTransitionParticles"})
        EXPECT_NE(std::find(withEmitters.begin(), withEmitters.end(), name), withEmitters.end()) << name;
}

// The vertices of one particle: corners of two triangles turned about its position, moved
// by the projection's first two rows only, and its colour wrapped into bytes.
TEST(ParticleVertices, CornersAreTurnedProjectedAndColouredLikeThePass)
{
    auto pool = std::make_unique<ParticlePool>();
    // A slot in the middle of the pool: the dead ones before it must be skipped, and the vertices
    // must still begin at the start of the output.
    Particle& particle = pool->slots[7];
    particle.alive = true;
    particle.size = {4.0f, 2.0f};
    particle.scale = 2.0f;
    particle.position = {10.0f, 20.0f};
    SetParticleRotation(particle, 90.0f);
    particle.color = {1.2f, -0.1f, 0.5f, 1.0f};
    gfx::Matrix projection;
    projection.m[0][0] = 0.5f;
    projection.m[1][1] = 0.25f;
    projection.m[3][0] = 100.0f;  // left out
    projection.m[3][1] = 100.0f;
    // Room for two particles, though only one is alive: the count returned has to come from the
    // live slots.
    std::vector<ParticleVertex> vertices(ParticleVerticesEach * 2);
    ASSERT_EQ(FillParticleVertices(*pool, projection, vertices.data()), ParticleVerticesEach);
    // Width 8 and height 4 turned a quarter: corner (cx, cy) lands at (10 - cy, 20 + cx).
    struct Corner
    {
        // Offsets from the centre before turning: size 4 by 2 at scale 2 is 8 by 4, so half of
        // that each way. Corner (-4, -2) turns to (12, 16) and projects to (6, 4). The triangles
        // share the corners (-4, 2) and (4, -2).
        float cx, cy, u, v;
    } corners[] = {{-4, -2, 0, 1}, {-4, 2, 0, 0}, {4, -2, 1, 1}, {-4, 2, 0, 0}, {4, -2, 1, 1}, {4, 2, 1, 0}};
    for (size_t i = 0; i < ParticleVerticesEach; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(vertices[i].x, 0.5f * (10.0f - corners[i].cy), 1e-5f);
        EXPECT_NEAR(vertices[i].y, 0.25f * (20.0f + corners[i].cx), 1e-5f);
        EXPECT_EQ(vertices[i].z, 0.0f);
        EXPECT_EQ(vertices[i].u, corners[i].u);
        EXPECT_EQ(vertices[i].v, corners[i].v);
        // 1.2 x 255 = 306 wraps to 50; -0.1 x 255 truncates to -25, which wraps to 231.
        EXPECT_EQ(vertices[i].color, 0xFF32E77Fu);
    }
    // Colours beyond any byte count give 0 rather than undefined bytes.
    particle.color = {1e30f, std::nanf(""), 0.0f, 1.0f};
    FillParticleVertices(*pool, projection, vertices.data());
    EXPECT_EQ(vertices[0].color, 0xFF000000u);
}

}  // namespace
