// The window system on the headless desktop: configuration, per-user folders, the window
// and camera sizes, the message pump into Input, the cursor switch and the quit path.

#include "core/camera.h"
#include "core/engine.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "input_physics/input.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Framework;
namespace fs = std::filesystem;

namespace
{

// The step Pump hands to the window update. The test that closes the window also compares the
// engine's total time after one frame with it, so it has to stay equal to the step the engine's
// own loop takes.
constexpr float FrameTime = 0.016667f;

// ---- Construction: configuration and folders, no engine ----

struct ConfigCase
{
    const char* name;
    const char* config;  // null: no configuration file at all
    float internalWidth;
    float internalHeight;
    const char* title;
    // The values from internalWidth down to here are what the constructor is expected to hold;
    // zeros, an empty title and false are the defaults that remain when a key is absent or
    // unusable.
    bool fullscreen;
};

TEST(WindowsSystemConstruction, ReadsItsBlockAndKeepsDefaultsForMissingOrMistypedKeys)
{
    // A value of the wrong type is dropped, not converted: a lone 1280 or a triple is no width and
    // height pair, 5 is no title and 1 is no true. A block that is absent and a file that is
    // absent end in the same defaults.
    const std::vector<ConfigCase> cases = {
        {"all keys",
         "WindowsSystem\n{\n\tInternalWindowSize = 1280.0 720.0;\n\tWindowTitle = Halvendrift;\n"
         "\tFullscreen = true;\n}\n",
         1280.0f, 720.0f, "Halvendrift", true},
        {"no block", "Input\n{\n\tHoldWait = 10;\n}\n", 0.0f, 0.0f, "", false},
        {"mistyped keys", "WindowsSystem\n{\n\tInternalWindowSize = 1280;\n\tWindowTitle = 5;\n\tFullscreen = 1;\n}\n",
         0.0f, 0.0f, "", false},
        {"three components", "WindowsSystem\n{\n\tInternalWindowSize = 1.0 2.0 3.0;\n}\n", 0.0f, 0.0f, "", false},
        {"no configuration file", nullptr, 0.0f, 0.0f, "", false},
    };
    for (const ConfigCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // The configuration has to be in place before the next line, because the WindowsSystem
        // constructor is what reads it. Both objects are local to the loop body, so each case
        // starts with a fresh pair.
        Testing::ConfiguredGame game(testCase.config);
        WindowsSystem windows;
        EXPECT_EQ(windows.internalWidth, testCase.internalWidth);
        EXPECT_EQ(windows.internalHeight, testCase.internalHeight);
        EXPECT_EQ(windows.title, testCase.title);
        EXPECT_EQ(windows.fullscreen, testCase.fullscreen);
        // The starting size is 1024 x 576 even in the case that configures 1280 x 720.
        // Construction only stores the internal size; the window takes it on when the engine
        // initializes.
        EXPECT_EQ(windows.windowWidth, 1024.0f);
        EXPECT_EQ(windows.windowHeight, 576.0f);
        EXPECT_EQ(windows.workingDirectory, fs::current_path().string());
        EXPECT_EQ(windows.window, nullptr);
    }
}

// Lists folders as well as files, as paths relative to the root. The directory iterator promises
// no order, so the result is sorted to be comparable with a fixed list; a folder then comes before
// its own contents, since its path is a prefix of theirs. A missing root makes the iterator throw.
std::vector<std::string> TreeBelow(const fs::path& root)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        entries.push_back(fs::relative(entry.path(), root).string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(WindowsSystemConstruction, CreatesThePerUserFoldersOnceAndLeavesThemAlone)
{
    Testing::TestHost host;
    {
        // The inner scope ends this instance before the folders are looked at, so what the test
        // finds is what a finished run leaves on disk.
        WindowsSystem windows;
        EXPECT_EQ(windows.userFolder, host.documents.string() + "/Quorvel/Halvendrift/");
    }
    // Written in the sorted order TreeBelow returns. The whole tree is compared, so an extra
    // folder fails the test just as a missing one does.
    const std::vector<std::string> firstRun = {"Quorvel", "Quorvel/Halvendrift", "Quorvel/Halvendrift/Logs",
                                               "Quorvel/Halvendrift/SavedMusic"};
    EXPECT_EQ(TreeBelow(host.documents), firstRun);

    // A later run finds them, with the player's files in them, and changes nothing.
    host.folder.Write("Documents/Quorvel/Halvendrift/SavedMusic/Segment0.txt", "1\n2\n3\n999\n999\n999\n999\n999\n");
    // Comparing the tree alone would miss a file that was rewritten under the same name, so the
    // write time is kept to catch that as well.
    const auto written = fs::last_write_time(host.documents / "Quorvel/Halvendrift/SavedMusic/Segment0.txt");
    {
        WindowsSystem windows;
    }
    std::vector<std::string> secondRun = firstRun;
    // Appending keeps the list sorted, because SavedMusic is its last entry and the new path lies
    // below it.
    secondRun.push_back("Quorvel/Halvendrift/SavedMusic/Segment0.txt");
    EXPECT_EQ(TreeBelow(host.documents), secondRun);
    EXPECT_EQ(fs::last_write_time(host.documents / "Quorvel/Halvendrift/SavedMusic/Segment0.txt"), written);
}

TEST(WindowsSystemConstruction, MakesAMissingDocumentsFolder)
{
    Testing::TestHost host;
    // This removes an empty folder and throws on one with contents, so it relies on the test host
    // handing out Documents empty. The constructor then has to make Documents itself along with
    // the folders below it.
    fs::remove(host.documents);
    WindowsSystem windows;
    EXPECT_TRUE(fs::is_directory(host.documents / "Quorvel/Halvendrift/SavedMusic"));
}

TEST(WindowsSystemConstruction, UnwritableDocumentsLeaveTheFoldersMissingQuietly)
{
    Testing::TestHost host;
    // A plain file in the place of the folder makes creation fail whatever rights the user running
    // the test has, which withdrawing write permission would not do.
    host.folder.Write("NotAFolder", "a file where Documents should be");
    const std::string blocked = (host.folder.path / "NotAFolder").string();
    // The hook must be replaced before the WindowsSystem is constructed, since the constructor
    // asks for the folder and creates what belongs in it. The path is captured by value, so the
    // hook does not depend on the local string.
    GetHost().documentsFolder = [blocked] { return blocked; };
    WindowsSystem windows;
    // The path is still composed when nothing could be created, so a filled userFolder is no proof
    // that the folder exists.
    EXPECT_EQ(windows.userFolder, blocked + "/Quorvel/Halvendrift/");
    EXPECT_FALSE(fs::exists(blocked + "/Quorvel"));
}

// ---- The running window system inside the engine, headless ----

class HeadlessEngine : public testing::Test
{
protected:
    // Builds the engine without initializing it. That gap lets a test change the monitor or fields
    // of WINDOWS before Start creates the window. The headless desktop is chosen and reset first,
    // so the engine does not meet state left by an earlier test.
    void SetUp() override
    {
        os::UseHeadless();
        os::headless::Reset();
        BuildEngine();
    }

    void TearDown() override { ShutdownEngine(); }

    // Kept apart from SetUp because the full screen flag and the internal size have to be set
    // before Initialize to affect the first window.
    void Start()
    {
        CORE->Initialize();
        ASSERT_NE(WINDOWS->window, nullptr);
    }

    // One pass of the message pump, as the frame's window update runs it.
    void Pump() { WINDOWS->Update(FrameTime); }

    // Collects the messages of one list in posting order by following their next links. The cast
    // is unchecked, so the id must belong to MessageType. The pointers still refer to the board's
    // own messages. Pump does not empty the lists, so a test that pumps repeatedly sees earlier
    // messages too.
    template <class MessageType>
    std::vector<MessageType*> Posted(int id) const
    {
        std::vector<MessageType*> messages;
        for (Message* message = MESSAGING->List(id).head; message; message = message->next)
            messages.push_back(static_cast<MessageType*>(message));
        return messages;
    }

    os::Point ClientSize() const { return os::GetClientSize(WINDOWS->window); }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the host's
    // folders and settings outlast the engine that uses them.
    Testing::TestHost host;
};

TEST_F(HeadlessEngine, WindowedStartShowsTheConfiguredWindowAtTheInternalSize)
{
    Start();
    os::Window* window = WINDOWS->window;
    EXPECT_EQ(os::GetWindowTitle(window), "Halvendrift");
    EXPECT_EQ(WINDOWS->style, 0x00CA0000u);
    EXPECT_EQ(os::GetWindowStyle(window), 0x00CA0000u);
    EXPECT_EQ(WINDOWS->createPosition, os::kDefaultPosition);
    EXPECT_TRUE(os::IsWindowVisible(window));
    EXPECT_EQ(os::ActiveWindow(), window);
    EXPECT_TRUE(os::headless::CursorShown());
    EXPECT_EQ(WINDOWS->monitorWidth, 1920.0f);
    EXPECT_EQ(WINDOWS->monitorHeight, 1080.0f);
    EXPECT_EQ(WINDOWS->programModule, os::ThisModule());

    EXPECT_EQ(ClientSize().x, 1280);
    EXPECT_EQ(ClientSize().y, 720);
    EXPECT_EQ(WINDOWS->windowWidth, 1280.0f);
    EXPECT_EQ(WINDOWS->windowHeight, 720.0f);
    Camera* camera = CORE->mainCamera;
    EXPECT_EQ(camera->windowWidth, 1280.0f);
    EXPECT_EQ(camera->viewWidth, 1280.0f);
    EXPECT_EQ(camera->viewHeight, 720.0f);
    EXPECT_FLOAT_EQ(camera->unitsPerPixel, 1.0f);
    EXPECT_FLOAT_EQ(camera->transform->scale, 1.0f);
}

TEST_F(HeadlessEngine, SetWindowSizeFollowsTheAskedSizeAndIgnoresTheCurrentOne)
{
    Start();
    os::SetWindowOuterSize(WINDOWS->window, 300, 300);  // someone else resized the window
    WINDOWS->SetWindowSize(1280.0f, 720.0f);          // the size it already has: nothing happens
    // The frame takes 16 of the 300 outer pixels, leaving a client of 284. No pump ran after the
    // outside resize, so WINDOWS still records 1280 x 720, and the request is compared with that
    // record, not with the real window.
    EXPECT_EQ(ClientSize().x, 300 - 16);

    WINDOWS->SetWindowSize(640.0f, 360.0f);
    EXPECT_EQ(ClientSize().x, 640);
    EXPECT_EQ(ClientSize().y, 360);
    // The view stays 1280 units wide, so 640 pixels give 1280 / 640 = 2 units per pixel, and the
    // camera's scale follows.
    EXPECT_FLOAT_EQ(CORE->mainCamera->unitsPerPixel, 2.0f);
    EXPECT_FLOAT_EQ(CORE->mainCamera->transform->scale, 2.0f);

    // Zero by zero asks for the internal size, here 1280 x 720.
    WINDOWS->SetWindowSize(0.0f, 0.0f);
    EXPECT_EQ(ClientSize().x, 1280);
    EXPECT_FLOAT_EQ(CORE->mainCamera->unitsPerPixel, 1.0f);
}

TEST_F(HeadlessEngine, FullScreenCoversTheMonitorAndScalesTheView)
{
    os::headless::SetMonitorSize(1920, 1080);
    // Set before Start, because the window's style and position are chosen when it is created.
    WINDOWS->fullscreen = true;
    Start();
    EXPECT_EQ(WINDOWS->style, 0x80000008u);
    EXPECT_EQ(WINDOWS->createPosition, 0);
    EXPECT_EQ(ClientSize().x, 1920);
    EXPECT_EQ(ClientSize().y, 1080);
    EXPECT_EQ(os::GetWindowRect(WINDOWS->window).Width(), 1920);  // no frame
    // The 1280-unit view is stretched over 1920 pixels, about 0.667 units per pixel.
    EXPECT_FLOAT_EQ(CORE->mainCamera->unitsPerPixel, 1280.0f / 1920.0f);
    EXPECT_FLOAT_EQ(CORE->mainCamera->transform->scale, 1280.0f / 1920.0f);

    WINDOWS->SetWindowSize(800.0f, 600.0f);  // full screen takes the monitor, whatever is asked
    EXPECT_EQ(ClientSize().x, 1920);
}

// A window manager may resize even a window of fixed size. The camera takes the size the
// desktop gave, in the order of the events, so a click after the resize maps by the new size;
// the window is left at that size, and a minimized window's empty area keeps the last view.
TEST_F(HeadlessEngine, AResizeFromTheDesktopMovesTheCameraAndTheMouseMappingWithIt)
{
    // The cases run in sequence on one engine and build on each other. The minimized case expects
    // 640 x 360 because that is what the case before it left, so reordering the rows changes the
    // expected values.
    struct Case
    {
        const char* name;
        int width, height;  // what the desktop reports
        float cameraWidth;  // what the camera then holds
        float cameraHeight;
    } cases[] = {
        {"wider", 1600, 720, 1600.0f, 720.0f},
        {"taller", 1280, 960, 1280.0f, 960.0f},
        {"larger, same shape", 1920, 1080, 1920.0f, 1080.0f},
        {"smaller", 640, 360, 640.0f, 360.0f},
        {"minimized", 0, 0, 640.0f, 360.0f},
    };
    Start();
    os::Window* window = WINDOWS->window;
    const Camera& camera = *CORE->mainCamera;
    uint32_t time = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const size_t earlierClicks = MESSAGING->List(MessageIdMouseTriggered).count;
        // A press before the resize and one after it, in one pump: each maps by the size of its moment.
        const float oldWidth = camera.windowWidth;
        // Copies, not references: the camera changes during the pump, while the first click has to
        // be checked against the size from before it.
        const float oldHeight = camera.windowHeight;
        // This press is queued ahead of the resize, 100 pixels right of the old centre. The
        // release after it lets the next press count as a new click, and the 1000 between the two
        // times keeps them from pairing up as a double click.
        os::headless::Press(window, 0, static_cast<int>(oldWidth / 2) + 100, static_cast<int>(oldHeight / 2),
                            time += 1000);
        os::headless::Release(window, 0, 0, 0);
        os::headless::Resize(window, test.width, test.height);
        // Aimed 100 pixels right of and 50 above the new centre. For the minimized case that is
        // (420, 130), worked out from the size the camera keeps, as the client area itself is
        // empty.
        os::headless::Press(window, 0, static_cast<int>(test.cameraWidth / 2) + 100,
                            static_cast<int>(test.cameraHeight / 2) - 50, time += 1000);
        os::headless::Release(window, 0, 0, 0);
        Pump();

        EXPECT_EQ(WINDOWS->windowWidth, test.cameraWidth);
        EXPECT_EQ(WINDOWS->windowHeight, test.cameraHeight);
        EXPECT_EQ(camera.windowWidth, test.cameraWidth);
        EXPECT_EQ(camera.windowHeight, test.cameraHeight);
        EXPECT_EQ(camera.viewWidth, 1280.0f);
        EXPECT_EQ(camera.viewHeight, 720.0f);
        // The width alone sets the scale: 1600 x 720 gives 0.8, while 1280 x 960 stays at 1
        // despite the added height.
        const float unitsPerPixel = 1280.0f / test.cameraWidth;
        EXPECT_FLOAT_EQ(camera.unitsPerPixel, unitsPerPixel);
        EXPECT_FLOAT_EQ(camera.transform->scale, unitsPerPixel);
        // The game does not fight the desktop: the window keeps the size it was given.
        EXPECT_EQ(ClientSize().x, test.width);
        EXPECT_EQ(ClientSize().y, test.height);

        const auto clicks = Posted<MessageMouseTriggered>(MessageIdMouseTriggered);
        // Clicks pile up over the cases, so this case's two are found behind the earlier count.
        // The assertion is fatal because the next lines index those entries.
        ASSERT_EQ(clicks.size(), earlierClicks + 2);
        const MessageMouseTriggered* before = clicks[earlierClicks];
        const MessageMouseTriggered* after = clicks[earlierClicks + 1];
        EXPECT_FLOAT_EQ(before->x, 100.0f * 1280.0f / oldWidth);
        EXPECT_FLOAT_EQ(before->y, 0.0f);
        // In the wider case 100 pixels at 0.8 make 80 units, and the 50 pixels upwards make 40.
        // Screen y grows downwards and world y upwards, so a press above the centre has a positive
        // y.
        EXPECT_FLOAT_EQ(after->x, 100.0f * unitsPerPixel);
        EXPECT_FLOAT_EQ(after->y, 50.0f * unitsPerPixel);
    }

    // The next size the game asks for itself wins again.
    WINDOWS->SetWindowSize(0.0f, 0.0f);
    // The recorded size was still 640 x 360 from before the window was minimized, so the request
    // for 1280 x 720 counted as a change and was carried out.
    EXPECT_EQ(ClientSize().x, 1280);
    EXPECT_EQ(ClientSize().y, 720);
    EXPECT_EQ(camera.windowWidth, 1280.0f);
    EXPECT_FLOAT_EQ(camera.unitsPerPixel, 1.0f);
}

TEST_F(HeadlessEngine, WithoutAnInternalSizeTheWindowKeepsTheConstructionSize)
{
    WINDOWS->internalWidth = 0.0f;
    WINDOWS->internalHeight = 0.0f;
    Start();
    EXPECT_EQ(ClientSize().x, 1024);
    EXPECT_EQ(ClientSize().y, 576);
    // With no internal size the view takes its width from the window, 1024 / 1024 = 1. Dividing
    // the zero internal width would have given a scale of 0.
    EXPECT_FLOAT_EQ(CORE->mainCamera->unitsPerPixel, 1.0f);
}

TEST_F(HeadlessEngine, EventsReachInputInOrderWithClientCoordinates)
{
    Start();
    os::Window* window = WINDOWS->window;
    os::headless::MoveMouse(window, 640, 360);
    os::headless::MoveMouse(window, 650, 350);
    os::headless::Press(window, 0, 100, 200, 1000);
    os::headless::Release(window, 0, 100, 200);
    // Button 2 is pressed and not released, and no move precedes it, so the checks below can tell
    // a held button from a released one and see that a press alone updates the mouse position.
    os::headless::Press(window, 2, 700, 400, 3000);
    os::headless::Type(window, 'a');
    os::headless::Type(window, '~');
    os::headless::Type(window, 8);
    os::headless::Type(window, 13);
    os::headless::Type(window, 27);
    Pump();

    // 1280 x 720 at one unit per pixel: world = (x - 640, 360 - y).
    const auto moves = Posted<MessageMouseMove>(MessageIdMouseMove);
    // Only the two real moves are counted; the presses at other positions post no move message of
    // their own.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_FLOAT_EQ(moves[0]->x, 0.0f);
    EXPECT_FLOAT_EQ(moves[0]->y, 0.0f);
    EXPECT_FLOAT_EQ(moves[1]->x, 10.0f);
    EXPECT_FLOAT_EQ(moves[1]->y, 10.0f);
    EXPECT_FLOAT_EQ(moves[1]->dx, 10.0f);

    const auto clicks = Posted<MessageMouseTriggered>(MessageIdMouseTriggered);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0]->button, 0);
    // 100 - 640 = -540 and 360 - 200 = 160.
    EXPECT_FLOAT_EQ(clicks[0]->x, -540.0f);
    EXPECT_FLOAT_EQ(clicks[0]->y, 160.0f);
    EXPECT_EQ(clicks[1]->button, 2);
    EXPECT_FLOAT_EQ(clicks[1]->x, 60.0f);

    EXPECT_FALSE(INPUT->mouse.buttons[0].down);
    EXPECT_TRUE(INPUT->mouse.buttons[2].down);
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.x, 700.0f);
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.y, 400.0f);

    std::vector<int> keys;
    for (MessageKeyTriggered* key : Posted<MessageKeyTriggered>(MessageIdKeyTriggered))
        keys.push_back(key->key);
    // The '~' is absent here because it arrives as the console toggle checked next. The control
    // codes 8, 13 and 27 come through as ordinary keys.
    EXPECT_EQ(keys, (std::vector<int>{'a', 8, 13, 27}));
    EXPECT_EQ(MESSAGING->List(MessageIdToggleConsole).count, 1u);
}

