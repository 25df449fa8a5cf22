// The interface behaviours inside the running engine: the mouse moves and clicks through the
// window system's pump into Input, broadcasts come as the game sends them, and the tests look
// at the objects and listen to the mixed sound: a click sounds like the click event, hovering
// like the hover event, and nothing sounds where nothing should.

#include "audio_engine_support.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "audio/verse_recorder.h"
#include "core/camera.h"
#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "core/space.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "gameplay/button_behavior.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "gameplay/reset_button_behavior.h"
#include "platform/os/os_headless.h"
#include "render/sprite.h"
#include "data_text.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Framework;

namespace
{

// Below this nothing is heard; a quiet mix is a hundred times softer still.
constexpr float Silence = 1e-5f;
// Quiet() waits for this lower level, 1e-7, so that what is left of an earlier sound stays far
// below the 1e-5 that ExpectSilent allows.
constexpr float Quietness = Silence / 100;
// How much of a sound, from its first sample, is compared with the event's own sound.
constexpr size_t ComparedSamples = 2 * sound::kSampleRate / 20;

// CountRun has no object to count in, so the count lives at namespace scope. SetUp zeroes it for
// each test.
int actionRuns = 0;
void CountRun() { ++actionRuns; }

// An object archetype of the given blocks, not on disk.
std::unique_ptr<ArchetypeResource> ArchetypeOf(const std::string& name, const std::string& blocks)
{
    auto archetype = std::make_unique<ArchetypeResource>(name + ".txt");
    archetype->blocks = Testing::ReadText(blocks);
    return archetype;
}

std::string SpriteBlock(const std::string& color)
{
    return "Sprite\n{\n\tSpriteSize = 100.0 40.0;\n\tTexture = Letterbox;\n\tColor = " + color + ";\n}\n";
}

// Extents are half sizes: 50 and 20 cover exactly the 100 by 40 sprite of SpriteBlock.
std::string AreaBlock(const std::string& label, float halfWidth, float offsetX = 0.0f)
{
    return "MouseInteraction\n{\n\tLabel = " + label + ";\n\tExtents = " + std::to_string(halfWidth) +
           " 20.0;\n\tPositionOffset = " + std::to_string(offsetX) + " 0.0;\n}\n";
}

std::string LogicBlock(const std::string& behavior)
{
    return "LogicComponent\n{\n\tBehavior1 = " + behavior + ";\n}\n";
}

class InterfaceBehaviors : public audiotest::AudioInEngine
{
protected:
    // The base class goes first, because it brings up the engine whose globals are used here. The
    // closing Quiet() lets any start-up sound die away before a test measures the mix.
    void SetUp() override
    {
        AudioInEngine::SetUp();
        // No splash and no level: the objects are the tests' own, every layer runs.
        LEVEL_MANAGER->splashActive = false;
        window = WINDOWS->window;
        actionRuns = 0;
        Quiet();
    }

    GameObject* Make(const std::string& name, const std::string& blocks, int space, float x = 0.0f, float y = 0.0f)
    {
        // The fixture keeps the archetype alive for as long as the objects made from it. When the
        // vector grows only the owning pointers move, so the raw pointer given to the factory
        // stays valid.
        archetypes.push_back(ArchetypeOf(name, "Transform\n{\n\tPosition = 0.0 0.0;\n}\n" + blocks));
        GameObject* object = FACTORY->CreateObject(archetypes.back().get(), space, nullptr);
        object->GetTransform()->x = x;
        object->GetTransform()->y = y;
        return object;
    }

    // An object of a shipped archetype.
    GameObject* Shipped(const char* archetype, int space, float x = 0.0f, float y = 0.0f)
    {
        GameObject* object = FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(archetype), space, nullptr);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions that
        // return void.
        EXPECT_NE(object, nullptr) << archetype;
        object->GetTransform()->x = x;
        object->GetTransform()->y = y;
        return object;
    }

    GameObject* Button(const std::string& color = "1.0 1.0 1.0 1.0", float x = 0.0f, float y = 0.0f)
    {
        return Make("Button", SpriteBlock(color) + AreaBlock("Button", 50) + LogicBlock("ButtonBehavior"),
                    SpaceInterface, x, y);
    }

