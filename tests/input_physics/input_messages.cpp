// Input inside the running engine on the headless desktop: real window messages go
// through the window system's pump into Input, and the tests read what reached the
// message board and what the objects under the cursor were sent.

#include "core/camera.h"
#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/space.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "gameplay/level_manager.h"
#include "input_physics/input.h"
#include "input_physics/mouse_interaction.h"
#include "menus/console.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "input_test_support.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

constexpr int ClickBroadcasterTypeId = 91;
// Set by the test before it clicks. ClickBroadcaster compares it with MessageIdBallDrop alone, so
// any other value, the initial MessageIdNone included, broadcasts the reset.
int clickBroadcastId = MessageIdNone;

// Broadcasts `clickBroadcastId` when clicked, as the ball drops and the reset button resets.
class ClickBroadcaster : public GameComponent
{
public:
    void SendMessage(Message* message) override
    {
        // Hover and other messages arrive here too. Without this check, moving the cursor onto the
        // object would already drop or reset the ball.
        if (message->id != MessageIdMouseTriggered)
            return;
        // Both messages live on the stack and one of them is broadcast, so receivers may use it
        // only until the broadcast returns. The cast gives the two unrelated pointer types a
        // common base for the conditional.
        SimpleMessage<MessageIdBallDrop> drop;
        SimpleMessage<MessageIdBallReset> reset;
        CORE->BroadcastMessage(clickBroadcastId == MessageIdBallDrop ? static_cast<Message*>(&drop) : &reset);
    }
};

// The ids Frame() collects, in this order. Within one frame `posted` is therefore grouped by id
// and not by time; across frames it is chronological. Mouse moves and keys are absent, so tests of
// those read the board directly.
const int MouseIds[] = {MessageIdMouseTriggered, MessageIdMouseHeld,      MessageIdMouseDoubleClick,
                        MessageIdMouseReleased,  MessageIdMouseDragStart, MessageIdMouseDragEnd,
                        MessageIdMouseOverStart, MessageIdMouseOverEnd};

// Tests queue events on the headless window with MoveTo, Press and Release, then call Frame() to
// have the engine process them. Results land in two vectors: `posted` is copied from the message
// board, `sent` holds what the probe components received. Comparing the two shows whether a
// message was broadcast on the board, delivered to an object, or both.
class InputInEngine : public testing::Test
{
public:
    void SetUp() override
    {
        // The global pointer leads to this fixture's own vector, so TearDown must clear it before
        // the fixture is destroyed.
        deliveries = &sent;
        currentFrame = 0;
        // The headless backend is chosen and reset before the engine is built, so no state from an
        // earlier test carries over and no real desktop is touched. The engine is built here but
        // not initialized, which leaves tests room to change window settings before Start().
        os::UseHeadless();
        os::headless::Reset();
        BuildEngine();
    }

    void TearDown() override
    {
        // The engine shuts down while `deliveries` still points at a live vector, so a message
        // delivered during shutdown has somewhere to go.
        ShutdownEngine();
        deliveries = nullptr;
    }

    void Start()
    {
        CORE->Initialize();
        // No splash, so no click skips it into the first level: the layers stay as the tests set them.
        LEVEL_MANAGER->splashActive = false;
        ASSERT_NE(WINDOWS->window, nullptr);
        window = WINDOWS->window;
        // These names must match the block names in the archetype text, and the registration must
        // come before the first Place(), which puts an InputProbe block in each object.
        FACTORY->RegisterCreator("InputProbe", new ComponentCreatorType<Probe>(ProbeTypeId));
        FACTORY->RegisterCreator("InputClickBroadcaster",
                                 new ComponentCreatorType<ClickBroadcaster>(ClickBroadcasterTypeId));
    }

