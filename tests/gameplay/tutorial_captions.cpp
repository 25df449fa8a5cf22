// Tutorial captions: each caption's script reacts to its own messages on its own layer, and
// nowhere else; clicks and drags come from the mouse through the input system; the timings a
// player sees: fade-ins, pulses, dimming and the fade-out that deletes a caption.
#include "core/message_board.h"
#include "core/windows_system.h"
#include "gameplay/tutorial_text_behavior.h"
#include "gameplay_engine.h"
#include "input_physics/input.h"
#include "platform/os/os_headless.h"

#include <cmath>
#include <map>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// Frames to one second of game time: Seconds and Watch turn seconds into frames with it, and the
// tests turn frame numbers back into seconds.
constexpr int FramesPerSecond = 60;
// Goes into the configuration's Input block and into the wait in Drag, so both change together.
constexpr int HoldWait = 2;
// The blocks' places in the level, which the clicks and drags aim at too. They lie 600 units
// apart, so the pointer is over one block at a time.
constexpr float RequiredX = -300.0f;
constexpr float UniblockX = 300.0f;

// SetUp writes an archetype for each name. Tutorial_8 has no row in the table of reactions below,
// so it is expected to stay still whatever happens.
const std::vector<std::string> Captions = {"Tutorial_0", "Tutorial_1", "Tutorial_2", "Tutorial_3", "Tutorial_4",
                                           "Tutorial_5", "Tutorial_6", "Tutorial_7", "Tutorial_8"};

enum class Trigger
{
    LayerStarted,
    LayerFinished,
    BallDrop,
    BallReset,
    PlainBounce,
    ChargeBounce,
    SplitBounce,
    ClickRequiredBlock,
    ClickUniblock,
    DragUniblock,
    DragRequiredBlock
};

// The table test loops over this map, so a trigger without an entry here is not tried; it needs a
// case in Fire as well.
const std::map<Trigger, const char*> TriggerNames = {
    {Trigger::LayerStarted, "layer started"},
    {Trigger::LayerFinished, "layer finished"},
    {Trigger::BallDrop, "ball drop"},
    {Trigger::BallReset, "ball reset"},
    {Trigger::PlainBounce, "plain bounce"},
    {Trigger::ChargeBounce, "charge bounce"},
    {Trigger::SplitBounce, "split bounce"},
    {Trigger::ClickRequiredBlock, "click on RequiredBlock"},
    {Trigger::ClickUniblock, "click on Uniblock"},
    {Trigger::DragUniblock, "drag of Uniblock"},
    {Trigger::DragRequiredBlock, "drag of RequiredBlock"},
};

// Runs a level that holds the two blocks but no caption. A test makes its caption with Caption,
// sets off an event with Fire, then follows the caption frame by frame through Reacts or Watch.
// Captions are followed by id, because a script may delete its caption while it is being watched.
class TutorialCaptions : public testing::Test
{
protected:
    void SetUp() override
    {
        // Written before the engine starts, so that the start reads these values. PixelX and
        // PixelY count on the 1280 by 720 window size given here.
        engine.game.Write(
            "Data/ConfigFile.txt",
            "WindowsSystem\n{\n\tInternalWindowSize = 1280.0 720.0;\n\tWindowTitle = Lesson;\n\tFullscreen "
            "= false;\n}\nInput\n{\n\tHoldWait = " +
                std::to_string(HoldWait) + ";\n}\nLevelOrder\n{\n\tLevel0 = Lesson;\n}\n");
        for (const std::string& caption : Captions)
            engine.WriteArchetype(caption,
                                  "Transform\n{\n\tPosition = 0.0 200.0;\n}\nSprite\n{\n\tSpriteSize = "
                                  "400.0 40.0;\n}\nLogicComponent\n{\n\tBehavior1 = TutorialTextBehavior;\n}\n");
        for (const char* block : {"RequiredBlock", "Uniblock"})
            engine.WriteArchetype(block, "Transform\n{\n\tPosition = 0.0 0.0;\n}\nMouseInteraction\n{\n\tLabel = "
                                         "Move;\n\tExtents = 40.0 12.0;\n}\n");
        engine.WriteLevel("Lesson", LevelHeaderText(0, "0.0", "0.0") +
                                        LevelBlock("RequiredBlock", SpaceLayer1, RequiredX, 0.0f) +
                                        LevelBlock("Uniblock", SpaceLayer1, UniblockX, 0.0f));
        engine.Start();
        engine.SkipSplash();
        LEVEL_MANAGER->GoToLevel("Lesson");
        engine.Frame();
        window = WINDOWS->window;
    }

    // Rounds instead of truncating, so that a product just under a whole number does not lose a
    // frame: 1.6 s is 96 frames.
    void Seconds(float seconds) { engine.Frame(static_cast<int>(std::lround(seconds * FramesPerSecond))); }

