// The frame as the desktop shows it: under a private X server the whole engine draws the
// golden scenes into its real window, and the X server's own screenshot of that window,
// not only the picture read back from our framebuffer, matches the golden exactly.
//
// Runs only where a display is offered (./test starts Xvfb); the test program then starts a
// private Xvfb of its own so that no other window, pointer or focus change can fall on the
// screenshot (ctest runs each test as a program of its own).

#include "golden_scenes.h"
#include "render_engine.h"

#include "private_display.h"

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

using Clock = std::chrono::steady_clock;
// Bounds on waiting for the X server, not a timing goal.
constexpr auto Patience = std::chrono::seconds(20);

// Bytes that differ between two pictures of one size, with the first differing pixel.
struct Difference
{
    size_t bytes = 0;
    int column = -1;
    int row = -1;
};

Difference Compare(const gfx::Image& picture, const gfx::Image& expected)
{
    Difference difference;
    for (size_t i = 0; i < picture.rgba.size() && i < expected.rgba.size(); ++i)
        if (picture.rgba[i] != expected.rgba[i])
        {
            if (difference.bytes++ == 0)
            {
                difference.column = static_cast<int>(i / 4 % static_cast<size_t>(picture.width));
                difference.row = static_cast<int>(i / 4 / static_cast<size_t>(picture.width));
            }
        }
    return difference;
}

class RenderX11Window : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string missing = PrivateDisplayMissing({"xwininfo", ImportProgram}); !missing.empty())
            GTEST_SKIP() << missing;
        // The video, once started, stays on its first server for the life of the process:
        // the tests of one process share one private server, which outlives every engine.
        static PrivateDisplay display;
        static const bool started = display.Start();
        ASSERT_TRUE(started) << "Xvfb did not start";
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    // The engine of a window of the given size.
    RenderEngine& MakeEngine(int width, int height)
    {
        engine.emplace(Backends::Real, false, width, height);
        return *engine;
    }

    // Until the X server shows the started engine's window and the game holds the keyboard
    // focus: without it the renderer pauses and draws nothing.
    void WaitUntilShown()
    {
        const auto deadline = Clock::now() + Patience;
        for (;;)
        {
            WINDOWS->Update(0.016667f);
            window = WindowPlaceOf({"-name", "Render"});
            const bool shown = window && window->viewable;
            if ((shown && os::ActiveWindow() == WINDOWS->window) || Clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(window) << "no window named Render on the X server";
        ASSERT_TRUE(window->viewable);
        ASSERT_EQ(os::ActiveWindow(), WINDOWS->window) << "the window never got the keyboard focus";
        ASSERT_EQ(window->width, engine->width);
        ASSERT_EQ(window->height, engine->height);
    }

    // The last presented frame, as the X server shows it, against a golden of
    // tests/render/golden/. Only the X server is waited for: no frame is drawn meanwhile.
    void ExpectWindowMatchesGolden(const std::string& name)
    {
        const std::filesystem::path golden = engine->repository / "tests/render/golden" / (name + ".png");
        gfx::Image expected;
        ASSERT_TRUE(gfx::LoadImage(golden.string(), expected)) << "no golden " << golden;

        // The picture in our framebuffer first: if only the window differs, presenting is at fault.
        const gfx::Image drawn = engine->Picture();
        ASSERT_EQ(drawn.width, expected.width);
        ASSERT_EQ(drawn.height, expected.height);
        EXPECT_EQ(Compare(drawn, expected).bytes, 0u) << "the framebuffer already differs from " << golden;

        ASSERT_EQ(window->width, expected.width);
        ASSERT_EQ(window->height, expected.height);
        std::optional<gfx::Image> shown;
        Difference difference;
        const auto deadline = Clock::now() + Patience;
        do
        {
            // Pumping events flushes what is still queued for the X server.
            WINDOWS->Update(0.016667f);
            shown = ScreenshotOf(*window, engine->game.path);
            if (shown)
                difference = Compare(*shown, expected);
        } while ((!shown || difference.bytes > 0) && Clock::now() < deadline);
        ASSERT_TRUE(shown) << "no screenshot of the window at " << window->x << ", " << window->y;
        if (difference.bytes > 0)
        {
            const std::filesystem::path actual =
                std::filesystem::temp_directory_path() / ("halvendrift-x11-" + name + ".png");
            gfx::SaveImage(actual.string(), *shown);
            ADD_FAILURE() << difference.bytes << " bytes differ, the first at pixel (" << difference.column << ", "
                          << difference.row << "): " << PixelAt(*shown, difference.column, difference.row) << " shown, "
                          << PixelAt(expected, difference.column, difference.row)
                          << " in the golden; screenshot written to " << actual;
        }
    }

    std::optional<RenderEngine> engine;
    std::optional<WindowPlace> window;
};

// The scene of the sprite golden, as the offscreen scene test draws it.
TEST_F(RenderX11Window, SpritesAndDebugLinesReachTheScreenAsInTheirGolden)
{
    RenderEngine& game = MakeEngine(RenderEngine::WindowWidth, RenderEngine::WindowHeight);
    WriteSceneArchetypes(game);
    game.Start();
    ASSERT_NO_FATAL_FAILURE(WaitUntilShown());
    DrawGoldenScene(game);
    ExpectWindowMatchesGolden("scene");
}

// The console's text, the frame rate and debug lines of the overlay golden, at 1280 x 720.
TEST_F(RenderX11Window, ConsoleTextAndDebugLinesReachTheScreenAsInTheirGolden)
{
    RenderEngine& game = MakeEngine(1280, 720);
    game.WriteConfig(OverlayFontColor);
    game.Start();
    ASSERT_NO_FATAL_FAILURE(WaitUntilShown());
    DrawGoldenOverlay(game);
    ExpectWindowMatchesGolden("overlay");
}

}  // namespace
