// The platform window layer on its headless backend: the message queue, the desktop's
// double-click rule, the close path, the class cursor and the window frame arithmetic.

#include "platform/os/os.h"
#include "platform/os/os_headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Feeds input to a headless window and checks what comes out. Most tests inject events through
// os::headless, then call Pump, which takes messages off the queue and dispatches them to
// RecordingProcedure, which logs them before the default handling runs. That procedure is a plain
// function, so it reaches the running test's log through a file-level pointer that SetUp aims and
// TearDown clears. The headless backend has to be selected and reset before the class is
// registered and the window created. Other tests call the os functions directly and compare the
// state they report.
struct Received
{
    os::MessageKind kind;
    os::Point position;
    char character;
};

std::vector<Received>* received = nullptr;
// SetUp puts this back to true, so a test that turns it off does not affect the next one.
bool postQuitOnDestroy = true;

void RecordingProcedure(os::Window* window, const os::WindowMessage& message)
{
    // The position is asked for during delivery and not read from the message, so the log shows
    // where the cursor stood when this message was handled.
    if (received)
        received->push_back({message.kind, os::CursorClientPosition(window), message.character});
    // The code 3 differs from Pump's -1 for "no quit", so a test can tell that Destroy really
    // reached this procedure.
    if (message.kind == os::MessageKind::Destroy && postQuitOnDestroy)
        os::PostQuitMessage(3);
    // Close gets no handling of its own above. The default procedure has to turn it into the
    // destruction that comes back here as Destroy.
    os::DefaultWindowProcedure(window, message);
}

class HeadlessWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        os::UseHeadless();
        os::headless::Reset();
        received = &log;
        postQuitOnDestroy = true;
        // The third value turns double-click reporting on; the PlainClass test registers with
        // false and gets plain presses.
        ASSERT_TRUE(os::RegisterWindowClass(
            {"TestClass", RecordingProcedure, true, os::LoadIcon(os::kIconGame), os::LoadCursor(os::kCursorNormal)}));
        os::WindowDescription description;
        description.className = "TestClass";
        description.title = "Test window";
        description.width = 800;
        description.height = 600;
        window = os::CreateWindow(description);
        // A fatal failure in SetUp keeps the test body from running with a null window; TearDown
        // still runs.
        ASSERT_NE(window, nullptr);
        os::ShowWindow(window, os::ShowCommand::Show);
    }

    void TearDown() override
    {
        os::UnregisterWindowClass("TestClass", os::ThisModule());
        // The log is a member and dies with the fixture, so the pointer must not outlive it.
        received = nullptr;
    }

    // Pumps until nothing waits; returns the quit code seen, or -1.
    int Pump()
    {
        int quitCode = -1;
        os::WindowMessage message;
        // PeekMessage returns false on an empty queue instead of blocking. Messages posted during
        // a dispatch, such as the quit posted on Destroy, are picked up by this same loop.
        while (os::PeekMessage(message))
        {
            // Quit is kept out of the dispatch, so it never shows up in the log; tests see it
            // through the return value.
            if (message.kind == os::MessageKind::Quit)
                quitCode = message.quitCode;
            else
                os::DispatchMessage(message);
        }
        return quitCode;
    }

    std::vector<os::MessageKind> Kinds() const
    {
        std::vector<os::MessageKind> kinds;
        for (const Received& entry : log)
            kinds.push_back(entry.kind);
        return kinds;
    }

    std::vector<Received> log;
    os::Window* window = nullptr;
};

using Kind = os::MessageKind;

TEST_F(HeadlessWindow, MessagesArriveInOrderWithTheirCursorPositions)
{
    os::headless::MoveMouse(window, 10, 20);
    // Buttons are 0 for left, 1 for right and 2 for middle. The last argument is the press time
    // that the double-click rule compares.
    os::headless::Press(window, 0, 30, 40, 0);
    os::headless::Type(window, 'q');
    os::headless::Release(window, 0, 31, 41);
    os::headless::Press(window, 2, 50, 60, 5000);
    os::headless::Release(window, 2, 50, 60);

    EXPECT_EQ(Pump(), -1);
    ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::MouseMove, Kind::LeftDown, Kind::Character, Kind::LeftUp,
                                          Kind::MiddleDown, Kind::MiddleUp}));
    // All the input was queued before Pump ran, yet each entry has its own position: the cursor
    // moves as messages are delivered, not when they are injected.
    EXPECT_EQ(log[0].position.x, 10);
    EXPECT_EQ(log[0].position.y, 20);
    EXPECT_EQ(log[1].position.x, 30);
    // A key message sees where the mouse was last.
    EXPECT_EQ(log[2].character, 'q');
    EXPECT_EQ(log[2].position.y, 40);
    EXPECT_EQ(log[3].position.x, 31);
    EXPECT_EQ(log[3].position.y, 41);
    EXPECT_EQ(log[4].position.x, 50);
}