    // One whole engine frame; afterwards the board holds exactly what this frame posted.
    void Frame()
    {
        // Counted before the engine runs, so the first frame is number 1 and what is recorded
        // during a frame carries that frame's number.
        ++currentFrame;
        CORE->RunFrame();
        // A message stays on the board for more than one frame. Without the age test the next
        // Frame() would copy it again, and checks for exactly one message would fail.
        for (int id : MouseIds)
            for (Message* message = MESSAGING->List(id).head; message; message = message->next)
                if (message->age <= CORE->systems.size())  // still young: posted in this frame
                    posted.push_back(Describe(currentFrame, message));
    }

    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            Frame();
    }

    // An object with one area per area block, at a world position, on a space and depth.
    GameObject* Place(const std::string& name, float x, float y, const std::string& areas, int space = 0, int depth = 0,
                      float rotationDegrees = 0.0f)
    {
        // The object is described as text and goes through the block reader and the factory. Area
        // blocks keep the order given in `areas`, which decides between overlapping areas of one
        // object.
        const std::string text = "Transform\n{\nPosition = " + std::to_string(x) + " " + std::to_string(y) +
                                 ";\nRotation = " + std::to_string(rotationDegrees) + ";\n}\n" + areas +
                                 "InputProbe\n{\n}\n";
        // Each call overwrites the same file. That works because the blocks are read into memory
        // before the next call.
        folder.Write("archetype.txt", text);
        // The name is just a label here: the blocks are filled in by hand from the file written
        // above.
        auto archetype = std::make_unique<ArchetypeResource>("InputTestNotOnDisk.txt");
        archetype->blocks = ReadBlockFile((folder.path / "archetype.txt").string());
        GameObject* object = FACTORY->CreateObject(archetype.get(), space, nullptr);
        object->name = name;
        // The text carries no depth, so it is set on the finished object. Among overlapping
        // objects the greater value is picked.
        object->GetTransform()->z = depth;
        // The factory was given a raw pointer. Keeping the archetype in the fixture makes it
        // outlive the engine, which TearDown shuts down before the members are destroyed. Moving
        // the unique_ptr does not move the archetype itself.
        archetypes.push_back(std::move(archetype));
        return object;
    }

    static std::string Box(const char* label, float halfWidth, float halfHeight, float offsetX = 0.0f)
    {
        // Extents are half sizes: 20 and 20 give a 40 x 40 area. Joining several results gives one
        // object several areas, and the offset sets them side by side.
        return "MouseInteraction\n{\nLabel = " + std::string(label) + ";\nExtents = " + std::to_string(halfWidth) +
               " " + std::to_string(halfHeight) + ";\nPositionOffset = " + std::to_string(offsetX) + " 0.0;\n}\n";
    }

    // The 1280 x 720 window at one unit per pixel with the camera at the origin.
    static int PixelX(float worldX) { return static_cast<int>(worldX + 640.0f); }
    // World y runs up and pixel y runs down, so y = 60 becomes pixel 300. The cast drops
    // fractions: x = 1.5 gives 641.5, then pixel 641, which reads back as world x = 1.
    static int PixelY(float worldY) { return static_cast<int>(360.0f - worldY); }

    void MoveTo(float worldX, float worldY) { os::headless::MoveMouse(window, PixelX(worldX), PixelY(worldY)); }
    // Presses far apart on the event clock, so none of them is a double click.
    void Press(int button, float worldX, float worldY)
    {
        // Advanced before use, so the first press is at 1000 and the next at 2000. Tests that want
        // a double click bypass this helper and give their own times.
        eventTime += 1000;
        os::headless::Press(window, button, PixelX(worldX), PixelY(worldY), eventTime);
    }
    void Release(int button, float worldX, float worldY)
    {
        os::headless::Release(window, button, PixelX(worldX), PixelY(worldY));
    }

    std::vector<Seen> Of(const std::vector<Seen>& seen, int id) const
    {
        std::vector<Seen> found;
        for (const Seen& message : seen)
            if (message.id == id)
                found.push_back(message);
        return found;
    }

    Testing::TestHost host;
    Testing::TemporaryFolder folder;
    // Owns the archetypes behind the placed objects until the fixture goes.
    std::vector<std::unique_ptr<ArchetypeResource>> archetypes;
    os::Window* window = nullptr;
    uint32_t eventTime = 0;
    // Grows over the whole test unless the test clears it, so counts are totals since the last
    // clear.
    std::vector<Seen> posted;
    // Filled through `deliveries` while the engine runs, independently of the copying in Frame().
    std::vector<Seen> sent;
};

TEST_F(InputInEngine, HoldIsReportedElevenFramesAfterThePressWithHoldWaitTen)
{
    Start();
    ASSERT_EQ(INPUT->holdWait, 10u);
    GameObject* block = Place("Block", 0, 0, Box("Move", 20, 20));
    Frame();

    Press(0, 5, 5);
    Frame();
    const int pressFrame = currentFrame;
    // The press frame counts nothing. The next ten frames bring the count to 10, and the eleventh
    // makes it 11, the first value above holdWait. The twelfth shows that the hold is not reported
    // again.
    Frames(12);
    const auto holds = Of(posted, MessageIdMouseHeld);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].frame, pressFrame + 11);
    EXPECT_EQ(holds[0].objectId, static_cast<int>(block->id));
    EXPECT_EQ(holds[0].label, "Move");
    EXPECT_EQ(holds[0].button, 0);
    EXPECT_TRUE(Of(sent, MessageIdMouseHeld).empty());  // holds are only posted

    Release(0, 5, 5);
    Frame();
    const auto releases = Of(posted, MessageIdMouseReleased);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].objectId, static_cast<int>(block->id));
}

