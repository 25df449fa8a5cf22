// The renderer's frame, sprite draw, device loss and full-screen switch, run by the whole
// engine on the headless desktop and graphics device, read from the recorded calls and
// the pause and mute messages.

#include "render_engine.h"

#include "core/message_board.h"
#include "render/debug_draw.h"
#include "menus/menu_system.h"

#include <algorithm>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// "operation arguments" of the recorded device calls, in order, leaving out state setting.
std::vector<std::string> SceneCalls()
{
    // Arguments are joined to the operation by one space; a call without any stays a bare word,
    // such as "EndScene". DrawPrimitiveUP is kept bare too, so an expected list needs no vertex
    // details for the debug lines.
    std::vector<std::string> calls;
    for (const gfx::headless::Call& call : gfx::headless::Calls())
        if (call.object == "device" &&
            (call.operation == "Clear" || call.operation == "BeginScene" || call.operation == "EndScene" ||
             call.operation == "Present" || call.operation == "DrawPrimitive" || call.operation == "DrawPrimitiveUP"))
            calls.push_back(call.operation + (call.arguments.empty() || call.operation == "DrawPrimitiveUP"
                                                  ? ""
                                                  : " " + call.arguments));
    return calls;
}

// The constructor only writes data files and Start() runs the engine, so a test can add archetypes
// in between, as the one with the "Strip" archetype does. The tests steer the run through the
// headless switches and read back the recorded calls and the messages seen by the probe.
class HeadlessFrame : public testing::Test
{
protected:
    explicit HeadlessFrame(bool fullscreen = false) : engine(Backends::Headless, fullscreen)
    {
        // The colour's alpha of 0.5 is multiplied by the layer's alpha when drawn: on a layer at
        // 0.5 the device is given 0.25.
        engine.WriteArchetype("Tile", "\tSpriteSize = 20.0 10.0;\n\tTexture = TestAtlas;\n\tAnimationName = Half;\n"
                                      "\tColor = 1.0 0.5 0.25 0.5;\n");
        engine.WriteArchetype("Unseen", "\tSpriteSize = 20.0 20.0;\n\tTexture = Unseen;\n");
        // Only the descriptor is written here, no picture beside it, so the sprite has a known
        // atlas size but no texture to draw.
        engine.game.Write("Data/Images/Unseen.txt", "Size = 32.0 32.0;\n");
    }

    void Start()
    {
        engine.Start();
        window = WINDOWS->window;
        // What the start-up recorded is dropped here, so counts and lists in the tests cover only
        // what follows. A test of the start-up itself has to call engine.Start() instead.
        gfx::headless::ClearCalls();
        engine.probe->seen.clear();
    }

    // Handed out by reference, so that a test can clear the list between two stages and compare
    // only the messages of the second.
    std::vector<std::string>& Seen() { return engine.probe->seen; }

    // Counts what lies on the message board, apart from the probe's list, so a test can check both
    // views of the same pause.
    uint32_t PostedPauses() const { return MESSAGING->List(MessageIdSetGamePaused).count; }

    RenderEngine engine;
    // Null until Start(). Tests keep it to give the focus back after SetActiveWindow(nullptr).
    os::Window* window = nullptr;
};

TEST_F(HeadlessFrame, FiveScenesAreClearedDrawnAndPresentedWithTheDebugPassLast)
{
    // Space 0 gets one tile, Space 2 two, Spaces 1 and 3 none. The expected list shows that an
    // empty Space still begins and ends its scene, and that the debug line shares the last scene,
    // after the letterbox bars.
    Start();
    engine.Spawn("Tile", 0);
    engine.Spawn("Tile", 2);
    engine.Spawn("Tile", 2);
    DebugSetColor(1, 1, 1, 1);
    DebugLineTo(5, 5);
    engine.Frame();
    // The two letterbox bars are Space 4's sprites.
    const std::vector<std::string> expected = {"Clear 00000000",
                                               "BeginScene ok",
                                               "DrawPrimitive 5 0 2",
                                               "EndScene",
                                               "BeginScene ok",
                                               "EndScene",
                                               "BeginScene ok",
                                               "DrawPrimitive 5 0 2",
                                               "DrawPrimitive 5 0 2",
                                               "EndScene",
                                               "BeginScene ok",
                                               "EndScene",
                                               "BeginScene ok",
                                               "DrawPrimitive 5 0 2",
                                               "DrawPrimitive 5 0 2",
                                               "DrawPrimitiveUP",
                                               "EndScene",
                                               "Present ok"};
    EXPECT_EQ(SceneCalls(), expected);
}