TEST_F(HeadlessEngine, LeftDoubleClickIsFlaggedAndRightOrMiddleSecondPressIsSwallowed)
{
    Start();
    os::Window* window = WINDOWS->window;
    for (int button : {0, 1, 2})
    {
        // The two presses of a button are 200 apart and one pixel off, near enough to pair up.
        // Different buttons start 1000 apart: 0 and 200, then 1000 and 1200, then 2000 and 2200.
        os::headless::Press(window, button, 10, 10, 1000 * button);
        os::headless::Release(window, button, 10, 10);
        os::headless::Press(window, button, 11, 11, 1000 * button + 200);
        os::headless::Release(window, button, 11, 11);
    }
    Pump();

    std::vector<int> clickedButtons;
    for (MessageMouseTriggered* click : Posted<MessageMouseTriggered>(MessageIdMouseTriggered))
        clickedButtons.push_back(click->button);
    // Three clicks from six presses: the second press of a pair posts no ordinary click for any
    // button, and for button 0 alone it becomes a double click.
    EXPECT_EQ(clickedButtons, (std::vector<int>{0, 1, 2}));
    const auto doubles = Posted<MessageMouseDoubleClick>(MessageIdMouseDoubleClick);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0]->button, 0);
    // The releases after the swallowed presses still arrived.
    for (const ButtonState& button : INPUT->mouse.buttons)
        EXPECT_FALSE(button.down);
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.x, 11.0f);
}

