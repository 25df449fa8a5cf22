// The real backend: SDL2 windows under X11, Wayland or SDL's offscreen driver.

#include "platform/os/os_internal.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os
{
namespace
{

SDL_Window* SdlWindow(const Window& window) { return static_cast<SDL_Window*>(window.native); }

// The popup bit wins: a style with both bits set has no frame, and neither has a style with no
// caption bit. Creation, restyling, maximizing and the frame size all ask here, so they agree on
// what a framed window is.
bool IsFramed(const Window& window) { return (window.style & kStylePopup) == 0 && (window.style & kStyleCaption) != 0; }

// A hint that is unset or empty gives the fallback. Other text goes through strtoul, so "250"
// gives 250 and text without leading digits gives 0, not the fallback.
uint32_t hintNumber(const char* name, uint32_t fallback)
{
    const char* value = SDL_GetHint(name);
    if (value == nullptr || *value == '\0')
        return fallback;
    return static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
}

// Drivers with no desktop around the window: nothing else can hold the focus, and nobody
// could answer a message box.
bool HasNoDesktop()
{
    // SDL returns null here until the video has started, and that counts as having a desktop.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Maps the window id in an SDL event back to our record by comparing native pointers. An id SDL no
// longer knows, or a native window that is not in our list, gives null. Handle passes that result
// on to the Queue functions without testing it.
Window* FindWindow(uint32_t windowId)
{
    SDL_Window* native = SDL_GetWindowFromID(windowId);
    if (native == nullptr)
        return nullptr;
    for (const auto& window : detail::Windows())
        if (window->native == native)
            return window.get();
    return nullptr;
}

// Turns SDL's button numbers into the 0, 1, 2 order that QueueButton expects. Other buttons become
// -1, which Handle still passes on.
int ButtonIndex(uint8_t sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// SIGTERM and SIGINT counted as they come; the handler does nothing else.
std::atomic<int> quitSignals{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

// Runs in signal context, where little beyond a lock-free atomic is allowed: no allocation, no SDL
// call, no printing. Relaxed order is enough because the counter publishes no other data.
void CountQuitSignal(int) { quitSignals.fetch_add(1, std::memory_order_relaxed); }

// In place of SDL's own handlers, which only leave a quit event for the next pump: a frame
// that takes long can then see the request through QuitRequested and stop early.
void TakeQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = CountQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where the system allows it, so they need
    // not fail with EINTR in code that does not expect it.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Whether a window event asks its window to close.
bool IsCloseEvent(const SDL_Event& event)
{
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

// Keys that type a control character rather than text.
int ControlCharacter(SDL_Keycode key)
{
    // SDL reports these keys as key presses and not as typed text, so Handle sends them from
    // SDL_KEYDOWN while printable characters come through QueueText. Both Enter keys give 13; -1
    // means the key has no control character.
    switch (key)
    {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    default:
        return -1;
    }
}

// Typed text is UTF-8; the game takes 8-bit codes, so code points up to 255 pass as that
// byte and anything beyond is dropped.
void QueueText(Window* window, const char* text)
{
    // Plain char may be signed, and then bytes from 0x80 up would be negative and fail the
    // lead-byte comparisons below.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; bytes[i] != 0;)
    {
        const unsigned char lead = bytes[i];
        uint32_t codePoint = lead;
        size_t length = 1;
        // The lead byte tells how many bytes the sequence has, so the largest bound is tested
        // first. Bytes below 0xC0 keep length 1.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        if (length > 1)
        {
            // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. For C3 A9, the lead gives 3, and (3 << 6) | 0x29 is 0xE9, so
            // the game gets byte 233.
            codePoint = lead & (0x3F >> (length - 1));
            for (size_t k = 1; k < length; ++k)
            {
                // The terminating zero is not a continuation byte either, so a sequence cut off by
                // the end of the text stops here and nothing past the end is read.
                if ((bytes[i + k] & 0xC0) != 0x80)
                {
                    // Skips just the bytes accepted so far, so the one that broke the sequence is
                    // read again as a new lead. For C3 41 the C3 is dropped and the A still
                    // arrives.
                    length = k;
                    // One past the highest Unicode code point, so the test against 256 below drops
                    // it.
                    codePoint = 0x110000;
                    break;
                }
                codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
            }
        }
        else if (lead >= 0x80)
            codePoint = 0x110000;  // a stray continuation byte
        if (codePoint < 256)
            detail::QueueCharacter(window, static_cast<char>(codePoint));
        i += length;
    }
}

// Copies the image into a new surface that the caller owns and must free, or returns null when SDL
// cannot make one. The image must hold width times height pixels.
SDL_Surface* SurfaceOf(const detail::Image& image)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return nullptr;
    // Copied row by row because a surface's pitch is in bytes and may be larger than width times
    // 4.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch, &image.pixels[y * image.width],
                    image.width * sizeof(uint32_t));
    return surface;
}

// Video starts lazily, on the first call that needs it, through StartVideo. Poll takes events out
// of SDL's queue and turns them into Queue calls, while QuitWaiting merely looks at that queue.
// Window, cursor and icon records belong to the common code; this class fills and clears their
// native pointers.
class SdlBackend final : public detail::Backend
{
public:
    bool CreateNative(Window& window, int x, int y, int width, int height) override
    {
        if (!StartVideo())
            return false;
        // The window stays hidden until Show, so it does not appear before its owner asks for it.
        uint32_t flags = SDL_WINDOW_HIDDEN;
        if (!IsFramed(window))
            flags |= SDL_WINDOW_BORDERLESS;
        const int left = x == kDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
        const int top = y == kDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
        SDL_Window* native =
            SDL_CreateWindow(window.title.c_str(), left, top, width, height, flags | SDL_WINDOW_OPENGL);
        // Second try without OpenGL, so a system that cannot give a GL window can still show a
        // plain one.
        if (native == nullptr)
            native = SDL_CreateWindow(window.title.c_str(), left, top, width, height, flags);
        if (native == nullptr)
        {
            std::fprintf(stderr, "Could not create the window: %s\n", SDL_GetError());
            return false;
        }
        window.native = native;
        return true;
    }

    void DestroyNative(Window& window) override
    {
        // lastShown is a bare pointer that Active dereferences, so it must be forgotten before the
        // record can go away.
        if (lastShown == &window)
            lastShown = nullptr;
        SDL_DestroyWindow(SdlWindow(window));
        window.native = nullptr;
    }

    void Show(Window& window, ShowCommand command) override
    {
        SDL_Window* native = SdlWindow(window);
        switch (command)
        {
        case ShowCommand::Hide:
            SDL_HideWindow(native);
            if (lastShown == &window)
                lastShown = nullptr;
            // Returns early, because leaving the switch would show the window again and record it
            // as last shown.
            return;
        case ShowCommand::Normal:
            SDL_RestoreWindow(native);
            break;
        case ShowCommand::Maximized:
            if (IsFramed(window))
                SDL_MaximizeWindow(native);
            else
            {
                // A frameless window maximized covers its whole monitor.
                const MonitorInfo info = Monitor(MonitorIndex(&window));
                // Uses the monitor's full bounds and not its work area, so panels and docks do not
                // reduce the size.
                SDL_SetWindowPosition(native, info.monitor.left, info.monitor.top);
                SDL_SetWindowSize(native, info.monitor.Width(), info.monitor.Height());
            }
            break;
        // Leaves size and maximized state as they are; the window just becomes visible below.
        case ShowCommand::Show:
            break;
        }
        SDL_ShowWindow(native);
        lastShown = &window;
    }

    void ApplyStyle(Window& window) override
    {
        SDL_SetWindowBordered(SdlWindow(window), IsFramed(window) ? SDL_TRUE : SDL_FALSE);
    }

    bool IsMaximized(const Window& window) override
    {
        return (SDL_GetWindowFlags(SdlWindow(window)) & SDL_WINDOW_MAXIMIZED) != 0;
    }

    void Poll() override
    {
        if (!videoStarted)
            return;
        // A signal asks every window to close, as SDL's quit event did.
        if (const int signals = quitSignals.load(std::memory_order_relaxed); signals != signalsPolled)
        {
            // Signals are compared as a count, so several that arrive between two polls ask each
            // window to close once. With 2 counted and 0 polled there is one round of closes, and
            // the next poll finds 2 equal to 2 and adds none.
            signalsPolled = signals;
            for (const auto& window : detail::Windows())
                detail::QueueClose(window.get());
        }
        SDL_Event event;
        while (SDL_PollEvent(&event))
            Handle(event);
        // The queue has just been drained, so the cached answer is stale. Left set, it would let
        // QuitWaiting report an already handled close until its next look.
        closeSeen = false;
    }

    // The desktop's events are fetched at most every QuitLookMilliseconds, and only looked at:
    // the pump takes them in their turn.
    bool QuitWaiting() override
    {
        if (quitSignals.load(std::memory_order_relaxed) != 0)
            return true;
        if (!videoStarted)
            return false;
        const uint64_t now = SDL_GetTicks64();
        // Within the interval the last answer is repeated. After a look at 1000 ms, calls up to
        // 1049 ms reuse it and the call at 1050 ms looks again.
        if (now - lastQuitLook < QuitLookMilliseconds)
            return closeSeen;
        lastQuitLook = now;
        // Moves the platform's pending events into SDL's queue; without this the peek would miss
        // what has not been fetched yet. SDL wants it called on the thread that started the video.
        SDL_PumpEvents();
        SDL_Event events[64];
        // Peeking leaves the events for Poll. The type range runs from SDL_QUIT to
        // SDL_WINDOWEVENT, which keeps mouse and key events from filling the 64 places.
        const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_QUIT, SDL_WINDOWEVENT);
        // SDL returns -1 on an error; the max turns that into an empty range, which counts as no
        // close.
        closeSeen = std::any_of(events, events + std::max(count, 0), IsCloseEvent);
        return closeSeen;
    }

    void CreateCursor(Cursor& cursor, const detail::Image& image) override
    {
        if (!StartVideo())
            return;
        SDL_Surface* surface = SurfaceOf(image);
        if (surface == nullptr)
            return;
        // SDL makes its own copy of the pixels, so the surface is freed at once whether or not the
        // cursor was made.
        cursor.native = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
        SDL_FreeSurface(surface);
        if (cursor.native != nullptr)
            ++nativeImages;
    }

    // The surface stays with the icon: each new window of its class is given it.
    void CreateIcon(Icon& icon, const detail::Image& image) override
    {
        if (StartVideo())
            icon.native = SurfaceOf(image);
        if (icon.native != nullptr)
            ++nativeImages;
    }

    void ReleaseCursor(Cursor& cursor) override
    {
        // Nothing was made, or it was released before. Returning here makes a second release
        // harmless and keeps nativeImages equal to the number of live images.
        if (cursor.native == nullptr)
            return;
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor.native));
        cursor.native = nullptr;
        --nativeImages;
    }

    void ReleaseIcon(Icon& icon) override
    {
        if (icon.native == nullptr)
            return;
        // SDL_SetWindowIcon copies the surface, so windows that were given this icon keep it.
        SDL_FreeSurface(static_cast<SDL_Surface*>(icon.native));
        icon.native = nullptr;
        --nativeImages;
    }

    int NativeImageCount() override { return nativeImages; }

    void ApplyCursor(Cursor* cursor) override
    {
        // With no cursor, or one whose native side could not be made, the current pointer shape
        // stays.
        if (cursor != nullptr && cursor->native != nullptr)
            SDL_SetCursor(static_cast<SDL_Cursor*>(cursor->native));
    }

    void ApplyIcon(Window& window, Icon* icon) override
    {
        if (icon != nullptr && icon->native != nullptr)
            SDL_SetWindowIcon(SdlWindow(window), static_cast<SDL_Surface*>(icon->native));
    }

    void ShowCursor(bool show) override
    {
        if (StartVideo())
            SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

    Window* Active() override
    {
        if (!videoStarted)
            return nullptr;
        // Without a desktop, the window shown last stands in for the focused one, as long as it is
        // visible and not destroyed.
        if (HasNoDesktop())
            return lastShown != nullptr && lastShown->visible && !lastShown->destroyed ? lastShown : nullptr;
        SDL_Window* focus = SDL_GetKeyboardFocus();
        return focus != nullptr ? FindWindow(SDL_GetWindowID(focus)) : nullptr;
    }

    int MonitorIndex(const Window* window) override
    {
        if (window == nullptr || window->native == nullptr)
            return 0;
        const int index = SDL_GetWindowDisplayIndex(SdlWindow(*window));
        return index < 0 ? 0 : index;
    }

    MonitorInfo Monitor(int index) override
    {
        MonitorInfo info;
        if (!StartVideo())
            return info;
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(index, &bounds) != 0)
        {
            // An index SDL does not know falls back to display 0. The index itself is reset too,
            // so that primary below describes the display really returned.
            index = 0;
            SDL_GetDisplayBounds(index, &bounds);
        }
        SDL_Rect usable = bounds;
        if (SDL_GetDisplayUsableBounds(index, &usable) != 0)
            usable = bounds;
        // SDL gives position and size, Rect holds edges: a display at x 1920 with width 1280
        // becomes left 1920, right 3200.
        info.monitor = Rect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        info.work = Rect{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
        info.primary = index == 0;
        info.boundsWindows = !HasNoDesktop();
        return info;
    }

    Rect Frame(const Window& window) override
    {
        int top = 0, left = 0, bottom = 0, right = 0;
        // SDL fills the borders in the order top, left, bottom, right, while Rect takes left, top,
        // right, bottom. A 30-pixel title bar with 4-pixel sides gives {4, 30, 4, 4}. A frameless
        // window, or a driver that cannot tell, gives zeros.
        if (!IsFramed(window) || SDL_GetWindowBordersSize(SdlWindow(window), &top, &left, &bottom, &right) != 0)
            return Rect{};
        return Rect{left, top, right, bottom};
    }

    Point ClientSize(const Window& window) override
    {
        Point size;
        SDL_GetWindowSize(SdlWindow(window), &size.x, &size.y);
        return size;
    }

    void SetClientSize(Window& window, int width, int height) override
    {
        SDL_SetWindowSize(SdlWindow(window), width, height);
    }

    Point ClientOrigin(const Window& window) override
    {
        Point origin;
        SDL_GetWindowPosition(SdlWindow(window), &origin.x, &origin.y);
        return origin;
    }

    void SetClientOrigin(Window& window, int x, int y) override { SDL_SetWindowPosition(SdlWindow(window), x, y); }

    void MessageBox(Window* owner, const std::string& text, const std::string& caption) override
    {
        // A destroyed owner is not used as parent; the box is then shown without one.
        SDL_Window* parent = owner != nullptr && !owner->destroyed ? SdlWindow(*owner) : nullptr;
        // Without a desktop the box is never opened, since waiting for an answer would block for
        // good. The text goes to stderr instead, as it does when SDL cannot show the box.
        if (HasNoDesktop() ||
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), parent) != 0)
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }

    uint32_t DoubleClickTime() override { return hintNumber(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, 500); }
    int DoubleClickDistance() override { return static_cast<int>(hintNumber(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, 32)); }

    bool CreateGlContext(const Window& window, GlContext& context) override
    {
        SDL_Window* native = SdlWindow(window);
        if (native == nullptr)
            return false;
        // SDL reads these attributes when the context is created, so they must be set before that
        // call. They ask for a 3.3 core profile.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        context.native = SDL_GL_CreateContext(native);
        context.nativeWindow = native;
        return context.native != nullptr;
    }

    void DestroyGlContext(GlContext& context) override
    {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context.native));
        context.native = nullptr;
    }

    bool IsGlContextCurrent() override { return SDL_GL_GetCurrentContext() != nullptr; }

    bool MakeGlContextCurrent(GlContext& context) override
    {
        return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(context.nativeWindow),
                                  static_cast<SDL_GLContext>(context.native)) == 0;
    }

    void* GlFunctionAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    bool SetSwapInterval(int interval) override { return SDL_GL_SetSwapInterval(interval) == 0; }

    Point GlDrawableSize(const GlContext& context) override
    {
        Point size;
        // Size in real pixels, which on a high-density display can be larger than the window size
        // that ClientSize reports.
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(context.nativeWindow), &size.x, &size.y);
        return size;
    }

    void SwapGlBuffers(GlContext& context) override
    {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(context.nativeWindow));
    }

    // Read as it is: asking for the mode does not start the video.
    DisplayMode DesktopDisplayMode() override
    {
        DisplayMode mode;
        SDL_DisplayMode desktop;
        // Fails while the video has not started; the caller then gets a default DisplayMode.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        {
            mode.width = desktop.w;
            mode.height = desktop.h;
            mode.refreshRate = desktop.refresh_rate;
        }
        return mode;
    }

