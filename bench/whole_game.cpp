// The whole game with its shipped Data on llvmpipe at 1280 x 720 (SDL's offscreen driver
// unless SDL_VIDEODRIVER says otherwise, the silent sound device unless SDL_AUDIODRIVER does):
//  - the busiest moment of the busiest verse: its three layers shown, every ball falling and
//    the particles of its end live; the twelve updates before Graphics on the processor, and the
//    whole frame with Graphics, each against the empty frame measured first in this run;
//  - a level change from one verse to another through to the next frame presented;
//  - start-up: the engine and its systems built as the game starts, to the first splash
//    frame presented.
// Verses are the "Segment" levels; before any ships, the largest level but the template.

#include "core/engine.h"
#include "core/engine_builder.h"
#include "core/game_object.h"
#include "core/host.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "gameplay/level_manager.h"
#include "input_physics/body.h"
#include "platform/gfx/gfx_bare_quads.h"
#include "render/graphics.h"
#include "render/particle_system.h"

#include "seconds_per_iteration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Framework;
using Framework::Bench::SecondsPerIteration;
namespace fs = std::filesystem;

namespace
{

constexpr float FrameTime = 0.016667f;
constexpr int SettleFrames = 90;
constexpr int WarmUpFrames = 5;
constexpr const char* VersePrefix = "Segment";
constexpr const char* TemplateLevel = "LevelTemplate";
// The continuous emitters of a verse's end, each in the Space the game makes it in: the
// layer's and the level's finish, the step between layers and the end-of-verse menu's.
struct Emitter
{
    const char* archetype;
    int space;
};
constexpr Emitter VerseEndEmitters[] = {{"LayerFinishParticles", SpaceBackground},
                                        {"LevelFinishParticles", SpaceBackground},
                                        {"LayerTransitionParticles", SpaceInterface},
                                        {"FinishParticles", SpaceBackground}};

// Seconds of the empty frame's two measures, once that benchmark has run.
double emptyUpdatesSeconds = 0.0;
double emptyFrameSeconds = 0.0;

// A scratch copy of the repository's Data entered as the game folder, a scratch Documents
// folder, and the real backends chosen as a headless machine has them.
class GameFolder
{
public:
    GameFolder()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        folder = fs::temp_directory_path() / "halvendrift-bench-whole-game";
        fs::remove_all(folder);
        fs::create_directories(folder / "Documents");
        fs::copy(fs::path(__FILE__).parent_path().parent_path() / "Data", folder / "Data", fs::copy_options::recursive);
        savedHost = GetHost();
        GetHost().documentsFolder = [documents = (folder / "Documents").string()] { return documents; };
        previous = fs::current_path();
        fs::current_path(folder);
    }

    ~GameFolder()
    {
        fs::current_path(previous);
        GetHost() = savedHost;
        fs::remove_all(folder);
    }

    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    fs::path folder;
    fs::path previous;
    Host savedHost;
};

// Every system's update with the ageing after each, as the frame loop runs them without its
// wait, up to (not including) the system at the end.
void UpdateSystems(size_t end)
{
    for (size_t index = 0; index < end; ++index)
    {
        CORE->systems[index]->Update(FrameTime);
        ExpireMessages();
    }
    if (!CORE->paused)
        CORE->actions.Update(FrameTime);
}

size_t GraphicsIndex()
{
    for (size_t index = 0; index < CORE->systems.size(); ++index)
        if (CORE->systems[index] == GRAPHICS)
            return index;
    return CORE->systems.size();
}

// The whole frame, the picture finished so llvmpipe's work is inside it.
void WholeFrame()
{
    UpdateSystems(CORE->systems.size());
    gfx::FinishRendering();
}

// The verses by object count, largest first; the largest other level when none ships.
std::vector<std::string> VersesBySize()
{
    std::vector<std::pair<size_t, std::string>> verses;
    std::vector<std::pair<size_t, std::string>> others;
    for (const auto& [id, resource] : RESOURCE_MANAGER->resources)
        if (resource->type == ResourceLevel && resource->name != TemplateLevel)
        {
            const size_t objects = static_cast<LevelResource*>(resource)->objectBlocks.size();
            (resource->name.starts_with(VersePrefix) ? verses : others).emplace_back(objects, resource->name);
        }
    std::vector<std::pair<size_t, std::string>>& chosen = verses.size() >= 2 ? verses : others;
    if (verses.size() == 1)
        chosen.insert(chosen.begin(), verses.front());
    std::stable_sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (const auto& [objects, name] : chosen)
        names.push_back(name);
    return names;
}

double LiveParticles()
{
    size_t live = 0;
    for (const auto& [texture, pool] : PARTICLES->pools)
        live += static_cast<size_t>(std::count_if(std::begin(pool.slots), std::end(pool.slots),
                                                  [](const Particle& particle) { return particle.alive; }));
    return static_cast<double>(live);
}

// The level manager steps only between levels of its order: a level outside it joins the end.
void EnsureInOrder(const std::string& level)
{
    std::vector<std::string>& order = LEVEL_MANAGER->levelOrder;
    if (std::find(order.begin(), order.end(), level) == order.end())
        order.push_back(level);
}

class WholeGame : public benchmark::Fixture
{
public:
    void SetUp(benchmark::State&) override
    {
        folder = std::make_unique<GameFolder>();
        BuildEngine();
        CORE->Initialize();
        LEVEL_MANAGER->splashActive = false;
        verses = VersesBySize();
        for (const std::string& verse : verses)
            EnsureInOrder(verse);
        // The first frames compile shaders and upload pictures: start-up, not a frame's cost.
        for (int frame = 0; frame < WarmUpFrames; ++frame)
            WholeFrame();
    }

