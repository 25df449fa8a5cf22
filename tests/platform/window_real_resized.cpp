// The shipped main menu in a real window under a private X server, resized from outside with
// xdotool as a window manager would: the frame is drawn at the window's new size, the X
// server's screenshot shows a square drawn on Begin's centre still square and at the view's
// scale, and a click on that square enters the first level; after a switch to full screen and
// back the same holds.
//
// Runs only where a display is offered (./test starts Xvfb); the test then starts a private
// Xvfb of its own so that pointer, focus and screen are not shared with other tests.

#include "render_engine.h"

#include "input_physics/input.h"
#include "private_display.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include <unistd.h>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

using Clock = std::chrono::steady_clock;
// Bounds on waiting for the X server and its tools, not timing goals.
constexpr auto Patience = std::chrono::seconds(20);
constexpr std::chrono::milliseconds ToolPatience{10000};
constexpr float ViewWidth = 1280.0f;  // the shipped internal size
constexpr float MarkSize = 40.0f;     // world units
constexpr Pixel Magenta{255, 0, 255};

// The pixels of one exact colour in a picture: their bounding box, right and bottom exclusive.
struct Box
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

std::optional<Box> BoxOf(const gfx::Image& picture, Pixel color)
{
    std::optional<Box> box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (PixelAt(picture, x, y) == color)
            {
                if (!box)
                    box = Box{x, y, x + 1, y + 1};
                box->left = std::min(box->left, x);
                box->top = std::min(box->top, y);
                box->right = std::max(box->right, x + 1);
                box->bottom = std::max(box->bottom, y + 1);
            }
    return box;
}

