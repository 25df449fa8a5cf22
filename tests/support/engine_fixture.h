#pragma once

// The whole engine built as the game builds it, for a test: a fake clock and a temporary
// Documents folder (the host), a game folder of the test's own to run from, the backends
// chosen and the engine started and stopped, and frames stepped. The whole-engine fixtures
// (gameplay, render, audio, menus, play) are thin specialisations of it.

#include "core/engine.h"
#include "game/engine_builder.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_headless.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "platform/sound/sound.h"
#include "test_host.h"

#include <optional>

namespace Framework::Testing
{

enum class Backends
{
    Real,      // SDL offscreen window, OpenGL on llvmpipe
    Headless,  // no window, calls recorded
};

// What an engine under test runs on, and from where.
struct EngineSetup
{
    Backends backends = Backends::Headless;
    // The sound engine's output while the engine runs, the device again once it stops; none
    // leaves the output as it is.
    std::optional<sound::Output> output = sound::Output::Offline;
    // The headless device's recorded calls cleared too, for tests that read them.
    bool freshDrawCalls = false;
    // Runs from the game folder; otherwise from the current folder (the repository's Data).
    bool fromGameFolder = true;
};

// The backends and the sound output chosen, the engine built as the game builds it. The
// caller may add systems before it initialises the engine.
inline void BuildTestEngine(const EngineSetup& setup)
{
    if (setup.backends == Backends::Headless)
    {
        os::UseHeadless();
        gfx::UseHeadless();
        os::headless::Reset();
        if (setup.freshDrawCalls)
            gfx::headless::Reset();
    }
    if (setup.output)
        sound::SelectOutput(*setup.output);
    BuildEngine();
}

// One frame of the game `milliseconds` after the one before on the fake clock, which stands
// still within the frame.
inline void RunFrameAfter(TestHost& host, int milliseconds)
{
    host.stepPerReading = 0;
    host.now = CORE->lastClock + milliseconds;
    CORE->RunFrame();
}

class EngineFixture
{
public:
    explicit EngineFixture(const EngineSetup& setup = {}) : engineSetup(setup) {}
    virtual ~EngineFixture() { Stop(); }
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    void Start()
    {
        if (engineSetup.fromGameFolder)
            directory.emplace(game.path);
        BuildTestEngine(engineSetup);
        BeforeInitialize();
        CORE->Initialize();
        started = true;
    }

    // The engine shut down and the game folder it was started from left; nothing when it never
    // started. A folder a fixture entered itself stays entered, for the next start.
    void Stop()
    {
        if (!started)
            return;
        ShutdownEngine();
        if (engineSetup.output)
            sound::SelectOutput(sound::Output::Device);
        started = false;
        if (engineSetup.fromGameFolder)
            directory.reset();
    }

    // Frames on the fake clock as it runs: each reading of it moves it on.
    void Frame(int count = 1)
    {
        for (int index = 0; index < count; ++index)
            CORE->RunFrame();
    }

    // One frame 16 ms after the one before, as at 60 frames a second.
    void FrameAfter16Ms() { RunFrameAfter(host, 16); }

    EngineSetup engineSetup;
    TestHost host;
    TemporaryFolder game;
    std::optional<ScopedWorkingDirectory> directory;
    bool started = false;

protected:
    // The engine and its systems are built, not yet initialised: a fixture adds its own here.
    virtual void BeforeInitialize() {}
};

}  // namespace Framework::Testing