TEST_F(HeadlessFrame, FailedBeginSceneSkipsOnlyThatSpaceAndItsAnimation)
{
    // Has to be written before Start(), like the archetypes of the constructor.
    engine.WriteArchetype("Strip", "\tSpriteSize = 24.0 24.0;\n\tTexture = TestAtlas;\n\tAnimationName = Strip;\n");
    Start();
    GameObject* skipped = engine.Spawn("Strip", 2);
    GameObject* drawn = engine.Spawn("Strip", 3);
    // With five scenes in a frame, the remainder 2 stands for the third one, so Space 2 fails in
    // each of the four frames while Space 3 is drawn.
    gfx::headless::SetBeginSceneResult([](int scene) { return scene % 5 != 2; });
    engine.Frame(4);
    // The hook belongs to the headless device and not to this fixture, so it is taken out as soon
    // as the frames have run.
    gfx::headless::SetBeginSceneResult(nullptr);
    // Both objects come from one archetype and lived through the same four frames. The drawn one
    // reached animation frame 2, the skipped one never left 0, so an animation advances only along
    // with its Space's drawing.
    EXPECT_EQ(skipped->GetSprite()->animations[0].currentFrame, 0u);
    EXPECT_EQ(drawn->GetSprite()->animations[0].currentFrame, 2u);
    const std::vector<std::string> scenes = SceneCalls();
    // Cuts the first frame out of the four; the + 1 keeps its "Present ok" in the copy. In the
    // list below, a failed BeginScene has no EndScene after it, and the next Space goes on as
    // usual.
    const std::vector<std::string> oneFrame(scenes.begin(), std::find(scenes.begin(), scenes.end(), "Present ok") + 1);
    const std::vector<std::string> expected = {"Clear 00000000",
                                               "BeginScene ok",
                                               "EndScene",
                                               "BeginScene ok",
                                               "EndScene",
                                               "BeginScene failed",
                                               "BeginScene ok",
                                               "DrawPrimitive 5 0 2",
                                               "EndScene",
                                               "BeginScene ok",
                                               "DrawPrimitive 5 0 2",
                                               "DrawPrimitive 5 0 2",
                                               "EndScene",
                                               "Present ok"};
    EXPECT_EQ(oneFrame, expected);
}

