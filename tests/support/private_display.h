#pragma once

// Tests against a real X server: programs run with a fixed argument list (no shell), and a
// private Xvfb per test so that pointer, focus and screen are not shared with other tests.

#include "platform/gfx/gfx.h"

#include <chrono>
#include <filesystem>
#include <functional>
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

// The mapped window of a process: its X window id, waited for while `keepGoing` lets the
// program run (it is asked between looks) and the patience lasts.
std::optional<unsigned long> WaitForWindow(pid_t pid, std::chrono::milliseconds patience,
                                           const std::function<bool()>& keepGoing);

// What a window manager sends when the player clicks the close button: a WM_DELETE_WINDOW
// client message. False when it could not be sent.
bool SendWindowManagerClose(unsigned long windowId);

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

// ImageMagick's own, by its full path: PATH may offer a stand-in of another name's.
inline constexpr const char* ImportProgram = "/usr/bin/import";

// A window as xwininfo reports it; without a window manager the window is its client area.
struct WindowPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

// xwininfo's report on the window its arguments name ("-root", "-name" and a title, "-id" and
// an id); nothing when it fails.
std::optional<WindowPlace> WindowPlaceOf(const std::vector<std::string>& which);

// The whole screen as the X server holds it, cut to one window: opaque RGBA, top row first.
// Nothing when the window is not wholly on the screen or the screenshot fails; the folder
// takes the screenshot's file.
std::optional<gfx::Image> ScreenshotOf(const WindowPlace& window, const std::filesystem::path& folder);

}  // namespace Framework::Testing
