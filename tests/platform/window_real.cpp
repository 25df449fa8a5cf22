// The real window under an X server: the game's window as the desktop sees it, a click with
// xdotool arriving at Input, and the window manager's close ending the game cleanly.
//
// Runs only where a display is offered (./test starts Xvfb); each test then starts its own
// private Xvfb so that pointer and focus are not shared with other tests running at once.

#include "core/data_file.h"
#include "core/engine.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "input_physics/input.h"
#include "platform/os/os.h"
#include "private_display.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace Framework;
using Testing::PrivateDisplay;
using Testing::PrivateDisplayMissing;
using Testing::RunProgram;
using Testing::SendWindowManagerClose;
using Testing::Spawn;
namespace fs = std::filesystem;

namespace
{

using Clock = std::chrono::steady_clock;
// Bounds on waiting for the X server, not timing goals.
constexpr auto Patience = std::chrono::seconds(20);

struct Geometry
{
    // Stays 0 when xwininfo fails or prints no size, so a failed lookup shows as a size mismatch.
    int width = 0;
    int height = 0;
};

// Takes the first word of each line as the key, so "  Width: 1280" gives 1280, while a line such
// as "Border width: 0" begins with another word and is passed over.
Geometry WindowGeometry(unsigned long id)
{
    Geometry geometry;
    std::istringstream lines(RunProgram({"xwininfo", "-id", std::to_string(id)}).value_or(""));
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "Width:")
            words >> geometry.width;
        else if (key == "Height:")
            words >> geometry.height;
    }
    return geometry;
}

std::string WindowName(unsigned long id)
{
    std::string name = RunProgram({"xdotool", "getwindowname", std::to_string(id)}).value_or("");
    // xdotool ends its output with a line break, which is not part of the title; only that one is
    // removed.
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// The settings the window should show, read from the game's own configuration.
struct WindowSettings
{
    std::string title;
    Vec2 size;
};

WindowSettings ConfiguredWindow()
{
    std::vector<DataBlock> blocks = ReadBlockFile("Data/ConfigFile.txt");
    DataBlock* block = FindDataBlock(blocks, "WindowsSystem");
    WindowSettings settings;
    ReadString(block, "WindowTitle", settings.title);
    ReadVec2(block, "InternalWindowSize", settings.size);
    return settings;
}

class RealWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // The same string decides whether to skip and gives the reason. Skipping or failing in
        // SetUp keeps the test body from running.
        if (const std::string missing = PrivateDisplayMissing({"xdotool", "xwininfo"}); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(display.Start());
        // Has to be set before the engine or the game starts SDL, which chooses its video driver
        // at start.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        settings = ConfiguredWindow();
        // WindowName gives an empty string on failure, so an empty configured title would let the
        // title checks pass without a window name.
        ASSERT_FALSE(settings.title.empty());
    }

    PrivateDisplay display;
    WindowSettings settings;
};

