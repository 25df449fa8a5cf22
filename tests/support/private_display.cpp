/*
 * Starts an Xvfb server for the process and drives the windows on it with command line tools and a
 * little Xlib. Start sets DISPLAY in this process, and every program spawned later inherits it, so
 * it has to succeed before the window functions if they are to reach the new server. Those
 * functions mostly go through RunProgram, which collects a tool's standard output through a pipe,
 * and then parse that text. ScreenshotOf takes the rectangle a WindowPlaceOf call measured and
 * cuts it out of a picture of the whole screen. Failures come back as false, an empty optional or
 * a pid of -1.
 */
#include "private_display.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Framework::Testing
{

namespace
{

using Clock = std::chrono::steady_clock;

// Bounds the wait for a new X server to say which display it took, and for its tools.
constexpr auto ServerPatience = std::chrono::seconds(20);
constexpr std::chrono::milliseconds ToolPatience{30000};

// The pointers lead into the strings of argv, so argv must outlive the result and stay unchanged
// while it is used. The closing null marks the end of the list for the spawn call.
std::vector<char*> Arguments(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Milliseconds left until the deadline for poll(), -1 (wait forever) without one.
int PollTimeout(const std::optional<Clock::time_point>& deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    // A passed deadline gives 0 and not the negative difference, which poll() would take as no
    // limit at all.
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Returns the first thing that is lacking, or an empty string when all is there. A tool given with
// a leading slash is tested at that path, any other is looked up on PATH.
std::string PrivateDisplayMissing(const std::vector<std::string>& tools)
{
    if (!std::getenv("DISPLAY"))
        return "no display";
    std::vector<std::string> needed = {"Xvfb"};
    needed.insert(needed.end(), tools.begin(), tools.end());
    for (const std::string& tool : needed)
        if (tool.starts_with('/') ? access(tool.c_str(), X_OK) != 0 : !OnPath(tool))
            return tool + " is not installed";
    return "";
}

pid_t Spawn(const std::vector<std::string>& argv, posix_spawn_file_actions_t* actions)
{
    std::vector<char*> arguments = Arguments(argv);
    pid_t pid = -1;
    // The child gets the environment as it is at this moment, so a DISPLAY set by
    // PrivateDisplay::Start reaches it.
    if (posix_spawnp(&pid, arguments[0], actions, nullptr, arguments.data(), environ) != 0)
        return -1;
    return pid;
}

// Gives the program's standard output only if it exited by itself with status 0; a failed spawn, a
// signal, another status or a missed deadline all give nullopt. Without patience both the reading
// and the wait for the exit are unbounded.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      std::optional<std::chrono::milliseconds> patience)
{
    std::optional<Clock::time_point> deadline;
    if (patience)
        deadline = Clock::now() + *patience;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const pid_t pid = Spawn(argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go, or the read below would never see the end of
    // the output. After a failed spawn this also ends the loop at once, as no writer is left.
    close(pipeEnds[1]);
    std::string output;
    bool late = false;
    for (;;)
    {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, PollTimeout(deadline));
        if (ready == 0)
        {
            late = true;
            break;
        }
        if (ready < 0)
            break;
        char buffer[512];
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        output.append(buffer, static_cast<size_t>(count));
    }
    close(pipeEnds[0]);
    if (pid < 0)
        return std::nullopt;
    int status = 0;
    if (deadline)
    {
        // Closing its output is not ending: wait for the exit within the same bound.
        while (!late && waitpid(pid, &status, WNOHANG) == 0)
        {
            if (Clock::now() >= *deadline)
                late = true;
            else
                poll(nullptr, 0, 5);
        }
        if (late)
        {
            // SIGKILL can't be caught or ignored, so the blocking wait after it ends, and it
            // leaves no zombie behind.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return std::nullopt;
        }
    }
    else if (waitpid(pid, &status, 0) != pid)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// Searches again about every 20 ms, since a window may appear well after its process starts. Time
// and keepGoing are looked at only between searches. If several windows match, the first id
// printed is taken.
std::optional<unsigned long> WaitForWindow(pid_t pid, std::chrono::milliseconds patience,
                                           const std::function<bool()>& keepGoing)
{
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline && keepGoing())
    {
        if (auto found =
                RunProgram({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "."}))
        {
            std::istringstream ids(*found);
            unsigned long id = 0;
            if (ids >> id)
                return id;
        }
        poll(nullptr, 0, 20);
    }
    return std::nullopt;
}

// libX11 is loaded at run time, only for this.
bool SendWindowManagerClose(unsigned long windowId)
{
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(library, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(library, "XInternAtom"));
    auto sendEvent =
        reinterpret_cast<Status (*)(Display*, ::Window, Bool, long, XEvent*)>(dlsym(library, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay)
        if (Display* display = openDisplay(nullptr))
        {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = windowId;
            event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the event goes to the client that created the window. A
            // nonzero status means only that the event was sent, not that the window has closed.
            sent = sendEvent(display, windowId, False, NoEventMask, &event) != 0;
            // Xlib buffers requests, so the event is pushed out before the connection closes.
            flush(display);
            closeDisplay(display);
        }
    dlclose(library);
    return sent;
}

// The server writes its display number and a newline to the inherited pipe end: "99\n" is read up
// to the newline and becomes DISPLAY ":99". If it dies first, the pipe ends and the number stays
// empty. After a failure pid is kept, so the destructor still stops a server that was started.
bool PrivateDisplay::Start()
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    pid =
        Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    close(pipeEnds[1]);
    const auto deadline = Clock::now() + ServerPatience;
    std::string number;
    bool late = false;
    char c = 0;
    for (;;)
    {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (poll(&readable, 1, PollTimeout(deadline)) == 0)
            late = true;
        if (late || read(pipeEnds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(pipeEnds[0]);
    if (pid < 0 || number.empty() || late)
        return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

PrivateDisplay::~PrivateDisplay()
{
    // The guard matters because kill() with 0 or -1 would signal a whole group of processes
    // instead of one server.
    if (pid > 0)
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

std::optional<WindowPlace> WindowPlaceOf(const std::vector<std::string>& which)
{
    std::vector<std::string> argv{"xwininfo"};
    argv.insert(argv.end(), which.begin(), which.end());
    const std::optional<std::string> report = RunProgram(argv, ToolPatience);
    if (!report)
        return std::nullopt;
    WindowPlace place;
    std::istringstream lines(*report);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Cuts the indent off: in "  Width: 640" the colon is at 7 and the text starts at 2, so
        // the key is the 5 characters "Width".
        const std::string key = line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
        std::istringstream value(line.substr(colon + 1));
        if (key == "Absolute upper-left X")
            value >> place.x;
        else if (key == "Absolute upper-left Y")
            value >> place.y;
        else if (key == "Width")
            value >> place.width;
        else if (key == "Height")
            value >> place.height;
        else if (key == "Map State")
            place.viewable = line.find("IsViewable") != std::string::npos;
    }
    return place;
}

std::optional<gfx::Image> ScreenshotOf(const WindowPlace& window, const std::filesystem::path& folder)
{
    const std::optional<WindowPlace> screen = WindowPlaceOf({"-root"});
    // A window partly off the screen is refused, which keeps every pixel index below inside the
    // picture.
    if (!screen || window.x < 0 || window.y < 0 || window.x + window.width > screen->width ||
        window.y + window.height > screen->height)
        return std::nullopt;
    const std::filesystem::path file = folder / "screen.rgb";
    // An older picture in the folder must not be taken for the new one.
    std::filesystem::remove(file);
    if (!RunProgram({ImportProgram, "-silent", "-window", "root", "-depth", "8", "rgb:" + file.string()}, ToolPatience))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const std::string rgb{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The raw file has no header, so its length is the only check: a 1920 x 1080 screen must give
    // 6220800 bytes.
    if (rgb.size() != static_cast<size_t>(screen->width) * screen->height * 3)
        return std::nullopt;
    gfx::Image image;
    image.width = window.width;
    image.height = window.height;
    image.rgba.reserve(static_cast<size_t>(window.width) * window.height * 4);
    for (int row = 0; row < window.height; ++row)
        for (int column = 0; column < window.width; ++column)
        {
            // Rows are as wide as the screen, not the window: on a 1920 wide screen, the first
            // pixel of a window at (100, 50) lies at (50 * 1920 + 100) * 3 = 288300.
            const size_t at = (static_cast<size_t>(window.y + row) * screen->width + window.x + column) * 3;
            for (int channel = 0; channel < 3; ++channel)
                image.rgba.push_back(static_cast<uint8_t>(rgb[at + channel]));
            image.rgba.push_back(255);
        }
    return image;
}

}  // namespace Framework::Testing