    // The cast is unchecked, so Kind must be the class that the behaviour name stands for, and the
    // object needs a logic component that holds it.
    template <class Kind>
    static Kind* BehaviorOf(GameObject* object, const char* name)
    {
        return static_cast<Kind*>(object->GetLogicComponent()->GetBehavior(name));
    }

    static Vec4 ColorOf(GameObject* object) { return object->GetSprite()->color; }

    // The sprite's colour, to the rounding of the steps that made it.
    static void ExpectColor(GameObject* object, Vec4 expected, const char* what)
    {
        // Red, green and blue may have been lowered and raised again, which rounds. Alpha must not
        // be touched at all and is therefore compared exactly.
        const Vec4 color = ColorOf(object);
        EXPECT_NEAR(color.x, expected.x, 1e-6f) << what;
        EXPECT_NEAR(color.y, expected.y, 1e-6f) << what;
        EXPECT_NEAR(color.z, expected.z, 1e-6f) << what;
        EXPECT_EQ(color.w, expected.w) << what;
    }

    // The 1280 x 720 window at one unit per pixel with the camera at the origin.
    static int PixelX(float worldX) { return static_cast<int>(worldX + 640.0f); }
    // World y grows upwards and window y downwards, so world (500, 300) is pixel (1140, 60). The
    // cast cuts off fractions, so only whole coordinates come back exactly from the engine.
    static int PixelY(float worldY) { return static_cast<int>(360.0f - worldY); }

    void MoveTo(float x, float y)
    {
        // The move only waits in the window's queue until the frame pumps it, so effects can be
        // checked only after Frame().
        os::headless::MoveMouse(window, PixelX(x), PixelY(y));
        Frame();
    }

    // A press and its release in one frame; presses lie far apart, so none is a double click.
    void Click(int button, float x, float y)
    {
        // The time is raised before the press, so the first press comes at 1000 and every later
        // one 1000 after its predecessor.
        eventTime += 1000;
        os::headless::Press(window, button, PixelX(x), PixelY(y), eventTime);
        os::headless::Release(window, button, PixelX(x), PixelY(y));
        Frame();
    }

    // Taking the message by reference keeps its derived class intact, where a by-value Message
    // parameter would slice off the extra fields. The temporary lives until the call ends, which
    // covers the frame as well.
    void Broadcast(Message&& message)
    {
        CORE->BroadcastMessage(&message);
        Frame();
    }

