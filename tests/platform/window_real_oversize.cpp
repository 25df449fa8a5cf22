// A configured window far larger than the screen, on a real X server with the real OpenGL
// device: the window shrinks to fit and the game keeps drawing (the X server refuses to
// show a picture that size, and Xlib ends the process on that error).
//
// Runs only where a display is offered (./test starts Xvfb); the test then starts its own
// private Xvfb of 1920 x 1080.

#include "core/engine.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "platform/os/os.h"
#include "private_display.h"
#include "render/graphics.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace Framework;

namespace
{

TEST(RealOversizedWindow, ShrinksToTheScreenAndKeepsPresenting)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    if (!Testing::OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    Testing::PrivateDisplay display;
    ASSERT_TRUE(display.Start());
    setenv("SDL_VIDEODRIVER", "x11", 1);

    Testing::TestHost host;
    BuildEngine();
    WINDOWS->internalWidth = 100000.0f;
    WINDOWS->internalHeight = 100000.0f;
    testing::internal::CaptureStderr();
    CORE->Initialize();
    ASSERT_NE(GRAPHICS->device, nullptr);
    // Long enough for many presents, and for the X server's answer to each to come back.
    for (int frame = 0; frame < 60; ++frame)
    {
        CORE->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(CORE->active);
    EXPECT_EQ(os::GetClientSize(WINDOWS->window).x, 1080);
    EXPECT_EQ(os::GetClientSize(WINDOWS->window).y, 1080);
    const gfx::Image frame = GRAPHICS->device->ReadPixels();
    EXPECT_EQ(frame.width, 1080);
    EXPECT_EQ(frame.height, 1080);
    EXPECT_NE(errors.find("Halvendrift: window 100000 x 100000 does not fit the monitor (1920 x 1080): shrunk to "
                          "1080 x 1080"),
              std::string::npos)
        << errors;
    ShutdownEngine();
}

}  // namespace
