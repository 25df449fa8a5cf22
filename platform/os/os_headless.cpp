// The headless backend: windows are plain records on one imaginary monitor; nothing is drawn
// and the desktop's events are whatever a test injects through os_headless.h.

#include "platform/os/os_headless.h"

#include "platform/os/os_internal.h"

#include <algorithm>
#include <cstdio>

namespace os
{
namespace
{

// Frame of a captioned window, in pixels: left, top (caption included), right, bottom.
constexpr Rect kCaptionFrame{8, 31, 8, 8};
// In milliseconds, and the distance below in pixels; both leave this file only through
// DoubleClickTime and DoubleClickDistance.
constexpr uint32_t kDoubleClickTime = 500;
constexpr int kDoubleClickDistance = 4;

// What Window::native points to under this backend: allocated in CreateNative, freed in
// DestroyNative. Origin and size describe the client area, not the outer rectangle; the frame
// around it is worked out from the style by Frame.
struct HeadlessWindow
{
    Point origin;
    Point size;
    bool maximized = false;
};

// Valid only between CreateNative and DestroyNative, since native is dereferenced unchecked. A
// const Window still yields a writable record.
HeadlessWindow& RecordOf(const Window& window) { return *static_cast<HeadlessWindow*>(window.native); }

// State shared by the backend's methods and the test controls at the end of the file.
struct HeadlessDesktop
{
    int monitorWidth = 1920;
    int monitorHeight = 1080;
    Window* active = nullptr;
    // Tells a null active chosen by a test from one that merely means nothing has been shown yet;
    // once true, Show stops moving the focus until Reset.
    bool activeSet = false;
    bool cursorShown = true;
};

// Built on first use, so a test control may run before a backend exists.
HeadlessDesktop& TheDesktop()
{
    static HeadlessDesktop instance;
    return instance;
}

class HeadlessBackend final : public detail::Backend
{
public:
    bool CreateNative(Window& window, int x, int y, int width, int height) override
    {
        auto* native = new HeadlessWindow;
        native->origin = Point{x == kDefaultPosition ? 100 : x, y == kDefaultPosition ? 100 : y};
        native->size = Point{width, height};
        window.native = native;
        // Frame reads the window's style, so that must be filled in before this call. The
        // requested size is the outer one: a captioned 800 x 600 window at the default position
        // gets origin (108, 131) and a client area of 784 x 561. The floor of 1 covers requests
        // smaller than the frame.
        const Rect frame = Frame(window);
        native->origin.x += frame.left;
        native->origin.y += frame.top;
        native->size.x = std::max(width - frame.left - frame.right, 1);
        native->size.y = std::max(height - frame.top - frame.bottom, 1);
        return true;
    }

    void DestroyNative(Window& window) override
    {
        // Drops the focus first, because Active follows this pointer and must not reach a window
        // that is gone.
        if (TheDesktop().active == &window)
            TheDesktop().active = nullptr;
        delete &RecordOf(window);
        window.native = nullptr;
    }

    void Show(Window& window, ShowCommand command) override
    {
        HeadlessWindow& native = RecordOf(window);
        if (command == ShowCommand::Maximized)
        {
            native.maximized = true;
            // The outer rectangle covers the monitor exactly: with a caption on 1920 x 1080, the
            // client area is 1904 x 1041 at (8, 31).
            native.origin = Point{Frame(window).left, Frame(window).top};
            native.size = Point{TheDesktop().monitorWidth - Frame(window).left - Frame(window).right,
                                TheDesktop().monitorHeight - Frame(window).top - Frame(window).bottom};
        }
        else if (command == ShowCommand::Normal)
            native.maximized = false;
        // Showing a window gives it the focus unless a test decided who holds it.
        if (command != ShowCommand::Hide && !TheDesktop().activeSet)
            TheDesktop().active = &window;
        // Hiding takes the focus away even when a test assigned it; activeSet stays true, so
        // showing the window again does not give it back.
        if (command == ShowCommand::Hide && TheDesktop().active == &window)
            TheDesktop().active = nullptr;
    }

