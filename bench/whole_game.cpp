// The whole game with its shipped Data on llvmpipe at 1280 x 720 (SDL's offscreen driver
// unless SDL_VIDEODRIVER says otherwise, the silent sound device unless SDL_AUDIODRIVER does):
//  - the busiest moment of the busiest verse: its three layers shown, every ball falling and
//    the particles of its end live; the twelve updates before Graphics on the processor, timed
//    inside real frames, and the whole frame with Graphics, each against the empty frame
//    measured first in this run; and each of its frames against a bare SDL2 + OpenGL program
//    that draws the very sprites and particles of that frame straight after it;
//  - a level change from one verse to another through to the next frame presented, and the
//    first visit of a verse from the main menu;
//  - start-up: the engine and its systems built as the game starts, to the first splash
//    frame presented, in-process and as the real binary, with Mesa's shader cache cold and warm.
// Verses are the "Segment" levels.

#include "core/camera.h"
#include "core/engine.h"
#include "core/file_path.h"
#include "core/game_object.h"
#include "core/host.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "gameplay/level_manager.h"
#include "input_physics/body.h"
#include "platform/gfx/gfx_bare_quads.h"
#include "render/graphics.h"
#include "render/particle_system.h"
#include "render/sprite.h"

#include "seconds_per_iteration.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Framework;
using Framework::Bench::SecondsPerIteration;
namespace fs = std::filesystem;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr float FrameTime = 0.016667f;
constexpr int SettleFrames = 90;
constexpr int WarmUpFrames = 5;
constexpr const char* VersePrefix = "Segment";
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

// The systems from begin up to (not including) end, with the ageing after each, as the frame
// loop runs them without its wait.
void UpdateSystems(size_t begin, size_t end)
{
    for (size_t index = begin; index < end; ++index)
    {
        CORE->systems[index]->Update(FrameTime);
        ExpireMessages();
    }
}

void UpdateActions()
{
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
    UpdateSystems(0, CORE->systems.size());
    UpdateActions();
    gfx::FinishRendering();
}

// Seconds of one real frame: the whole of it, and its updates on the processor alone (the
// systems before Graphics and the timed actions after it). Timed back to back with no
// drawing between them, the updates read far below their cost in a frame, whose drawing
// leaves the caches cold.
struct FrameSeconds
{
    double updates = 0.0;
    double whole = 0.0;
};

FrameSeconds TimedFrame(size_t graphics)
{
    const auto start = Clock::now();
    UpdateSystems(0, graphics);
    const auto updated = Clock::now();
    UpdateSystems(graphics, CORE->systems.size());
    const auto drawn = Clock::now();
    UpdateActions();
    const auto acted = Clock::now();
    gfx::FinishRendering();
    const auto finished = Clock::now();
    const std::chrono::duration<double> updates = (updated - start) + (acted - drawn);
    const std::chrono::duration<double> whole = finished - start;
    return {updates.count(), whole.count()};
}

// The verses by object count, largest first.
std::vector<std::string> VersesBySize()
{
    std::vector<std::pair<size_t, std::string>> verses;
    for (const auto& [id, resource] : RESOURCE_MANAGER->resources)
        if (resource->type == ResourceLevel && resource->name.starts_with(VersePrefix))
            verses.emplace_back(static_cast<LevelResource*>(resource)->objectBlocks.size(), resource->name);
    std::stable_sort(verses.begin(), verses.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (const auto& [objects, name] : verses)
        names.push_back(name);
    return names;
}

// A measure as a ratio to one of the empty frames measured earlier in this run.
void Report(benchmark::State& state, const char* name, double seconds, double empty)
{
    if (empty > 0.0)
        state.counters[name] = seconds / empty;
}

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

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

    std::unique_ptr<GameFolder> folder;
    std::vector<std::string> verses;
};

