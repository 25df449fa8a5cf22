#pragma once

// Play inside the running engine: a game folder with the shipped data and the test's own
// archetypes and level, the sound engine on its offline render, a fake clock, and the mouse
// driven through the headless window as a player drives it.

#include "audio/verse_recorder.h"
#include "audio_engine_support.h"
#include "core/camera.h"
#include "core/message.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "gameplay/ball_behavior.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "input_physics/body.h"
#include "input_physics/input.h"
#include "render/sprite.h"
#include "sound_test_support.h"
#include "verse_moves.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace playtest
{

using namespace Framework;

// One block of a data file: its name, then its key lines.
inline std::string Block(const std::string& name, const std::vector<std::string>& keys)
{
    std::string text = name + "\n{\n";
    for (const std::string& key : keys)
        text += "\t" + key + ";\n";
    return text + "}\n";
}

inline std::string SpriteBlock(float width, float height, int depth = 0)
{
    return Block("Sprite", {"SpriteSize = " + std::to_string(width) + " " + std::to_string(height),
                            "Texture = Letterbox", "ZOrder = " + std::to_string(depth)});
}

inline std::string Behaviors(const std::vector<std::string>& classes)
{
    std::vector<std::string> keys;
    for (size_t index = 0; index < classes.size(); ++index)
        keys.push_back("Behavior" + std::to_string(index + 1) + " = " + classes[index]);
    return Block("LogicComponent", keys);
}

inline std::string TransformBlock() { return Block("Transform", {"Position = 0.0 0.0"}); }

// A fixed box 120 x 24, without behaviours.
inline std::string FixedBody()
{
    return TransformBlock() + SpriteBlock(120.0f, 24.0f, 30) +
           Block("Body", {"Mass = 0.0", "Restitution = 1.0", "Shape = Box", "Extents = 60.0 12.0"});
}

inline std::string FixedBox(const std::vector<std::string>& classes) { return FixedBody() + Behaviors(classes); }

// A placed block: its middle moves it, its two ends turn it.
inline std::string PlacedBlock(const std::vector<std::string>& classes)
{
    return FixedBox(classes) + Block("MouseInteraction", {"Label = Move", "Extents = 36.0 12.0"}) +
           Block("MouseInteraction", {"Label = Rotate", "Extents = 12.0 12.0", "PositionOffset = 48.0 0.0"}) +
           Block("MouseInteraction", {"Label = Rotate", "Extents = 12.0 12.0", "PositionOffset = -48.0 0.0"});
}

// The archetypes of the tests: a ball, the four kinds of block under their names, bare markers,
// the ghosts and arrows of the placed blocks, and the objects the game logic makes.
inline void WriteArchetypes(const Testing::TemporaryFolder& game)
{
    const auto write = [&game](const std::string& name, const std::string& text)
    { game.Write("Data/Archetypes/" + name + ".txt", text); };
    write("Ball", TransformBlock() + SpriteBlock(24.0f, 24.0f, 50) +
                      Block("Body", {"Mass = 1.0", "Restitution = 1.0", "HasGravity = false", "Shape = Circle",
                                     "Radius = 12.0"}) +
                      Block("MouseInteraction", {"Label = Ball"}) + Behaviors({"BallBehavior"}));
    write("Uniblock", PlacedBlock({"BlockBehavior"}));
    write("BlueBox", PlacedBlock({"BlockBehavior"}));
    write("SplitterBlock", PlacedBlock({"BlockBehavior", "SplitBlockBehavior"}));
    write("ChargeBlock", PlacedBlock({"BlockBehavior", "ChargeBlockBehavior"}));
    write("RequiredBlock", FixedBox({"RequiredBlockBehavior"}));
    write("KeynoteGrey", FixedBox({"RequiredBlockBehavior"}));
    write("KeynoteSplitter", FixedBox({"RequiredBlockBehavior", "SplitBlockBehavior"}));
    write("KeynoteCharged", FixedBox({"RequiredBlockBehavior", "ChargeBlockBehavior"}));
    write("ChargePad", FixedBox({"ChargeBlockBehavior"}));
    write("SplitPad", FixedBox({"SplitBlockBehavior"}));
    write("Wall", FixedBody());
    for (const char* ghost : {"UniblockDrag", "BlueBoxDrag", "SplitterBlockDrag", "ChargeBlockDrag"})
        write(ghost, TransformBlock() + SpriteBlock(120.0f, 24.0f));
    for (const char* arrows : {"MoveArrows", "RotateArrows"})
        write(arrows, TransformBlock() + SpriteBlock(160.0f, 60.0f, 40));
    for (const char* made :
         {"ChargeMaxParticles", "Sparkle", "LayerFinishBlockParticles", "LayerFinishParticles", "LevelFinishParticles",
          "Layer2Particles", "Layer3Particles", "CreditsText", "Verse1Title", "BlackOverlay", "MenuBox"})
        write(made, TransformBlock() + SpriteBlock(10.0f, 10.0f));
    write("MenuBall", TransformBlock() + SpriteBlock(24.0f, 24.0f) +
                          Block("Body", {"Mass = 1.0", "Shape = Circle", "Radius = 12.0"}) +
                          Behaviors({"BallBehavior"}));
}

// An object block of a level file.
inline std::string Placed(const std::string& archetype, float x, float y, int space, float rotation = 0.0f)
{
    return Block(archetype,
                 {"Position = " + std::to_string(x) + " " + std::to_string(y), "Rotation = " + std::to_string(rotation),
                  "Scale = 1.0", "Space = " + std::to_string(space)});
}

inline std::string LevelHeader(float chargeMax = 1.0f, float chargeIncrement = 0.2f)
{
    return Block("AudioInfo", {"AudioGroup = 1"}) +
           Block("ChargeInfo",
                 {"ChargeMax = " + std::to_string(chargeMax), "ChargeIncrement = " + std::to_string(chargeIncrement)});
}

// Sees every broadcast after the thirteen systems have.
class BroadcastProbe : public System
{
public:
    struct Heard
    {
        int frame;
        int id;
        bool firstTime;  // of a finished layer
        std::optional<MessageBallBounce> bounce;
    };
    void Update(float) override { ++frame; }
    std::string GetName() override { return "BroadcastProbe"; }
    void SendMessage(Message* message) override
    {
        const bool firstTime =
            message->id == MessageIdLayerFinished && static_cast<MessageLayerFinished*>(message)->firstTime;
        std::optional<MessageBallBounce> bounce;
        if (message->id == MessageIdBallBounce)
            bounce.emplace(*static_cast<MessageBallBounce*>(message));
        heard.push_back({frame, message->id, firstTime, bounce});
    }
    std::vector<Heard> Of(int id) const
    {
        std::vector<Heard> found;
        for (const Heard& message : heard)
            if (message.id == id)
                found.push_back(message);
        return found;
    }
    size_t Count(int id) const { return Of(id).size(); }

    int frame = 0;
    std::vector<Heard> heard;
};

inline GameObject* Named(const std::string& name, size_t index = 0)
{
    const std::vector<GameObject*> found = FACTORY->FindObjectsByName(name);
    return index < found.size() ? found[index] : nullptr;
}

inline Framework::Transform& Place(GameObject* object) { return *object->GetTransform(); }

inline BallBehavior* BallOf(GameObject* ball)
{
    return static_cast<BallBehavior*>(ball->GetLogicComponent()->GetBehavior("BallBehavior"));
}

// A player at the running engine: the sound engine on its offline render with the music
// silent (its clock runs on, so what is heard is the notes), a fake clock, the splash skipped,
// and the mouse driven through the headless window. The engine starts from the current folder.
class PlayerInEngine : public audiotest::AudioInEngine
{
protected:
    void SetUp() override {}

    // Starts the engine and enters a level of the level order, on layer 1.
    void Enter(const std::string& level)
    {
        AudioInEngine::SetUp();
        LEVEL_MANAGER->splashActive = false;
        LEVEL_MANAGER->verseRecorder.SetMusicVolume(0.0f);
        BeforeLevel();
        LEVEL_MANAGER->GoToLevel(level);
        window = WINDOWS->window;
        probe = new BroadcastProbe();
        CORE->AddSystem(probe);
        Frame();
    }

    // The engine runs; the level is not built yet.
    virtual void BeforeLevel() {}

    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            Frame();
    }

    // Frames until the condition holds, at most `limit`; whether it held.
    template <class Condition>
    bool FramesUntil(Condition condition, int limit = 600)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }

    static int PixelX(float worldX)
    {
        const Camera& camera = *CORE->mainCamera;
        return static_cast<int>(std::lround(worldX / camera.unitsPerPixel + camera.windowWidth * 0.5f));
    }
    static int PixelY(float worldY)
    {
        const Camera& camera = *CORE->mainCamera;
        return static_cast<int>(std::lround(camera.windowHeight * 0.5f - worldY / camera.unitsPerPixel));
    }

    // The mouse as a player moves it; each takes effect in the next frame's message pump.
    void MoveTo(float x, float y) { os::headless::MoveMouse(window, PixelX(x), PixelY(y)); }
    void Press(float x, float y, int button = 0)
    {
        eventTime += 1000;  // far apart, so no two presses make a double click
        os::headless::Press(window, button, PixelX(x), PixelY(y), eventTime);
    }
    void Release(float x, float y, int button = 0) { os::headless::Release(window, button, PixelX(x), PixelY(y)); }

    void Click(float x, float y, int button = 0)
    {
        MoveTo(x, y);
        Frame();
        Press(x, y, button);
        Frame();
        Release(x, y, button);
        Frame();
    }

    // Presses at a point and holds the button until the hold is reported, so that the next
    // move starts a drag; then nudges the mouse within the area to start it.
    void Grab(float x, float y)
    {
        MoveTo(x, y);
        Frame();
        Press(x, y);
        Frames(static_cast<int>(INPUT->holdWait) + 2);
        MoveTo(x + 1.0f, y);
        Frame();
    }

    // The mouse carried to a point while held, then let go there.
    void DragTo(float x, float y)
    {
        MoveTo(x, y);
        Frame();
        Release(x, y);
        Frame();
    }

    // The object of that name on a Space, the index-th of them in order of creation.
    static GameObject* OnLayer(const std::string& name, int space, size_t index = 0)
    {
        for (GameObject* object : FACTORY->FindObjectsByName(name))
            if (object->space == space && index-- == 0)
                return object;
        return nullptr;
    }

    // Carries a block by its middle to a point.
    void Carry(GameObject* block, float x, float y)
    {
        Grab(Place(block).x, Place(block).y);
        DragTo(x, y);
        MoveTo(600.0f, 330.0f);
        Frame();
    }

    // Turns a block by its right end until it points at the given angle; `endOffset` runs from
    // the block's middle to the middle of its end area (a 120-long block's).
    void Turn(GameObject* block, float degrees, float endOffset = 48.0f)
    {
        constexpr float TurnRadius = 150.0f;  // how far from the block the mouse turns it
        const Framework::Transform& place = Place(block);
        Grab(place.x + endOffset * std::cos(place.rotation), place.y + endOffset * std::sin(place.rotation));
        const float radians = degrees * 3.1415927f / 180.0f;
        DragTo(place.x + TurnRadius * std::cos(radians), place.y + TurnRadius * std::sin(radians));
        MoveTo(600.0f, 330.0f);
        Frame();
    }

    // Carries or turns the block a move names, on a Space.
    void PlayMove(const Move& move, int space)
    {
        GameObject* block = OnLayer(move.block, space, move.index);
        ASSERT_NE(nullptr, block) << move.block;
        if (move.kind == Move::Carry)
        {
            Carry(block, move.x, move.y);
            EXPECT_FLOAT_EQ(move.x, Place(block).x) << move.block;
            EXPECT_FLOAT_EQ(move.y, Place(block).y) << move.block;
            return;
        }
        Turn(block, move.x, move.endOffset);
        EXPECT_NEAR(move.x, Place(block).rotation * 180.0f / 3.1415927f, 0.5f) << move.block;
    }

    // Clicks the Next button once it has slid in.
    void ClickNext()
    {
        GameObject* next = FACTORY->FindObjectByName("NextButton");
        ASSERT_NE(nullptr, next);
        Frames(40);
        const uint32_t layer = LEVEL_MANAGER->currentLayer;
        Click(Place(next).x, Place(next).y);
        ASSERT_EQ(layer + 1, LEVEL_MANAGER->currentLayer);
        MoveTo(600.0f, 330.0f);
        Frame();
    }

    // Clicks the ball of the current layer and waits until the drop is settled and the ball
    // is back at its start.
    void DropAndSettle(GameObject* ball)
    {
        Click(Place(ball).x, Place(ball).y);
        ASSERT_TRUE(ball->GetBody()->hasGravity) << "the click did not drop the ball";
        ASSERT_TRUE(FramesUntil([ball] { return !ball->GetBody()->hasGravity; })) << "the ball was not reset";
    }

    // Drops the layer's ball; true when the drop finished the layer.
    bool DropFinishes(int space)
    {
        const size_t finishedBefore = probe->Count(MessageIdLayerFinished);
        DropAndSettle(OnLayer("Ball", space));
        return probe->Count(MessageIdLayerFinished) > finishedBefore && LEVEL_MANAGER->layers[space].finished;
    }

    os::Window* window = nullptr;
    uint32_t eventTime = 0;
    BroadcastProbe* probe = nullptr;  // owned by the engine
};

// The player in a game folder of its own: the shipped data with the test archetypes beside
// it, and "Segment0" built from the level text the test gives.
class PlayInEngine : public PlayerInEngine
{
protected:
    PlayInEngine() { engineSetup.fromGameFolder = true; }

    // A test may write more files into the folder before it starts the level.
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::current_path() / "Data", game.path / "Data",
                              std::filesystem::copy_options::recursive);
        WriteArchetypes(game);
    }

    void StartLevel(const std::string& objects, const std::string& header = LevelHeader())
    {
        game.Write("Data/Levels/Segment0.txt", header + objects);
        Enter("Segment0");
    }
};

}  // namespace playtest