TEST_F(HeadlessEngine, WasDownIsTakenBeforeTheFramesEvents)
{
    Start();
    os::Window* window = WINDOWS->window;
    os::headless::Press(window, 0, 5, 5, 0);
    Pump();
    EXPECT_TRUE(INPUT->mouse.buttons[0].down);
    EXPECT_FALSE(INPUT->mouse.buttons[0].wasDown);

    // Released and pressed again within one frame: the button was down when the pump began.
    os::headless::Release(window, 0, 5, 5);
    // The late time keeps this press from forming a double click with the first one.
    os::headless::Press(window, 0, 5, 5, 5000);
    Pump();
    EXPECT_TRUE(INPUT->mouse.buttons[0].wasDown);
    // Two presses were pumped, yet the list holds the first one's click alone: a press on a button
    // that was already down when the pump began posts no further click.
    EXPECT_EQ(MESSAGING->List(MessageIdMouseTriggered).count, 1u);

    os::headless::Release(window, 0, 5, 5);
    Pump();
    // The button was down as this pump began and went up during it, which is how a release shows.
    // The following pump has no events, but it must still run for wasDown to catch up.
    EXPECT_TRUE(INPUT->mouse.buttons[0].wasDown);
    EXPECT_FALSE(INPUT->mouse.buttons[0].down);
    Pump();
    EXPECT_FALSE(INPUT->mouse.buttons[0].wasDown);
}