TEST_F(InputInEngine, FramesOfATapCountTowardsTheNextPress)
{
    Start();
    Frame();
    // Pressed over empty space, so the hold reported later carries object id -1.
    Press(1, 0, 0);
    Frame();  // the frame of the press counts nothing
    Frames(3);
    Release(1, 0, 0);
    Frame();
    EXPECT_TRUE(Of(posted, MessageIdMouseReleased).empty());  // a release without a hold says nothing

    Press(1, 0, 0);
    Frame();
    const int pressFrame = currentFrame;
    Frames(10);
    const auto holds = Of(posted, MessageIdMouseHeld);
    ASSERT_EQ(holds.size(), 1u);
    // The tap left 3 counted frames behind, since neither its press frame nor its release frame
    // adds one. Eight more make 11, so this hold comes 8 frames after the press instead of 11.
    EXPECT_EQ(holds[0].frame, pressFrame + 8);
    EXPECT_EQ(holds[0].button, 1);
    EXPECT_EQ(holds[0].objectId, -1);
}

TEST_F(InputInEngine, OneDragStartPerDragAndTheRightButtonEndsIt)
{
    Start();
    GameObject* block = Place("Block", 0, 0, Box("Move", 20, 20));
    const int blockId = static_cast<int>(block->id);
    Frame();
    Press(0, 0, 0);
    // The press is still queued, so the first of these twelve frames is the press frame and the
    // last is the eleventh after it, exactly when the hold is due. A drag needs that hold first.
    Frames(12);
    ASSERT_EQ(Of(posted, MessageIdMouseHeld).size(), 1u);
    EXPECT_TRUE(Of(posted, MessageIdMouseDragStart).empty());  // no move yet, no drag

    MoveTo(1, 0);
    Frame();
    MoveTo(2, 0);
    Frame();
    MoveTo(300, 0);  // off the block: still the same drag
    Frame();
    const auto starts = Of(posted, MessageIdMouseDragStart);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].objectId, blockId);
    EXPECT_EQ(starts[0].label, "Move");
    ASSERT_EQ(Of(sent, MessageIdMouseDragStart).size(), 1u);
    EXPECT_EQ(Of(sent, MessageIdMouseDragStart)[0].receiverId, blockId);
    EXPECT_TRUE(INPUT->mouse.dragging);

    MoveTo(0, 0);
    // Press and release are handled in one frame while the left button is still down, so it is the
    // second button that ends the drag.
    Press(1, 0, 0);
    Release(1, 0, 0);
    Frame();
    const auto ends = Of(posted, MessageIdMouseDragEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].objectId, blockId);
    EXPECT_EQ(Of(sent, MessageIdMouseDragEnd).size(), 1u);
    EXPECT_FALSE(INPUT->mouse.dragging);

    // Once the left button is up, moving starts nothing and its release ended no drag.
    Release(0, 0, 0);
    Frame();
    MoveTo(5, 5);
    Frame();
    // `posted` is not cleared in this test, so these are totals for the whole sequence. The single
    // release fits the left button, whose hold had been reported; the other button was merely
    // tapped.
    EXPECT_EQ(Of(posted, MessageIdMouseDragStart).size(), 1u);
    EXPECT_EQ(Of(posted, MessageIdMouseDragEnd).size(), 1u);
    EXPECT_EQ(Of(posted, MessageIdMouseReleased).size(), 1u);
}

