/*
 * Runs an engine frame by frame on a fake clock and checks frame pacing, the drop from 60 to 30
 * frames per second, quitting, pausing, and the order of broadcasts and deletions. Thirteen probe
 * systems write what the engine does to them into one shared log, and tests hang lambdas on the
 * probes to act in the middle of a frame. The last test follows a posted message through the
 * probes until it expires.
 */
#include "core/engine.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Framework;

namespace
{

// Stands in for a system: records what the engine does to it in one shared log.
class ProbeSystem : public System
{
public:
    ProbeSystem(int index, std::vector<std::string>& log) : index(index), log(log) {}
    ~ProbeSystem() override { log.push_back("delete " + std::to_string(index)); }

    void Update(float dt) override
    {
        lastDt = dt;
        log.push_back("update " + std::to_string(index));
        if (onUpdate)
            onUpdate();
    }
    std::string GetName() override { return "Probe " + std::to_string(index); }
    void SendMessage(Message* message) override
    {
        // Logged before the hook runs, so whatever the hook sends appears after this entry.
        log.push_back("message " + std::to_string(message->id) + " to " + std::to_string(index));
        if (onMessage)
            onMessage(message);
    }

    // Counts from 1, so probes[0] logs as 1 and probes[5] as 6.
    int index;
    // The destructor still writes here, so the log has to outlive the probe; the fixture's log
    // does, as TearDown runs before the fixture's members are destroyed.
    std::vector<std::string>& log;
    float lastDt = 0.0f;
    std::function<void()> onUpdate;
    std::function<void(Message*)> onMessage;
};

// Counts its updates, so a test can see whether the engine-wide list ran.
class CountingAction : public Action
{
public:
    explicit CountingAction(int& counter) : Action(ActionKindEased, 0.0f, 100.0f, 0), counter(counter) {}
    void Update(float) override { ++counter; }
    // Refers to a local of the test, which is gone when TearDown deletes the engine, so a
    // destructor must not touch it.
    int& counter;
};

class FrameLoop : public testing::Test
{
protected:
    void SetUp() override
    {
        engine = new CoreEngine();
        board = new MessagingSystem();
        for (int index = 1; index <= 13; ++index)
        {
            probes.push_back(new ProbeSystem(index, log));
            // The engine owns the system from here on: deleting the engine deletes the probes, and
            // the pointers in `probes` then dangle.
            engine->AddSystem(probes.back());
        }
        engine->lastClock = host.now;
    }
    void TearDown() override
    {
        // Does nothing if a test has already deleted the engine and set the pointer to null.
        delete engine;
        delete board;
    }

    // The clock reads `milliseconds` later than at the end of the previous wait.
    void FrameTaking(int milliseconds)
    {
        // With no step per reading, looking at the clock does not move it, so the frame's length
        // is exactly the one asked for.
        host.stepPerReading = 0;
        host.now = engine->lastClock + milliseconds;
        engine->RunFrame();
    }

