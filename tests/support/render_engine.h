#pragma once

// The whole engine run from a game folder of the test's own: the shipped shaders, the test
// atlas and the letterbox, a small window, and whatever archetypes and images a test adds.
// Real backends draw offscreen through OpenGL and read back; headless ones record calls.

#include "core/camera.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "engine_fixture.h"
#include "gameplay/level_manager.h"
#include "menus/console.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_headless.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "render/graphics.h"
#include "render/sprite.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Framework::Testing
{

// Stands just before the renderer in the system order: records the pause and mute
// messages as they are broadcast, and can pin the frame rate the console shows.
class MessageProbe : public System
{
public:
    void Update(float) override
    {
        if (pinnedFps > 0.0f && CONSOLE)
            CONSOLE->fps = pinnedFps;
    }
    std::string GetName() override { return "Probe"; }
    void SendMessage(Message* message) override
    {
        if (message->id == MessageIdSetGamePaused)
            seen.push_back(static_cast<MessageSetGamePaused*>(message)->paused ? "pause" : "unpause");
        else if (message->id == MessageIdMuteAudio)
            seen.push_back(static_cast<MessageMuteAudio*>(message)->mute ? "mute" : "unmute");
    }
    std::vector<std::string> seen;
    float pinnedFps = 0.0f;
};

// On the backends asked for, its headless device's calls cleared at the start, with the sound
// output left as it is; frames on the fake clock as it runs.
class RenderEngine : public EngineFixture
{
public:
    static constexpr int WindowWidth = 256;
    static constexpr int WindowHeight = 144;

    explicit RenderEngine(Backends backends, bool fullscreen = false, int width = WindowWidth,
                          int height = WindowHeight)
        : EngineFixture(EngineSetup{.backends = backends, .output = std::nullopt, .freshDrawCalls = true}),
          fullscreen(fullscreen), width(width), height(height)
    {
        CopyRenderData(repository, game.path);
        WriteConfig("1.0 1.0 1.0 1.0");
    }

    // An empty colour leaves the Graphics block out.
    void WriteConfig(const std::string& debugFontColor)
    {
        game.Write("Data/ConfigFile.txt",
                   "WindowsSystem\n{\n\tInternalWindowSize = " + std::to_string(width) + ".0 " +
                       std::to_string(height) +
                       ".0;\n\tWindowTitle = Render;\n"
                       "\tFullscreen = " +
                       (fullscreen ? "true" : "false") + ";\n}\n" +
                       (debugFontColor.empty() ? std::string()
                                               : "\nGraphics\n{\n\tDebugFontColor = " + debugFontColor + ";\n}\n"));
    }

    // A sprite archetype: a Transform and a Sprite block of the given keys.
    void WriteArchetype(const std::string& name, const std::string& spriteKeys)
    {
        game.Write("Data/Archetypes/" + name + ".txt",
                   "Transform\n{\n\tPosition = 0.0 0.0;\n}\n\nSprite\n{\n" + spriteKeys + "}\n");
    }

    void Start()
    {
        EngineFixture::Start();
        // No level is loaded: every layer is shown whole.
        for (LayerState& layer : LEVEL_MANAGER->layers)
            layer.alpha = 1.0f;
    }

    GameObject* Spawn(const std::string& archetype, int space, float x = 0.0f, float y = 0.0f)
    {
        GameObject* object = FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(archetype), space, nullptr);
        EXPECT_NE(object, nullptr) << archetype;
        if (object)
        {
            object->GetTransform()->x = x;
            object->GetTransform()->y = y;
        }
        return object;
    }

    gfx::Image Picture() const { return GRAPHICS->device->ReadPixels(); }

    // The pixel (column from the left, row from the top) of a picture whose centre shows
    // world point (x, y) under the renderer's projection.
    static Pixel At(const gfx::Image& picture, float x, float y)
    {
        const gfx::Matrix& p = GRAPHICS->projection;
        const float clipX = x * p.m[0][0] + p.m[3][0];
        const float clipY = y * p.m[1][1] + p.m[3][1];
        const int column = static_cast<int>(std::floor((clipX + 1.0f) * 0.5f * static_cast<float>(picture.width)));
        const int row = static_cast<int>(std::floor((1.0f - clipY) * 0.5f * static_cast<float>(picture.height)));
        return PixelAt(picture, column, row);
    }

    // Compares the picture with a golden PNG of a folder of the repository (tests/render/golden/
    // unless said); with HALVENDRIFT_UPDATE_GOLDEN set it writes the golden instead.
    void ExpectMatchesGolden(const std::string& name, const std::string& folder = "tests/render/golden") const
    {
        const gfx::Image picture = Picture();
        const std::filesystem::path golden = repository / folder / (name + ".png");
        if (std::getenv("HALVENDRIFT_UPDATE_GOLDEN"))
        {
            std::filesystem::create_directories(golden.parent_path());
            ASSERT_TRUE(gfx::SaveImage(golden.string(), picture));
            return;
        }
        gfx::Image expected;
        ASSERT_TRUE(gfx::LoadImage(golden.string(), expected)) << "no golden " << golden;
        const std::filesystem::path actual = std::filesystem::temp_directory_path() / ("halvendrift-" + name + ".png");
        ASSERT_EQ(picture.width, expected.width);
        ASSERT_EQ(picture.height, expected.height);
        size_t differing = 0;
        for (size_t i = 0; i < picture.rgba.size(); ++i)
            differing += picture.rgba[i] != expected.rgba[i];
        if (differing > 0)
            gfx::SaveImage(actual.string(), picture);
        EXPECT_EQ(differing, 0u) << "picture written to " << actual;
    }

    bool fullscreen;
    int width;
    int height;
    const std::filesystem::path repository = std::filesystem::current_path();
    MessageProbe* probe = nullptr;

protected:
    void BeforeInitialize() override
    {
        probe = new MessageProbe();
        CORE->systems.insert(CORE->systems.end() - 1, probe);
    }
};

}  // namespace Framework::Testing