TEST_F(HeadlessFrame, SpriteDrawSetsTheTwelveParametersInOrder)
{
    Start();
    // Tile's own alpha is 0.5, so Space 2 comes out at 0.5 x 0.5 = 0.25 and Space 3 at 0.5 x 0 =
    // 0.
    LEVEL_MANAGER->layers[2].alpha = 0.5f;
    LEVEL_MANAGER->layers[3].alpha = 0.0f;
    GameObject* tile = engine.Spawn("Tile", 2, 30, -40);
    // The archetype's size of 20 x 10 doubles to the "Scale 40 20" expected below.
    tile->GetTransform()->scale = 2;
    tile->GetTransform()->rotation = 0;
    engine.Spawn("Tile", 3);
    engine.Spawn("Unseen", 1);
    engine.Frame();

    std::vector<std::string> parameters;
    // True between the effect's Begin and BeginPass, where the sprite parameters are set. Calls
    // outside that stretch, such as SetTechnique, are checked separately at the end.
    bool inSpriteBegin = false;
    for (const gfx::headless::Call& call : gfx::headless::Calls())
    {
        if (call.object != "Basic.fx")
            continue;
        // Begin and BeginPass only move the flag and are not stored themselves, which leaves
        // exactly twelve entries a sprite.
        if (call.operation == "Begin")
            inSpriteBegin = true;
        else if (call.operation == "BeginPass")
            inSpriteBegin = false;
        else if (inSpriteBegin)
            parameters.push_back(call.operation + " " + call.arguments);
    }
    // Twelve entries a sprite, in drawing order: 0 to 11 the Unseen sprite of Space 1, 12 to 23
    // the tile of Space 2, 24 to 35 the tile of Space 3, then the two bars. The indexes below rest
    // on this, so a further parameter shifts them all.
    ASSERT_EQ(parameters.size(), 12u * 5);  // three sprites and the two letterbox bars
    // The Space 2 tile: drawn third (after Space 1's), at its layer's alpha.
    const std::vector<std::string> tileParameters(parameters.begin() + 12, parameters.begin() + 24);
    const gfx::Matrix projection = GRAPHICS->projection;
    // The matrix is taken from the running renderer, since it depends on the window, and written
    // out with %g to match the recorded text. The comparison is one of strings: even the "-0" in
    // the rotation matrix counts.
    std::string projectionText = "SetMatrix Projection";
    for (const auto& row : projection.m)
        for (float element : row)
        {
            char text[32];
            std::snprintf(text, sizeof text, " %g", element);
            projectionText += text;
        }
    const std::vector<std::string> expected = {
        "SetMatrix Rotation 1 0 0 0 -0 1 0 0 0 0 1 0 0 0 0 1",
        "SetVector Scale 40 20 0 0",
        "SetVector WorldPosition 30 -40 0 0",
        projectionText,
        "SetTexture texture0 TestAtlas.png",
        "SetVector color 1 0.5 0.25 0.25",
        "SetInt CurrentFrame 0",
        "SetInt Flip 0",
        "SetInt Spacing 8",
        "SetVector AtlasSize 128 64 0 0",
        "SetVector AtlasPositionAndSize 32 32 32 32",
        "SetFloat Scroll 0",
    };
    EXPECT_EQ(tileParameters, expected);
    // The image of the Space 1 sprite is missing: it is drawn with no texture.
    EXPECT_EQ(parameters[4], "SetTexture texture0 null");
    // A layer at alpha 0 is still drawn, at colour alpha 0.
    EXPECT_EQ(parameters[24 + 5], "SetVector color 1 0.5 0.25 0");
    EXPECT_EQ(ArgumentsOf("Basic.fx", "SetTechnique").front(), "Technique0");
    // An 80-byte buffer read from offset 0 in steps of 20 bytes: four vertices, the corners of one
    // quad.
    EXPECT_EQ(ArgumentsOf("device", "SetStreamSource").front(), "80 0 20");
    EXPECT_EQ(ArgumentsOf("device", "SetVertexFormat").front(), "258");
}

TEST_F(HeadlessFrame, StartUpMakesTheDeviceBuffersEffectsFontAndLetterbox)
{
    // The engine is started directly, because the fixture's Start() would clear the very calls
    // checked here.
    engine.Start();
    EXPECT_EQ(ArgumentsOf("device", "CreateDevice"), std::vector<std::string>{"windowed"});
    EXPECT_EQ(ArgumentsOf("device", "CreateVertexBuffer"),
              (std::vector<std::string>{"80 258", "80 258", "4320000 322"}));
    EXPECT_EQ(ArgumentsOf("device", "CreateEffectFromFile"),
              (std::vector<std::string>{"Data/Shaders/Basic.fx", "Data/Shaders/Debug.fx", "Data/Shaders/Light.fx"}));
    // The same five targets are released when the focus is lost and made again when it returns, as
    // the focus tests count.
    EXPECT_EQ(ArgumentsOf("device", "CreateRenderTarget").size(), 5u);
    EXPECT_EQ(ArgumentsOf("device", "CreateFont"), std::vector<std::string>{"16 8 600 Arial"});
    EXPECT_EQ(GRAPHICS->presentParameters.autoDepthStencilFormat, gfx::Format::D24S8);
    EXPECT_TRUE(GRAPHICS->presentParameters.windowed);
    EXPECT_EQ(GRAPHICS->presentParameters.backBufferWidth, 0u);
    // Nothing has been spawned yet, so the two sprites in the last Space are the letterbox bars
    // made by the start-up.
    EXPECT_EQ(GRAPHICS->spriteLists[4].count, 2);
    EXPECT_FALSE(GRAPHICS->startedFullscreen);
    // The shaders were released again after the effects were made.
    EXPECT_EQ(RESOURCE_MANAGER->GetResource(RESOURCE_MANAGER->AcquireResource("Basic.fx", ResourceShader))->refCount,
              1);
}