private:
    // Tries once. Success and failure are both remembered, so later calls return at once and the
    // error is printed a single time.
    bool StartVideo()
    {
        if (videoStarted)
            return true;
        if (videoFailed)
            return false;
        // A click on a window without focus still counts as a click.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            std::fprintf(stderr, "Could not start the video: %s\n", SDL_GetError());
            videoFailed = true;
            return false;
        }
        // SDL sends SDL_TEXTINPUT, which QueueText depends on, while text input is on.
        SDL_StartTextInput();
        // Must follow the SDL start, which installs SDL's own handlers for these signals; ours
        // then replace them.
        TakeQuitSignals();
        videoStarted = true;
        return true;
    }

    void Handle(const SDL_Event& event)
    {
        switch (event.type)
        {
        case SDL_QUIT:
            // A signal or the last window going: every window is asked to close.
            for (const auto& window : detail::Windows())
                detail::QueueClose(window.get());
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                detail::QueueClose(FindWindow(event.window.windowID));
            // Sent for every change, the game's own resizes and the window manager's alike;
            // the sizes are window pixels, as the mouse positions are.
            else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                detail::QueueSize(FindWindow(event.window.windowID), Point{event.window.data1, event.window.data2});
            break;
        case SDL_MOUSEMOTION:
            detail::QueueMouseMove(FindWindow(event.motion.windowID), Point{event.motion.x, event.motion.y});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            detail::QueueButton(FindWindow(event.button.windowID), ButtonIndex(event.button.button),
                                event.type == SDL_MOUSEBUTTONDOWN, Point{event.button.x, event.button.y},
                                event.button.timestamp);
            break;
        case SDL_TEXTINPUT:
            QueueText(FindWindow(event.text.windowID), event.text.text);
            break;
        case SDL_KEYDOWN:
            // Keys that also type text give -1 here and arrive through SDL_TEXTINPUT, so a letter
            // is not queued twice.
            if (const int character = ControlCharacter(event.key.keysym.sym); character >= 0)
                detail::QueueCharacter(FindWindow(event.key.windowID), static_cast<char>(character));
            break;
        default:
            break;
        }
    }

    static constexpr uint64_t QuitLookMilliseconds = 50;

    bool videoStarted = false;
    bool videoFailed = false;
    // The value of quitSignals that Poll last acted on.
    int signalsPolled = 0;
    uint64_t lastQuitLook = 0;
    bool closeSeen = false;
    // Not owned. Set by Show, cleared when that window is hidden or destroyed, and read by Active
    // when there is no desktop.
    Window* lastShown = nullptr;
    int nativeImages = 0;
};

}  // namespace

namespace detail
{

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace detail
}  // namespace os
