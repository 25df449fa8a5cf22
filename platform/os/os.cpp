/*
 * Keeps the process's windows, window classes, message queue, cursors and icons in one State, and
 * passes native work to a backend made when first needed. Input enters through the detail queue
 * functions, PeekMessage takes it out in order, and DispatchMessage calls the procedure of the
 * window's class. Destroying a window only marks it; its memory and native window last until the
 * class is unregistered, so most calls first test whether the window is live. UseHeadless has to
 * come before whatever first makes the backend.
 */
#include "platform/os/os.h"
#include "platform/os/os_gl.h"

#include "platform/os/os_internal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <thread>

namespace os
{
namespace
{

struct QueuedMessage
{
    WindowMessage message;
    // The position waits beside the message, so the window's cursor moves when the message is
    // taken and not when it is queued.
    bool hasPosition = false;
    Point position;
};

struct State
{
    bool headless = false;
    std::unique_ptr<detail::Backend> backend;
    std::vector<WindowClass> classes;
    // Held by pointer, so the addresses given to callers stay good as the vector grows.
    std::vector<std::unique_ptr<Window>> windows;
    std::deque<QueuedMessage> queue;
    // Quit is a flag and not a queue entry, which lets PeekMessage deliver it after everything
    // queued.
    bool quitPosted = false;
    int quitCode = 0;
    std::map<int, std::unique_ptr<Cursor>> cursors;
    std::map<int, std::unique_ptr<Icon>> icons;
    Cursor* currentCursor = nullptr;
    Module module;
};

State& TheState()
{
    static State instance;
    return instance;
}

// Makes the backend on first use. Callers that should not cause that, such as PeekMessage and
// QuitRequested, look at State::backend themselves.
detail::Backend& TheBackend()
{
    State& s = TheState();
    if (!s.backend)
        s.backend = s.headless ? detail::MakeHeadlessBackend() : detail::MakeSdlBackend();
    return *s.backend;
}

// The result points into the vector of classes, so do not keep it across registering or
// unregistering a class.
WindowClass* FindClass(const std::string& name)
{
    for (WindowClass& windowClass : TheState().classes)
        if (windowClass.name == name)
            return &windowClass;
    return nullptr;
}

// It reads the window itself, so the pointer must be null or a window whose class has not been
// unregistered.
bool IsLive(const Window* window) { return window != nullptr && !window->destroyed; }

void Queue(Window* window, MessageKind kind, char character = 0)
{
    QueuedMessage entry;
    entry.message.window = window;
    entry.message.kind = kind;
    entry.message.character = character;
    TheState().queue.push_back(entry);
}

void QueueAt(Window* window, MessageKind kind, Point position)
{
    QueuedMessage entry;
    entry.message.window = window;
    entry.message.kind = kind;
    entry.hasPosition = true;
    entry.position = position;
    TheState().queue.push_back(entry);
}

// The desktop's rule for a quick second press: same button, soon enough, close enough, and the
// press before it was not already the second press of a double click.
bool IsSecondPress(Window& window, int button, Point position, uint32_t timeMs)
{
    detail::Backend& b = TheBackend();
    const int distance = b.DoubleClickDistance();
    // Three quick presses give press, double click, press: the third finds lastPressWasDouble set,
    // and a fourth can then pair with the third. Distance is tested on each axis alone, so with a
    // limit of 4 a move of 4 by 4 still counts.
    const bool second = !window.lastPressWasDouble && window.lastPressButton == button &&
                        timeMs - window.lastPressTime <= b.DoubleClickTime() &&
                        std::abs(position.x - window.lastPressPosition.x) <= distance &&
                        std::abs(position.y - window.lastPressPosition.y) <= distance;
    window.lastPressButton = button;
    window.lastPressTime = timeMs;
    window.lastPressPosition = position;
    window.lastPressWasDouble = second;
    return second;
}

// Takes a loaded cursor or icon out of its table and out of every window class naming it,
// for the caller to free its image; null when it is not loaded.
template <class Image>
std::unique_ptr<Image> Unload(std::map<int, std::unique_ptr<Image>>& loaded, const Image* image,
                              Image* WindowClass::*slot)
{
    // Searches by address alone, so an image already unloaded is simply not found and is never
    // read.
    const auto found =
        std::find_if(loaded.begin(), loaded.end(), [image](const auto& entry) { return entry.second.get() == image; });
    if (image == nullptr || found == loaded.end())
        return nullptr;
    // Classes hold plain pointers; one left in place would dangle once the image is freed, and
    // DefaultWindowProcedure would set it.
    for (WindowClass& windowClass : TheState().classes)
        if (windowClass.*slot == image)
            windowClass.*slot = nullptr;
    // Moved out before the erase, which would otherwise destroy the image the caller still has to
    // release.
    std::unique_ptr<Image> taken = std::move(found->second);
    loaded.erase(found);
    return taken;
}

const std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();

}  // namespace

// Has no effect once a backend exists, so the choice cannot change under windows already made.
void UseHeadless()
{
    State& s = TheState();
    if (!s.backend)
        s.headless = true;
}

bool IsHeadless() { return TheState().headless; }

Module* ThisModule() { return &TheState().module; }

namespace detail
{

// Includes destroyed windows whose class is still registered.
const std::vector<std::unique_ptr<Window>>& Windows() { return TheState().windows; }

void QueueClose(Window* window)
{
    if (IsLive(window))
        Queue(window, MessageKind::Close);
}

void QueueSize(Window* window, Point size)
{
    if (!IsLive(window))
        return;
    Queue(window, MessageKind::Size);
    // The entry just queued is the last one, so the size goes to the right message.
    TheState().queue.back().message.size = size;
}

void QueueCharacter(Window* window, char character)
{
    if (IsLive(window))
        Queue(window, MessageKind::Character, character);
}

void QueueMouseMove(Window* window, Point position)
{
    if (IsLive(window))
        QueueAt(window, MessageKind::MouseMove, position);
}

// Buttons are 0 for left, 1 for right and 2 for middle, indexing the three tables; other numbers
// are dropped.
void QueueButton(Window* window, int button, bool down, Point position, uint32_t timeMs)
{
    if (!IsLive(window) || button < 0 || button > 2)
        return;
    static constexpr MessageKind downs[3] = {MessageKind::LeftDown, MessageKind::RightDown, MessageKind::MiddleDown};
    static constexpr MessageKind ups[3] = {MessageKind::LeftUp, MessageKind::RightUp, MessageKind::MiddleUp};
    static constexpr MessageKind doubles[3] = {MessageKind::LeftDoubleClick, MessageKind::RightDoubleClick,
                                               MessageKind::MiddleDoubleClick};
    if (!down)
    {
        QueueAt(window, ups[button], position);
        return;
    }
    const WindowClass* windowClass = FindClass(window->className);
    const bool doubleClicks = windowClass != nullptr && windowClass->doubleClicks;
    // Called even when the class takes no double clicks, because it also records this press for
    // the next comparison.
    const bool second = IsSecondPress(*window, button, position, timeMs);
    QueueAt(window, doubleClicks && second ? doubles[button] : downs[button], position);
}

}  // namespace detail

// Refuses an empty name, a null procedure and a name already registered; the class is stored as a
// copy.
bool RegisterWindowClass(const WindowClass& windowClass)
{
    if (windowClass.name.empty() || windowClass.procedure == nullptr || FindClass(windowClass.name) != nullptr)
        return false;
    TheState().classes.push_back(windowClass);
    return true;
}

// Frees the windows of the class, including those DestroyWindow only marked. Their procedure is
// not called, so a window still live gets no Destroy message.
void UnregisterWindowClass(const std::string& className, Module*)
{
    State& s = TheState();
    for (auto it = s.windows.begin(); it != s.windows.end();)
    {
        if ((*it)->className != className)
        {
            ++it;
            continue;
        }
        Window* window = it->get();
        // Queued messages go before the window does, since PeekMessage writes the cursor position
        // through their window pointer.
        std::erase_if(s.queue, [window](const QueuedMessage& entry) { return entry.message.window == window; });
        TheBackend().DestroyNative(*window);
        it = s.windows.erase(it);
    }
    std::erase_if(s.classes, [&className](const WindowClass& entry) { return entry.name == className; });
}

// Leaves the cursor on screen alone; DefaultWindowProcedure puts the new one on at the window's
// next mouse move.
void SetClassCursor(const std::string& className, Cursor* cursor)
{
    if (WindowClass* windowClass = FindClass(className))
        windowClass->cursor = cursor;
}

Window* CreateWindow(const WindowDescription& description)
{
    const WindowClass* windowClass = FindClass(description.className);
    if (windowClass == nullptr)
        return nullptr;
    auto window = std::make_unique<Window>();
    window->className = description.className;
    window->title = description.title;
    window->style = description.style;
    window->exStyle = description.exStyle;
    // The window joins the table only after its native half is made, so a failure here frees it
    // and leaves nothing behind. Sides below 1 are raised to 1.
    if (!TheBackend().CreateNative(*window, description.x, description.y, std::max(description.width, 1),
                                   std::max(description.height, 1)))
        return nullptr;
    if (windowClass->icon != nullptr)
        TheBackend().ApplyIcon(*window, windowClass->icon);
    State& s = TheState();
    s.windows.push_back(std::move(window));
    return s.windows.back().get();
}

void DestroyWindow(Window* window)
{
    if (!IsLive(window))
        return;
    // Hiding comes before the mark, because ShowWindow ignores a destroyed window.
    ShowWindow(window, ShowCommand::Hide);
    // Set before the procedure runs, so a DestroyWindow called from inside it returns at once and
    // does not send Destroy again.
    window->destroyed = true;
    std::erase_if(TheState().queue, [window](const QueuedMessage& entry) { return entry.message.window == window; });
    // The native window stays until its class goes, so a renderer still holding it is safe.
    WindowMessage message;
    message.window = window;
    message.kind = MessageKind::Destroy;
    // Called directly: DispatchMessage would drop the message, as the window is no longer live.
    if (const WindowClass* windowClass = FindClass(window->className))
        windowClass->procedure(window, message);
}

void ShowWindow(Window* window, ShowCommand command)
{
    if (!IsLive(window))
        return;
    TheBackend().Show(*window, command);
    window->visible = command != ShowCommand::Hide;
}

bool IsWindowVisible(const Window* window) { return IsLive(window) && window->visible; }

std::string GetWindowTitle(const Window* window) { return window != nullptr ? window->title : std::string(); }

bool PeekMessage(WindowMessage& message)
{
    State& s = TheState();
    // Polls only when the queue has run dry, and never creates a backend just to look for input.
    if (s.queue.empty() && s.backend)
        s.backend->Poll();
    if (!s.queue.empty())
    {
        const QueuedMessage entry = s.queue.front();
        s.queue.pop_front();
        // Moves the window's cursor in step with the messages, so CursorClientPosition agrees with
        // the one being handled, even if later moves are queued.
        if (entry.hasPosition && entry.message.window != nullptr)
            entry.message.window->cursor = entry.position;
        message = entry.message;
        return true;
    }
    // Reached only with an empty queue, so messages already waiting are seen before Quit. Clearing
    // the flag delivers it once for each post.
    if (s.quitPosted)
    {
        s.quitPosted = false;
        message = WindowMessage();
        message.kind = MessageKind::Quit;
        message.quitCode = s.quitCode;
        return true;
    }
    return false;
}

// A window may be destroyed between PeekMessage and this call; its message is then dropped.
void DispatchMessage(const WindowMessage& message)
{
    if (!IsLive(message.window))
        return;
    if (const WindowClass* windowClass = FindClass(message.window->className))
        windowClass->procedure(message.window, message);
}

void DefaultWindowProcedure(Window* window, const WindowMessage& message)
{
    if (!IsLive(window))
        return;
    switch (message.kind)
    {
    case MessageKind::Close:
        DestroyWindow(window);
        break;
    case MessageKind::MouseMove:
        // The class cursor is put back on every move, as the desktop does for a window.
        if (const WindowClass* windowClass = FindClass(window->className))
            if (windowClass->cursor != nullptr)
                SetCursor(windowClass->cursor);
        break;
    default:
        break;
    }
}

// Looks without taking anything: a posted quit, a queued Close and the backend's own waiting quit
// all stay for PeekMessage to handle. It does not poll.
bool QuitRequested()
{
    State& s = TheState();
    if (s.quitPosted)
        return true;
    for (const QueuedMessage& entry : s.queue)
        if (entry.message.kind == MessageKind::Close)
            return true;
    return s.backend && s.backend->QuitWaiting();
}

// Posting again before the quit is taken replaces the code, and still gives one Quit message.
void PostQuitMessage(int code)
{
    State& s = TheState();
    s.quitPosted = true;
    s.quitCode = code;
}

Point CursorClientPosition(const Window* window) { return window != nullptr ? window->cursor : Point(); }

// Loads each id once and returns the same pointer afterwards. The table owns the cursor and counts
// no users, so one DestroyCursor ends it for all holders.
Cursor* LoadCursor(int resourceId)
{
    State& s = TheState();
    if (auto found = s.cursors.find(resourceId); found != s.cursors.end())
        return found->second.get();
    detail::Image image;
    if (!detail::BuiltInCursor(resourceId, image))
        return nullptr;
    auto cursor = std::make_unique<Cursor>();
    cursor->resourceId = resourceId;
    TheBackend().CreateCursor(*cursor, image);
    return s.cursors.emplace(resourceId, std::move(cursor)).first->second.get();
}

// Shared by id in the same way as LoadCursor; null when there is no built-in icon for the id.
Icon* LoadIcon(int resourceId)
{
    State& s = TheState();
    if (auto found = s.icons.find(resourceId); found != s.icons.end())
        return found->second.get();
    detail::Image image;
    if (!detail::BuiltInIcon(resourceId, image))
        return nullptr;
    auto icon = std::make_unique<Icon>();
    icon->resourceId = resourceId;
    TheBackend().CreateIcon(*icon, image);
    return s.icons.emplace(resourceId, std::move(icon)).first->second.get();
}

void DestroyCursor(Cursor* cursor)
{
    State& s = TheState();
    if (const auto taken = Unload(s.cursors, cursor, &WindowClass::cursor))
    {
        // Without this, GetCursor would return a freed cursor, and SetCursor could skip a new one
        // that happened to get the same address.
        if (s.currentCursor == cursor)
            s.currentCursor = nullptr;
        // The native image is released while taken still holds the cursor, which is freed on
        // leaving this block.
        TheBackend().ReleaseCursor(*taken);
    }
}

void DestroyIcon(Icon* icon)
{
    if (const auto taken = Unload(TheState().icons, icon, &WindowClass::icon))
        TheBackend().ReleaseIcon(*taken);
}

int NativeImageCount()
{
    const State& s = TheState();
    // Without a backend there can be no native images, so none is created to ask.
    return s.backend ? s.backend->NativeImageCount() : 0;
}

void SetCursor(Cursor* cursor)
{
    State& s = TheState();
    // DefaultWindowProcedure calls this on every mouse move, so an unchanged cursor costs no
    // backend call.
    if (s.currentCursor == cursor)
        return;
    s.currentCursor = cursor;
    TheBackend().ApplyCursor(cursor);
}

Cursor* GetCursor() { return TheState().currentCursor; }

int CursorResourceId(const Cursor* cursor) { return cursor != nullptr ? cursor->resourceId : 0; }

void ShowCursor(bool show) { TheBackend().ShowCursor(show); }

Window* ActiveWindow() { return TheBackend().Active(); }

Monitor* MonitorFromWindow(const Window* window)
{
    // Map entries keep their addresses, so a monitor index always gives the same pointer, which
    // callers must not free.
    static std::map<int, Monitor> monitors;
    const int index = TheBackend().MonitorIndex(window);
    Monitor& monitor = monitors[index];
    monitor.index = index;
    return &monitor;
}

// Null stands for monitor 0.
MonitorInfo GetMonitorInfo(const Monitor* monitor)
{
    return TheBackend().Monitor(monitor != nullptr ? monitor->index : 0);
}

uint32_t GetWindowStyle(const Window* window) { return window != nullptr ? window->style : 0; }

void SetWindowStyle(Window* window, uint32_t style)
{
    if (!IsLive(window))
        return;
    window->style = style;
    TheBackend().ApplyStyle(*window);
}

uint32_t GetWindowExStyle(const Window* window) { return window != nullptr ? window->exStyle : 0; }

void SetWindowExStyle(Window* window, uint32_t exStyle)
{
    if (IsLive(window))
        window->exStyle = exStyle;
}

WindowPlacement GetWindowPlacement(const Window* window)
{
    WindowPlacement placement;
    if (!IsLive(window))
        return placement;
    placement.show = TheBackend().IsMaximized(*window) ? ShowCommand::Maximized : ShowCommand::Normal;
    placement.normal = GetWindowRect(window);
    return placement;
}

void SetWindowPlacement(Window* window, const WindowPlacement& placement)
{
    if (!IsLive(window))
        return;
    // Leaves the maximised state first, so the move and resize act on the normal window;
    // maximising comes last for the same reason. A hidden window is moved and sized but not shown.
    if (window->visible)
        TheBackend().Show(*window, ShowCommand::Normal);
    MoveWindow(window, placement.normal.left, placement.normal.top);
    SetWindowOuterSize(window, placement.normal.Width(), placement.normal.Height());
    if (window->visible && placement.show == ShowCommand::Maximized)
        TheBackend().Show(*window, ShowCommand::Maximized);
}

// Frame gives the thickness of each side, not a position. With left 8, top 30, right 8 and bottom
// 8, a client of 100, 100 to 740, 580 gives 92, 70 to 748, 588.
Rect OuterRectForClient(const Window* window, Rect client)
{
    if (window == nullptr)
        return client;
    const Rect frame = TheBackend().Frame(*window);
    return Rect{client.left - frame.left, client.top - frame.top, client.right + frame.right,
                client.bottom + frame.bottom};
}

void SetWindowOuterSize(Window* window, int width, int height)
{
    if (!IsLive(window))
        return;
    // The reverse of OuterRectForClient: with that same frame, an outer 656 x 518 leaves a client
    // of 640 x 480. A size smaller than the frame still leaves 1 x 1.
    const Rect frame = TheBackend().Frame(*window);
    TheBackend().SetClientSize(*window, std::max(width - frame.left - frame.right, 1),
                               std::max(height - frame.top - frame.bottom, 1));
}

void MoveWindow(Window* window, int x, int y)
{
    if (!IsLive(window))
        return;
    const Rect frame = TheBackend().Frame(*window);
    // The backend places the client area, so the frame's left and top are added to the outer
    // corner asked for.
    TheBackend().SetClientOrigin(*window, x + frame.left, y + frame.top);
}

Point GetClientSize(const Window* window) { return window != nullptr ? TheBackend().ClientSize(*window) : Point(); }

Rect GetWindowRect(const Window* window)
{
    if (window == nullptr)
        return Rect();
    const Point origin = TheBackend().ClientOrigin(*window);
    const Point size = TheBackend().ClientSize(*window);
    return OuterRectForClient(window, Rect{origin.x, origin.y, origin.x + size.x, origin.y + size.y});
}

void MessageBox(Window* owner, const std::string& text, const std::string& caption)
{
    TheBackend().MessageBox(owner, text, caption);
}

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Counts from clockStart and wraps to 0 after 2^32 ms, about 49.7 days. Compare times by unsigned
// subtraction, which stays right across one wrap.
uint32_t Milliseconds()
{
    const auto elapsed = std::chrono::steady_clock::now() - clockStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

namespace
{
// One per thread, as a GL context is current on a thread and not in the whole process.
thread_local GlContext* currentGlContext = nullptr;
}

// The new context is recorded as this thread's current one. The caller owns it and ends it with
// DestroyGlContext.
GlContext* CreateGlContext(Window* window)
{
    if (window == nullptr)
        return nullptr;
    auto context = std::make_unique<GlContext>();
    if (!TheBackend().CreateGlContext(*window, *context))
        return nullptr;
    currentGlContext = context.get();
    return context.release();
}

void DestroyGlContext(GlContext* context)
{
    if (context == nullptr)
        return;
    // The backend lets go of its native context first, while the object describing it still
    // exists.
    TheBackend().DestroyGlContext(*context);
    if (currentGlContext == context)
        currentGlContext = nullptr;
    delete context;
}

// Asks the backend, whereas CurrentGlContext returns the pointer recorded for this thread.
bool IsGlContextCurrent() { return TheBackend().IsGlContextCurrent(); }

GlContext* CurrentGlContext() { return currentGlContext; }

// The record changes only after the backend succeeds, so a failure leaves the earlier context
// recorded. Null is refused, so this cannot be used to release the current context.
bool MakeGlContextCurrent(GlContext* context)
{
    if (context == nullptr || !TheBackend().MakeGlContextCurrent(*context))
        return false;
    currentGlContext = context;
    return true;
}

void* GlFunctionAddress(const char* name) { return name != nullptr ? TheBackend().GlFunctionAddress(name) : nullptr; }

bool SetSwapInterval(int interval) { return TheBackend().SetSwapInterval(interval); }

Point GlDrawableSize(const GlContext* context)
{
    return context != nullptr ? TheBackend().GlDrawableSize(*context) : Point();
}

void SwapGlBuffers(GlContext* context)
{
    if (context != nullptr)
        TheBackend().SwapGlBuffers(*context);
}

DisplayMode DesktopDisplayMode() { return TheBackend().DesktopDisplayMode(); }

}  // namespace os