    void TearDown(benchmark::State&) override
    {
        ShutdownEngine();
        folder.reset();
    }

    // Every ball of a play layer falls; those back at their start fall again.
    static void DropEveryBall()
    {
        for (int layer = SpaceLayer1; layer <= SpaceLayer3; ++layer)
        {
            bool waiting = false;
            for (GameObject* ball : FACTORY->FindObjectsByName("Ball"))
                if (ball->space == layer && ball->GetBody() && !ball->GetBody()->hasGravity)
                    waiting = true;
            if (!waiting)
                continue;
            LEVEL_MANAGER->SetCurrentLayer(static_cast<uint32_t>(layer));
            MessageBallDrop drop;
            CORE->BroadcastMessage(&drop);
        }
        for (int layer = SpaceLayer1; layer <= SpaceLayer3; ++layer)
        {
            LEVEL_MANAGER->layers[layer].alpha = 1.0f;
            LEVEL_MANAGER->layers[layer].paused = false;
        }
    }

    // The busiest verse running with everything at once, settled for a moment of play.
    bool StartBusiestMoment(benchmark::State& state)
    {
        if (verses.empty())
            return false;
        LEVEL_MANAGER->GoToLevel(verses.front());
        for (const Emitter& emitter : VerseEndEmitters)
            CreateNamedObject(emitter.archetype, emitter.space);
        for (int frame = 0; frame < SettleFrames; ++frame)
        {
            DropEveryBall();
            WholeFrame();
        }
        state.SetLabel(verses.front());
        return true;
    }

    static void Report(benchmark::State& state, const char* name, double seconds, double empty)
    {
        if (empty > 0.0)
            state.counters[name] = seconds / empty;
    }

    std::unique_ptr<GameFolder> folder;
    std::vector<std::string> verses;
};

// No level at all: the frame every other measure is read against.
BENCHMARK_DEFINE_F(WholeGame, EmptyUpdatesWithoutGraphics)(benchmark::State& state)
{
    const size_t graphics = GraphicsIndex();
    emptyUpdatesSeconds = SecondsPerIteration(state, [graphics] { UpdateSystems(graphics); });
}

BENCHMARK_DEFINE_F(WholeGame, EmptyWholeFrame)(benchmark::State& state)
{
    if (!GRAPHICS->device)
    {
        state.SkipWithError("no graphics device");
        return;
    }
    emptyFrameSeconds = SecondsPerIteration(state, WholeFrame);
}

BENCHMARK_DEFINE_F(WholeGame, BusiestUpdatesWithoutGraphics)(benchmark::State& state)
{
    if (!StartBusiestMoment(state))
    {
        state.SkipWithError("no level");
        return;
    }
    const size_t graphics = GraphicsIndex();
    const double seconds = SecondsPerIteration(state,
                                               [graphics]
                                               {
                                                   DropEveryBall();
                                                   UpdateSystems(graphics);
                                               });
    state.counters["particles"] = LiveParticles();
    Report(state, "over_empty", seconds, emptyUpdatesSeconds);
}

BENCHMARK_DEFINE_F(WholeGame, BusiestWholeFrame)(benchmark::State& state)
{
    if (!GRAPHICS->device || !StartBusiestMoment(state))
    {
        state.SkipWithError("no graphics device or no level");
        return;
    }
    const double seconds = SecondsPerIteration(state,
                                               []
                                               {
                                                   DropEveryBall();
                                                   WholeFrame();
                                               });
    state.counters["particles"] = LiveParticles();
    Report(state, "over_empty", seconds, emptyFrameSeconds);
}

// From the busiest verse to the next largest and back, each change through to its next frame.
BENCHMARK_DEFINE_F(WholeGame, LevelChange)(benchmark::State& state)
{
    if (!GRAPHICS->device || verses.size() < 2)
    {
        state.SkipWithError("no graphics device or fewer than two levels");
        return;
    }
    LEVEL_MANAGER->GoToLevel(verses[0]);
    WholeFrame();
    size_t next = 1;
    const double seconds = SecondsPerIteration(state,
                                               [&]
                                               {
                                                   LEVEL_MANAGER->GoToLevel(verses[next]);
                                                   WholeFrame();
                                                   next = 1 - next;
                                               });
    state.SetLabel(verses[0] + " <-> " + verses[1]);
    Report(state, "over_empty", seconds, emptyFrameSeconds);
}

// In this order, so every ratio has the empty frames of this run.
BENCHMARK_REGISTER_F(WholeGame, EmptyUpdatesWithoutGraphics)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(WholeGame, EmptyWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_REGISTER_F(WholeGame, BusiestUpdatesWithoutGraphics)->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(WholeGame, BusiestWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_REGISTER_F(WholeGame, LevelChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up as the game makes it, to the first frame that shows the splash presented; the
// engine is shut down outside the timing.
void StartToFirstSplashFrame(benchmark::State& state)
{
    GameFolder folder;
    for (auto _ : state)
    {
        BuildEngine();
        CORE->Initialize();
        WholeFrame();
        state.PauseTiming();
        const bool splashShown = LEVEL_MANAGER->splashActive && !FACTORY->FindObjectsByName("BlueBackground").empty();
        ShutdownEngine();
        state.ResumeTiming();
        if (!splashShown)
        {
            state.SkipWithError("the first frame had no splash");
            break;
        }
    }
}
BENCHMARK(StartToFirstSplashFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