TEST_F(RealWindow, ShowsTheConfiguredWindowAndTheClickArrivesAtInput)
{
    Testing::TestHost host;
    BuildEngine();
    CORE->Initialize();

    const auto window = Testing::WaitForWindow(getpid(), Patience,
                                               []
                                               {
                                                   // The window belongs to this process, so its events
                                                   // must be handled while waiting for it to appear.
                                                   // Returning true keeps the wait going.
                                                   WINDOWS->Update(0.016667f);
                                                   return true;
                                               });
    ASSERT_TRUE(window);
    EXPECT_EQ(WindowName(*window), settings.title);
    const Geometry geometry = WindowGeometry(*window);
    EXPECT_EQ(geometry.width, static_cast<int>(settings.size.x));
    EXPECT_EQ(geometry.height, static_cast<int>(settings.size.y));

    ASSERT_TRUE(RunProgram({"xdotool", "mousemove", "--window", std::to_string(*window), "100", "50", "click", "1"}));
    // One deadline serves the click, the keys and the close, so the three share 20 seconds.
    // Running out only ends a loop; the checks after it decide the result.
    const auto deadline = Clock::now() + Patience;
    while (MESSAGING->List(MessageIdMouseTriggered).count == 0 && Clock::now() < deadline)
    {
        WINDOWS->Update(0.016667f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An assertion that stops the test, because the head of the list is dereferenced next.
    ASSERT_EQ(MESSAGING->List(MessageIdMouseTriggered).count, 1u);
    auto* click = static_cast<MessageMouseTriggered*>(MESSAGING->List(MessageIdMouseTriggered).head);
    EXPECT_EQ(click->button, 0);
    // Client pixel (100, 50) in the world of the configured view, camera at the origin.
    EXPECT_FLOAT_EQ(click->x, (100.0f - settings.size.x * 0.5f) * (settings.size.x / WINDOWS->windowWidth));
    // Pixels count downwards and the world upwards, so y is subtracted from half the height. With
    // a 1280 x 720 view in a window 1280 wide, pixel (100, 50) becomes (-540, 310). Both axes use
    // the width's scale.
    EXPECT_FLOAT_EQ(click->y, (settings.size.y * 0.5f - 50.0f) * (settings.size.x / WINDOWS->windowWidth));
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.y, 50.0f);

    // The keys that type control characters, and "~" as typed.
    ASSERT_TRUE(
        RunProgram({"xdotool", "key", "--window", std::to_string(*window), "Return", "BackSpace", "Escape", "a"}));
    ASSERT_TRUE(RunProgram({"xdotool", "type", "--window", std::to_string(*window), "~"}));
    // Goes on until both kinds have arrived, as they may come in over several updates. The "~"
    // counts as a console toggle and not as a fifth key.
    while ((MESSAGING->List(MessageIdKeyTriggered).count < 4 || MESSAGING->List(MessageIdToggleConsole).count < 1) &&
           Clock::now() < deadline)
    {
        WINDOWS->Update(0.016667f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<int> keys;
    for (Message* message = MESSAGING->List(MessageIdKeyTriggered).head; message; message = message->next)
        keys.push_back(static_cast<MessageKeyTriggered*>(message)->key);
    // The list keeps the typing order. Return arrives as 13, carriage return, and not as 10, line
    // feed.
    EXPECT_EQ(keys, (std::vector<int>{13, 8, 27, 'a'}));
    EXPECT_EQ(MESSAGING->List(MessageIdToggleConsole).count, 1u);

    // The window manager's close: the frame that sees it is the last one.
    ASSERT_TRUE(SendWindowManagerClose(*window));
    // Whole frames run from here on, because the thing awaited is CORE->active turning false.
    for (int frame = 0; CORE->active && Clock::now() < deadline; ++frame)
    {
        CORE->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(CORE->active);
    ShutdownEngine();
}

TEST_F(RealWindow, TheGameOpensItsWindowMakesItsFoldersAndClosesCleanly)
{
    // The link names the running test program, and two steps up lead out of its folder:
    // build/tests/name gives build/halvendrift.
    const fs::path binary = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "halvendrift";
    ASSERT_TRUE(fs::exists(binary)) << binary;

    Testing::TemporaryFolder home;
    // With the home empty and both XDG variables unset, the documents folder falls back to
    // Documents under this home, where the folders are looked for below. Set before Spawn so that
    // the game starts with it.
    setenv("HOME", home.path.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const pid_t game = Spawn({binary.string()});
    // The guard below passes this number to kill, where 0 or -1 would signal a whole group of
    // processes instead of one.
    ASSERT_GT(game, 0);

    int status = 0;
    bool exited = false;
    // A failed assertion returns early: the game must not outlive the test and hold ctest open.
    struct KillOnEarlyReturn
    {
        pid_t pid;
        // A reference, so the guard sees the value at the time the test ends. Once the game has
        // been reaped its process id may belong to another process and must not be signalled.
        const bool& exited;
        ~KillOnEarlyReturn()
        {
            if (!exited)
            {
                kill(pid, SIGKILL);
                // Collects the killed process, which would otherwise stay behind as a zombie.
                waitpid(pid, nullptr, 0);
            }
        }
    } guard{game, exited};
    const auto window = Testing::WaitForWindow(game, Patience,
                                               [&]
                                               {
                                                   // With WNOHANG the call returns 0 while the game
                                                   // runs and its id once it has ended. Returning false
                                                   // stops the wait, as no window can come any more.
                                                   exited = waitpid(game, &status, WNOHANG) == game;
                                                   return !exited;
                                               });
    ASSERT_FALSE(exited) << "the game ended before showing its window, status " << status;
    ASSERT_TRUE(window);
    EXPECT_EQ(WindowName(*window), settings.title);
    const Geometry geometry = WindowGeometry(*window);
    EXPECT_EQ(geometry.width, static_cast<int>(settings.size.x));
    EXPECT_EQ(geometry.height, static_cast<int>(settings.size.y));
    const fs::path userFolder = home.path / "Documents/Quorvel/Halvendrift";
    EXPECT_TRUE(fs::is_directory(userFolder / "Logs"));
    EXPECT_TRUE(fs::is_directory(userFolder / "SavedMusic"));

    ASSERT_TRUE(SendWindowManagerClose(*window));
    const auto closed = Clock::now();
    // Must not call waitpid again after the game is reaped: that would return -1 and turn exited
    // back to false.
    while (!exited && Clock::now() < closed + Patience)
    {
        exited = waitpid(game, &status, WNOHANG) == game;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(exited) << "the game did not answer the close";
    // The exit code below has a meaning only if the game ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto answered = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed);
    // Recorded in the test report without a limit of its own. The loop sleeps 5 ms between looks,
    // so the figure is only about that fine.
    RecordProperty("close_to_exit_ms", static_cast<int>(answered.count()));
}

}  // namespace
