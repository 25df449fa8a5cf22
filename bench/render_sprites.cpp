// The renderer's frame with 1000 sprites on screen, against a bare OpenGL loop drawing the
// same 1000 quads with one draw call each. Both run offscreen on llvmpipe (SDL's offscreen
// driver unless SDL_VIDEODRIVER says otherwise), 1280 x 720, 64-unit blended quads.

#include "core/camera.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "platform/gfx/gfx_bare_quads.h"
#include "render/graphics.h"
#include "render/sprite.h"
#include "render_bench_game.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

using namespace Framework;
namespace fs = std::filesystem;

namespace
{

constexpr int SpriteCount = 1000;
constexpr float FrameTime = 0.016667f;
// Has to equal the SpriteSize written into Quad.txt below: the renderer's quads take their size
// from that text, the bare ones from here.
constexpr float SpriteSize = 64.0f;

// Wall seconds of a frame in GraphicsUpdate, kept outside the fixture so that BareOpenGl can read
// it; zero means it has not been measured.
double graphicsSecondsPerFrame = 0.0;

class SpriteScene : public benchmark::Fixture
{
public:
    void SetUp(benchmark::State&) override
    {
        game = std::make_unique<Bench::RenderBenchGame>(
            "render",
            [](const fs::path& folder)
            {
                std::ofstream(folder / "Data/Archetypes/Quad.txt")
                    << "Transform\n{\n\tPosition = 0.0 0.0;\n}\n\nSprite\n{\n\tSpriteSize = 64.0 64.0;\n"
                       "\tTexture = TestAtlas;\n\tAnimationName = Solid;\n}\n";
            });

        // The fixed seed gives each SetUp the same scene, so both benchmarks draw equal quads.
        std::mt19937 random(7);
        // Half the window less half a sprite: 1280 / 2 - 32 = 608 and 720 / 2 - 32 = 328, which
        // keeps whole quads inside a 1280 x 720 area around the origin.
        std::uniform_real_distribution<float> x(-608.0f, 608.0f), y(-328.0f, 328.0f), shade(0.3f, 1.0f);
        ArchetypeResource* archetype = RESOURCE_MANAGER->FindArchetype("Quad");
        for (int i = 0; i < SpriteCount; ++i)
        {
            // Spaces 1, 2 and 3 in turn, which get 334, 333 and 333 of the sprites.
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
        // SetUp appends to this list, so without the clear a repeated run on the same fixture
        // would draw 2000 bare quads.
        quads.clear();
        // Ends the engine before another SetUp: assigning a new game over a live one would build
        // the second first, then delete the folder both share.
        game.reset();
    }

    std::unique_ptr<Bench::RenderBenchGame> game;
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
        // Inside the timed loop so that llvmpipe's drawing counts, not just the handing over of
        // commands.
        gfx::FinishRendering();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    graphicsSecondsPerFrame = elapsed.count() / static_cast<double>(state.iterations());
}

BENCHMARK_DEFINE_F(SpriteScene, BareOpenGl)(benchmark::State& state)
{
    // The relative path resolves because the game has made its own folder the current directory.
    gfx::BareQuadLoop loop("Data/Images/TestAtlas.png", 0.0f, 32.0f, 32.0f, 32.0f);
    if (!GRAPHICS->device || !loop.Ready())
    {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // One frame of the renderer's own sets its projection from the camera, as the loop draws with it.
    GRAPHICS->Update(0.0f);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        GRAPHICS->device->Clear(0);
        loop.Draw(GRAPHICS->projection, quads);
        GRAPHICS->device->Present();
        gfx::FinishRendering();
    }
    // A renderer frame of 3 ms over a bare one of 2 ms reports 1.5.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The renderer's frame over this one, when the renderer ran first in this process.
    if (graphicsSecondsPerFrame > 0.0)
        state.counters["renderer_over_bare"] =
            graphicsSecondsPerFrame / (elapsed.count() / static_cast<double>(state.iterations()));
}

// Registered first because benchmarks run in this order and the ratio needs its result. Real time
// is used since llvmpipe draws on worker threads, which the main thread's processor time leaves
// out.
BENCHMARK_REGISTER_F(SpriteScene, GraphicsUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_REGISTER_F(SpriteScene, BareOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