    Testing::TestHost host;
    CoreEngine* engine = nullptr;
    MessagingSystem* board = nullptr;
    std::vector<ProbeSystem*> probes;
    std::vector<std::string> log;
};

TEST_F(FrameLoop, IdleFramesEndFifteenMillisecondsApartWithTheFixedStep)
{
    host.stepPerReading = 1;
    const int start = engine->lastClock;
    for (int frame = 0; frame < 3; ++frame)
        engine->RunFrame();
    // Three waits of 15 ms make 45, while the systems are still handed 1/60 s: the step comes from
    // the target rate, not from the clock.
    EXPECT_EQ(engine->lastClock - start, 45);
    EXPECT_FLOAT_EQ(probes[0]->lastDt, 0.016667f);
    EXPECT_FLOAT_EQ(engine->totalTime, 3 * 0.016667f);
}

TEST_F(FrameLoop, RateDropsOnTheThousandAndFirstSlowFrame)
{
    // 21 ms lies just above the 0.02 s limit. A thousand such frames in a row are tolerated; the
    // next one halves the rate, and its own step is already doubled to 0.033334 s.
    for (int frame = 0; frame < 1000; ++frame)
        FrameTaking(21);
    EXPECT_EQ(engine->targetRate, 60);
    EXPECT_FLOAT_EQ(probes[0]->lastDt, 0.016667f);

    FrameTaking(21);
    EXPECT_EQ(engine->targetRate, 30);
    EXPECT_FLOAT_EQ(probes[0]->lastDt, 2 * 0.016667f);

    // At 30 the wait lasts 1/40 s.
    host.stepPerReading = 1;
    const int before = engine->lastClock;
    engine->RunFrame();
    EXPECT_EQ(engine->lastClock - before, 25);
}

TEST_F(FrameLoop, OneFastFrameResetsTheSlowCount)
{
    for (int frame = 0; frame < 999; ++frame)
        FrameTaking(21);
    FrameTaking(20);  // exactly 0.02 s is not slow
    // Had the fast frame not cleared the count, 999 + 2 would pass the limit on the second frame
    // of this run. Starting from zero, it again takes 1001.
    for (int frame = 0; frame < 1000; ++frame)
        FrameTaking(21);
    EXPECT_EQ(engine->targetRate, 60);
    FrameTaking(21);
    EXPECT_EQ(engine->targetRate, 30);
}

TEST_F(FrameLoop, QuitMidFrameFinishesTheFrameThenStops)
{
    int actionUpdates = 0;
    engine->actions.PushFront(new CountingAction(actionUpdates));
    int frames = 0;
    probes[0]->onUpdate = [&] { ++frames; };
    probes[2]->onUpdate = [&]
    {
        // A broadcast is delivered before the call returns, so the message can live on the stack,
        // unlike a posted one.
        MessageQuit quit;
        CORE->BroadcastMessage(&quit);
    };
    host.stepPerReading = 1;
    engine->GameLoop();

    EXPECT_EQ(frames, 1);
    EXPECT_EQ(actionUpdates, 1);
    // Probe 3 sent the quit, yet probes 4 to 13 and the action list still had their turn in that
    // frame.
    EXPECT_EQ(log.back(), "update 13");
    EXPECT_FALSE(engine->active);
}

TEST_F(FrameLoop, PauseDuringAFrameStopsThatFramesActions)
{
    int actionUpdates = 0;
    engine->actions.PushFront(new CountingAction(actionUpdates));
    bool pause = true;
    // `pause` is captured by reference, so the second frame sends false. The flag is looked at
    // after the systems have run, which is why both the pause and its end take effect in the frame
    // that sends them.
    probes[5]->onUpdate = [&]
    {
        MessageSetGamePaused message(pause);
        CORE->BroadcastMessage(&message);
    };
    FrameTaking(15);
    EXPECT_TRUE(engine->paused);
    EXPECT_EQ(actionUpdates, 0);

    pause = false;
    FrameTaking(15);
    EXPECT_FALSE(engine->paused);
    EXPECT_EQ(actionUpdates, 1);
}

TEST_F(FrameLoop, BroadcastFromABroadcastReachesEverySystemFirst)
{
    probes[1]->onMessage = [&](Message* message)
    {
        // The inner message comes back to this probe too; without the check it would broadcast
        // again without end.
        if (message->id != MessageIdBallDrop)
            return;
        MessageBallReset inner;
        CORE->BroadcastMessage(&inner);
    };
    MessageBallDrop outer;
    engine->BroadcastMessage(&outer);

    // Message 26 stops at probe 2 while 25 goes out to all thirteen, then carries on with probe 3.
    std::vector<std::string> expected = {"message 26 to 1", "message 26 to 2"};
    for (int index = 1; index <= 13; ++index)
        expected.push_back("message 25 to " + std::to_string(index));
    for (int index = 3; index <= 13; ++index)
        expected.push_back("message 26 to " + std::to_string(index));
    EXPECT_EQ(log, expected);
}

TEST_F(FrameLoop, SystemsAreDeletedLastAddedFirst)
{
    delete engine;
    engine = nullptr;
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log.front(), "delete 13");
    EXPECT_EQ(log.back(), "delete 1");
}

// The board's visibility window, seen by the systems themselves.
TEST_F(FrameLoop, PostedMessageIsSeenByEverySystemOnceThenExpires)
{
    int frame = 0;
    std::vector<std::string> seen;
    for (ProbeSystem* probe : probes)
    {
        // `probe` is copied because the loop variable is gone when the hook runs; `frame` stays a
        // reference so that the hook sees the current value.
        probe->onUpdate = [&, probe]
        {
            if (frame == 0 && probe->index == 3)
                (new MessageBallReset())->Post();
            if (MESSAGING->Oldest(MessageIdBallReset))
                seen.push_back(std::to_string(frame) + ":" + std::to_string(probe->index));
        };
    }
    for (; frame < 3; ++frame)
        FrameTaking(15);

    // Probe 3 posts, so probes 3 to 13 see the message in frame 0 and probes 1 to 3 in frame 1.
    // This fits one ageing pass per system: at probe 3's second turn the age is 13, and one more
    // pass removes it.
    std::vector<std::string> expected;
    for (int index = 3; index <= 13; ++index)
        expected.push_back("0:" + std::to_string(index));
    for (int index = 1; index <= 3; ++index)
        expected.push_back("1:" + std::to_string(index));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(MESSAGING->List(MessageIdBallReset).count, 0u);
}

}  // namespace
