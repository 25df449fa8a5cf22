// 30000 live particles in one pool, 8-unit soft dots spread over a 1280 x 720 view: the
// particle system's update plus the vertex fill on the processor, and the whole engine
// frame with them on llvmpipe (SDL's offscreen driver unless SDL_VIDEODRIVER says
// otherwise), each against the same frame without particles, measured first in this run.

#include "core/engine.h"
#include "core/game_object.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "platform/gfx/gfx_bare_quads.h"
#include "render/graphics.h"
#include "render/particle_system.h"
#include "../tests/render/particle_textures.h"
#include "render_bench_game.h"

#include "seconds_per_iteration.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace Framework;
using Framework::Bench::SecondsPerIteration;
namespace fs = std::filesystem;

namespace
{

constexpr float FrameTime = 0.016667f;

// Seconds a frame without particles took, once that benchmark has run.
double emptyFrameSeconds = 0.0;

class ParticleScene : public benchmark::Fixture
{
public:
    void SetUp(benchmark::State&) override
    {
        game = std::make_unique<Bench::RenderBenchGame>(
            "particles",
            [](const fs::path& folder)
            {
                Testing::WriteTexture(folder, "TinyCircle", Testing::SoftDisc(16));
                // Long-lived, so all 30000 stay alive through every iteration, turned and moving.
                std::ofstream(folder / "Data/Archetypes/Sparks.txt")
                    << "Transform\n{\n\tPosition = 0.0 0.0;\n}\n\nParticleEmitter\n{\n\tType = MouseClick;\n"
                       "\tNumberOfParticles = 30000;\n\tRotate = true;\n\tPositionMin = -640.0 -360.0;\n"
                       "\tPositionMax = 640.0 360.0;\n\tLengthMin = 50.0;\n\tLengthMax = 200.0;\n"
                       "\tLifeMin = 10000.0;\n\tLifeMax = 20000.0;\n\tSize = 8.0 8.0;\n\tStartScaleMin = 1.0;\n"
                       "\tStartScaleMax = 1.0;\n\tEndScaleMin = 2.0;\n\tEndScaleMax = 2.0;\n"
                       "\tStartColorMin = 0.2 0.8 0.9 0.9;\n\tStartColorMax = 1.0 0.7 0.3 1.0;\n"
                       "\tEndColorMin = 0.9 0.3 0.6 0.0;\n\tEndColorMax = 0.9 0.3 0.6 0.0;\n}\n";
            });
    }

    void TearDown(benchmark::State&) override { game.reset(); }

    static bool EmitAll()
    {
        GameObject* sparks = FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype("Sparks"), SpaceBackground, nullptr);
        auto* emitter =
            sparks ? static_cast<ParticleEmitter*>(sparks->GetComponent(ComponentTypeParticleEmitter)) : nullptr;
        if (!emitter)
            return false;
        emitter->triggered = true;
        PARTICLES->Update(FrameTime);
        return PARTICLES->pools.size() == 1;
    }

    // Every system's update with the ageing after each, as the frame loop runs them, without
    // its wait; then the picture is finished.
    static void Frame()
    {
        for (System* system : CORE->systems)
        {
            system->Update(FrameTime);
            ExpireMessages();
        }
        gfx::FinishRendering();
    }

    static void ReportAgainstEmptyFrame(benchmark::State& state, double seconds)
    {
        if (emptyFrameSeconds > 0.0)
            state.counters["over_empty_frame"] = seconds / emptyFrameSeconds;
    }

    std::unique_ptr<Bench::RenderBenchGame> game;
};

BENCHMARK_DEFINE_F(ParticleScene, FrameWithoutParticles)(benchmark::State& state)
{
    if (!GRAPHICS->device)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    emptyFrameSeconds = SecondsPerIteration(state, Frame);
}

BENCHMARK_DEFINE_F(ParticleScene, UpdateAndFill)(benchmark::State& state)
{
    if (!EmitAll())
    {
        state.SkipWithError("no particle pool");
        return;
    }
    ParticlePool& pool = PARTICLES->pools.begin()->second;
    std::vector<ParticleVertex> vertices(ParticlePoolSize * ParticleVerticesEach);
    uint32_t written = 0;
    const double seconds =
        SecondsPerIteration(state,
                            [&]
                            {
                                PARTICLES->Update(FrameTime);
                                written = FillParticleVertices(pool, GRAPHICS->projection, vertices.data());
                                benchmark::DoNotOptimize(vertices.data());
                            });
    if (written != ParticlePoolSize * ParticleVerticesEach)
        state.SkipWithError("particles died during the run");
    ReportAgainstEmptyFrame(state, seconds);
}

BENCHMARK_DEFINE_F(ParticleScene, FrameWithParticles)(benchmark::State& state)
{
    if (!GRAPHICS->device || !EmitAll())
    {
        state.SkipWithError("no graphics device or no particle pool");
        return;
    }
    ReportAgainstEmptyFrame(state, SecondsPerIteration(state, Frame));
}

// In this order, so both ratios have the empty frame of this run.
BENCHMARK_REGISTER_F(ParticleScene, FrameWithoutParticles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_REGISTER_F(ParticleScene, UpdateAndFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_REGISTER_F(ParticleScene, FrameWithParticles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
