#pragma once

// Tests against a real X server: programs run with a fixed argument list (no shell), and a
// private Xvfb per test so that pointer, focus and screen are not shared with other tests.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/types.h>

namespace Framework::Testing
{

// Whether a program of that name can be run from PATH.
bool OnPath(const std::string& program);

// Starts a program; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions = nullptr);

// Runs a program to its end; its standard output, or nothing if it failed. Given a patience,
// a program still running after it is killed and counts as failed.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      std::optional<std::chrono::milliseconds> patience = std::nullopt);

// Why a test on a private X server cannot run here, empty when it can: it runs only where a
// display is offered (./test offers one) and Xvfb and the given tools are installed. A tool is
// a name on PATH or an absolute path.
std::string PrivateDisplayMissing(const std::vector<std::string>& tools);

// A private X server (1920 x 1080, 24 bits) for one test; DISPLAY points at it while it lives.
class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay();

    bool Start();

private:
    pid_t pid = -1;
};

}  // namespace Framework::Testing
