/*
 * Drives the built engine through its global systems, first frame by frame and then through its
 * own loop, to check how it keeps time and how it stops. The fixture selects the headless backends
 * before building the engine, and shuts it down after each test. GameLoop returns here only
 * because a close or a quit message is already pending when it is called.
 */
#include "core/engine.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "test_host.h"

#include <gtest/gtest.h>

using namespace Framework;

namespace
{

// The whole engine, every system real, on headless platform backends and a fake clock.
class EngineHeadless : public testing::Test
{
protected:
    void SetUp() override
    {
        os::UseHeadless();
        os::headless::Reset();
        gfx::UseHeadless();
        BuildEngine();
        CORE->Initialize();
    }
    void TearDown() override { ShutdownEngine(); }

    Testing::TestHost host;
};

TEST_F(EngineHeadless, RunsThousandsOfFramesAndStopsAfterTheWindowCloses)
{
    for (int frame = 0; frame < 3000; ++frame)
        CORE->RunFrame();
    EXPECT_TRUE(CORE->active);
    // 3000 frames come to about 50 seconds; the tolerance absorbs float error from summing them.
    EXPECT_NEAR(CORE->totalTime, 3000 * 0.016667f, 0.01f);
    EXPECT_EQ(CORE->targetRate, 60);

    // The window manager's close becomes a quit broadcast; the loop ends after that frame.
    os::headless::Close(WINDOWS->window);
    const float before = CORE->totalTime;
    CORE->GameLoop();
    EXPECT_FALSE(CORE->active);
    EXPECT_FLOAT_EQ(CORE->totalTime, before + 0.016667f);
}

TEST_F(EngineHeadless, QuitBroadcastEndsTheLoopAndObjectsGoAtShutdown)
{
    const uint32_t cameraId = 1;
    ASSERT_NE(FACTORY->GetObjectById(cameraId), nullptr);
    MessageQuit quit;
    CORE->BroadcastMessage(&quit);
    CORE->GameLoop();
    EXPECT_FALSE(CORE->active);
    FACTORY->DestroyAllObjects();
    EXPECT_TRUE(FACTORY->objects.empty());
}

}  // namespace
