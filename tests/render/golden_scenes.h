#pragma once

// The scenes behind the goldens in tests/render/golden/, drawn one way wherever a golden is
// checked: offscreen, and in a real X window.

#include "render_engine.h"

#include "core/game_object.h"
#include "core/transform.h"
#include "menus/console.h"
#include "render/debug_draw.h"
#include "render/sprite.h"

namespace Framework::Testing
{

// The debug font colour of the overlay golden, for RenderEngine::WriteConfig.
inline constexpr const char* OverlayFontColor = "1.0 0.5 0.0 1.0";

// The archetypes of the sprite scene; written before the engine starts.
inline void WriteSceneArchetypes(RenderEngine& engine)
{
    engine.WriteArchetype("Tile", "\tSpriteSize = 20.0 20.0;\n\tTexture = TestAtlas;\n\tAnimationName = Solid;\n");
    engine.WriteArchetype("HalfTile", "\tSpriteSize = 20.0 20.0;\n\tTexture = TestAtlas;\n\tAnimationName = Half;\n");
    engine.WriteArchetype("Marker", "\tSpriteSize = 32.0 32.0;\n\tTexture = TestAtlas;\n\tAnimationName = Marker;\n");
    engine.WriteArchetype("Strip", "\tSpriteSize = 24.0 24.0;\n\tTexture = TestAtlas;\n\tAnimationName = Strip;\n");
}

// "scene": tiles on every Space, a turned and scaled marker, an animated strip and two debug
// shapes, after three frames of the started engine.
inline void DrawGoldenScene(RenderEngine& engine)
{
    auto tile = [&](int space, float x, float y, Vec4 color, const char* archetype = "Tile")
    {
        if (GameObject* object = engine.Spawn(archetype, space, x, y))
            object->GetSprite()->color = color;
    };
    tile(0, -60, 30, {0.2f, 0.4f, 1, 1});
    tile(1, -50, 20, {1, 0.5f, 0, 0.75f});
    if (GameObject* marker = engine.Spawn("Marker", 2, 40, -20))
    {
        marker->GetTransform()->rotation = 0.5f;
        marker->GetTransform()->scale = 1.5f;
    }
    engine.Spawn("Strip", 3, 90, 40);
    tile(4, 100, -50, {1, 1, 1, 1}, "HalfTile");
    engine.Frame(2);
    // Debug lines last one frame: queued for the third.
    DebugSetColor(0, 1, 0, 1);
    DebugDrawCircle(-80, -40, 20);
    DebugSetColor(1, 1, 0, 1);
    DebugDrawRectangle(60, 30, 40, -20);
    engine.Frame();
}

// "overlay": the open console with its history, the frame rate and two debug shapes, in a
// 1280 x 720 window whose configuration gives OverlayFontColor.
inline void DrawGoldenOverlay(RenderEngine& engine)
{
    engine.probe->pinnedFps = 59.9f;
    CONSOLE->open = true;
    CONSOLE->onLeft = true;
    CONSOLE->input = ">> spawn Ball";
    for (const char* line : {"one", "two", "three", "four", "five", "six", "seven", "eight"})
        CONSOLE->AddLine(line);
    DebugSetColor(1, 0, 1, 1);
    DebugMovePen(-600, -340);
    DebugLineTo(600, 340);
    DebugSetColor(0, 1, 1, 1);
    DebugDrawCircle(300, -200, 100);
    engine.Frame();
}

}  // namespace Framework::Testing