// Without the letterbox archetype the bars stay unmade; without a working effect its
// pass draws nothing; the frames run on all the same.
TEST(RenderDataMissing, FramesRunWithoutTheLetterboxOrAnEffect)
{
    // Each case spoils one data file and gives what the frames must still draw. With the debug
    // effect broken, for example, the tile and both bars make 3 sprite draws a frame, and no line
    // is drawn.
    struct Case
    {
        const char* name;
        const char* file;
        const char* contents;  // null: the file is removed
        int letterboxSprites;
        size_t spriteDraws;  // in one frame, the Tile's included
        // Over both frames together, unlike spriteDraws: the one debug line is gone after the
        // frame that drew it.
        size_t lineDraws;
    } cases[] = {
        {"no letterbox archetype", "Data/Archetypes/Letterbox.txt", nullptr, 0, 1, 1},
        {"no sprite effect", "Data/Shaders/Basic.fx", nullptr, 2, 0, 1},
        {"debug effect that does not parse", "Data/Shaders/Debug.fx", "@technique Lines\n", 2, 3, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A new engine for each case, with its data files written afresh, so the file spoiled by
        // one case is whole again in the next.
        RenderEngine engine(Backends::Headless);
        engine.WriteArchetype("Tile", "\tSpriteSize = 20.0 10.0;\n\tTexture = TestAtlas;\n");
        // The file must be changed before Start(), which loads the archetypes and effects.
        if (test.contents)
            engine.game.Write(test.file, test.contents);
        else
            std::filesystem::remove(engine.game.path / test.file);
        engine.Start();
        EXPECT_EQ(GRAPHICS->spriteLists[4].count, test.letterboxSprites);
        if (test.letterboxSprites == 0)
        {
            // An id of -1 marks a bar that was not made.
            EXPECT_EQ(GRAPHICS->letterboxIds[0], -1);
            EXPECT_EQ(GRAPHICS->letterboxIds[1], -1);
        }
        engine.Spawn("Tile", 1);
        DebugSetColor(1, 1, 1, 1);
        DebugLineTo(5, 5);
        gfx::headless::ClearCalls();
        engine.Frame(2);
        // Two frames ran, so the sprite draws are doubled: 2 x 3 = 6 in the last case. The line
        // draws are not, because the line does not outlive its first frame.
        EXPECT_EQ(gfx::headless::CallsOf("DrawPrimitive").size(), 2 * test.spriteDraws);
        EXPECT_EQ(gfx::headless::CallsOf("DrawPrimitiveUP").size(), test.lineDraws);
        // The lines are emptied even when their effect failed to load and nothing was drawn;
        // otherwise they would pile up from frame to frame.
        EXPECT_TRUE(DebugLines().lines.empty());
        EXPECT_EQ(ArgumentsOf("device", "Present"), (std::vector<std::string>{"ok", "ok"}));
    }
}

// Windowed, the focus loss pauses and mutes twice; nothing is drawn while it lasts; its
// return restores once, unpausing only with the pause menu closed, and always unmutes.
TEST_F(HeadlessFrame, FocusLossWhileWindowedPausesUntilTheFocusReturns)
{
    Start();
    engine.Frame();
    // No active window is how the headless desktop plays the loss of the focus.
    os::headless::SetActiveWindow(nullptr);
    gfx::headless::ClearCalls();
    engine.Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause", "mute", "pause", "mute"}));
    EXPECT_EQ(PostedPauses(), 2u);
    EXPECT_TRUE(CORE->paused);
    // The loss lets go of what a device reset requires gone: the font, the effect and all five
    // render targets, each once although the pause was posted twice.
    EXPECT_EQ(ArgumentsOf("font", "OnLostDevice").size(), 1u);
    EXPECT_EQ(ArgumentsOf("Basic.fx", "OnLostDevice").size(), 1u);
    EXPECT_EQ(ArgumentsOf("device", "ReleaseTexture").size(), 5u);

    Seen().clear();
    gfx::headless::ClearCalls();
    // While the focus is away each frame still asks for the device's state, here "ok" since a
    // windowed device is not lost, yet begins no scene and repeats no message.
    engine.Frame(3);
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(ArgumentsOf("device", "TestCooperativeLevel"), (std::vector<std::string>{"ok", "ok", "ok"}));
    EXPECT_TRUE(ArgumentsOf("device", "BeginScene").empty());

    os::headless::SetActiveWindow(window);
    gfx::headless::ClearCalls();
    engine.Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"unpause", "unmute"}));
    EXPECT_FALSE(CORE->paused);
    // The frame that sees the focus again restores the font and the targets first and then draws
    // all five Spaces, so no frame is left out on the return.
    EXPECT_EQ(ArgumentsOf("font", "OnResetDevice").size(), 1u);
    EXPECT_EQ(ArgumentsOf("device", "CreateRenderTarget").size(), 5u);
    EXPECT_EQ(ArgumentsOf("device", "BeginScene").size(), 5u);
}