    static void Broadcast(Message&& message) { CORE->BroadcastMessage(&message); }

    // A caption of its own, still, at a given alpha; the level's load has come and gone.
    GameObject* Caption(const std::string& name, int space, float alpha)
    {
        GameObject* caption = CreateNamedObject(name, space);
        caption->GetSprite()->color.w = alpha;
        return caption;
    }

    // The world's origin is the middle of the window with y upwards, a pixel's the top left corner
    // with y downwards. A block at x = -300, y = 0 is thus pressed at pixel (340, 360).
    static int PixelX(float worldX) { return static_cast<int>(worldX + 640.0f); }
    static int PixelY(float worldY) { return static_cast<int>(360.0f - worldY); }

    void Click(float x)
    {
        os::headless::Press(window, 0, PixelX(x), PixelY(0.0f), eventTime += 1000);
        // The press gets a frame of its own before the release is sent; the release waits for the
        // next frame the caller runs.
        engine.Frame();
        os::headless::Release(window, 0, PixelX(x), PixelY(0.0f));
    }

    // Press, hold until the input system calls it a hold, then move: the drag starts.
    void Drag(float x)
    {
        os::headless::Press(window, 0, PixelX(x), PixelY(0.0f), eventTime += 1000);
        // With HoldWait at 2 this is four frames, two more than the configured wait, so the button
        // counts as held before the mouse moves.
        engine.Frame(HoldWait + 2);
        os::headless::MoveMouse(window, PixelX(x) + 3, PixelY(0.0f));
        engine.Frame();
        os::headless::Release(window, 0, PixelX(x) + 3, PixelY(0.0f));
    }

    // The message triggers return without running a frame, a click has run one and a drag five.
    // Frames counted after Fire therefore start that much later for the mouse triggers.
    void Fire(Trigger trigger)
    {
        switch (trigger)
        {
        case Trigger::LayerStarted:
            return Broadcast(MessageLayerStarted());
        case Trigger::LayerFinished:
            return Broadcast(MessageLayerFinished(true));
        case Trigger::BallDrop:
            return Broadcast(MessageBallDrop());
        case Trigger::BallReset:
            return Broadcast(MessageBallReset());
        case Trigger::PlainBounce:
            return Broadcast(MessageBallBounce(0.0f, 0.0f, true, false, false));
        case Trigger::ChargeBounce:
            return Broadcast(MessageBallBounce(0.0f, 0.0f, false, true, false));
        case Trigger::SplitBounce:
            return Broadcast(MessageBallBounce(0.0f, 0.0f, false, false, true));
        case Trigger::ClickRequiredBlock:
            return Click(RequiredX);
        case Trigger::ClickUniblock:
            return Click(UniblockX);
        case Trigger::DragUniblock:
            return Drag(UniblockX);
        case Trigger::DragRequiredBlock:
            return Drag(RequiredX);
        }
    }

    // Whether the caption changes at all, in alpha, in scale or by going, within 1.2 s.
    bool Reacts(const std::string& name, int space, float alpha, Trigger trigger)
    {
        // Set for every call, since the calls of the table test share one engine and its state
        // carries over from one trigger to the next.
        INPUT->playInputEnabled = true;
        GameObject* caption = Caption(name, space, alpha);
        const uint32_t id = caption->id;
        Fire(trigger);
        bool changed = false;
        // 72 frames are the 1.2 s, cut short at the first change. The comparison is with the
        // starting alpha and scale 1, not with the frame before, so a change that began during
        // Fire's own frames and lasts is noticed too.
        for (int frame = 0; frame < 72 && !changed; ++frame)
        {
            engine.Frame();
            const GameObject* now = FACTORY->GetObjectById(id);
            changed = !now || std::fabs(GameplayEngine::AlphaOf(now) - alpha) > 1e-4f ||
                      std::fabs(now->GetTransform()->scale - 1.0f) > 1e-4f;
        }
        // A caption left alive would hear the triggers of the following cases as well. One that
        // its script has deleted is no longer found and needs nothing.
        if (GameObject* left = FACTORY->GetObjectById(id))
            left->Destroy();
        engine.Frame();
        return changed;
    }

    // Alpha and scale of a caption at every frame for a while.
    struct Sample
    {
        float alpha;
        float scale;
    };
    std::vector<Sample> Watch(uint32_t id, float seconds)
    {
        std::vector<Sample> samples;
        for (int frame = 0; frame < std::lround(seconds * FramesPerSecond); ++frame)
        {
            engine.Frame();
            const GameObject* caption = FACTORY->GetObjectById(id);
            // A deleted caption ends the watch early, so the result may be shorter than asked for,
            // even empty. Check its size before indexing into it.
            if (!caption)
                break;
            samples.push_back({GameplayEngine::AlphaOf(caption), caption->GetTransform()->scale});
        }
        return samples;
    }

