// The renderer's frame with 1000 sprites on screen, against a bare OpenGL loop drawing the
// same 1000 quads with one draw call each. Both run offscreen on llvmpipe (SDL's offscreen
// driver unless SDL_VIDEODRIVER says otherwise), 1280 x 720, 64-unit blended quads.

#include "core/camera.h"
#include "core/engine.h"
#include "core/engine_builder.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "platform/gfx/gfx_bare_quads.h"
#include "render/graphics.h"
#include "render/sprite.h"
#include "../tests/render/render_test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

using namespace Framework;
namespace fs = std::filesystem;

namespace
{

constexpr int SpriteCount = 1000;
constexpr float FrameTime = 0.016667f;
constexpr float SpriteSize = 64.0f;

const fs::path Repository = fs::path(__FILE__).parent_path().parent_path();

double graphicsSecondsPerFrame = 0.0;

class SpriteScene : public benchmark::Fixture
{
public:
    void SetUp(benchmark::State&) override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        game = fs::temp_directory_path() / "halvendrift-bench-render";
        fs::remove_all(game);
        Framework::Testing::CopyRenderData(Repository, game);
        std::ofstream(game / "Data/ConfigFile.txt")
            << "WindowsSystem\n{\n\tInternalWindowSize = 1280.0 720.0;\n\tWindowTitle = Bench;\n}\n";
        std::ofstream(game / "Data/Archetypes/Quad.txt")
            << "Transform\n{\n\tPosition = 0.0 0.0;\n}\n\nSprite\n{\n\tSpriteSize = 64.0 64.0;\n"
               "\tTexture = TestAtlas;\n\tAnimationName = Solid;\n}\n";
        previous = fs::current_path();
        fs::current_path(game);
        BuildEngine();
        CORE->Initialize();
        for (LayerState& layer : LEVEL_MANAGER->layers)
            layer.alpha = 1.0f;

        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(-608.0f, 608.0f), y(-328.0f, 328.0f), shade(0.3f, 1.0f);
        ArchetypeResource* archetype = RESOURCE_MANAGER->FindArchetype("Quad");
        for (int i = 0; i < SpriteCount; ++i)
        {
            GameObject* object = FACTORY->CreateObject(archetype, 1 + i % 3, nullptr);
            object->GetTransform()->x = x(random);
            object->GetTransform()->y = y(random);
            Sprite* sprite = object->GetSprite();
            sprite->color = {shade(random), shade(random), shade(random), 0.8f};
            quads.push_back({object->GetTransform()->x, object->GetTransform()->y, SpriteSize, SpriteSize,
                             sprite->color.x, sprite->color.y, sprite->color.z, sprite->color.w});
        }
    }

    void TearDown(benchmark::State&) override
    {
        quads.clear();
        ShutdownEngine();
        fs::current_path(previous);
        fs::remove_all(game);
    }

    fs::path game;
    fs::path previous;
    std::vector<gfx::BareQuad> quads;
};

BENCHMARK_DEFINE_F(SpriteScene, GraphicsUpdate)(benchmark::State& state)
{
    if (!GRAPHICS->device)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        GRAPHICS->Update(FrameTime);
        gfx::FinishRendering();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    graphicsSecondsPerFrame = elapsed.count() / static_cast<double>(state.iterations());
}

BENCHMARK_DEFINE_F(SpriteScene, BareOpenGl)(benchmark::State& state)
{
    gfx::BareQuadLoop loop("Data/Images/TestAtlas.png", 0.0f, 32.0f, 32.0f, 32.0f);
    if (!GRAPHICS->device || !loop.Ready())
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    GRAPHICS->UpdateProjection();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        GRAPHICS->device->Clear(0);
        loop.Draw(GRAPHICS->projection, quads);
        GRAPHICS->device->Present();
        gfx::FinishRendering();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The renderer's frame over this one, when the renderer ran first in this process.
    if (graphicsSecondsPerFrame > 0.0)
        state.counters["renderer_over_bare"] =
            graphicsSecondsPerFrame / (elapsed.count() / static_cast<double>(state.iterations()));
}

BENCHMARK_REGISTER_F(SpriteScene, GraphicsUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_REGISTER_F(SpriteScene, BareOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