TEST_F(InputInEngine, HoverStartsAndEndsAtTheAreasEdgeOnTurnedBoxesToo)
{
    Start();
    // A 40 x 4 bar turned by 45 degrees: its long axis runs up to the right.
    GameObject* bar = Place("Bar", 0, 0, Box("Rotate", 20, 2), 0, 0, 45.0f);
    // Two areas of one object side by side.
    GameObject* pair = Place("Pair", 200, 0, Box("Increase", 10, 10, -10) + Box("Decrease", 10, 10, 10));
    const int barId = static_cast<int>(bar->id);
    const int pairId = static_cast<int>(pair->id);
    Frame();

    struct Step
    {
        float x, y;
        // In sending order: when the cursor crosses from one area to another, the end for the old
        // area comes before the start for the new one.
        std::vector<std::pair<int, std::string>> expected;  // message id and area label sent
    };
    // The steps depend on each other, because what is sent at one position follows from the area
    // hovered at the previous one. The first point lies 14.1 units across a bar that reaches only
    // 2 from its axis.
    const Step steps[] = {
        {10, -10, {}},                                    // across the bar: outside
        {10, 10, {{MessageIdMouseOverStart, "Rotate"}}},  // along it: inside
        {12, 12, {}},                                     // still the same area
        {14, 14, {}},                                     // |14, 14| is 19.8 along the bar: inside
        {15, 15, {{MessageIdMouseOverEnd, "Rotate"}}},    // 21.2 along it: past the end
        {195, 0, {{MessageIdMouseOverStart, "Increase"}}},
        {205, 0, {{MessageIdMouseOverEnd, "Increase"}, {MessageIdMouseOverStart, "Decrease"}}},
        {220, 0, {{MessageIdMouseOverEnd, "Decrease"}}},  // the right edge itself is outside
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "cursor at " << step.x << ", " << step.y);
        sent.clear();
        MoveTo(step.x, step.y);
        Frame();
        ASSERT_EQ(sent.size(), step.expected.size());
        for (size_t index = 0; index < sent.size(); ++index)
        {
            EXPECT_EQ(sent[index].id, step.expected[index].first);
            EXPECT_EQ(sent[index].label, step.expected[index].second);
            // The bar sits near x = 0 and the pair near x = 200, so the cursor's x tells which
            // object must have been the receiver.
            EXPECT_EQ(sent[index].receiverId, step.x < 100 ? barId : pairId);
        }
    }
    // Hover messages are sent only, never posted.
    EXPECT_TRUE(Of(posted, MessageIdMouseOverStart).empty());
    EXPECT_TRUE(Of(posted, MessageIdMouseOverEnd).empty());
    EXPECT_EQ(INPUT->mouse.hoveredObjectId, -1);
}

TEST_F(InputInEngine, DestroyedHoveredObjectGetsNoEndAndTheNextAreaItsStart)
{
    Start();
    GameObject* first = Place("First", 0, 0, Box("Move", 20, 20));
    const int firstId = static_cast<int>(first->id);
    Frame();
    MoveTo(0, 0);
    Frame();
    ASSERT_EQ(INPUT->mouse.hoveredObjectId, firstId);

    first->Destroy();
    Frame();  // the factory deletes it; the hover record keeps the id until the next move
    EXPECT_EQ(INPUT->mouse.hoveredObjectId, firstId);
    GameObject* second = Place("Second", 0, 0, Box("Rotate", 20, 20));
    sent.clear();
    // A move is what makes Input compare the area under the cursor with its record. The recorded
    // object is gone, so no end can be delivered, and the start for the new object is the single
    // message.
    MoveTo(1, 1);
    Frame();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, MessageIdMouseOverStart);
    EXPECT_EQ(sent[0].receiverId, static_cast<int>(second->id));
    EXPECT_EQ(INPUT->mouse.hoveredObjectId, static_cast<int>(second->id));
}

TEST_F(InputInEngine, ClicksGoToTheDeepestAreaAndTheOlderOneOnATie)
{
    Start();
    GameObject* low = Place("Low", 0, 0, Box("Low", 50, 50), 0, 1);
    GameObject* high = Place("High", 0, 0, Box("High", 50, 50), 0, 2);
    GameObject* tieFirst = Place("TieFirst", 300, 0, Box("First", 50, 50), 0, 3);
    Place("TieSecond", 300, 0, Box("Second", 50, 50), 0, 3);
    // Both areas belong to one object and have the same size and place, so the label alone shows
    // which was picked: the one listed first.
    GameObject* both = Place("Both", -300, 0, Box("Back", 50, 50) + Box("Front", 50, 50), 0, 0);
    Frame();

    struct Case
    {
        float x;
        GameObject* object;
        const char* label;
    };
    // The three groups are 300 units apart with half widths of 50, so no click can touch a
    // neighbouring group.
    const Case cases[] = {{0, high, "High"}, {300, tieFirst, "First"}, {-300, both, "Back"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        posted.clear();
        sent.clear();
        Press(0, c.x, 0);
        Release(0, c.x, 0);
        Frame();
        const auto clicks = Of(posted, MessageIdMouseTriggered);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].objectId, static_cast<int>(c.object->id));
        EXPECT_EQ(clicks[0].label, c.label);
        ASSERT_EQ(Of(sent, MessageIdMouseTriggered).size(), 1u);
        EXPECT_EQ(Of(sent, MessageIdMouseTriggered)[0].receiverId, static_cast<int>(c.object->id));
    }

    // An object marked destroyed is passed over at once, before the factory deletes it.
    high->Destroy();
    posted.clear();
    Press(0, 0, 0);
    Frame();
    ASSERT_EQ(Of(posted, MessageIdMouseTriggered).size(), 1u);
    EXPECT_EQ(Of(posted, MessageIdMouseTriggered)[0].objectId, static_cast<int>(low->id));
}