    // The first and the last frame, counted from 1, at which the scale is off 1.
    static std::pair<int, int> PulseFrames(const std::vector<Sample>& samples)
    {
        // Frames count from 1, which leaves 0 to mean that the scale never left 1. A pulse at
        // indices 239 to 317 gives {240, 318}, which is 4.0 s to 5.3 s.
        int first = 0;
        int last = 0;
        for (size_t frame = 0; frame < samples.size(); ++frame)
            if (std::fabs(samples[frame].scale - 1.0f) > 1e-4f)
            {
                first = first ? first : static_cast<int>(frame) + 1;
                last = static_cast<int>(frame) + 1;
            }
        return {first, last};
    }

    GameplayEngine engine;
    os::Window* window = nullptr;
    // Shared by Click and Drag, so the times of successive presses keep rising.
    uint32_t eventTime = 0;
};

// Every caption against every trigger, on the current layer and on another running layer: it
// changes exactly where its script has a row. "Tutorial_2" starts unseen, the others shown.
TEST_F(TutorialCaptions, EachScriptStepFiresOnItsMessageAndLayerOnly)
{
    struct Row
    {
        std::string caption;
        Trigger trigger;
        bool onItsLayer;
    };
    // Only the reactions are listed; a combination without a row must leave the caption unchanged.
    // Plain bounces and clicks on Uniblock appear in no row, so every caption has to ignore them.
    const std::vector<Row> rows = {
        {"Tutorial_0", Trigger::LayerStarted, true},
        {"Tutorial_0", Trigger::LayerStarted, false},
        {"Tutorial_0", Trigger::LayerFinished, true},
        {"Tutorial_0", Trigger::ClickRequiredBlock, true},
        // A drag begins with a press, which is a click.
        {"Tutorial_0", Trigger::DragRequiredBlock, true},
        {"Tutorial_1", Trigger::BallDrop, true},
        {"Tutorial_1", Trigger::BallDrop, false},
        {"Tutorial_1", Trigger::LayerStarted, true},
        {"Tutorial_1", Trigger::LayerStarted, false},
        {"Tutorial_2", Trigger::LayerFinished, true},
        {"Tutorial_2", Trigger::BallReset, true},
        {"Tutorial_2", Trigger::DragUniblock, true},
        {"Tutorial_3", Trigger::LayerFinished, true},
        {"Tutorial_3", Trigger::LayerStarted, true},
        {"Tutorial_3", Trigger::ChargeBounce, true},
        {"Tutorial_4", Trigger::LayerStarted, true},
        {"Tutorial_4", Trigger::SplitBounce, true},
        {"Tutorial_5", Trigger::LayerStarted, true},
        {"Tutorial_5", Trigger::LayerFinished, true},
        {"Tutorial_5", Trigger::DragUniblock, true},
        {"Tutorial_6", Trigger::LayerStarted, true},
        {"Tutorial_6", Trigger::LayerFinished, true},
        {"Tutorial_6", Trigger::DragUniblock, true},
        {"Tutorial_7", Trigger::LayerFinished, true},
        {"Tutorial_7", Trigger::LayerStarted, true},
        {"Tutorial_7", Trigger::ChargeBounce, true},
    };
    // Layer 1 stays current, and layer 2 has to run beside it: on a paused layer a caption could
    // stay still for that reason alone, and the cases on another layer would show nothing about
    // the scripts.
    LEVEL_MANAGER->layers[SpaceLayer2].paused = false;
    // Nine captions, eleven triggers and two layers make 198 cases, of which the 26 rows expect a
    // change.
    for (const std::string& caption : Captions)
        for (const auto& [trigger, triggerName] : TriggerNames)
            for (const bool onItsLayer : {true, false})
            {
                bool expected = false;
                for (const Row& row : rows)
                    expected |= row.caption == caption && row.trigger == trigger && row.onItsLayer == onItsLayer;
                // Tutorial_2 answers a reset or a drag by fading in, which would not show if it
                // began at full alpha.
                const float alpha = caption == "Tutorial_2" ? 0.0f : 1.0f;
                const int space = onItsLayer ? SpaceLayer1 : SpaceLayer2;
                EXPECT_EQ(Reacts(caption, space, alpha, trigger), expected)
                    << caption << " on " << (onItsLayer ? "its" : "another") << " layer, " << triggerName;
            }
}