struct PressCase
{
    const char* name;
    struct Press
    {
        int button;
        int x;
        int y;
        // Counted from the start of the case; the test adds an offset that differs for each case.
        uint32_t time;
    };
    std::vector<Press> presses;
    // Releases are left out, because the test filters them from the log before comparing.
    std::vector<Kind> expected;
};

TEST_F(HeadlessWindow, QuickSecondPressBecomesADoubleClick)
{
    // A gap of 500 still pairs and 501 does not; one pixel of movement each way is tolerated and
    // five are not. A completed pair is used up: the press at 1200 follows the one at 1100 closely
    // but counts as a first press, and the one at 1300 pairs with it.
    const std::vector<PressCase> cases = {
        {"left twice quickly", {{0, 5, 5, 1000}, {0, 5, 5, 1200}}, {Kind::LeftDown, Kind::LeftDoubleClick}},
        {"exactly at the double-click time",
         {{0, 5, 5, 1000}, {0, 5, 5, 1500}},
         {Kind::LeftDown, Kind::LeftDoubleClick}},
        {"too slow", {{0, 5, 5, 1000}, {0, 5, 5, 1501}}, {Kind::LeftDown, Kind::LeftDown}},
        {"third press starts over",
         {{0, 5, 5, 1000}, {0, 5, 5, 1100}, {0, 5, 5, 1200}, {0, 5, 5, 1300}},
         {Kind::LeftDown, Kind::LeftDoubleClick, Kind::LeftDown, Kind::LeftDoubleClick}},
        {"moved too far", {{0, 5, 5, 1000}, {0, 10, 5, 1100}}, {Kind::LeftDown, Kind::LeftDown}},
        {"another button between",
         {{0, 5, 5, 1000}, {1, 5, 5, 1050}, {0, 5, 5, 1100}},
         {Kind::LeftDown, Kind::RightDown, Kind::LeftDown}},
        {"right twice", {{1, 5, 5, 1000}, {1, 6, 6, 1100}}, {Kind::RightDown, Kind::RightDoubleClick}},
        {"middle twice", {{2, 5, 5, 1000}, {2, 5, 5, 1100}}, {Kind::MiddleDown, Kind::MiddleDoubleClick}},
    };
    // Grows by 100000 a case: the first case presses at 101000 and 101200, the second at 201000
    // and 201500.
    uint32_t offset = 0;
    for (const PressCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        log.clear();
        // Every case starts long after the one before, so no press pairs across cases.
        offset += 100000;
        for (const PressCase::Press& press : testCase.presses)
        {
            os::headless::Press(window, press.button, press.x, press.y, offset + press.time);
            os::headless::Release(window, press.button, press.x, press.y);
        }
        Pump();
        std::vector<Kind> presses;
        for (Kind kind : Kinds())
            if (kind != Kind::LeftUp && kind != Kind::RightUp && kind != Kind::MiddleUp)
                presses.push_back(kind);
        EXPECT_EQ(presses, testCase.expected);
    }
}

TEST_F(HeadlessWindow, ClassWithoutDoubleClicksReportsPlainPresses)
{
    ASSERT_TRUE(os::RegisterWindowClass({"PlainClass", RecordingProcedure, false, nullptr, nullptr}));
    os::WindowDescription description;
    description.className = "PlainClass";
    os::Window* plain = os::CreateWindow(description);
    ASSERT_NE(plain, nullptr);
    // Same spot and 50 apart, well inside the limits that pair up in the cases above, so the
    // class's flag is what is being tested.
    os::headless::Press(plain, 0, 1, 1, 100);
    os::headless::Press(plain, 0, 1, 1, 150);
    Pump();
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::LeftDown, Kind::LeftDown}));
    // TearDown removes TestClass alone, so this class has to be removed here.
    os::UnregisterWindowClass("PlainClass", os::ThisModule());
}

TEST_F(HeadlessWindow, CloseDestroysTheWindowAndTheQuitComesLast)
{
    os::headless::Close(window);
    os::headless::Type(window, 'a');  // after the close: the window is gone by then
    EXPECT_EQ(Pump(), 3);
    // The typed character is missing because its window was destroyed before its turn came.
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Close, Kind::Destroy}));
    EXPECT_FALSE(os::IsWindowVisible(window));

    // A destroyed window takes no more input and is not destroyed twice.
    log.clear();
    os::headless::MoveMouse(window, 1, 1);
    os::DestroyWindow(window);
    // A second Destroy would have logged an entry and posted 3 again; -1 and the empty log rule
    // out both.
    EXPECT_EQ(Pump(), -1);
    EXPECT_TRUE(log.empty());
}

TEST_F(HeadlessWindow, QuitWaitsForTheMessagesBeforeIt)
{
    postQuitOnDestroy = false;
    // Posted first but expected second: a quit is held back until no other message waits.
    os::PostQuitMessage(0);
    os::headless::Type(window, 'x');
    os::WindowMessage message;
    // The queue is read directly because Pump would hide where the quit came in the order.
    ASSERT_TRUE(os::PeekMessage(message));
    EXPECT_EQ(message.kind, Kind::Character);
    ASSERT_TRUE(os::PeekMessage(message));
    EXPECT_EQ(message.kind, Kind::Quit);
    EXPECT_FALSE(os::PeekMessage(message));
}