// One object on each of the five spaces, each clicked in turn.
void ExpectOnlyInterfaceLayerAndOverlayPicked(InputInEngine& test, int layer)
{
    // `objects` is indexed by the space value itself, so the spaces must be listed in ascending
    // order from 0.
    const int spaces[] = {SpaceBackground, SpaceLayer1, SpaceLayer2, SpaceLayer3, SpaceInterface};
    std::vector<GameObject*> objects;
    for (int space : spaces)
        objects.push_back(
            test.Place("OnSpace" + std::to_string(space), space * 100.0f, 0, test.Box("Move", 20, 20), space));
    test.Frame();
    for (int space : spaces)
    {
        SCOPED_TRACE(testing::Message() << "layer " << layer << ", space " << space);
        test.posted.clear();
        test.sent.clear();
        test.Press(0, space * 100.0f, 0);
        test.Release(0, space * 100.0f, 0);
        test.Frame();
        const auto clicks = test.Of(test.posted, MessageIdMouseTriggered);
        ASSERT_EQ(clicks.size(), 1u);
        // With layer 0 the second condition adds nothing to the first, leaving the background and
        // the interface. With layer 2 that layer joins them.
        const bool pickable = space == SpaceBackground || space == layer || space == SpaceInterface;
        // A click on a space that is not picked is still posted, with object id -1, but no object
        // is sent anything.
        EXPECT_EQ(clicks[0].objectId, pickable ? static_cast<int>(objects[space]->id) : -1);
        EXPECT_EQ(test.sent.size(), pickable ? 1u : 0u);
    }
}

TEST_F(InputInEngine, AtStartOnlyTheInterfaceAndTheOverlayArePicked)
{
    Start();
    // The current layer starts as Space 0: the play layers 1 to 3 are asleep.
    ExpectOnlyInterfaceLayerAndOverlayPicked(*this, 0);
}

TEST_F(InputInEngine, TheCurrentLayerIsPickedAndTheOtherLayersAreNot)
{
    Start();
    LEVEL_MANAGER->currentLayer = SpaceLayer2;
    ExpectOnlyInterfaceLayerAndOverlayPicked(*this, 2);
}

TEST_F(InputInEngine, WhileABallFallsOnlyStopButtonAndHowToPlayAreClicked)
{
    Start();
    GameObject* stop = Place("StopButton", -200, 0, Box("Stop", 20, 20));
    GameObject* help = Place("HowToPlay", 0, 0, Box("Help", 20, 20));
    GameObject* block = Place("Block", 200, 0, Box("Move", 20, 20));
    Frame();
    MessageBallDrop drop;
    CORE->BroadcastMessage(&drop);
    EXPECT_FALSE(INPUT->playInputEnabled);

    struct Case
    {
        float x;
        GameObject* object;
        bool reached;
    };
    // The last case clicks empty space. Its null object is never dereferenced because `reached` is
    // false.
    const Case cases[] = {{-200, stop, true}, {0, help, true}, {200, block, false}, {400, nullptr, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "click at " << c.x);
        posted.clear();
        sent.clear();
        Press(0, c.x, 0);
        Release(0, c.x, 0);
        Frame();
        // While the ball falls, a click that reaches a button is sent to it but not posted, so the
        // board stays empty in all four cases.
        EXPECT_TRUE(Of(posted, MessageIdMouseTriggered).empty());
        ASSERT_EQ(sent.size(), c.reached ? 1u : 0u);
        if (c.reached)
        {
            EXPECT_EQ(sent[0].id, MessageIdMouseTriggered);
            EXPECT_EQ(sent[0].receiverId, static_cast<int>(c.object->id));
        }
    }

    // No double click and no drag while the ball falls; holds and releases still go up.
    posted.clear();
    sent.clear();
    // Queued directly to control the times: the presses are 100 apart, where Press() would put
    // them 1000 apart. The second press stays down long enough to be held and then moved, which
    // would otherwise begin a drag.
    os::headless::Press(window, 0, PixelX(200), PixelY(0), eventTime += 1000);
    os::headless::Release(window, 0, PixelX(200), PixelY(0));
    os::headless::Press(window, 0, PixelX(200), PixelY(0), eventTime += 100);
    Frames(12);
    MoveTo(201, 0);
    Frame();
    Release(0, 201, 0);
    Frame();
    // Hover still works; nothing else reaches the block.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, MessageIdMouseOverStart);
    EXPECT_TRUE(Of(posted, MessageIdMouseDoubleClick).empty());
    EXPECT_TRUE(Of(posted, MessageIdMouseDragStart).empty());
    EXPECT_EQ(Of(posted, MessageIdMouseHeld).size(), 1u);
    EXPECT_EQ(Of(posted, MessageIdMouseReleased).size(), 1u);

    MessageBallReset reset;
    CORE->BroadcastMessage(&reset);
    posted.clear();
    sent.clear();
    Press(0, 200, 0);
    Frame();
    ASSERT_EQ(Of(posted, MessageIdMouseTriggered).size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].receiverId, static_cast<int>(block->id));
}

