// Input from the real desktop: the game's window under a private Xvfb, the pointer moved,
// pressed, held, dragged and double clicked with xdotool, and what Input made of it read from
// the message board and from a probe on the objects under the cursor.
//
// Runs only where a display is offered (./test starts Xvfb); the test then starts its own
// private Xvfb so that the pointer is not shared with other tests running at once. Drawing
// stays headless: only the window and its events are real.

#include "core/camera.h"
#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "input_physics/input.h"
#include "input_physics/mouse_interaction.h"
#include "platform/gfx/gfx.h"
#include "input_test_support.h"
#include "private_display.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace Framework;
using Testing::PrivateDisplay;
using Testing::RunProgram;
using namespace Framework::Testing;

namespace
{

using Clock = std::chrono::steady_clock;
// Bounds on waiting for the X server and its tools, not timing goals.
constexpr auto Patience = std::chrono::seconds(20);
constexpr auto ToolPatience = std::chrono::milliseconds(10000);

// ---- What reached the board and the objects ----

const int PostedIds[] = {MessageIdMouseMove,        MessageIdMouseTriggered, MessageIdMouseHeld,
                         MessageIdMouseDoubleClick, MessageIdMouseReleased,  MessageIdMouseDragStart,
                         MessageIdMouseDragEnd,     MessageIdMouseOverStart, MessageIdMouseOverEnd};

std::vector<Seen> Of(const std::vector<Seen>& seen, int id)
{
    std::vector<Seen> found;
    for (const Seen& message : seen)
        if (message.id == id)
            found.push_back(message);
    return found;
}

std::vector<int> Ids(const std::vector<Seen>& seen, bool withMoves = false)
{
    std::vector<int> ids;
    for (const Seen& message : seen)
        if (withMoves || message.id != MessageIdMouseMove)
            ids.push_back(message.id);
    return ids;
}

struct Pixel
{
    int x;
    int y;
};

class InputRealWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const std::string missing = PrivateDisplayMissing({"xdotool"}); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(display.Start());
        // Before the engine exists: the window and its events come from the X server.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        gfx::UseHeadless();
        deliveries = &sent;
        currentFrame = 0;
        BuildEngine();
        built = true;
        CORE->Initialize();
        FACTORY->RegisterCreator("InputProbe", new ComponentCreatorType<Probe>(ProbeTypeId));
        // A camera away from the origin, so every position goes through it.
        CORE->mainCamera->transform->x = cameraX;
        CORE->mainCamera->transform->y = cameraY;
    }

    void TearDown() override
    {
        if (built)
            ShutdownEngine();
        deliveries = nullptr;
    }

    // One engine frame; afterwards the board holds exactly what this frame posted.
    void Frame()
    {
        ++currentFrame;
        CORE->RunFrame();
        for (int id : PostedIds)
            for (Message* message = MESSAGING->List(id).head; message; message = message->next)
                if (message->age <= CORE->systems.size())
                    posted.push_back(Describe(currentFrame, message));
    }

    // Runs frames while the X server delivers, until `done` holds or patience runs out.
    template <class Done>
    bool FramesUntil(Done done)
    {
        const auto deadline = Clock::now() + Patience;
        while (Clock::now() < deadline)
        {
            Frame();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::optional<unsigned long> FindWindow()
    {
        std::optional<unsigned long> found;
        FramesUntil(
            [&]
            {
                if (auto ids = RunProgram(
                        {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(getpid()), "--name", "."},
                        ToolPatience))
                {
                    std::istringstream words(*ids);
                    unsigned long id = 0;
                    if (words >> id)
                        found = id;
                }
                return found.has_value();
            });
        return found;
    }

    // The world point under a client pixel, worked out from the window and the camera: the
    // configured 1280 x 720 view on a window of the same size, one unit per pixel.
    float UnitsPerPixel() const { return 1280.0f / WINDOWS->windowWidth; }
    float WorldX(Pixel pixel) const { return (pixel.x - WINDOWS->windowWidth * 0.5f) * UnitsPerPixel() + cameraX; }
    float WorldY(Pixel pixel) const { return cameraY - (pixel.y - WINDOWS->windowHeight * 0.5f) * UnitsPerPixel(); }

    // An object with one square mouse area centred under a client pixel.
    GameObject* Place(const std::string& name, const std::string& label, Pixel centre, float halfSize)
    {
        const std::string text = "Transform\n{\nPosition = " + std::to_string(WorldX(centre)) + " " +
                                 std::to_string(WorldY(centre)) + ";\n}\nMouseInteraction\n{\nLabel = " + label +
                                 ";\nExtents = " + std::to_string(halfSize) + " " + std::to_string(halfSize) +
                                 ";\n}\nInputProbe\n{\n}\n";
        folder.Write("archetype.txt", text);
        auto archetype = std::make_unique<ArchetypeResource>("InputTestNotOnDisk.txt");
        archetype->blocks = ReadBlockFile((folder.path / "archetype.txt").string());
        GameObject* object = FACTORY->CreateObject(archetype.get(), 0, nullptr);
        object->name = name;
        archetypes.push_back(std::move(archetype));
        return object;
    }

    // xdotool on the game window; the pointer position is relative to its client area.
    bool Xdotool(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "xdotool");
        return RunProgram(arguments, ToolPatience).has_value();
    }

    // Moves the pointer and runs frames until Input has seen it get there.
    bool MoveTo(Pixel pixel)
    {
        if (!Xdotool(
                {"mousemove", "--window", std::to_string(window), std::to_string(pixel.x), std::to_string(pixel.y)}))
            return false;
        return FramesUntil(
            [&]
            {
                return INPUT->mouse.screenPosition.x == static_cast<float>(pixel.x) &&
                       INPUT->mouse.screenPosition.y == static_cast<float>(pixel.y);
            });
    }

    void ExpectAt(const Seen& seen, Pixel pixel) const
    {
        ASSERT_TRUE(seen.hasPosition);
        EXPECT_NEAR(seen.x, WorldX(pixel), 1e-3f);
        EXPECT_NEAR(seen.y, WorldY(pixel), 1e-3f);
    }

    void Forget()
    {
        posted.clear();
        sent.clear();
    }

    static constexpr float cameraX = 150.0f;
    static constexpr float cameraY = -80.0f;

    PrivateDisplay display;
    Testing::TestHost host;
    Testing::TemporaryFolder folder;
    bool built = false;
    unsigned long window = 0;
    std::vector<std::unique_ptr<ArchetypeResource>> archetypes;
    std::vector<Seen> posted;
    std::vector<Seen> sent;
};

