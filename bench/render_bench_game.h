#pragma once

// The game folder of a render benchmark: the shipped shaders, the test atlas and the
// letterbox, a 1280 x 720 window, and whatever files the benchmark adds; the engine started
// in it offscreen on llvmpipe (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise)
// with every layer shown whole.

#include "core/engine.h"
#include "game/engine_builder.h"
#include "gameplay/level_manager.h"
#include "../tests/support/render_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace Framework::Bench
{

class RenderBenchGame
{
public:
    // addFiles writes the benchmark's own files into the game folder before the engine starts.
    RenderBenchGame(const std::string& name, const std::function<void(const std::filesystem::path&)>& addFiles)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        folder = std::filesystem::temp_directory_path() / ("halvendrift-bench-" + name);
        std::filesystem::remove_all(folder);
        Testing::CopyRenderData(std::filesystem::path(__FILE__).parent_path().parent_path(), folder);
        std::ofstream(folder / "Data/ConfigFile.txt")
            << "WindowsSystem\n{\n\tInternalWindowSize = 1280.0 720.0;\n\tWindowTitle = Bench;\n}\n";
        addFiles(folder);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        BuildEngine();
        CORE->Initialize();
        for (LayerState& layer : LEVEL_MANAGER->layers)
            layer.alpha = 1.0f;
    }

    ~RenderBenchGame()
    {
        ShutdownEngine();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    RenderBenchGame(const RenderBenchGame&) = delete;
    RenderBenchGame& operator=(const RenderBenchGame&) = delete;

    std::filesystem::path folder;
    std::filesystem::path previous;
};

}  // namespace Framework::Bench