// The click's owner is settled when it is made: a receiver that drops the ball must not
// make Input delete the posted click, and one that resets it must not leave the unposted
// click to nobody.
TEST_F(InputInEngine, AClickThatSwitchesPlayInputStaysWithItsOwner)
{
    // `broadcast` flips the switch away from `playInputBefore` during the click. `posted` tells
    // whether the click belongs on the board, which follows from the state before the click.
    struct Case
    {
        const char* name;
        bool playInputBefore;
        int broadcast;
        bool posted;
    };
    // The second object needs this name, since it is clicked while play input is off and an
    // ordinary object would not be reached.
    const Case cases[] = {{"Ball", true, MessageIdBallDrop, true}, {"StopButton", false, MessageIdBallReset, false}};
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* object = Place(c.name, 0, 0, Box("Click", 20, 20) + "InputClickBroadcaster\n{\n}\n");
        Frames(3);  // earlier clicks have left the board
        INPUT->playInputEnabled = c.playInputBefore;
        clickBroadcastId = c.broadcast;
        Press(0, 0, 0);
        Release(0, 0, 0);
        // Runs the engine directly, since the test examines the list on the board itself and not
        // the copies in `posted`.
        CORE->RunFrame();
        // Proves that the receiver really switched the state in the middle of the click; otherwise
        // the checks below would show nothing.
        EXPECT_NE(INPUT->playInputEnabled, c.playInputBefore);
        const MessageList& clicks = MESSAGING->List(MessageIdMouseTriggered);
        ASSERT_EQ(clicks.count, c.posted ? 1u : 0u);
        if (c.posted)
        {
            // Reading the fields, and not just the count, checks that the posted message is still
            // intact after its receiver changed the switch.
            const auto* click = static_cast<const MessageMouseTriggered*>(clicks.head);
            EXPECT_EQ(click->id, MessageIdMouseTriggered);
            EXPECT_EQ(click->objectId, static_cast<int>(object->id));
        }
        Frames(3);  // the board lets it go
        // The next case places its object at the same spot and must not compete with this one.
        object->Destroy();
    }
}

TEST_F(InputInEngine, LeftDoubleClickReplacesTheSecondClickAndReachesTheObject)
{
    Start();
    GameObject* block = Place("Block", 0, 0, Box("Move", 20, 20));
    Frame();
    os::headless::Press(window, 0, PixelX(0), PixelY(0), 1000);
    os::headless::Release(window, 0, PixelX(0), PixelY(0));
    Frame();
    // 200 after the first press, close enough for a double click.
    os::headless::Press(window, 0, PixelX(0), PixelY(0), 1200);
    os::headless::Release(window, 0, PixelX(0), PixelY(0));
    Frame();

    std::vector<int> posts;
    for (const Seen& message : posted)
        posts.push_back(message.id);
    // The two messages come from different frames, so their order here is the order in time. A
    // second click beside the double click would appear as a third entry.
    EXPECT_EQ(posts, (std::vector<int>{MessageIdMouseTriggered, MessageIdMouseDoubleClick}));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].id, MessageIdMouseDoubleClick);
    EXPECT_EQ(sent[1].receiverId, static_cast<int>(block->id));
    EXPECT_EQ(sent[1].label, "Move");
}