TEST_F(HeadlessEngine, WhileReplayingTheRealMouseIsIgnoredButKeysPass)
{
    Start();
    // Only events handled from here on are affected. The button state is checked below along with
    // the messages, since a live press must not disturb the replayed mouse either.
    INPUT->replaying = true;
    os::Window* window = WINDOWS->window;
    os::headless::MoveMouse(window, 1, 1);
    os::headless::Press(window, 0, 1, 1, 0);
    os::headless::Type(window, 'k');
    Pump();
    EXPECT_EQ(MESSAGING->List(MessageIdMouseMove).count, 0u);
    EXPECT_EQ(MESSAGING->List(MessageIdMouseTriggered).count, 0u);
    EXPECT_FALSE(INPUT->mouse.buttons[0].down);
    EXPECT_EQ(MESSAGING->List(MessageIdKeyTriggered).count, 1u);
}

TEST_F(HeadlessEngine, BallDropSwitchesTheCursorAndItStaysWhileTheMouseMoves)
{
    Start();
    os::Window* window = WINDOWS->window;
    os::headless::MoveMouse(window, 5, 5);
    Pump();
    EXPECT_EQ(os::CursorResourceId(os::GetCursor()), os::kCursorNormal);
    EXPECT_EQ(os::CursorResourceId(WINDOWS->normalCursor), os::kCursorNormal);
    EXPECT_EQ(os::CursorResourceId(WINDOWS->alternateCursor), os::kCursorBall);

    MessageBallDrop drop;
    // The cursor changes before the broadcast returns, with no pump needed. The move afterwards
    // checks that the choice is remembered and not put back to the normal cursor by mouse
    // handling.
    CORE->BroadcastMessage(&drop);
    EXPECT_EQ(os::CursorResourceId(os::GetCursor()), os::kCursorBall);
    os::headless::MoveMouse(window, 6, 6);
    Pump();
    EXPECT_EQ(os::CursorResourceId(os::GetCursor()), os::kCursorBall);

    MessageBallReset reset;
    CORE->BroadcastMessage(&reset);
    EXPECT_EQ(os::CursorResourceId(os::GetCursor()), os::kCursorNormal);
    os::headless::MoveMouse(window, 7, 7);
    Pump();
    EXPECT_EQ(os::CursorResourceId(os::GetCursor()), os::kCursorNormal);

    MessageBallOffscreen other;
    // The ball cursor is set directly, while the system's last choice was the normal one. If the
    // unrelated message were handled like a reset, the cursor would change back.
    os::SetCursor(WINDOWS->alternateCursor);
    WINDOWS->SendMessage(&other);
    EXPECT_EQ(os::CursorResourceId(os::GetCursor()), os::kCursorBall);
}