    // A broadcast of the message class that carries the id.
    void BroadcastId(int messageId)
    {
        if (messageId == MessageIdLayerFinished)
            Broadcast(MessageLayerFinished(true));
        else
            Broadcast(Message(messageId));
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Runs frames until the mix is silent again; returns where the silence starts.
    size_t Quiet()
    {
        for (int frame = 0; frame < 600; ++frame)
        {
            // Only the samples of this one frame are judged, so a loud past does not count. The
            // index returned is the end of the buffer, where the next sample will be written;
            // tests pass it on as the start of what they measure.
            const size_t start = rendered.size();
            Frame();
            if (Loudest(start) < Quietness)
                return rendered.size();
        }
        // After 600 frames the test is marked as failed but goes on, so an endless sound cannot
        // hang the run.
        ADD_FAILURE() << "the mix never fell silent";
        return rendered.size();
    }

    float Loudest(size_t from) const
    {
        // An empty range gives 0 and so counts as silent.
        float loudest = 0.0f;
        for (size_t i = from; i < rendered.size(); ++i)
            loudest = std::max(loudest, std::fabs(rendered[i]));
        return loudest;
    }

    // The first sample above a hundredth of the loudest: the faint reverb of an earlier sound,
    // which can stand above the silence threshold, comes before it.
    static size_t Onset(const std::vector<float>& samples, size_t from)
    {
        float loudest = 0.0f;
        for (size_t i = from; i < samples.size(); ++i)
            loudest = std::max(loudest, std::fabs(samples[i]));
        // If every sample is zero, the limit is zero too and nothing lies below it, so the search
        // stops at once and returns from.
        size_t i = from;
        while (i < samples.size() && std::fabs(samples[i]) < loudest / 100)
            ++i;
        // The samples are interleaved left and right, so clearing the lowest bit steps back to the
        // left one: 1235 becomes 1234.
        return i & ~size_t{1};  // the first sample of a stereo frame
    }

    // The sound of one event heard alone from silence in this engine.
    std::vector<float> SoundOf(uint32_t eventId)
    {
        // Each event is recorded once per test. The first call runs frames and adds to rendered,
        // while later calls return the stored copy without touching the engine.
        auto found = references.find(eventId);
        if (found != references.end())
            return found->second;
        const size_t start = Quiet();
        PostSoundEvent(eventId);
        Frames(12);
        const size_t onset = Onset(rendered, start);
        std::vector<float> reference(rendered.begin() + static_cast<std::ptrdiff_t>(std::min(onset, rendered.size())),
                                     rendered.end());
        references[eventId] = reference;
        // The tail of the recording must be gone before the caller goes on, or it would leak into
        // the next measurement.
        Quiet();
        return reference;
    }

    // How alike the sound heard since `from` is to the event's own sound: the best normalised
    // correlation of the event's first samples with the heard ones, wherever they start.
    float Likeness(uint32_t eventId, size_t from)
    {
        // The copy has to be taken before SoundOf, which may play the event itself and append it
        // to rendered. Searched afterwards, the heard part would contain the reference and match
        // it perfectly whatever the game had played.
        const std::vector<float> heard(rendered.begin() + static_cast<std::ptrdiff_t>(from), rendered.end());
        const std::vector<float> reference = SoundOf(eventId);
        // A reference shorter than the compared length is used whole, which keeps the index within
        // it.
        const size_t length = std::min(ComparedSamples, reference.size());
        double referenceEnergy = 0.0;
        for (size_t i = 0; i < length; ++i)
            referenceEnergy += static_cast<double>(reference[i]) * reference[i];
        float best = 0.0f;
        // Steps of two keep left samples against left ones. If less was heard than the reference
        // is long, the loop never runs and the likeness is 0.
        for (size_t lag = 0; lag + length <= heard.size(); lag += 2)
        {
            double product = 0.0, heardEnergy = 0.0;
            for (size_t i = 0; i < length; ++i)
            {
                product += static_cast<double>(heard[lag + i]) * reference[i];
                heardEnergy += static_cast<double>(heard[lag + i]) * heard[lag + i];
            }
            // A silent window has no energy and would divide by zero. The division makes loudness
            // drop out: the event heard at half volume gives a product of 0.5 E and a heard energy
            // of 0.25 E, and 0.5 E / sqrt(0.25 E * E) is 1.
            if (heardEnergy > 0.0 && referenceEnergy > 0.0)
                best = std::max(best, static_cast<float>(product / std::sqrt(heardEnergy * referenceEnergy)));
        }
        return best;
    }

    // The next few frames sound like the event and nothing else came first.
    void ExpectHeard(uint32_t eventId, size_t from, const char* what)
    {
        // The frames are run here, so a caller checks right after the input that should have
        // caused the sound. The start index should come from a Quiet() before that input.
        Frames(10);
        EXPECT_GT(Likeness(eventId, from), 0.95f) << what;
    }

    void ExpectSilent(size_t from, const char* what)
    {
        // Waiting as long as ExpectHeard does catches a sound that starts a few frames late.
        Frames(10);
        EXPECT_LT(Loudest(from), Silence) << what;
    }

    os::Window* window = nullptr;
    uint32_t eventTime = 0;
    // Owns the archetypes that Make builds; shipped ones belong to the resource manager.
    std::vector<std::unique_ptr<ArchetypeResource>> archetypes;
    // Recorded sounds by event id. gtest builds a new fixture for each test, so no recording
    // outlives the engine it was made in.
    std::map<uint32_t, std::vector<float>> references;
};

TEST_F(InterfaceBehaviors, ClicksAndHoversSoundLikeTheirOwnEvents)
{
    // The two sounds tell apart: the test below would not pass a hover for a click.
    SoundOf(ClickEvent);
    // The click is already recorded and has faded, so only the hover sounds from here on. The two
    // limits, below 0.5 for the wrong event and above 0.95 for the right one, show that the
    // threshold in ExpectHeard separates them.
    const size_t start = Quiet();
    PostSoundEvent(HoverEvent);
    Frames(10);
    EXPECT_LT(Likeness(ClickEvent, start), 0.5f);
    EXPECT_GT(Likeness(HoverEvent, start), 0.95f);
}

TEST_F(InterfaceBehaviors, AButtonRunsItsActionOnAnyButtonAndClicks)
{
    GameObject* button = Button();
    BehaviorOf<ButtonBehavior>(button, "ButtonBehavior")->action = &CountRun;
    for (int mouseButton : {0, 1, 2})
    {
        SCOPED_TRACE(mouseButton);
        // The mouse enters before the measurement starts, so that the hover sound has died away
        // and only the click follows.
        MoveTo(10, 5);
        const size_t start = Quiet();
        const int before = actionRuns;
        Click(mouseButton, 10, 5);
        EXPECT_EQ(actionRuns, before + 1);
        ExpectHeard(ClickEvent, start, "the click");
    }

    // Also while the game is paused.
    Broadcast(MessageSetGamePaused(true));
    Click(0, 10, 5);
    // Three runs from the loop, one for each mouse button, and one while paused.
    EXPECT_EQ(actionRuns, 4);
}

TEST_F(InterfaceBehaviors, AButtonWithoutAnActionStillClicks)
{
    GameObject* button = Button();
    // A new button has no action. The click below must neither call through the null pointer nor
    // lose its sound.
    EXPECT_EQ(BehaviorOf<ButtonBehavior>(button, "ButtonBehavior")->action, nullptr);
    MoveTo(0, 0);
    const size_t start = Quiet();
    Click(0, 0, 0);
    ExpectHeard(ClickEvent, start, "the click");
}

TEST_F(InterfaceBehaviors, HoveringDarkensAButtonByAFifthAndLeavingUndoesIt)
{
    struct Case
    {
        const char* color;
        // Hovering takes 0.2 from each colour channel without stopping at zero: 0.1 becomes -0.1,
        // and adding 0.2 on leaving restores 0.1. Clamped at 0 it would come back as 0.2.
        Vec4 hovered, left;
    } cases[] = {
        {"1.0 1.0 1.0 1.0", {0.8f, 0.8f, 0.8f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
        {"0.1 0.5 0.3 0.6", {-0.1f, 0.3f, 0.1f, 0.6f}, {0.1f, 0.5f, 0.3f, 0.6f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.color);
        GameObject* button = Button(test.color);
        // Start off the button, so that the next move really enters it.
        MoveTo(300, 300);
        const size_t start = Quiet();
        MoveTo(0, 0);
        ExpectColor(button, test.hovered, "hovered");
        ExpectHeard(HoverEvent, start, "entering");

        const size_t leaving = Quiet();
        MoveTo(300, 300);
        ExpectColor(button, test.left, "left");
        ExpectSilent(leaving, "leaving");
        // The old button goes before the next one is made in the same place, or both would answer
        // the mouse.
        button->Destroy();
        Frame();
    }
}

TEST_F(InterfaceBehaviors, TheCursorFollowsTheMouse)
{
    GameObject* cursor = Shipped("Cursor", SpaceInterface);
    for (Vec2 mouse : {Vec2{100, -50}, Vec2{-300, 200}})
    {
        MoveTo(mouse.x, mouse.y);
        // The picture sits 12 to the right of the mouse and 18 below it, so mouse (100, -50) puts
        // the cursor at (112, -68).
        EXPECT_EQ(cursor->GetTransform()->x, mouse.x + 12);
        EXPECT_EQ(cursor->GetTransform()->y, mouse.y - 18);
    }
    // Still frames leave it where the mouse last was.
    Frames(20);
    EXPECT_EQ(cursor->GetTransform()->x, -288.0f);
    EXPECT_EQ(cursor->GetTransform()->y, 182.0f);
}

TEST_F(InterfaceBehaviors, RotateArrowsTurnWithTheBlockWhoseArrowsShow)
{
    GameObject* arrows = Make("RotateArrows", LogicBlock("RotateArrowBehavior"), SpaceLayer1);
    GameObject* block = Make("Block", "", SpaceLayer1);
    block->GetTransform()->rotation = 0.7f;
    Frame();
    EXPECT_EQ(arrows->GetTransform()->rotation, 0.0f);  // no block hovered

    // The id is set by hand where the game would set it on hover, so the test needs neither a
    // mouse area nor a sprite on the block.
    GAME_LOGIC->hoveredBlockId = static_cast<int32_t>(block->id);
    Frame();
    EXPECT_EQ(arrows->GetTransform()->rotation, 0.7f);
    block->GetTransform()->rotation = -1.25f;
    Frame();
    EXPECT_EQ(arrows->GetTransform()->rotation, -1.25f);

    // A hovered block that is gone turns nothing.
    block->Destroy();
    // hoveredBlockId still holds the id of the destroyed block. The new angle differs from the
    // block's last one, so a stale copy of -1.25 would show.
    arrows->GetTransform()->rotation = 0.25f;
    Frames(2);
    EXPECT_EQ(arrows->GetTransform()->rotation, 0.25f);
}

class ResetButton : public InterfaceBehaviors
{
protected:
    void SetUp() override
    {
        InterfaceBehaviors::SetUp();
        // With layer 2 current, the first two balls made below are on the current layer and the
        // third is on another.
        LEVEL_MANAGER->currentLayer = SpaceLayer2;
        button = Shipped("StopButton", SpaceInterface, 500, 300);
        // The size is read before the new ball is added, so the balls stand at x 0, 10 and 20, all
        // at y 100.
        for (int space : {SpaceLayer2, SpaceLayer2, SpaceLayer3})
            balls.push_back(Make("Ball", "", space, 10.0f * static_cast<float>(balls.size()), 100));
    }

    bool Dropped() const { return BehaviorOf<ResetButtonBehavior>(button, "ResetButtonBehavior")->ballDropped; }
    float Alpha() const { return button->GetSprite()->color.w; }

    GameObject* button = nullptr;
    std::vector<GameObject*> balls;
};

TEST_F(ResetButton, FadesInOnADropAndOutOnAReset)
{
    Broadcast(MessageBallDrop());
    EXPECT_TRUE(Dropped());
    // Fifteen frames are enough for the whole fade, in either direction.
    Frames(15);
    EXPECT_EQ(Alpha(), 1.0f);
    Broadcast(MessageBallReset());
    EXPECT_FALSE(Dropped());
    Frames(15);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(ResetButton, ALeftClickDuringADropSendsTheCurrentLayersBallsBelowTheView)
{
    // Entering the button now keeps its hover sound out of the silence checks below.
    MoveTo(500, 300);
    const size_t before = Quiet();
    Click(0, 500, 300);
    EXPECT_EQ(balls[0]->GetTransform()->y, 100.0f) << "before a drop";
    ExpectSilent(before, "a click before a drop");

    Broadcast(MessageBallDrop());
    Frames(15);
    const size_t start = Quiet();
    Click(1, 500, 300);
    EXPECT_EQ(balls[0]->GetTransform()->y, 100.0f) << "a right click";
    ExpectSilent(start, "a right click");

    const size_t left = Quiet();
    Click(0, 500, 300);
    // Half the view and 150 more: with a view 720 high that is -360 - 150 = -510. Only y changes,
    // so each ball keeps its x.
    const float below = -(CORE->mainCamera->viewHeight / 2) - 150;
    EXPECT_EQ(balls[0]->GetTransform()->y, below);
    EXPECT_EQ(balls[1]->GetTransform()->y, below);
    EXPECT_EQ(balls[0]->GetTransform()->x, 0.0f);
    EXPECT_EQ(balls[1]->GetTransform()->x, 10.0f);
    EXPECT_EQ(balls[2]->GetTransform()->y, 100.0f) << "a ball of another layer";
    ExpectHeard(ClickEvent, left, "the click");
}

TEST_F(ResetButton, IgnoresEverythingWhilePaused)
{
    Broadcast(MessageBallDrop());
    Frames(15);
    Broadcast(MessageSetGamePaused(true));
    const size_t start = Quiet();
    Click(0, 500, 300);
    EXPECT_EQ(balls[0]->GetTransform()->y, 100.0f);
    Broadcast(MessageBallReset());
    // The reset message is ignored as well while paused, so the button still takes the ball for
    // dropped.
    EXPECT_TRUE(Dropped());
    MoveTo(500, 300);
    EXPECT_EQ(ColorOf(button).x, 1.0f);
    // One check for all that came before it: neither the click nor the hover made a sound.
    ExpectSilent(start, "a paused reset button");
}

TEST_F(ResetButton, HoveringShadesIt)
{
    // The mouse leaves first, so that the next move counts as entering. No drop was broadcast, so
    // shading and sound must not depend on one.
    MoveTo(0, 0);
    const size_t start = Quiet();
    MoveTo(500, 300);
    EXPECT_EQ(ColorOf(button).x, 0.85f);
    EXPECT_EQ(ColorOf(button).y, 0.85f);
    EXPECT_EQ(ColorOf(button).z, 0.85f);
    ExpectHeard(HoverEvent, start, "entering");
    MoveTo(0, 0);
    EXPECT_EQ(ColorOf(button).x, 1.0f);
}

TEST_F(InterfaceBehaviors, APopUpScreenClosesOnAnyClick)
{
    for (int mouseButton : {0, 1})
    {
        SCOPED_TRACE(mouseButton);
        GameObject* popUp =
            Make("PopUpBox", SpriteBlock("1.0 1.0 1.0 1.0") + AreaBlock("Box", 50) + LogicBlock("PopUpScreenBehavior"),
                 SpaceInterface);
        // The click destroys the object, after which the pointer may not be used. The id can still
        // be looked up and then gives null.
        const uint32_t id = popUp->id;
        MoveTo(0, 0);
        const size_t start = Quiet();
        Click(mouseButton, 0, 0);
        EXPECT_EQ(FACTORY->GetObjectById(id), nullptr);
        ExpectHeard(ClickEvent, start, "the click");
    }
}

TEST_F(InterfaceBehaviors, DyingObjectsGoAtTheirMessagesAndNotBefore)
{
    struct Case
    {
        const char* behavior;
        // All of these go to the same object one after another, and it must survive each of them
        // before the lethal message is sent.
        std::vector<int> harmless;
        int lethal;
    } cases[] = {
        {"DieAfterLayerBehavior", {MessageIdBallReset, MessageIdLayerFinished}, MessageIdLayerStarted},
        {"DieAfterLayerBehavior", {MessageIdBallReset, MessageIdLayerFinished}, MessageIdLayerRestarted},
        {"DieAfterLayerBehavior", {MessageIdBallReset, MessageIdLayerFinished}, MessageIdBallDrop},
        {"DieOnBallResetBehavior",
         {MessageIdLayerStarted, MessageIdLayerRestarted, MessageIdBallDrop, MessageIdLayerFinished},
         MessageIdBallReset},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.behavior << " " << test.lethal);
        const uint32_t id = Make("Dying", LogicBlock(test.behavior), SpaceLayer1)->id;
        for (int messageId : test.harmless)
        {
            BroadcastId(messageId);
            // ASSERT, because an object that died too early would let the check after the lethal
            // message pass for the wrong reason.
            ASSERT_NE(FACTORY->GetObjectById(id), nullptr) << messageId;
        }
        BroadcastId(test.lethal);
        EXPECT_EQ(FACTORY->GetObjectById(id), nullptr);
    }
}

}  // namespace

// The shipped volume bars: the minus and the plus at their ends step their own volume by a
// tenth and their picture by a frame, within 0 to 1.
class VolumeBars : public InterfaceBehaviors
{
protected:
    GameObject* Bar(const char* name)
    {
        GameObject* bar = Shipped(name, SpaceInterface);
        // The picture has one frame for each tenth of volume, so frame 8 matches the 0.8 at which
        // the volumes start.
        bar->GetSprite()->SetFrame(8);
        return bar;
    }

    static unsigned FrameOf(GameObject* bar)
    {
        const Sprite* sprite = bar->GetSprite();
        return sprite->animations[sprite->currentAnimation].currentFrame;
    }

    static VerseRecorder& Recorder() { return LEVEL_MANAGER->verseRecorder; }

    // The bar's minus and plus, where the options menu puts a bar at the origin.
    static constexpr float Minus = -82.0f;
    static constexpr float Plus = 82.0f;
};

TEST_F(VolumeBars, EachBarStepsItsOwnVolumeAndFrameWithinTheirRange)
{
    struct Case
    {
        const char* bar;
        // A pointer to member lets the same steps run on each of the three volumes.
        float VerseRecorder::*volume;
    } cases[] = {
        {"MainVolumeAdjust", &VerseRecorder::mainVolume},
        {"MusicVolumeAdjust", &VerseRecorder::musicVolume},
        {"EffectVolumeAdjust", &VerseRecorder::effectsVolume},
    };
    for (size_t index = 0; index < std::size(cases); ++index)
    {
        const Case& test = cases[index];
        SCOPED_TRACE(test.bar);
        GameObject* bar = Bar(test.bar);
        // The counts below rest on this start: two clicks go from 0.8 over 0.9 to 1.0, and the
        // picture from frame 8 to 10.
        ASSERT_EQ(Recorder().*test.volume, 0.8f);
        Click(0, Plus, 0);
        Click(0, Plus, 0);
        EXPECT_EQ(Recorder().*test.volume, 1.0f);
        EXPECT_EQ(FrameOf(bar), 10u);
        // The third click finds the bar at its top. Volume and frame stay, but the click must
        // still be heard, so the hover sound is let out first.
        MoveTo(Plus, 0);
        const size_t start = Quiet();
        Click(0, Plus, 0);
        EXPECT_EQ(Recorder().*test.volume, 1.0f);
        EXPECT_EQ(FrameOf(bar), 10u);
        ExpectHeard(ClickEvent, start, "a click at the top");

        // Ten steps cross the whole range, from 1.0 and frame 10 to 0 and frame 0, and ten more
        // lead back.
        for (int click = 0; click < 10; ++click)
            Click(0, Minus, 0);
        EXPECT_EQ(Recorder().*test.volume, 0.0f);
        EXPECT_EQ(FrameOf(bar), 0u);
        for (int click = 0; click < 10; ++click)
            Click(0, Plus, 0);
        EXPECT_EQ(Recorder().*test.volume, 1.0f);
        EXPECT_EQ(FrameOf(bar), 10u);

        // The bars still to come are left as they were.
        for (size_t later = index + 1; later < std::size(cases); ++later)
            EXPECT_EQ(Recorder().*cases[later].volume, 0.8f) << cases[later].bar;
        // Every bar stands at the origin, so one left behind would take the clicks meant for the
        // next.
        bar->Destroy();
        Frame();
    }
}

TEST_F(VolumeBars, EightStepsDownFromTheStartReachNothing)
{
    GameObject* bar = Bar("MusicVolumeAdjust");
    for (int click = 0; click < 8; ++click)
        Click(0, Minus, 0);
    // Taking a tenth from a float eight times can leave a tiny remainder. The comparison is exact,
    // so the bottom step has to end at true zero.
    EXPECT_EQ(Recorder().musicVolume, 0.0f);
    EXPECT_EQ(FrameOf(bar), 0u);
}

TEST_F(VolumeBars, ARightClickDoesNothingNotEvenTheClick)
{
    GameObject* bar = Bar("MainVolumeAdjust");
    // The hover sound is let out before measuring, since hovering makes a sound whichever button
    // is pressed later.
    MoveTo(Plus, 0);
    const size_t start = Quiet();
    Click(1, Plus, 0);
    Click(1, Minus, 0);
    EXPECT_EQ(Recorder().mainVolume, 0.8f);
    EXPECT_EQ(FrameOf(bar), 8u);
    ExpectSilent(start, "right clicks");
}

TEST_F(VolumeBars, HoveringLightsTheBarAndWorksWhilePaused)
{
    GameObject* bar = Bar("EffectVolumeAdjust");
    Broadcast(MessageSetGamePaused(true));
    MoveTo(0, 200);
    // An idle bar is drawn at alpha 0.8 and a hovered one at full alpha. This has nothing to do
    // with the volume, which also starts at 0.8.
    EXPECT_EQ(bar->GetSprite()->color.w, 0.8f);
    const size_t start = Quiet();
    MoveTo(Plus, 0);
    EXPECT_EQ(bar->GetSprite()->color.w, 1.0f);
    ExpectHeard(HoverEvent, start, "entering");
    Click(0, Plus, 0);
    // One step up from 0.8, compared with a tolerance because the sum is rounded.
    EXPECT_FLOAT_EQ(Recorder().effectsVolume, 0.9f);
    MoveTo(0, 200);
    EXPECT_EQ(bar->GetSprite()->color.w, 0.8f);
}