TEST_F(InputInEngine, EveryPressWritesItsWorldPositionToTheConsole)
{
    Start();
    Frame();
    Press(0, -140, 60);
    Press(2, 10, -20);  // a second button while the first is down: its own fresh press
    Frame();
    // Index 0 is the newest line, so the first press has moved to index 1. The leading number
    // counts the lines.
    EXPECT_EQ(CONSOLE->lines[1].text, "1: Mouse position = -140, 60");
    EXPECT_EQ(CONSOLE->lines[0].text, "2: Mouse position = 10, -20");

    // Pressed again while it was down when the pump began: no click, but still a line.
    posted.clear();
    // Button 0 was never released above, so this press finds it already down. The x of 1.5 becomes
    // a whole pixel and is logged as 1.
    Press(0, 1.5f, 0);
    Frame();
    EXPECT_TRUE(Of(posted, MessageIdMouseTriggered).empty());
    EXPECT_EQ(CONSOLE->lines[0].text, "3: Mouse position = 1, 0");
}

TEST_F(InputInEngine, KeysBecomeKeyMessagesTildeTogglesTheConsoleAndBangIsKeptBack)
{
    Start();
    Frame();
    for (char key : {'a', '~', '!', '\x1b', '\r', '\b'})
        os::headless::Type(window, key);
    Frame();
    std::vector<int> keys;
    // Key messages are not among the ids Frame() copies. The list runs from the oldest at the
    // head, so the keys come out in typing order.
    for (Message* message = MESSAGING->List(MessageIdKeyTriggered).head; message; message = message->next)
        keys.push_back(static_cast<MessageKeyTriggered*>(message)->key);
    EXPECT_EQ(keys, (std::vector<int>{'a', 27, 13, 8}));
    EXPECT_EQ(MESSAGING->List(MessageIdToggleConsole).count, 1u);
    EXPECT_TRUE(INPUT->logging);  // '!' switched the log on and produced no message
}

struct CameraCase
{
    const char* name;
    bool fullscreen;
    float cameraX, cameraY;
    int pixelX, pixelY;
    float worldX, worldY;
};

// GoogleTest finds this through the namespace of CameraCase and prints the case name in failures
// instead of the raw bytes.
void PrintTo(const CameraCase& c, std::ostream* out) { *out << c.name; }

class InputCoordinates : public InputInEngine, public testing::WithParamInterface<CameraCase>
{
};

TEST_P(InputCoordinates, WindowPixelsMapThroughTheMainCamera)
{
    const CameraCase& c = GetParam();
    // Monitor size and full screen mode are set before Start(), because the window is created
    // during initialization.
    os::headless::SetMonitorSize(1920, 1080);
    WINDOWS->fullscreen = c.fullscreen;
    Start();
    CORE->mainCamera->transform->x = c.cameraX;
    CORE->mainCamera->transform->y = c.cameraY;
    Frame();
    os::headless::MoveMouse(window, c.pixelX, c.pixelY);
    Frame();
    // The tail is the latest move. Casting a null pointer leaves it null, so the check below also
    // covers an empty list.
    const MessageMouseMove* move = static_cast<MessageMouseMove*>(MESSAGING->List(MessageIdMouseMove).tail);
    ASSERT_NE(move, nullptr);
    // Expected values come from the pixel distance to the window centre, scaled and added to the
    // camera position. Full screen pixel (1920, 0) with the camera at (100, -50) gives x = 960 *
    // 2/3 + 100 = 740 and y = 540 * 2/3 - 50 = 310. The tolerance allows for two thirds being
    // inexact in floating point.
    EXPECT_NEAR(move->x, c.worldX, 1e-3f);
    EXPECT_NEAR(move->y, c.worldY, 1e-3f);
    EXPECT_NEAR(INPUT->mouse.worldPosition.x, c.worldX, 1e-3f);
    EXPECT_NEAR(INPUT->mouse.worldPosition.y, c.worldY, 1e-3f);
    // The screen position keeps the raw window pixels, whatever the camera or scale.
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.x, static_cast<float>(c.pixelX));
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.y, static_cast<float>(c.pixelY));
}