class RealWindowResized : public testing::Test
{
protected:
    RealWindowResized() : engine(Backends::Real, false, 1280, 720)
    {
        // The shipped game, whole, in the test's own folder, and a plain square to mark a place.
        std::filesystem::copy(engine.repository / "Data", engine.game.path / "Data",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        engine.game.Write(
            "Data/Archetypes/ResizeMark.txt",
            "Transform\n{\n\tPosition = 0.0 0.0;\n}\n\nSprite\n{\n\tSpriteSize = " + std::to_string(MarkSize) + " " +
                std::to_string(MarkSize) + ";\n\tZOrder = 5000;\n\tColor = 1.0 0.0 1.0 1.0;\n}\n");
    }

    void SetUp() override
    {
        if (const std::string missing = PrivateDisplayMissing({"xdotool", "xwininfo", ImportProgram}); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(display.Start());
        setenv("SDL_VIDEODRIVER", "x11", 1);
        engine.Start();
        LEVEL_MANAGER->splashActive = false;
    }

    // Runs frames, with a little real time for the X server between them, until `done` holds.
    template <class Done>
    bool FramesUntil(Done done)
    {
        const auto deadline = Clock::now() + Patience;
        while (Clock::now() < deadline)
        {
            engine.Frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    bool Xdotool(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), "xdotool");
        return RunProgram(arguments, ToolPatience).has_value();
    }

    // The game's window on the X server, shown and holding the focus, at the screen's corner so
    // that every size of the cases stays on the screen.
    void FindWindow()
    {
        ASSERT_TRUE(FramesUntil(
            [&]
            {
                std::istringstream ids(
                    RunProgram({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(getpid()), "--name", "."},
                               ToolPatience)
                        .value_or(""));
                return static_cast<bool>(ids >> window) && os::ActiveWindow() == WINDOWS->window;
            }))
            << "the game window did not appear with the focus";
        ASSERT_TRUE(Xdotool({"windowmove", "--sync", std::to_string(window), "0", "0"}));
    }

    // What the X server shows of the window once it has the given size and the frame drawn
    // for that size, mark included, has reached it.
    std::optional<gfx::Image> Shown(os::Point size)
    {
        std::optional<gfx::Image> shown;
        FramesUntil(
            [&]
            {
                const std::optional<WindowPlace> place = WindowPlaceOf({"-id", std::to_string(window)});
                if (!place || place->width != size.x || place->height != size.y)
                    return false;
                shown = ScreenshotOf(*place, engine.game.path);
                return shown && BoxOf(*shown, Magenta).has_value();
            });
        return shown;
    }

    PrivateDisplay display;
    RenderEngine engine;
    unsigned long window = 0;
};

TEST_F(RealWindowResized, ASquareOnBeginStaysSquareAndAClickOnItEntersTheFirstLevel)
{
    enum class Change
    {
        Desktop,  // xdotool resizes the window, as a window manager may
        Toggle,   // the game switches between windowed and full screen
    };
    struct Case
    {
        const char* name;
        Change change;
        int width = 0, height = 0;
    } cases[] = {
        {"wider", Change::Desktop, 1600, 720},  {"taller", Change::Desktop, 1280, 960},
        {"smaller", Change::Desktop, 960, 540}, {"full screen", Change::Toggle},
        {"windowed again", Change::Toggle},
    };
    LEVEL_MANAGER->GoToLevel("MainMenu");
    ASSERT_NO_FATAL_FAILURE(FindWindow());
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        LEVEL_MANAGER->GoToLevel("MainMenu");
        engine.Frame(60);  // the menu comes to rest
        if (test.change == Change::Desktop)
        {
            ASSERT_TRUE(Xdotool(
                {"windowsize", std::to_string(window), std::to_string(test.width), std::to_string(test.height)}));
            ASSERT_TRUE(FramesUntil(
                [&]
                {
                    const os::Point client = os::GetClientSize(WINDOWS->window);
                    return client.x == test.width && client.y == test.height;
                }))
                << "the window never took the new size";
        }
        else
        {
            GRAPHICS->ToggleFullscreen();
            ASSERT_TRUE(FramesUntil([] { return os::ActiveWindow() == WINDOWS->window && !GRAPHICS->deviceLost; }));
        }

        const GameObject* begin = FACTORY->FindObjectByName("MmButtonBegin");
        ASSERT_NE(begin, nullptr);
        GameObject* mark =
            engine.Spawn("ResizeMark", SpaceInterface, begin->GetTransform()->x, begin->GetTransform()->y);
        ASSERT_NE(mark, nullptr);
        const os::Point client = os::GetClientSize(WINDOWS->window);
        const std::optional<gfx::Image> shown = Shown(client);
        ASSERT_TRUE(shown) << "no screenshot with the mark in a window of " << client.x << " x " << client.y;
        const Box box = *BoxOf(*shown, Magenta);
        // The view spans its configured width across the window, the same scale both ways.
        const float expected = MarkSize * static_cast<float>(client.x) / ViewWidth;
        EXPECT_NEAR(box.Width(), expected, 1.5f) << "in a window of " << client.x << " x " << client.y;
        EXPECT_NEAR(box.Height(), expected, 1.5f) << "in a window of " << client.x << " x " << client.y;
        mark->Destroy();
        // Drawn at the window's own size, not drawn at the old one and stretched.
        const gfx::Image drawn = engine.Picture();
        EXPECT_EQ(drawn.width, client.x);
        EXPECT_EQ(drawn.height, client.y);

        const int x = (box.left + box.right) / 2;
        const int y = (box.top + box.bottom) / 2;
        ASSERT_TRUE(Xdotool(
            {"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click", "1"}));
        ASSERT_TRUE(FramesUntil(
            [&]
            {
                return INPUT->mouse.screenPosition.x == static_cast<float>(x) &&
                       INPUT->mouse.screenPosition.y == static_cast<float>(y) && !INPUT->mouse.buttons[0].down;
            }))
            << "the click never arrived";
        engine.Frame(2);
        EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "TutorialBasics")
            << "the click at (" << x << ", " << y << ") missed Begin";
    }
}

}  // namespace