TEST_F(HeadlessFrame, FocusReturnWithThePauseMenuOpenOnlyUnmutes)
{
    Start();
    // Opened before the loss, so the return must leave the pause to the menu: the sound comes
    // back, but CORE->paused stays true.
    MENUS->pauseMenuOpen = true;
    os::headless::SetActiveWindow(nullptr);
    engine.Frame();
    Seen().clear();
    os::headless::SetActiveWindow(window);
    engine.Frame();
    EXPECT_EQ(Seen(), std::vector<std::string>{"unmute"});
    EXPECT_TRUE(CORE->paused);
}

// The same fixture with the engine started in full screen. TEST_F needs a fixture it can construct
// without arguments, hence a class of its own.
class HeadlessFullScreen : public HeadlessFrame
{
protected:
    HeadlessFullScreen() : HeadlessFrame(true) {}
};

// In full screen the device is lost with the focus; its return is seen by the reset
// path alone, and the focus flag stays set, so a second loss speaks only through Present.
TEST_F(HeadlessFullScreen, FocusLossLosesTheDeviceAndItsResetBringsTheGameBack)
{
    Start();
    EXPECT_TRUE(GRAPHICS->startedFullscreen);
    EXPECT_FALSE(GRAPHICS->presentParameters.windowed);
    // Full screen asks for the desktop's width outright; the windowed start-up leaves the back
    // buffer's size at 0.
    EXPECT_EQ(GRAPHICS->presentParameters.backBufferWidth, 1920u);
    EXPECT_EQ(GRAPHICS->presentParameters.backBufferFormat, gfx::Format::X8R8G8B8);
    os::headless::SetActiveWindow(nullptr);
    engine.Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause", "mute", "pause", "mute"}));
    engine.Frame();
    // With the focus still away the device stays "lost" and cannot be reset yet. Once the window
    // is active again the answer turns to "notreset", which lets the renderer try Reset.
    EXPECT_EQ(ArgumentsOf("device", "TestCooperativeLevel").back(), "lost");

    Seen().clear();
    os::headless::SetActiveWindow(window);
    gfx::headless::ClearCalls();
    engine.Frame();
    EXPECT_EQ(ArgumentsOf("device", "TestCooperativeLevel"), std::vector<std::string>{"notreset"});
    EXPECT_EQ(ArgumentsOf("device", "Reset"), std::vector<std::string>{"fullscreen ok"});
    EXPECT_EQ(Seen(), (std::vector<std::string>{"unpause", "unmute"}));
    // The reset path clears deviceLost but leaves inactive set. That is why the next loss below
    // gives one pause and mute, not two.
    EXPECT_TRUE(GRAPHICS->inactive);
    EXPECT_FALSE(GRAPHICS->deviceLost);

    engine.Frame();
    Seen().clear();
    os::headless::SetActiveWindow(nullptr);
    engine.Frame();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause", "mute"}));
    EXPECT_TRUE(GRAPHICS->deviceLost);
}

TEST_F(HeadlessFullScreen, FailedResetAfterTheLossClosesTheWindow)
{
    Start();
    os::headless::SetActiveWindow(nullptr);
    engine.Frame();
    // Set before the focus returns, so the first reset the renderer tries is already the failing
    // one.
    gfx::headless::SetResetFails(true);
    os::headless::SetActiveWindow(window);
    engine.Frame();
    // After the failed reset the game is still paused. The closing of the window takes effect in
    // the following frame, which is why CORE->active is read only after another one.
    EXPECT_TRUE(CORE->paused);
    engine.Frame();
    EXPECT_FALSE(CORE->active);
}