TEST_F(HeadlessEngine, ClosingTheWindowEndsTheLoopAfterThatFrame)
{
    Start();
    // The close has to be queued before GameLoop is entered, because the loop runs until the
    // engine turns inactive and nothing else here would end it.
    os::headless::Close(WINDOWS->window);
    CORE->GameLoop();
    EXPECT_FALSE(CORE->active);
    EXPECT_FLOAT_EQ(CORE->totalTime, FrameTime);  // exactly one frame ran
    EXPECT_FALSE(os::IsWindowVisible(WINDOWS->window));
}

TEST_F(HeadlessEngine, DestroyingTheWindowFromTheGameAlsoQuits)
{
    Start();
    os::DestroyWindow(WINDOWS->window);
    EXPECT_TRUE(CORE->active);  // the quit is delivered by the next pump
    // A single frame is enough, as its window update pumps the pending quit.
    CORE->RunFrame();
    EXPECT_FALSE(CORE->active);
}

TEST(ListFiles, MissingFolderLeavesTheListUnchanged)
{
    // The list starts with an entry so that the test can tell an untouched list from one that was
    // cleared. Both ways of naming a folder are tried, relative with true and full with false.
    std::vector<std::string> names = {"kept.txt"};
    ListFiles(names, "Data/NoSuchFolder", "txt", true);
    ListFiles(names, "/no/such/folder/", "txt", false);
    EXPECT_EQ(names, std::vector<std::string>{"kept.txt"});
}