    void ApplyStyle(Window&) override {}
    bool IsMaximized(const Window& window) override { return RecordOf(window).maximized; }
    void Poll() override {}
    bool QuitWaiting() override { return false; }
    void CreateCursor(Cursor&, const detail::Image&) override {}
    void CreateIcon(Icon&, const detail::Image&) override {}
    void ReleaseCursor(Cursor&) override {}
    void ReleaseIcon(Icon&) override {}
    int NativeImageCount() override { return 0; }
    void ApplyCursor(Cursor*) override {}
    void ApplyIcon(Window&, Icon*) override {}
    void ShowCursor(bool show) override { TheDesktop().cursorShown = show; }

    // A test may name a window that is still hidden; it counts as active only while visible and
    // not destroyed.
    Window* Active() override
    {
        Window* active = TheDesktop().active;
        return active != nullptr && !active->destroyed && active->visible ? active : nullptr;
    }

    int MonitorIndex(const Window*) override { return 0; }

    // boundsWindows keeps its default of true, so the nominal monitor limits window sizes as a
    // real display would.
    MonitorInfo Monitor(int) override
    {
        MonitorInfo info;
        info.monitor = Rect{0, 0, TheDesktop().monitorWidth, TheDesktop().monitorHeight};
        info.work = info.monitor;
        info.primary = true;
        return info;
    }

    // The popup bit wins over the caption bits. Computed afresh on each call, so a style change
    // needs no work in ApplyStyle: the client area stays and the outer rectangle follows.
    Rect Frame(const Window& window) override
    {
        return (window.style & kStylePopup) == 0 && (window.style & kStyleCaption) != 0 ? kCaptionFrame : Rect{};
    }

    Point ClientSize(const Window& window) override { return RecordOf(window).size; }
    void SetClientSize(Window& window, int width, int height) override { RecordOf(window).size = Point{width, height}; }
    Point ClientOrigin(const Window& window) override { return RecordOf(window).origin; }
    void SetClientOrigin(Window& window, int x, int y) override { RecordOf(window).origin = Point{x, y}; }

    // Returns at once, so a test run never waits for someone to dismiss a box.
    void MessageBox(Window*, const std::string& text, const std::string& caption) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }

    uint32_t DoubleClickTime() override { return kDoubleClickTime; }
    int DoubleClickDistance() override { return kDoubleClickDistance; }

    // Nothing is drawn here: no context, no functions, no mode.
    bool CreateGlContext(const Window&, GlContext&) override { return false; }
    void DestroyGlContext(GlContext&) override {}
    bool IsGlContextCurrent() override { return false; }
    bool MakeGlContextCurrent(GlContext&) override { return false; }
    void* GlFunctionAddress(const char*) override { return nullptr; }
    bool SetSwapInterval(int) override { return false; }
    Point GlDrawableSize(const GlContext&) override { return Point(); }
    void SwapGlBuffers(GlContext&) override {}
    DisplayMode DesktopDisplayMode() override { return DisplayMode(); }
};

}  // namespace

namespace detail
{

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace detail

namespace headless
{

// Resets monitor size, focus and cursor visibility only; window records stay as they are.
void Reset() { TheDesktop() = HeadlessDesktop(); }

void Close(Window* window) { detail::QueueClose(window); }

void Resize(Window* window, int width, int height)
{
    if (window == nullptr || window->destroyed || window->native == nullptr)
        return;
    // The record changes before the message is queued, so ClientSize already agrees when Size is
    // handled. Negative sizes become 0, and 0 is allowed here, unlike at creation.
    RecordOf(*window).size = Point{std::max(width, 0), std::max(height, 0)};
    detail::QueueSize(window, RecordOf(*window).size);
}

void Type(Window* window, char character) { detail::QueueCharacter(window, character); }

void MoveMouse(Window* window, int x, int y) { detail::QueueMouseMove(window, Point{x, y}); }

void Press(Window* window, int button, int x, int y, uint32_t timeMs)
{
    detail::QueueButton(window, button, true, Point{x, y}, timeMs);
}

void Release(Window* window, int button, int x, int y) { detail::QueueButton(window, button, false, Point{x, y}, 0); }

void SetActiveWindow(Window* window)
{
    // Null is kept as a real choice through activeSet, so a later Show does not take the focus
    // back.
    TheDesktop().active = window;
    TheDesktop().activeSet = true;
}

// Queues nothing and leaves a maximized window at its old size until it is shown maximized again.
void SetMonitorSize(int width, int height)
{
    TheDesktop().monitorWidth = width;
    TheDesktop().monitorHeight = height;
}

bool CursorShown() { return TheDesktop().cursorShown; }

}  // namespace headless
}  // namespace os