// Windowed: 1280 x 720 pixels at one unit each. Full screen: 1920 x 1080 pixels showing the
// same 1280 x 720 units, two thirds of a unit per pixel.
INSTANTIATE_TEST_SUITE_P(CentreAndCorners, InputCoordinates,
                         testing::Values(CameraCase{"windowedCentre", false, 0, 0, 640, 360, 0, 0},
                                         CameraCase{"windowedTopLeft", false, 0, 0, 0, 0, -640, 360},
                                         CameraCase{"windowedTopRight", false, 0, 0, 1280, 0, 640, 360},
                                         CameraCase{"windowedBottomLeft", false, 0, 0, 0, 720, -640, -360},
                                         CameraCase{"windowedBottomRight", false, 0, 0, 1280, 720, 640, -360},
                                         CameraCase{"windowedMovedCamera", false, 100, -50, 0, 0, -540, 310},
                                         CameraCase{"fullscreenCentre", true, 0, 0, 960, 540, 0, 0},
                                         CameraCase{"fullscreenTopLeft", true, 0, 0, 0, 0, -640, 360},
                                         CameraCase{"fullscreenBottomRight", true, 0, 0, 1920, 1080, 640, -360},
                                         CameraCase{"fullscreenMovedCamera", true, 100, -50, 1920, 0, 740, 310}),
                         [](const testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.name); });

// A button index from outside (a replayed log) never reaches past the three records.
TEST_F(InputInEngine, ButtonIndexOutsideTheThreeChangesNothing)
{
    Start();
    Frame();
    // Moves the cursor off the origin, so that a bad call storing its 0, 0 would show as a changed
    // position.
    MoveTo(10, 10);
    Frame();
    const MouseState before = INPUT->mouse;
    // Values just past both ends of the range 0 to 2, and far beyond them.
    for (int button : {3, -1, 255, -128})
    {
        INPUT->OnMouseDown(button, false, 0.0f, 0.0f);
        INPUT->OnMouseDown(button, true, 0.0f, 0.0f);
        INPUT->OnMouseUp(button, 0.0f, 0.0f);
    }
    Frame();
    for (int index = 0; index < MouseState::buttonCount; ++index)
    {
        EXPECT_EQ(INPUT->mouse.buttons[index].down, before.buttons[index].down);
        EXPECT_EQ(INPUT->mouse.buttons[index].holdSent, before.buttons[index].holdSent);
        EXPECT_EQ(INPUT->mouse.buttons[index].holdFrames, before.buttons[index].holdFrames);
    }
    EXPECT_FLOAT_EQ(INPUT->mouse.worldPosition.x, before.worldPosition.x);
    EXPECT_TRUE(Of(posted, MessageIdMouseTriggered).empty());
    EXPECT_TRUE(Of(posted, MessageIdMouseDoubleClick).empty());
    // Console lines are numbered from 1, so this shows that no press wrote its position.
    EXPECT_EQ(CONSOLE->nextNumber, 1u);
}

// ---- The "Input" settings ----

struct SettingsCase
{
    const char* name;
    // Null stands for no settings file at all, as opposed to a file without an Input block.
    const char* config;
    uint32_t holdWait;
    bool logging;
};

TEST(InputSettings, HoldWaitAndLogAreTakenOnlyWithTheirTypes)
{
    // The defaults are 10 and false, and a value of the wrong type leaves its default in place.
    // Zero is a valid wait. -4 has the right type but is refused; as an unsigned 32-bit number it
    // would be a wait of 4294967292 frames.
    const SettingsCase cases[] = {
        {"both", "Input\n{\n\tHoldWait = 3;\n\tLog = true;\n}\n", 3, true},
        {"zero wait", "Input\n{\n\tHoldWait = 0;\n}\n", 0, false},
        {"float wait and int log", "Input\n{\n\tHoldWait = 3.0;\n\tLog = 1;\n}\n", 10, false},
        {"negative wait", "Input\n{\n\tHoldWait = -4;\n}\n", 10, false},
        {"no block", "WindowsSystem\n{\n\tFullscreen = false;\n}\n", 10, false},
        {"no file", nullptr, 10, false},
    };
    for (const SettingsCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Everything is rebuilt for each case, so no setting carries over. The settings must be in
        // place before Initialize() reads them, and the factory must exist because Initialize()
        // registers a creator with it.
        Testing::ConfiguredGame game(c.config);
        GameObjectFactory factory;
        Input input;
        input.Initialize();
        EXPECT_EQ(input.holdWait, c.holdWait);
        EXPECT_EQ(input.logging, c.logging);
        // The registration does not depend on the settings: it is expected even when there is no
        // file.
        EXPECT_EQ(factory.creators.count("MouseInteraction"), 1u);
    }
}

}  // namespace