TEST_F(TutorialCaptions, AfterALayerStartTheChargeCaptionIsShownInTwoSecondsAndPulsesFromFourToFivePointThree)
{
    const uint32_t id = Caption("Tutorial_3", SpaceLayer1, 0.0f)->id;
    Fire(Trigger::LayerStarted);
    const std::vector<Sample> samples = Watch(id, 6.0f);
    // Guards the indexing below: six seconds are 360 frames, provided the caption is not deleted
    // on the way.
    ASSERT_EQ(samples.size(), 360u);
    // Index 59 is the 60th frame, one second into the two-second fade. A quarter sine stands there
    // at sin(pi / 4), about 0.707, where a straight fade would be at 0.5.
    EXPECT_NEAR(samples[59].alpha, 0.5f * std::sqrt(2.0f), 0.01f) << "half way through its fade-in";
    EXPECT_NEAR(samples[120].alpha, 1.0f, 1e-3f);
    const auto [first, last] = PulseFrames(samples);
    EXPECT_NEAR(first / float(FramesPerSecond), 4.0f, 0.05f);
    // The pulse eases into its end, so it looks still a few frames before it is.
    EXPECT_NEAR(last / float(FramesPerSecond), 5.3f, 0.1f);
    float largest = 0.0f;
    for (const Sample& sample : samples)
        largest = std::max(largest, sample.scale);
    EXPECT_NEAR(largest, 1.1f, 0.005f);

    // A charge bounce dims it over ten seconds.
    Fire(Trigger::ChargeBounce);
    // Six frames more than the ten seconds, so that the dimming has ended when the alpha is read.
    Seconds(10.1f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(FACTORY->GetObjectById(id)), 0.4f, 1e-3f);
}

TEST_F(TutorialCaptions, TheRequiredBlockCaptionDimsWhenAnotherLayerStartsAndHearsClicksOnlyOnItsOwn)
{
    GameObject* caption = Caption("Tutorial_0", SpaceLayer1, 1.0f);
    const uint32_t id = caption->id;
    LEVEL_MANAGER->NextLayer();
    engine.Frame();
    // One frame after the layer change the alpha is already exactly 0.3, so it is set in one step
    // and not faded.
    EXPECT_FLOAT_EQ(GameplayEngine::AlphaOf(caption), 0.3f) << "at once";

    // The block lies on layer 1, so a click while layer 2 is current finds nothing.
    Fire(Trigger::ClickRequiredBlock);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(GameplayEngine::AlphaOf(caption), 0.3f);

    LEVEL_MANAGER->PreviousLayer();
    // The layer change left the caption at 0.3, the very value the click's dimming ends on. From
    // full alpha, the drop to 0.3 at the end of the watch can be told apart.
    caption->GetSprite()->color.w = 1.0f;
    Fire(Trigger::ClickRequiredBlock);
    const std::vector<Sample> samples = Watch(id, 8.1f);
    float largest = 0.0f;
    for (const Sample& sample : samples)
        largest = std::max(largest, sample.scale);
    EXPECT_NEAR(largest, 1.1f, 0.005f) << "a short pulse";
    EXPECT_NEAR(samples.back().alpha, 0.3f, 1e-3f);
}

TEST_F(TutorialCaptions, TheWaitingCaptionFadesInAtTheFirstResetOrDragAndThenPulsesAtEachResetOnceStill)
{
    GameObject* byReset = Caption("Tutorial_2", SpaceLayer1, 0.0f);
    Fire(Trigger::BallReset);
    Seconds(1.6f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(byReset), 1.0f, 1e-4f);
    // Removed before the second caption is made, so that the drag and the resets below are
    // followed on one caption alone.
    byReset->Destroy();

    GameObject* byDrag = Caption("Tutorial_2", SpaceLayer1, 0.0f);
    const uint32_t id = byDrag->id;
    Fire(Trigger::DragUniblock);
    Seconds(1.3f);
    // The reset below must come when the caption is already bright but its fade has not ended.
    // This confirms the first half of that; the watch after it sees the fade finish.
    ASSERT_GT(GameplayEngine::AlphaOf(byDrag), 0.9f);
    Fire(Trigger::BallReset);  // bright, but still fading in: no pulse
    const std::vector<Sample> fading = Watch(id, 0.4f);
    EXPECT_NEAR(fading.back().alpha, 1.0f, 1e-4f);
    EXPECT_EQ(PulseFrames(fading).first, 0);

    // Still and shown: every reset pulses it for a second.
    for (int reset = 0; reset < 2; ++reset)
    {
        Fire(Trigger::BallReset);
        // The 90 frames watched outlast the one-second pulse, so the second reset again finds the
        // caption still. The scale has to be off 1 in the very first frame after the reset.
        const auto [first, last] = PulseFrames(Watch(id, 1.5f));
        EXPECT_EQ(first, 1);
        EXPECT_NEAR(last / float(FramesPerSecond), 1.0f, 0.02f);
    }
    Fire(Trigger::LayerFinished);
    Seconds(1.1f);
    // Looked up by id, as byDrag no longer points to a living object once the fade-out has deleted
    // the caption.
    EXPECT_EQ(FACTORY->GetObjectById(id), nullptr);
}

}  // namespace