TEST_F(InputRealWindow, HoverClickHoldDragAndDoubleClickReachTheirObjects)
{
    const auto found = FindWindow();
    ASSERT_TRUE(found) << "the game window did not appear";
    window = *found;
    ASSERT_EQ(WINDOWS->windowWidth, 1280.0f);
    ASSERT_EQ(WINDOWS->windowHeight, 720.0f);
    ASSERT_EQ(INPUT->holdWait, 10u);

    // Far apart, so a press on one is never the second press of a double click on the other.
    const Pixel firstCentre{300, 200};
    const Pixel secondCentre{900, 500};
    GameObject* first = Place("First", "Move", firstCentre, 40.0f);
    GameObject* second = Place("Second", "Rotate", secondCentre, 40.0f);
    const int firstId = static_cast<int>(first->id);
    const int secondId = static_cast<int>(second->id);
    const Pixel empty{640, 650};

    // Somewhere known, over nothing.
    ASSERT_TRUE(MoveTo(empty));
    EXPECT_TRUE(sent.empty());
    Forget();

    // Onto the first object and off it again.
    const Pixel onFirst{firstCentre.x + 5, firstCentre.y - 3};
    ASSERT_TRUE(MoveTo(onFirst));
    ASSERT_EQ(Ids(sent), (std::vector<int>{MessageIdMouseOverStart}));
    EXPECT_EQ(sent[0].receiverId, firstId);
    EXPECT_EQ(sent[0].objectId, firstId);
    EXPECT_EQ(sent[0].label, "Move");
    const auto moves = Of(posted, MessageIdMouseMove);
    ASSERT_FALSE(moves.empty());
    ExpectAt(moves.back(), onFirst);
    EXPECT_NEAR(INPUT->mouse.worldPosition.x, WorldX(onFirst), 1e-3f);
    EXPECT_NEAR(INPUT->mouse.worldPosition.y, WorldY(onFirst), 1e-3f);
    Forget();

    ASSERT_TRUE(MoveTo(empty));
    ASSERT_EQ(Ids(sent), (std::vector<int>{MessageIdMouseOverEnd}));
    EXPECT_EQ(sent[0].receiverId, firstId);
    EXPECT_EQ(sent[0].label, "Move");
    EXPECT_EQ(INPUT->mouse.hoveredObjectId, -1);
    // Hover is sent only, never posted.
    EXPECT_TRUE(Of(posted, MessageIdMouseOverStart).empty());
    EXPECT_TRUE(Of(posted, MessageIdMouseOverEnd).empty());

    // Back on it, press and hold: the click at once, the hold HoldWait + 1 frames later.
    ASSERT_TRUE(MoveTo(onFirst));
    Forget();
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(FramesUntil([] { return INPUT->mouse.buttons[0].down; }));
    const auto clicks = Of(posted, MessageIdMouseTriggered);
    ASSERT_EQ(clicks.size(), 1u);
    const int pressFrame = clicks[0].frame;
    EXPECT_EQ(clicks[0].button, 0);
    EXPECT_EQ(clicks[0].objectId, firstId);
    EXPECT_EQ(clicks[0].label, "Move");
    ExpectAt(clicks[0], onFirst);
    ASSERT_EQ(Ids(sent), (std::vector<int>{MessageIdMouseTriggered}));
    EXPECT_EQ(sent[0].receiverId, firstId);
    ExpectAt(sent[0], onFirst);

    ASSERT_TRUE(FramesUntil([&] { return !Of(posted, MessageIdMouseHeld).empty(); }));
    const auto holds = Of(posted, MessageIdMouseHeld);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].frame, pressFrame + static_cast<int>(INPUT->holdWait) + 1);
    EXPECT_EQ(holds[0].button, 0);
    EXPECT_EQ(holds[0].objectId, firstId);
    ExpectAt(holds[0], onFirst);
    EXPECT_TRUE(Of(sent, MessageIdMouseHeld).empty());         // holds are only posted
    EXPECT_TRUE(Of(posted, MessageIdMouseDragStart).empty());  // no move yet, no drag

    // Drag while held, staying on the object: one start on the first move only.
    const Pixel dragSteps[] = {
        {onFirst.x + 10, onFirst.y}, {onFirst.x + 20, onFirst.y + 5}, {onFirst.x + 30, onFirst.y + 10}};
    for (const Pixel& step : dragSteps)
        ASSERT_TRUE(MoveTo(step));
    const auto starts = Of(posted, MessageIdMouseDragStart);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].objectId, firstId);
    EXPECT_EQ(starts[0].label, "Move");
    ExpectAt(starts[0], dragSteps[0]);
    const auto startsSent = Of(sent, MessageIdMouseDragStart);
    ASSERT_EQ(startsSent.size(), 1u);
    EXPECT_EQ(startsSent[0].receiverId, firstId);
    EXPECT_TRUE(INPUT->mouse.dragging);
    EXPECT_EQ(Of(posted, MessageIdMouseMove).size(), std::size(dragSteps));
    Forget();

    // Release: the drag ends where the pointer is, and the reported hold is released.
    const Pixel dropped = dragSteps[std::size(dragSteps) - 1];
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(FramesUntil([] { return !INPUT->mouse.buttons[0].down; }));
    const auto ends = Of(posted, MessageIdMouseDragEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].objectId, firstId);
    ExpectAt(ends[0], dropped);
    ASSERT_EQ(Ids(sent), (std::vector<int>{MessageIdMouseDragEnd}));
    EXPECT_EQ(sent[0].receiverId, firstId);
    const auto releases = Of(posted, MessageIdMouseReleased);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].button, 0);
    EXPECT_EQ(releases[0].objectId, firstId);
    ExpectAt(releases[0], dropped);
    EXPECT_FALSE(INPUT->mouse.dragging);
    EXPECT_TRUE(Of(posted, MessageIdMouseTriggered).empty());

    // A quick double click on the second object: a click, then a double click instead of a
    // second click; both reach the object.
    const Pixel onSecond{secondCentre.x - 7, secondCentre.y + 4};
    ASSERT_TRUE(MoveTo(onSecond));
    Forget();
    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "40", "1"}));
    ASSERT_TRUE(FramesUntil([&] { return !Of(posted, MessageIdMouseDoubleClick).empty(); }));
    ASSERT_TRUE(FramesUntil([] { return !INPUT->mouse.buttons[0].down; }));
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(Ids(posted), (std::vector<int>{MessageIdMouseTriggered, MessageIdMouseDoubleClick}));
    for (const Seen& message : posted)
    {
        EXPECT_EQ(message.objectId, secondId);
        EXPECT_EQ(message.label, "Rotate");
        EXPECT_EQ(message.button, 0);
        ExpectAt(message, onSecond);
    }
    ASSERT_EQ(Ids(sent), (std::vector<int>{MessageIdMouseTriggered, MessageIdMouseDoubleClick}));
    for (const Seen& message : sent)
        EXPECT_EQ(message.receiverId, secondId);
}

}  // namespace