// Every real frame of a benchmark's loop with its updates timed alone, the loop's manual time.
template <typename BeforeFrame>
double UpdatesInsideFrames(benchmark::State& state, BeforeFrame beforeFrame)
{
    const size_t graphics = GraphicsIndex();
    double total = 0.0;
    for (auto _ : state)
    {
        beforeFrame();
        const double updates = TimedFrame(graphics).updates;
        state.SetIterationTime(updates);
        total += updates;
    }
    return total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// No level at all: the frame every other measure is read against.
BENCHMARK_DEFINE_F(WholeGame, EmptyUpdatesInsideFrames)(benchmark::State& state)
{
    emptyUpdatesSeconds = UpdatesInsideFrames(state, [] {});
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

BENCHMARK_DEFINE_F(WholeGame, BusiestUpdatesInsideFrames)(benchmark::State& state)
{
    if (!StartBusiestMoment(state))
    {
        state.SkipWithError("no level");
        return;
    }
    const double seconds = UpdatesInsideFrames(state, DropEveryBall);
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

// The frame just presented as a plain program draws it: every sprite of every Space in the
// order drawn, at its place, size, turn, picture rectangle and colour (its Space's alpha in),
// and each particle pool's triangles after the background's sprites.
class BareReplay
{
public:
    BareReplay() : program(static_cast<int>(WINDOWS->windowWidth), static_cast<int>(WINDOWS->windowHeight)) {}

    bool Ready() const { return program.Ready(); }

    // Through the plain program's own view of the camera, one world unit to a pixel's worth, or
    // through the renderer's view (a margin of 3 pixels on two sides) to compare the pictures.
    void Record(bool renderersView = false)
    {
        view = renderersView ? GRAPHICS->projection : PlainView();
        frame.sprites.clear();
        frame.triangles.clear();
        for (int space = SpaceBackground; space < SpaceCount; ++space)
        {
            const float alpha = LEVEL_MANAGER->layers[space].alpha;
            for (const Sprite* sprite = GRAPHICS->spriteLists[space].first; sprite; sprite = sprite->next)
            {
                const Transform* transform = sprite->transform;
                if (!transform)
                    continue;
                const SpriteAnimation& animation = sprite->animations[sprite->currentAnimation];
                const float frameStep = animation.frameSize.x + static_cast<float>(sprite->spacing);
                frame.sprites.push_back(
                    {Picture(sprite->textureId), transform->x, transform->y, sprite->spriteSize.x * transform->scale,
                     sprite->spriteSize.y * transform->scale, transform->rotation,
                     animation.atlasPosition.x + static_cast<float>(animation.currentFrame) * frameStep,
                     animation.atlasPosition.y, animation.frameSize.x, animation.frameSize.y, sprite->atlasSize.x,
                     sprite->atlasSize.y, sprite->color.x, sprite->color.y, sprite->color.z, sprite->color.w * alpha});
            }
            if (space == SpaceBackground)
                RecordParticles();
        }
    }

    void Draw() { program.DrawFrame(view, frame); }

    gfx::Image ReadPixels() { return program.ReadPixels(); }

private:
    static gfx::Matrix PlainView()
    {
        const Camera& camera = *CORE->mainCamera;
        const float x = camera.transform->x;
        const float y = camera.transform->y;
        const float halfWidth = camera.windowWidth / 2 * camera.transform->scale;
        const float halfHeight = camera.windowHeight / 2 * camera.transform->scale;
        return gfx::MatrixOrthoOffCenterLH(x - halfWidth, x + halfWidth, y - halfHeight, y + halfHeight, -1.0f, 1.0f);
    }

    void RecordParticles()
    {
        static_assert(sizeof(ParticleVertex) == sizeof(gfx::BareVertex));
        for (const auto& [textureId, pool] : PARTICLES->pools)
        {
            auto* resource = static_cast<TextureResource*>(RESOURCE_MANAGER->GetResource(textureId));
            if (!resource || !resource->texture)
                continue;
            vertices.resize(static_cast<size_t>(ParticlePoolSize) * ParticleVerticesEach);
            const uint32_t count = FillParticleVertices(pool, view, vertices.data());
            gfx::BareTriangles& triangles = frame.triangles.emplace_back();
            triangles.afterSprites = frame.sprites.size();
            triangles.texture = Picture(textureId);
            triangles.vertices.resize(count);
            std::memcpy(triangles.vertices.data(), vertices.data(), count * sizeof(ParticleVertex));
        }
    }

    // The bare program's copy of a texture resource's picture, read from the same file.
    int Picture(int32_t textureId)
    {
        const auto known = pictures.find(textureId);
        if (known != pictures.end())
            return known->second;
        auto* resource = static_cast<TextureResource*>(RESOURCE_MANAGER->GetResource(textureId));
        const int picture = resource && resource->texture
                                ? program.AddTexture(FilePath(FilePathImage, resource->name + ".png").fullPath)
                                : -1;
        pictures.emplace(textureId, picture);
        return picture;
    }

    gfx::BareProgram program;
    gfx::Matrix view;
    gfx::BareFrame frame;
    std::map<int32_t, int> pictures;
    std::vector<ParticleVertex> vertices;
};

// The middle of some measures: a frame slowed by another program's burst does not move it.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The share of pixels where two pictures of one size differ by more than a little.
double UnlikePixels(const gfx::Image& a, const gfx::Image& b)
{
    if (a.width != b.width || a.height != b.height || a.rgba.empty())
        return 1.0;
    size_t unlike = 0;
    for (size_t pixel = 0; pixel < a.rgba.size(); pixel += 4)
        for (size_t channel = 0; channel < 3; ++channel)
            if (std::abs(int{a.rgba[pixel + channel]} - int{b.rgba[pixel + channel]}) > 8)
            {
                ++unlike;
                break;
            }
    return static_cast<double>(unlike) / static_cast<double>(a.rgba.size() / 4);
}

// Each frame of the busiest moment, then the same frame drawn by the bare program, so the
// two are timed side by side under the same load. The time is the game's whole frame;
// over_bare is the median over the frames of the game's frame over the bare program's,
// graphics_over_bare the same for the frame's drawing alone (Graphics, to the picture
// finished), bare_ms the bare program's median frame. The bare program draws through its
// own view, where a sprite at its own size is one texel to a pixel; unlike_pixels is the share
// of pixels where the game's last frame and the bare program's, drawn once more through the
// renderer's view, differ visibly.
BENCHMARK_DEFINE_F(WholeGame, BusiestFrameOverBareProgram)(benchmark::State& state)
{
    if (!GRAPHICS->device || !StartBusiestMoment(state))
    {
        state.SkipWithError("no graphics device or no level");
        return;
    }
    BareReplay bare;
    if (!bare.Ready())
    {
        state.SkipWithError("no bare OpenGL program");
        return;
    }
    const size_t graphics = GraphicsIndex();
    std::vector<double> bareSeconds, overBare, graphicsOverBare;
    for (auto _ : state)
    {
        DropEveryBall();
        const FrameSeconds frame = TimedFrame(graphics);
        bare.Record();
        const auto start = Clock::now();
        bare.Draw();
        const double replay = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(frame.whole);
        bareSeconds.push_back(replay);
        overBare.push_back(frame.whole / replay);
        graphicsOverBare.push_back((frame.whole - frame.updates) / replay);
    }
    state.counters["bare_ms"] = Median(bareSeconds) * 1000.0;
    state.counters["over_bare"] = Median(overBare);
    state.counters["graphics_over_bare"] = Median(graphicsOverBare);
    bare.Record(true);
    bare.Draw();
    state.counters["unlike_pixels"] = UnlikePixels(GRAPHICS->device->ReadPixels(), bare.ReadPixels());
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
// The manual times leave out most of each iteration, so their frames are counted.
BENCHMARK_REGISTER_F(WholeGame, EmptyUpdatesInsideFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1000);
BENCHMARK_REGISTER_F(WholeGame, EmptyWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_REGISTER_F(WholeGame, BusiestUpdatesInsideFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK_REGISTER_F(WholeGame, BusiestWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_REGISTER_F(WholeGame, BusiestFrameOverBareProgram)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK_REGISTER_F(WholeGame, LevelChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up as the game makes it, to the first frame that shows the splash presented; the
// engine is shut down outside the timing. The counters split it: the thirteen systems built,
// initialised, and the first frame.
void StartToFirstSplashFrame(benchmark::State& state)
{
    GameFolder folder;
    double build = 0.0, initialize = 0.0, firstFrame = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        BuildEngine();
        const auto built = Clock::now();
        CORE->Initialize();
        const auto initialized = Clock::now();
        WholeFrame();
        const auto presented = Clock::now();
        state.PauseTiming();
        build += Milliseconds(built - start);
        initialize += Milliseconds(initialized - built);
        firstFrame += Milliseconds(presented - initialized);
        const bool splashShown = LEVEL_MANAGER->splashActive && !FACTORY->FindObjectsByName("BlueBackground").empty();
        ShutdownEngine();
        state.ResumeTiming();
        if (!splashShown)
        {
            state.SkipWithError("the first frame had no splash");
            return;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["build_ms"] = build / iterations;
    state.counters["initialize_ms"] = initialize / iterations;
    state.counters["first_frame_ms"] = firstFrame / iterations;
    Report(state, "over_empty", (build + initialize + firstFrame) / iterations / 1000.0, emptyFrameSeconds);
}
BENCHMARK(StartToFirstSplashFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The first visit of the first verse, none of its pictures shown before: from the main menu,
// where the game is once the splash is over, to the verse; its first frame presented too. The
// splash gives the picture workers 14.5 s, a pause of two stands in for it. The counters split
// the change itself (UnloadLevel and LoadLevel) from the frame.
void FirstVisitOfAVerse(benchmark::State& state)
{
    GameFolder folder;
    double change = 0.0, frame = 0.0;
    std::string verse;
    for (auto _ : state)
    {
        state.PauseTiming();
        BuildEngine();
        CORE->Initialize();
        LEVEL_MANAGER->splashActive = false;
        for (const std::string& level : LEVEL_MANAGER->levelOrder)
            if (verse.empty() && level.starts_with(VersePrefix))
                verse = level;
        LEVEL_MANAGER->GoToLevel("MainMenu");
        for (int warmUp = 0; warmUp < WarmUpFrames; ++warmUp)
            WholeFrame();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.ResumeTiming();
        const auto start = Clock::now();
        LEVEL_MANAGER->GoToLevel(verse);
        const auto changed = Clock::now();
        WholeFrame();
        const auto presented = Clock::now();
        state.PauseTiming();
        const bool arrived = LEVEL_MANAGER->GetCurrentLevelName() == verse;
        change += Milliseconds(changed - start);
        frame += Milliseconds(presented - changed);
        ShutdownEngine();
        state.ResumeTiming();
        if (!arrived)
        {
            state.SkipWithError("no verse in the level order");
            return;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["change_ms"] = change / iterations;
    state.counters["first_frame_ms"] = frame / iterations;
    state.SetLabel("MainMenu -> " + verse);
    Report(state, "over_empty", (change + frame) / iterations / 1000.0, emptyFrameSeconds);
}
BENCHMARK(FirstVisitOfAVerse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The real binary as a player starts it, from the moment it is spawned to its first frame
// presented, which a preloaded probe reports. Under a display (Xvfb) the game gets its real
// window, else SDL's offscreen driver. Cold: Mesa keeps no shaders, as on a first start;
// warm: a shader cache of its own, filled by one start of three seconds before the timing, as on
// every later start.
void RealGameToFirstFrame(benchmark::State& state, bool warmShaderCache)
{
    GameFolder folder;
    const fs::path home = fs::current_path() / "home";
    fs::create_directories(home);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string entry = *variable;
        const bool replaced = entry.starts_with("HOME=") || entry.starts_with("LD_PRELOAD=") ||
                              entry.starts_with("MESA_SHADER_CACHE") ||
                              (entry.starts_with("SDL_VIDEODRIVER=") && std::getenv("DISPLAY"));
        if (!replaced)
            environment.push_back(entry);
    }
    int channel[2];
    if (pipe(channel) != 0)
    {
        state.SkipWithError("no pipe");
        return;
    }
    environment.push_back("HOME=" + home.string());
    environment.push_back(std::string("LD_PRELOAD=") + FIRST_FRAME_PROBE);
    environment.push_back("HALVENDRIFT_FIRST_FRAME_FD=" + std::to_string(channel[1]));
    if (warmShaderCache)
        environment.push_back("MESA_SHADER_CACHE_DIR=" + (fs::current_path() / "mesa-cache").string());
    else
        environment.push_back("MESA_SHADER_CACHE_DISABLE=true");
    // Nanoseconds from the spawn to the first frame, or a negative number when there was none.
    // A game kept running is ended after a while of its splash: Mesa writes its cache meanwhile.
    auto startOnce = [&](bool keepRunning) -> double
    {
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        std::string keep = "HALVENDRIFT_KEEP_RUNNING=1";
        if (keepRunning)
            envp.push_back(keep.data());
        envp.push_back(nullptr);
        char binary[] = HALVENDRIFT_BINARY;
        char* argv[] = {binary, nullptr};
        const auto spawned = Clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, binary, nullptr, nullptr, argv, envp.data()) != 0)
            return -1.0;
        pollfd waiting{channel[0], POLLIN, 0};
        int64_t presented = 0;
        const bool reported =
            poll(&waiting, 1, 60000) == 1 && read(channel[0], &presented, sizeof presented) == sizeof presented;
        if (reported && keepRunning)
            std::this_thread::sleep_for(std::chrono::seconds(3));
        if (!reported || keepRunning)
            kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        if (!reported)
            return -1.0;
        return static_cast<double>(presented) -
               static_cast<double>(
                   std::chrono::duration_cast<std::chrono::nanoseconds>(spawned.time_since_epoch()).count());
    };
    if (warmShaderCache && startOnce(true) < 0.0)
        state.SkipWithError("the game presented no frame");
    double total = 0.0;
    for (auto _ : state)
    {
        const double nanoseconds = startOnce(false);
        if (nanoseconds < 0.0)
        {
            state.SkipWithError("the game presented no frame");
            break;
        }
        state.SetIterationTime(nanoseconds / 1e9);
        total += nanoseconds / 1e9;
    }
    close(channel[0]);
    close(channel[1]);
    state.SetLabel(std::getenv("DISPLAY") ? "window" : "offscreen");
    Report(state, "over_empty", total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)),
           emptyFrameSeconds);
}
BENCHMARK_CAPTURE(RealGameToFirstFrame, ColdShaderCache, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(RealGameToFirstFrame, WarmShaderCache, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace
