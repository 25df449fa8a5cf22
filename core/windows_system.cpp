/*
 * Creates the game window, pumps its messages each frame and keeps the client size, the camera and
 * the limits of monitor and device in step. The constructor only reads configuration and makes
 * folders; the window exists from Initialize on. A size the game asks for runs through
 * SetWindowSize, FitWindow and ApplyWindowSize to the window, while one imposed from outside comes
 * in through WindowProc and FollowClientSize and ends at the camera. Mouse and key events travel
 * from Update by dispatch to WindowProc and on to the registered input.
 */
#include "core/windows_system.h"

#include "core/camera.h"
#include "core/data_file.h"
#include "core/diagnostics.h"
#include "core/engine.h"
#include "core/host.h"
#include "core/message.h"
#include "core/resource_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Framework
{

// Set by the constructor and cleared by the destructor; WindowProc and ListFiles can run outside
// that span, so they test it.
WindowsSystem* WINDOWS = nullptr;
WindowInput* WindowsSystem::input = nullptr;

namespace
{
constexpr const char* WindowClassName = "WindowClass";
constexpr uint32_t FullscreenStyle = os::kStylePopup | 0x8;
constexpr float ConstructionWidth = 1024.0f;
constexpr float ConstructionHeight = 576.0f;

// Without a configured internal size the view keeps the construction size, so the window
// stays visible and the camera keeps a finite scale.
Vec2 EffectiveInternalSize(float width, float height)
{
    // Both sides must be positive: 800 x 0 yields the whole 1024 x 576, not a mix of the two.
    if (width > 0.0f && height > 0.0f)
        return {width, height};
    return {ConstructionWidth, ConstructionHeight};
}

// How much a size must shrink to fit the bounds (1 when it fits); a bound of 0 is unknown.
float ShrinkToFit(float width, float height, float maxWidth, float maxHeight)
{
    // The tighter side decides, which keeps the shape: 1600 x 900 within 1280 x 800 gives min(0.8,
    // 0.889) = 0.8, hence 1280 x 720. Starting at 1 means a small window is not enlarged.
    float scale = 1.0f;
    if (maxWidth > 0.0f && width > maxWidth)
        scale = std::min(scale, maxWidth / width);
    if (maxHeight > 0.0f && height > maxHeight)
        scale = std::min(scale, maxHeight / height);
    return scale;
}
}  // namespace

WindowsSystem::WindowsSystem()
{
    WINDOWS = this;

    DataBlock* block = RESOURCE_MANAGER ? RESOURCE_MANAGER->ConfigBlock("WindowsSystem") : nullptr;
    Vec2 internalSize;
    // Both sides are taken together or not at all; left at 0 they make EffectiveInternalSize fall
    // back to the construction size.
    if (ReadVec2(block, "InternalWindowSize", internalSize))
    {
        internalWidth = internalSize.x;
        internalHeight = internalSize.y;
    }
    ReadString(block, "WindowTitle", title);
    ReadBool(block, "Fullscreen", fullscreen);

    // Serves only to create the window; Initialize replaces it through SetWindowSize once the
    // monitor is known.
    windowWidth = ConstructionWidth;
    windowHeight = ConstructionHeight;

    workingDirectory = os::CurrentDirectory();

    // An existing folder is the normal case. A fresh account may have no Documents yet.
    const std::string documents = GetHost().documentsFolder();
    // Each folder is made after its parent. The separator added before the last two lets a name be
    // appended to userFolder directly.
    os::CreateDirectory(documents);
    userFolder = documents + "/Quorvel";
    os::CreateDirectory(userFolder);
    userFolder += "/Halvendrift";
    os::CreateDirectory(userFolder);
    userFolder += "/";
    os::CreateDirectory(userFolder + "Logs");
    os::CreateDirectory(userFolder + "SavedMusic");
}

WindowsSystem::~WindowsSystem()
{
    // The window class refers to the icon and a cursor, so it is unregistered before they are
    // destroyed.
    os::UnregisterWindowClass(WindowClassName, programModule);
    os::DestroyIcon(icon);
    os::DestroyCursor(normalCursor);
    os::DestroyCursor(alternateCursor);
    // Tested so that destroying one instance does not clear a pointer that has since been set to
    // another.
    if (WINDOWS == this)
        WINDOWS = nullptr;
}

void WindowsSystem::Initialize()
{
    // Style and creation position must be settled before the window description copies them.
    ChooseStyle(fullscreen);

    programModule = os::ThisModule();

    os::WindowClass windowClass;
    windowClass.name = WindowClassName;
    windowClass.procedure = WindowProc;
    windowClass.doubleClicks = true;
    icon = os::LoadIcon(os::kIconGame);
    windowClass.icon = icon;
    windowClass.cursor = os::LoadCursor(os::kCursorNormal);
    os::RegisterWindowClass(windowClass);

    normalCursor = windowClass.cursor;
    alternateCursor = os::LoadCursor(os::kCursorBall);

    os::WindowDescription description;
    description.className = WindowClassName;
    description.title = title;
    description.style = style;
    description.exStyle = os::kExStyleClientEdge;
    description.x = createPosition;
    description.y = createPosition;
    description.width = static_cast<int>(windowWidth);
    description.height = static_cast<int>(windowHeight);
    window = os::CreateWindow(description);

    // Needs the window, and must come before SetWindowSize, which takes the monitor's size in full
    // screen and its bounds in windowed mode.
    ReadMonitor();

    SetWindowSize(0.0f, 0.0f);

    os::ShowWindow(window, os::ShowCommand::Show);
    os::ShowCursor(true);
}

void WindowsSystem::Update(float)
{
    // Before any event of this frame: a press now is fresh only if the button was up.
    if (input)
        input->BeginMessagePump();

    os::WindowMessage message;
    while (os::PeekMessage(message))
    {
        // Quit becomes a game message instead of being dispatched, and the loop goes on, so events
        // queued behind it are still handled this frame. The message lives on the stack: a
        // receiver must not keep the pointer.
        if (message.kind == os::MessageKind::Quit)
        {
            MessageQuit quit;
            CORE->BroadcastMessage(&quit);
            continue;
        }
        os::DispatchMessage(message);
    }
}

// The alternate cursor stays from a ball drop until the ball reset; other messages change nothing.
void WindowsSystem::SendMessage(Message* message)
{
    os::Cursor* cursor = nullptr;
    if (message->id == MessageIdBallDrop)
        cursor = alternateCursor;
    else if (message->id == MessageIdBallReset)
        cursor = normalCursor;
    else
        return;
    // Set now, and as the class cursor so the next mouse move keeps it.
    os::SetCursor(cursor);
    os::SetClassCursor(WindowClassName, cursor);
}

void WindowsSystem::SetWindowSize(float width, float height)
{
    const bool askedForMode = width == 0.0f && height == 0.0f;
    // A repeated explicit size ends here. The request for the mode's size always goes on, because
    // after a style change the same client needs a different outer size.
    if (!askedForMode && width == windowWidth && height == windowHeight)
        return;

    const Vec2 asked = askedForMode ? EffectiveInternalSize(internalWidth, internalHeight) : Vec2{width, height};
    // Full screen takes the monitor's size even when the caller gave an explicit one.
    const Vec2 size = fullscreen ? Vec2{monitorWidth, monitorHeight} : FitWindow(asked.x, asked.y);
    ApplyWindowSize(size.x, size.y);
}

void WindowsSystem::FollowClientSize(float width, float height)
{
    // A minimized window may report no area at all: the view keeps the last real one.
    if (!(width >= 1.0f && height >= 1.0f) || (width == windowWidth && height == windowHeight))
        return;
    TakeClientSize(width, height);
}

bool WindowsSystem::LimitToDevice(float maxWidth, float maxHeight)
{
    // Stored in full screen too, where nothing shrinks now, so that a later windowed size respects
    // the limits.
    deviceMaxWidth = maxWidth;
    deviceMaxHeight = maxHeight;
    // ShrinkToFit returns its initial 1 untouched when the size fits, so the exact comparison is
    // reliable.
    if (fullscreen || ShrinkToFit(windowWidth, windowHeight, maxWidth, maxHeight) == 1.0f)
        return false;
    const Vec2 size = FitWindow(windowWidth, windowHeight);
    ApplyWindowSize(size.x, size.y);
    return true;
}

void WindowsSystem::EnterFullscreen(os::WindowPlacement* placementToSave)
{
    // Taken before the style and visibility change, so that it describes the windowed state to
    // come back to.
    if (placementToSave)
        *placementToSave = os::GetWindowPlacement(window);
    ChooseStyle(true);
    // The extended style takes the same value as the style.
    os::SetWindowExStyle(window, style);
    os::SetWindowStyle(window, style);
    os::ShowWindow(window, os::ShowCommand::Hide);
    fullscreen = true;
    // The window may have been moved to another monitor since the last read, and SetWindowSize
    // takes the full-screen size from these fields.
    ReadMonitor();
}

void WindowsSystem::LeaveFullscreen(const os::WindowPlacement* placementToRestore)
{
    ChooseStyle(false);
    os::SetWindowExStyle(window, 0);
    os::SetWindowStyle(window, style);
    if (placementToRestore)
        os::SetWindowPlacement(window, *placementToRestore);
    else
        os::MoveWindow(window, 100, 100);
    fullscreen = false;
    // Read after the window has been placed, since the placement may put it on a different
    // monitor.
    ReadMonitor();
}

void WindowsSystem::ChooseStyle(bool fullscreenStyle)
{
    // Only records the choice: Initialize creates the window with it, and the full-screen switch
    // puts the style on the existing window itself.
    style = fullscreenStyle ? FullscreenStyle : os::kStyleWindowed;
    createPosition = fullscreenStyle ? 0 : os::kDefaultPosition;
}

void WindowsSystem::ReadMonitor()
{
    monitor = os::MonitorFromWindow(window);
    monitorInfo = os::GetMonitorInfo(monitor);
    monitorWidth = static_cast<float>(monitorInfo.monitor.Width());
    monitorHeight = static_cast<float>(monitorInfo.monitor.Height());
}

// A window beyond what the display can take fails at its first present (an X error ends
// the game), so it shrinks to the largest size of the same shape that fits.
Vec2 WindowsSystem::FitWindow(float width, float height) const
{
    // Where boundsWindows is false the monitor does not count, and only the device can shrink the
    // window.
    const float byMonitor = monitorInfo.boundsWindows ? ShrinkToFit(width, height, monitorWidth, monitorHeight) : 1.0f;
    const float byDevice = ShrinkToFit(width, height, deviceMaxWidth, deviceMaxHeight);
    const float scale = std::min(byMonitor, byDevice);
    if (scale == 1.0f)
        return {width, height};
    // Rounding down keeps the result from passing the bound by a fraction, and the minimum of 1
    // keeps a thin window alive: a height of 1 at scale 0.5 floors to 0 and is raised to 1.
    const Vec2 fitted{std::max(std::floor(width * scale), 1.0f), std::max(std::floor(height * scale), 1.0f)};
    // The report names the limit that asked for the smaller scale, the monitor on a tie.
    const bool monitorLimits = byMonitor <= byDevice;
    char text[256];
    std::snprintf(
        text, sizeof text,
        "window %.10g x %.10g does not fit the %s (%.10g x %.10g): shrunk to %.10g x %.10g, same aspect ratio", width,
        height, monitorLimits ? "monitor" : "graphics device", monitorLimits ? monitorWidth : deviceMaxWidth,
        monitorLimits ? monitorHeight : deviceMaxHeight, fitted.x, fitted.y);
    ReportProblem(text);
    return fitted;
}

void WindowsSystem::TakeClientSize(float width, float height)
{
    const Vec2 internalSize = EffectiveInternalSize(internalWidth, internalHeight);
    windowWidth = width;
    windowHeight = height;
    // Before there is a camera only the fields change. The camera gets the internal size along
    // with the client size, as its scale depends on both.
    if (CORE && CORE->mainCamera)
        CORE->mainCamera->SetWindowSize(windowWidth, windowHeight, internalSize.x, internalSize.y);
}

void WindowsSystem::ApplyWindowSize(float width, float height)
{
    // The fields are set before the window changes, so a Size event that reports this same size is
    // dropped by FollowClientSize.
    TakeClientSize(width, height);
    const os::Rect client{0, 0, static_cast<int>(windowWidth), static_cast<int>(windowHeight)};
    // The sizes kept here are client sizes; the frame that the window's current style adds is
    // worked out just before resizing.
    const os::Rect outer = os::OuterRectForClient(window, client);
    os::SetWindowOuterSize(window, outer.Width(), outer.Height());
}

void WindowProc(os::Window* window, const os::WindowMessage& message)
{
    // Read when the message is handled, not taken from the message, so a click counts where the
    // cursor is at dispatch.
    const os::Point cursor = os::CursorClientPosition(window);
    const float x = static_cast<float>(cursor.x);
    const float y = static_cast<float>(cursor.y);
    WindowInput* input = WindowsSystem::input;
    // While a log is replayed, the real mouse is ignored; typed keys still count.
    const bool mouseReachesInput = input && !input->Replaying();

    switch (message.kind)
    {
    case os::MessageKind::Destroy:
        // Leads to the Quit message that Update turns into MessageQuit.
        os::PostQuitMessage(0);
        break;
    case os::MessageKind::Size:
        // A Size that arrives while CreateWindow is still running finds the window field unset and
        // is ignored.
        if (WINDOWS && window == WINDOWS->window)
            WINDOWS->FollowClientSize(static_cast<float>(message.size.x), static_cast<float>(message.size.y));
        break;
    case os::MessageKind::Character:
        if (input)
            input->OnKeyDown(message.character);
        break;
    case os::MessageKind::MouseMove:
        if (mouseReachesInput)
            input->OnMouseMove(x, y);
        break;
    case os::MessageKind::LeftDown:
        // Buttons are numbered 0 left, 1 right, 2 middle.
        if (mouseReachesInput)
            input->OnMouseDown(0, false, x, y);
        break;
    case os::MessageKind::LeftUp:
        if (mouseReachesInput)
            input->OnMouseUp(0, x, y);
        break;
    case os::MessageKind::LeftDoubleClick:
        // With double clicks enabled this event replaces the second press, so it is passed on as a
        // press with the flag set; otherwise the second click of a quick pair would be lost.
        if (mouseReachesInput)
            input->OnMouseDown(0, true, x, y);
        break;
    case os::MessageKind::RightDown:
        if (mouseReachesInput)
            input->OnMouseDown(1, false, x, y);
        break;
    case os::MessageKind::RightUp:
        if (mouseReachesInput)
            input->OnMouseUp(1, x, y);
        break;
    case os::MessageKind::MiddleDown:
        if (mouseReachesInput)
            input->OnMouseDown(2, false, x, y);
        break;
    case os::MessageKind::MiddleUp:
        if (mouseReachesInput)
            input->OnMouseUp(2, x, y);
        break;
    default:
        // Right and middle double clicks, and everything else, are not passed on.
        break;
    }
    // Handled messages get the default treatment as well, not only those left over by the switch.
    os::DefaultWindowProcedure(window, message);
}

void ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& extension, bool relative)
{
    const std::string pattern =
        relative ? (WINDOWS ? WINDOWS->workingDirectory : os::CurrentDirectory()) + "/" + folder + "/*." + extension
                 : folder + "*." + extension;
    for (std::string& name : os::FindFiles(pattern))
        names.push_back(std::move(name));
}

}  // namespace Framework