TEST_F(HeadlessFrame, ToggleFullscreenSwitchesBothWaysAndAlwaysEndsUnpaused)
{
    Start();
    os::MoveWindow(window, 40, 60);
    const os::Rect windowed = os::GetWindowRect(window);
    // Paused beforehand to show that the switch does not bring back the earlier state: it ends
    // unpaused either way.
    CORE->paused = true;

    // The switch does all its work within the call. The messages, styles and sizes below are read
    // without a frame in between.
    GRAPHICS->ToggleFullscreen();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause", "mute", "unpause", "unmute"}));
    EXPECT_FALSE(CORE->paused);
    EXPECT_TRUE(WINDOWS->fullscreen);
    EXPECT_EQ(WINDOWS->style, 0x80000008u);
    EXPECT_EQ(WINDOWS->createPosition, 0);
    EXPECT_EQ(os::GetWindowStyle(window), 0x80000008u);
    EXPECT_EQ(os::GetWindowExStyle(window), 0x80000008u);
    EXPECT_EQ(WINDOWS->windowWidth, 1920.0f);
    EXPECT_EQ(CORE->mainCamera->windowHeight, 1080.0f);
    EXPECT_EQ(ArgumentsOf("device", "Reset"), std::vector<std::string>{"fullscreen ok"});
    EXPECT_TRUE(os::IsWindowVisible(window));
    EXPECT_EQ(os::GetWindowPlacement(window).show, os::ShowCommand::Maximized);

    Seen().clear();
    GRAPHICS->ToggleFullscreen();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause", "mute", "unpause", "unmute"}));
    EXPECT_FALSE(WINDOWS->fullscreen);
    EXPECT_EQ(WINDOWS->style, 0x00CA0000u);
    EXPECT_EQ(WINDOWS->createPosition, os::kDefaultPosition);
    EXPECT_EQ(os::GetWindowExStyle(window), 0u);
    // The place given by MoveWindow before the first switch, 40, 60, must return with its size:
    // full screen must not overwrite the remembered rectangle.
    const os::Rect restored = os::GetWindowRect(window);
    EXPECT_EQ(restored.left, windowed.left);
    EXPECT_EQ(restored.top, windowed.top);
    EXPECT_EQ(restored.Width(), windowed.Width());
    EXPECT_EQ(restored.Height(), windowed.Height());
    engine.Frame();
    EXPECT_EQ(ArgumentsOf("device", "Present").back(), "ok");
}

TEST_F(HeadlessFullScreen, ToggleToWindowedAfterAFullScreenStartMovesTheWindowTo100)
{
    Start();
    // Kept for the last check: the window was not at 100 before, so it is the switch that moved
    // it. Started in full screen, it has no earlier windowed place to return to.
    const os::Rect before = os::GetWindowRect(window);
    GRAPHICS->ToggleFullscreen();
    const os::Rect after = os::GetWindowRect(window);
    EXPECT_EQ(after.left, 100);
    EXPECT_EQ(after.top, 100);
    EXPECT_FALSE(WINDOWS->fullscreen);
    EXPECT_EQ(WINDOWS->windowWidth, static_cast<float>(RenderEngine::WindowWidth));
    EXPECT_NE(before.left, 100);
}

TEST_F(HeadlessFrame, FailedResetOfTheToggleClosesTheWindow)
{
    Start();
    gfx::headless::SetResetFails(true);
    GRAPHICS->ToggleFullscreen();
    // The switch stops at the failed reset, so the unpause and unmute that end a successful one
    // are missing.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"pause", "mute"}));
    engine.Frame();
    EXPECT_FALSE(CORE->active);
}

// What a device loss leaves behind may be reset without a loss before it (focus lost and
// regained in full screen, then a switch to windowed): no render target is made twice.
TEST_F(HeadlessFullScreen, FocusReturnAfterTheSwitchDoesNotRemakeHeldTargets)
{
    Start();
    os::headless::SetActiveWindow(nullptr);
    engine.Frame();
    os::headless::SetActiveWindow(window);
    // The reset path has remade the targets by now but left inactive set, the state this test
    // needs.
    engine.Frame();
    GRAPHICS->ToggleFullscreen();
    gfx::headless::ClearCalls();
    // Now windowed and with the focus, the renderer takes the set flag for a focus that has just
    // returned. It must clear the flag without making targets it already holds.
    engine.Frame();
    EXPECT_FALSE(GRAPHICS->inactive);
    EXPECT_TRUE(ArgumentsOf("device", "CreateRenderTarget").empty());
    // A target made twice would leave one behind when the renderer releases its own, and a held
    // target makes a reset fail, as the OpenGL backend's tests show. The second switch getting its
    // reset through rules that out.
    GRAPHICS->ToggleFullscreen();
    EXPECT_EQ(ArgumentsOf("device", "Reset").back(), "fullscreen ok");
}

}  // namespace
