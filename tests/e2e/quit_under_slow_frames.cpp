// A quit asked for while every frame is slow: a level of so many bodies that one step of the
// physics takes tens of seconds. SIGTERM, SIGINT and the window manager's close each end the
// game within a few seconds all the same, through its own shutdown.
//
// The engine runs in a child on the real desktop backend under a private Xvfb, drawing headless.

#include "core/engine.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/space.h"
#include "core/transform.h"
#include "game/engine_builder.h"
#include "gameplay/level_manager.h"
#include "platform/gfx/gfx.h"
#include "platform/sound/sound.h"
#include "private_display.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

using Clock = std::chrono::steady_clock;
// Far more than a quit needs, far less than one slow frame lasts.
constexpr auto FewSeconds = std::chrono::seconds(10);
// Bounds on getting the game going, not timing goals.
constexpr auto Patience = std::chrono::seconds(60);

// Every body is tested against every other at each step; none touch, so every test is made.
constexpr int Motes = 140000;

enum class Request
{
    Terminate,
    Interrupt,
    Close,
};

struct QuitCase
{
    const char* name;
    Request request;
};

void PrintTo(const QuitCase& test, std::ostream* out) { *out << test.name; }

// Builds the engine in the game folder, fills the level with motes and runs the game loop to
// its end; says on the pipe when the loop begins.
[[noreturn]] void RunSlowGame(const TemporaryFolder& game, int ready)
{
    ScopedWorkingDirectory inGame(game.path);
    gfx::UseHeadless();
    sound::SelectOutput(sound::Output::Offline);
    BuildEngine();
    CORE->Initialize();
    LEVEL_MANAGER->splashActive = false;
    LEVEL_MANAGER->GoToLevel("Slow");
    ArchetypeResource* mote = RESOURCE_MANAGER->FindArchetype("Mote");
    for (int index = 0; index < Motes; ++index)
    {
        GameObject* object = FACTORY->CreateObject(mote, SpaceLayer1, nullptr);
        object->GetTransform()->x = static_cast<float>(index % 1000) * 4.0f;
        object->GetTransform()->y = static_cast<float>(index / 1000) * 4.0f;
    }
    const char going = 'g';
    if (write(ready, &going, 1) != 1)
        _exit(3);
    CORE->GameLoop();
    ShutdownEngine();
    _exit(0);
}

class QuitUnderSlowFrames : public testing::TestWithParam<QuitCase>
{
protected:
    void SetUp() override
    {
        if (const std::string missing = PrivateDisplayMissing({"xdotool"}); !missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(display.Start());
        setenv("SDL_VIDEODRIVER", "x11", 1);
        game.Write("Data/ConfigFile.txt", "WindowsSystem\n{\n\tInternalWindowSize = 320.0 180.0;\n\tWindowTitle = "
                                          "Slow;\n\tFullscreen = false;\n}\nLevelOrder\n{\n\tLevel0 = Slow;\n}\n");
        game.Write("Data/Archetypes/Mote.txt", "Transform\n{\n\tPosition = 0.0 0.0;\n}\nBody\n{\n\tMass = 1.0;\n\t"
                                               "HasGravity = false;\n\tShape = Circle;\n\tRadius = 1.0;\n}\n");
        game.Write("Data/Levels/Slow.txt", "AudioInfo\n{\n\tAudioGroup = 0;\n}\n");
    }

    PrivateDisplay display;
    TestHost host;
    TemporaryFolder game;
};

TEST_P(QuitUnderSlowFrames, EndsTheGameWithinAFewSeconds)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        close(ready[0]);
        RunSlowGame(game, ready[1]);
    }
    close(ready[1]);
    int status = 0;
    bool ended = false;
    // A failed assertion returns early: the game must not outlive the test.
    struct KillOnEarlyReturn
    {
        pid_t pid;
        const bool& ended;
        ~KillOnEarlyReturn()
        {
            if (!ended)
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } guard{child, ended};

    pollfd going{ready[0], POLLIN, 0};
    char said = 0;
    const bool started = poll(&going, 1, static_cast<int>(Patience / std::chrono::milliseconds(1))) == 1 &&
                         read(ready[0], &said, 1) == 1;
    close(ready[0]);
    ASSERT_TRUE(started) << "the game did not get going";
    const auto window = WaitForWindow(child, Patience, [] { return true; });
    ASSERT_TRUE(window);
    // Well into the first step's pair scan.
    poll(nullptr, 0, 500);

    const auto asked = Clock::now();
    switch (GetParam().request)
    {
    case Request::Terminate:
        ASSERT_EQ(kill(child, SIGTERM), 0);
        break;
    case Request::Interrupt:
        ASSERT_EQ(kill(child, SIGINT), 0);
        break;
    case Request::Close:
        ASSERT_TRUE(SendWindowManagerClose(*window));
        break;
    }
    while (!ended && Clock::now() < asked + FewSeconds)
    {
        ended = waitpid(child, &status, WNOHANG) == child;
        poll(nullptr, 0, 5);
    }
    ASSERT_TRUE(ended) << "the game was still running " << FewSeconds.count() << " s after the request";
    // The game ended by itself, not by the signal.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    RecordProperty(
        "request_to_exit_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count()));
}

const QuitCase QuitCases[] = {
    {"Terminate", Request::Terminate},
    {"Interrupt", Request::Interrupt},
    {"Close", Request::Close},
};

INSTANTIATE_TEST_SUITE_P(EachRequest, QuitUnderSlowFrames, testing::ValuesIn(QuitCases),
                         [](const testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

}  // namespace
