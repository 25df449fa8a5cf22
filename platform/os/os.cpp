#include "platform/os/os.h"

#include "platform/os/os_internal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <thread>

namespace os
{
namespace
{

struct QueuedMessage
{
    WindowMessage message;
    bool hasPosition = false;
    Point position;
};

struct State
{
    bool headless = false;
    std::unique_ptr<detail::Backend> backend;
    std::vector<WindowClass> classes;
    std::vector<std::unique_ptr<Window>> windows;
    std::deque<QueuedMessage> queue;
    bool quitPosted = false;
    int quitCode = 0;
    std::map<int, std::unique_ptr<Cursor>> cursors;
    std::map<int, std::unique_ptr<Icon>> icons;
    Cursor* currentCursor = nullptr;
    Module module;
};

State& state()
{
    static State instance;
    return instance;
}

detail::Backend& backend()
{
    State& s = state();
    if (!s.backend)
        s.backend = s.headless ? detail::MakeHeadlessBackend() : detail::MakeSdlBackend();
    return *s.backend;
}

WindowClass* findClass(const std::string& name)
{
    for (WindowClass& windowClass : state().classes)
        if (windowClass.name == name)
            return &windowClass;
    return nullptr;
}

bool isLive(const Window* window) { return window != nullptr && !window->destroyed; }

void queue(Window* window, MessageKind kind, char character = 0)
{
    QueuedMessage entry;
    entry.message.window = window;
    entry.message.kind = kind;
    entry.message.character = character;
    state().queue.push_back(entry);
}

void queueAt(Window* window, MessageKind kind, Point position)
{
    QueuedMessage entry;
    entry.message.window = window;
    entry.message.kind = kind;
    entry.hasPosition = true;
    entry.position = position;
    state().queue.push_back(entry);
}

// The desktop's rule for a quick second press: same button, soon enough, close enough, and the
// press before it was not already the second press of a double click.
bool isSecondPress(Window& window, int button, Point position, uint32_t timeMs)
{
    detail::Backend& b = backend();
    const int distance = b.DoubleClickDistance();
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

const std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();

}  // namespace

void UseHeadless()
{
    State& s = state();
    if (!s.backend)
        s.headless = true;
}

bool IsHeadless() { return state().headless; }

Module* ThisModule() { return &state().module; }

namespace detail
{

const std::vector<std::unique_ptr<Window>>& Windows() { return state().windows; }

void QueueClose(Window* window)
{
    if (isLive(window))
        queue(window, MessageKind::Close);
}

void QueueCharacter(Window* window, char character)
{
    if (isLive(window))
        queue(window, MessageKind::Character, character);
}

void QueueMouseMove(Window* window, Point position)
{
    if (isLive(window))
        queueAt(window, MessageKind::MouseMove, position);
}

void QueueButton(Window* window, int button, bool down, Point position, uint32_t timeMs)
{
    if (!isLive(window) || button < 0 || button > 2)
        return;
    static constexpr MessageKind downs[3] = {MessageKind::LeftDown, MessageKind::RightDown, MessageKind::MiddleDown};
    static constexpr MessageKind ups[3] = {MessageKind::LeftUp, MessageKind::RightUp, MessageKind::MiddleUp};
    static constexpr MessageKind doubles[3] = {MessageKind::LeftDoubleClick, MessageKind::RightDoubleClick,
                                               MessageKind::MiddleDoubleClick};
    if (!down)
    {
        queueAt(window, ups[button], position);
        return;
    }
    const WindowClass* windowClass = findClass(window->className);
    const bool doubleClicks = windowClass != nullptr && windowClass->doubleClicks;
    const bool second = isSecondPress(*window, button, position, timeMs);
    queueAt(window, doubleClicks && second ? doubles[button] : downs[button], position);
}

}  // namespace detail

bool RegisterWindowClass(const WindowClass& windowClass)
{
    if (windowClass.name.empty() || windowClass.procedure == nullptr || findClass(windowClass.name) != nullptr)
        return false;
    state().classes.push_back(windowClass);
    return true;
}

void UnregisterWindowClass(const std::string& className, Module*)
{
    State& s = state();
    for (auto it = s.windows.begin(); it != s.windows.end();)
    {
        if ((*it)->className != className)
        {
            ++it;
            continue;
        }
        Window* window = it->get();
        std::erase_if(s.queue, [window](const QueuedMessage& entry) { return entry.message.window == window; });
        backend().DestroyNative(*window);
        it = s.windows.erase(it);
    }
    std::erase_if(s.classes, [&className](const WindowClass& entry) { return entry.name == className; });
}

void SetClassCursor(const std::string& className, Cursor* cursor)
{
    if (WindowClass* windowClass = findClass(className))
        windowClass->cursor = cursor;
}

Window* CreateWindow(const WindowDescription& description)
{
    const WindowClass* windowClass = findClass(description.className);
    if (windowClass == nullptr)
        return nullptr;
    auto window = std::make_unique<Window>();
    window->className = description.className;
    window->title = description.title;
    window->style = description.style;
    window->exStyle = description.exStyle;
    if (!backend().CreateNative(*window, description.x, description.y, std::max(description.width, 1),
                                std::max(description.height, 1)))
        return nullptr;
    if (windowClass->icon != nullptr)
        backend().ApplyIcon(*window, windowClass->icon);
    State& s = state();
    s.windows.push_back(std::move(window));
    return s.windows.back().get();
}

void DestroyWindow(Window* window)
{
    if (!isLive(window))
        return;
    ShowWindow(window, ShowCommand::Hide);
    window->destroyed = true;
    std::erase_if(state().queue, [window](const QueuedMessage& entry) { return entry.message.window == window; });
    // The native window stays until its class goes, so a renderer still holding it is safe.
    WindowMessage message;
    message.window = window;
    message.kind = MessageKind::Destroy;
    if (const WindowClass* windowClass = findClass(window->className))
        windowClass->procedure(window, message);
}

void ShowWindow(Window* window, ShowCommand command)
{
    if (!isLive(window))
        return;
    backend().Show(*window, command);
    window->visible = command != ShowCommand::Hide;
}

bool IsWindowVisible(const Window* window) { return isLive(window) && window->visible; }

std::string GetWindowTitle(const Window* window) { return window != nullptr ? window->title : std::string(); }

bool PeekMessage(WindowMessage& message)
{
    State& s = state();
    if (s.queue.empty() && s.backend)
        s.backend->Poll();
    if (!s.queue.empty())
    {
        const QueuedMessage entry = s.queue.front();
        s.queue.pop_front();
        if (entry.hasPosition && entry.message.window != nullptr)
            entry.message.window->cursor = entry.position;
        message = entry.message;
        return true;
    }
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

void DispatchMessage(const WindowMessage& message)
{
    if (!isLive(message.window))
        return;
    if (const WindowClass* windowClass = findClass(message.window->className))
        windowClass->procedure(message.window, message);
}

void DefaultWindowProcedure(Window* window, const WindowMessage& message)
{
    if (!isLive(window))
        return;
    switch (message.kind)
    {
    case MessageKind::Close:
        DestroyWindow(window);
        break;
    case MessageKind::MouseMove:
        // The class cursor is put back on every move, as the desktop does for a window.
        if (const WindowClass* windowClass = findClass(window->className))
            if (windowClass->cursor != nullptr)
                SetCursor(windowClass->cursor);
        break;
    default:
        break;
    }
}

void PostQuitMessage(int code)
{
    State& s = state();
    s.quitPosted = true;
    s.quitCode = code;
}

Point CursorClientPosition(const Window* window) { return window != nullptr ? window->cursor : Point(); }

Cursor* LoadCursor(int resourceId)
{
    State& s = state();
    if (auto found = s.cursors.find(resourceId); found != s.cursors.end())
        return found->second.get();
    detail::Image image;
    if (!detail::BuiltInCursor(resourceId, image))
        return nullptr;
    auto cursor = std::make_unique<Cursor>();
    cursor->resourceId = resourceId;
    backend().CreateCursor(*cursor, image);
    return s.cursors.emplace(resourceId, std::move(cursor)).first->second.get();
}

Icon* LoadIcon(int resourceId)
{
    State& s = state();
    if (auto found = s.icons.find(resourceId); found != s.icons.end())
        return found->second.get();
    detail::Image image;
    if (!detail::BuiltInIcon(resourceId, image))
        return nullptr;
    auto icon = std::make_unique<Icon>();
    icon->resourceId = resourceId;
    backend().CreateIcon(*icon, image);
    return s.icons.emplace(resourceId, std::move(icon)).first->second.get();
}

void SetCursor(Cursor* cursor)
{
    State& s = state();
    if (s.currentCursor == cursor)
        return;
    s.currentCursor = cursor;
    backend().ApplyCursor(cursor);
}

Cursor* GetCursor() { return state().currentCursor; }

int CursorResourceId(const Cursor* cursor) { return cursor != nullptr ? cursor->resourceId : 0; }

void ShowCursor(bool show) { backend().ShowCursor(show); }

Window* ActiveWindow() { return backend().Active(); }

Monitor* MonitorFromWindow(const Window* window)
{
    static std::map<int, Monitor> monitors;
    const int index = backend().MonitorIndex(window);
    Monitor& monitor = monitors[index];
    monitor.index = index;
    return &monitor;
}

MonitorInfo GetMonitorInfo(const Monitor* monitor)
{
    return backend().Monitor(monitor != nullptr ? monitor->index : 0);
}

uint32_t GetWindowStyle(const Window* window) { return window != nullptr ? window->style : 0; }

void SetWindowStyle(Window* window, uint32_t style)
{
    if (!isLive(window))
        return;
    window->style = style;
    backend().ApplyStyle(*window);
}

uint32_t GetWindowExStyle(const Window* window) { return window != nullptr ? window->exStyle : 0; }

void SetWindowExStyle(Window* window, uint32_t exStyle)
{
    if (isLive(window))
        window->exStyle = exStyle;
}

WindowPlacement GetWindowPlacement(const Window* window)
{
    WindowPlacement placement;
    if (!isLive(window))
        return placement;
    placement.show = backend().IsMaximized(*window) ? ShowCommand::Maximized : ShowCommand::Normal;
    placement.normal = GetWindowRect(window);
    return placement;
}

void SetWindowPlacement(Window* window, const WindowPlacement& placement)
{
    if (!isLive(window))
        return;
    if (window->visible)
        backend().Show(*window, ShowCommand::Normal);
    MoveWindow(window, placement.normal.left, placement.normal.top);
    SetWindowOuterSize(window, placement.normal.Width(), placement.normal.Height());
    if (window->visible && placement.show == ShowCommand::Maximized)
        backend().Show(*window, ShowCommand::Maximized);
}

Rect OuterRectForClient(const Window* window, Rect client)
{
    if (window == nullptr)
        return client;
    const Rect frame = backend().Frame(*window);
    return Rect{client.left - frame.left, client.top - frame.top, client.right + frame.right,
                client.bottom + frame.bottom};
}

void SetWindowOuterSize(Window* window, int width, int height)
{
    if (!isLive(window))
        return;
    const Rect frame = backend().Frame(*window);
    backend().SetClientSize(*window, std::max(width - frame.left - frame.right, 1),
                            std::max(height - frame.top - frame.bottom, 1));
}

void MoveWindow(Window* window, int x, int y)
{
    if (!isLive(window))
        return;
    const Rect frame = backend().Frame(*window);
    backend().SetClientOrigin(*window, x + frame.left, y + frame.top);
}

Point GetClientSize(const Window* window) { return window != nullptr ? backend().ClientSize(*window) : Point(); }

Rect GetWindowRect(const Window* window)
{
    if (window == nullptr)
        return Rect();
    const Point origin = backend().ClientOrigin(*window);
    const Point size = backend().ClientSize(*window);
    return OuterRectForClient(window, Rect{origin.x, origin.y, origin.x + size.x, origin.y + size.y});
}

void MessageBox(Window* owner, const std::string& text, const std::string& caption)
{
    backend().MessageBox(owner, text, caption);
}

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

uint32_t Milliseconds()
{
    const auto elapsed = std::chrono::steady_clock::now() - clockStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace os
