// A configured window too large for the monitor or the graphics device shrinks to fit,
// keeping its shape, and says so once on standard error; sizes that fit stay as they are.
// The whole engine on the headless backends: a 1920 x 1080 monitor unless a case says
// otherwise, and a device that draws at most 8192 pixels either way.

#include "core/camera.h"
#include "core/engine.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_headless.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "render/graphics.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace Framework;

namespace
{

struct SizeCase
{
    const char* name;
    int monitorWidth, monitorHeight;
    float internalWidth, internalHeight;
    int width, height;  // the client the window ends with
    const char* limit;  // what the line on standard error names, or null for no line
};

// The lines of the text that start with the prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(prefix))
            found.push_back(line);
    return found;
}

class WindowSizeBounds : public testing::Test
{
protected:
    // The engine started with the configured size on a monitor of the given size; what it
    // said on standard error meanwhile is kept.
    void Start(int monitorWidth, int monitorHeight, float internalWidth, float internalHeight)
    {
        os::UseHeadless();
        gfx::UseHeadless();
        os::headless::Reset();
        gfx::headless::Reset();
        os::headless::SetMonitorSize(monitorWidth, monitorHeight);
        BuildEngine();
        WINDOWS->internalWidth = internalWidth;
        WINDOWS->internalHeight = internalHeight;
        testing::internal::CaptureStderr();
        CORE->Initialize();
        for (int frame = 0; frame < 3; ++frame)
            CORE->RunFrame();
        errors = testing::internal::GetCapturedStderr();
    }

    std::vector<std::string> WindowLines() const { return LinesStartingWith(errors, "Halvendrift: window "); }

    Testing::TestHost host;
    std::string errors;
};

TEST_F(WindowSizeBounds, OversizedWindowsShrinkToFitKeepingTheirShape)
{
    const SizeCase cases[] = {
        {"huge", 1920, 1080, 100000.0f, 100000.0f, 1080, 1080, "monitor"},
        {"huge in width only", 1920, 1080, 100000.0f, 720.0f, 1920, 13, "monitor"},
        {"huge in height only", 1920, 1080, 1280.0f, 50000.0f, 27, 1080, "monitor"},
        {"the whole monitor", 1920, 1080, 1920.0f, 1080.0f, 1920, 1080, nullptr},
        {"fine", 1920, 1080, 1280.0f, 720.0f, 1280, 720, nullptr},
        {"tiny", 1920, 1080, 16.0f, 9.0f, 16, 9, nullptr},
        {"beyond the device on a vast monitor", 20000, 20000, 16000.0f, 9000.0f, 8192, 4608, "graphics device"},
    };
    for (const SizeCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Start(test.monitorWidth, test.monitorHeight, test.internalWidth, test.internalHeight);

        EXPECT_TRUE(CORE->active);
        const os::Point client = os::GetClientSize(WINDOWS->window);
        EXPECT_EQ(client.x, test.width);
        EXPECT_EQ(client.y, test.height);
        EXPECT_EQ(WINDOWS->windowWidth, static_cast<float>(test.width));
        EXPECT_EQ(WINDOWS->windowHeight, static_cast<float>(test.height));
        // The same shape: the shorter side is within a pixel of the exact fit.
        EXPECT_LT(std::abs(test.width * test.internalHeight - test.height * test.internalWidth),
                  std::max(test.internalWidth, test.internalHeight));
        // The view stays the configured one, seen whole at the new scale.
        const Camera* camera = CORE->mainCamera;
        EXPECT_EQ(camera->viewWidth, test.internalWidth);
        EXPECT_EQ(camera->viewHeight, test.internalHeight);
        EXPECT_FLOAT_EQ(camera->unitsPerPixel, test.internalWidth / static_cast<float>(test.width));
        // Everything the renderer sized by the window has the size it ends with.
        const std::vector<gfx::headless::Call> targets = gfx::headless::CallsOf("CreateRenderTarget");
        EXPECT_FALSE(targets.empty());
        for (const gfx::headless::Call& call : targets)
            EXPECT_EQ(call.arguments, std::to_string(test.width) + " " + std::to_string(test.height));

        const std::vector<std::string> said = WindowLines();
        if (test.limit)
        {
            ASSERT_EQ(said.size(), 1u) << errors;
            EXPECT_NE(said[0].find(std::string("the ") + test.limit), std::string::npos) << said[0];
            EXPECT_NE(said[0].find(std::to_string(test.width) + " x " + std::to_string(test.height)), std::string::npos)
                << said[0];
        }
        else
            EXPECT_TRUE(said.empty()) << errors;
        ShutdownEngine();
    }
}

TEST_F(WindowSizeBounds, BackFromFullScreenTheWindowFitsAgain)
{
    Start(1920, 1080, 100000.0f, 100000.0f);
    GRAPHICS->ToggleFullscreen();
    EXPECT_EQ(os::GetClientSize(WINDOWS->window).x, 1920);
    EXPECT_EQ(os::GetClientSize(WINDOWS->window).y, 1080);
    GRAPHICS->ToggleFullscreen();
    EXPECT_EQ(os::GetClientSize(WINDOWS->window).x, 1080);
    EXPECT_EQ(os::GetClientSize(WINDOWS->window).y, 1080);
    for (int frame = 0; frame < 3; ++frame)
        CORE->RunFrame();
    EXPECT_TRUE(CORE->active);
    ShutdownEngine();
}

}  // namespace
