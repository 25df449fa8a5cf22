// The level manager's costs with the shipped data: entering and leaving the largest level
// (its objects created, listed, destroyed and deleted) and one frame of the manager's update
// with every behaviour of that level running. The level's objects are also repeated 10 and
// 100 times over, for levels larger than any shipped yet.
#include "core/engine.h"
#include "core/host.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "game/engine_builder.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"
#include "platform/sound/sound.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace Framework;

namespace
{

// The engine on headless backends, started in the repository with its Data, the splash over.
class ShippedGame
{
public:
    explicit ShippedGame(int repeat)
    {
        documents = std::filesystem::temp_directory_path() / "halvendrift-bench-levels";
        std::filesystem::create_directories(documents);
        savedHost = GetHost();
        GetHost().documentsFolder = [folder = documents.string()] { return folder; };
        previous = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(__FILE__).parent_path().parent_path());
        os::UseHeadless();
        gfx::UseHeadless();
        sound::SelectOutput(sound::Output::Offline);
        BuildEngine();
        CORE->Initialize();
        LEVEL_MANAGER->splashActive = false;

        // The largest level but the template, its objects repeated.
        LevelResource* largest = nullptr;
        for (const auto& [id, resource] : RESOURCE_MANAGER->resources)
            if (resource->type == ResourceLevel && resource->name != "LevelTemplate")
            {
                auto* level = static_cast<LevelResource*>(resource);
                if (!largest || level->objectBlocks.size() > largest->objectBlocks.size())
                    largest = level;
            }
        const std::vector<DataBlock> blocks = largest->objectBlocks;
        for (int copy = 1; copy < repeat; ++copy)
            largest->objectBlocks.insert(largest->objectBlocks.end(), blocks.begin(), blocks.end());
        level = largest->name;
        objects = largest->objectBlocks.size();
    }

    ~ShippedGame()
    {
        ShutdownEngine();
        std::filesystem::current_path(previous);
        GetHost() = savedHost;
        std::filesystem::remove_all(documents);
    }

    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    std::string level;
    size_t objects = 0;
    std::filesystem::path documents;
    std::filesystem::path previous;
    Host savedHost;
};

void LoadAndUnloadTheLargestLevel(benchmark::State& state)
{
    ShippedGame game(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        LEVEL_MANAGER->LoadLevel(game.level);
        LEVEL_MANAGER->UnloadLevel();
        FACTORY->Update(0.0f);
        CORE->actions.Clear();  // the title's animation
    }
    state.counters["objects"] = static_cast<double>(game.objects);
    state.SetLabel(game.level);
}
BENCHMARK(LoadAndUnloadTheLargestLevel)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void LevelManagerFrameWithEveryBehaviour(benchmark::State& state)
{
    ShippedGame game(static_cast<int>(state.range(0)));
    LEVEL_MANAGER->LoadLevel(game.level);
    for (LayerState& layer : LEVEL_MANAGER->layers)
        layer.paused = false;
    size_t behaviours = 0;
    for (const LayerState& layer : LEVEL_MANAGER->layers)
        for (const LogicComponent* component = layer.logicComponents.head; component; component = component->next)
            behaviours += component->behaviors.count;
    for (auto _ : state)
        LEVEL_MANAGER->Update(0.016667f);
    state.counters["behaviours"] = static_cast<double>(behaviours);
    state.SetLabel(game.level);
}
BENCHMARK(LevelManagerFrameWithEveryBehaviour)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