TEST(ListFiles, AppendsBareNamesFromRelativeAndFullFolders)
{
    Testing::TestHost host;
    // Level2 is written before Level1 so that the expected order cannot come from the order of
    // creation, and the png is there to be filtered out.
    host.folder.Write("Data/Levels/Level2.txt", "");
    host.folder.Write("Data/Levels/Level1.txt", "");
    host.folder.Write("Data/Levels/Level1.png", "");
    // Must come before the WindowsSystem, whose constructor records the current directory as its
    // working directory.
    Testing::ScopedWorkingDirectory inGame(host.folder.path);
    WindowsSystem windows;

    std::vector<std::string> names = {"first"};
    ListFiles(names, "Data/Levels", "txt", true);
    // The old entry stays in front although "Level1.txt" sorts before "first" by character code,
    // so just the appended names are in order.
    EXPECT_EQ(names, (std::vector<std::string>{"first", "Level1.txt", "Level2.txt"}));

    host.folder.Write("Documents/Quorvel/Halvendrift/SavedMusic/Segment1.txt", "");
    std::vector<std::string> saved;
    ListFiles(saved, windows.userFolder + "SavedMusic/", "txt", false);
    EXPECT_EQ(saved, std::vector<std::string>{"Segment1.txt"});
}

}  // namespace