TEST_F(HeadlessWindow, MouseMovePutsTheClassCursorBack)
{
    os::Cursor* normal = os::LoadCursor(os::kCursorNormal);
    os::Cursor* ball = os::LoadCursor(os::kCursorBall);
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(normal, ball);

    os::SetCursor(ball);
    os::headless::MoveMouse(window, 3, 3);
    Pump();
    EXPECT_EQ(os::CursorResourceId(os::GetCursor()), os::kCursorNormal);

    // The window is already open, so this also checks that a change to the class reaches existing
    // windows.
    os::SetClassCursor("TestClass", ball);
    os::headless::MoveMouse(window, 4, 4);
    Pump();
    EXPECT_EQ(os::CursorResourceId(os::GetCursor()), os::kCursorBall);
}

TEST_F(HeadlessWindow, UnknownResourcesAndClassesGiveNothing)
{
    EXPECT_EQ(os::LoadCursor(9999), nullptr);
    // These ids exist but belong to the other kind of resource, so a lookup must respect the kind
    // as well as the number.
    EXPECT_EQ(os::LoadCursor(os::kIconGame), nullptr);
    EXPECT_EQ(os::LoadIcon(os::kCursorNormal), nullptr);
    EXPECT_EQ(os::LoadCursor(os::kCursorNormal), os::LoadCursor(os::kCursorNormal));
    // SetUp has already registered this name, and a second registration is refused.
    EXPECT_FALSE(os::RegisterWindowClass({"TestClass", RecordingProcedure, true, nullptr, nullptr}));
    os::WindowDescription description;
    description.className = "NoSuchClass";
    EXPECT_EQ(os::CreateWindow(description), nullptr);
}

TEST_F(HeadlessWindow, OuterSizeRoundTripGivesTheClientSizeAskedFor)
{
    for (const uint32_t style : {os::kStyleWindowed, os::kStylePopup | 0x8u})
    {
        SCOPED_TRACE(style);
        // The style goes first because the frame around the client area is worked out from the
        // window's current style.
        os::SetWindowStyle(window, style);
        const os::Rect outer = os::OuterRectForClient(window, os::Rect{0, 0, 1280, 720});
        if (style == os::kStyleWindowed)
            EXPECT_GT(outer.Width(), 1280);
        else
            EXPECT_EQ(outer.Width(), 1280);
        os::SetWindowOuterSize(window, outer.Width(), outer.Height());
        EXPECT_EQ(os::GetClientSize(window).x, 1280);
        EXPECT_EQ(os::GetClientSize(window).y, 720);
    }
}

TEST_F(HeadlessWindow, PlacementAndMoveKeepTheOtherHalf)
{
    os::SetWindowOuterSize(window, 700, 500);
    os::MoveWindow(window, 100, 100);
    EXPECT_EQ(os::GetWindowRect(window).left, 100);
    EXPECT_EQ(os::GetWindowRect(window).Width(), 700);

    const os::WindowPlacement saved = os::GetWindowPlacement(window);
    os::MoveWindow(window, 300, 200);
    os::SetWindowOuterSize(window, 400, 300);
    // Position and size both come back, from 300, 200 and 400 x 300 to 100, 100 and 700 x 500.
    os::SetWindowPlacement(window, saved);
    const os::Rect restored = os::GetWindowRect(window);
    EXPECT_EQ(restored.left, 100);
    EXPECT_EQ(restored.top, 100);
    EXPECT_EQ(restored.Width(), 700);
    EXPECT_EQ(restored.Height(), 500);
}

TEST_F(HeadlessWindow, FocusAndMonitorAreTheTestsToSet)
{
    // Showing the window in SetUp was enough to make it active.
    EXPECT_EQ(os::ActiveWindow(), window);
    os::headless::SetActiveWindow(nullptr);
    EXPECT_EQ(os::ActiveWindow(), nullptr);
    os::headless::SetActiveWindow(window);
    EXPECT_EQ(os::ActiveWindow(), window);

    os::headless::SetMonitorSize(2560, 1440);
    const os::MonitorInfo info = os::GetMonitorInfo(os::MonitorFromWindow(window));
    EXPECT_EQ(info.monitor.Width(), 2560);
    EXPECT_EQ(info.monitor.Height(), 1440);
    EXPECT_TRUE(info.primary);
}

TEST_F(HeadlessWindow, MessageBoxWritesToStandardError)
{
    testing::internal::CaptureStderr();
    os::MessageBox(window, "Reset() failed!", "CheckDevice()");
    // The caption comes first and the text second, and the call returns without waiting for an
    // answer.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CheckDevice(): Reset() failed!\n");
}

TEST(HeadlessClock, CountsForwardFromAFixedStart)
{
    const uint32_t first = os::Milliseconds();
    os::Sleep(2);
    // A sleep may overrun, so only the lower bound is checked.
    EXPECT_GE(os::Milliseconds(), first + 2);
}

}  // namespace
