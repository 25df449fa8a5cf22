#pragma once

#include "core/system.h"
#include "core/vector_math.h"
#include "platform/os/os.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Framework
{

// Where the message pump sends the keys and the mouse: the input system, which registers
// itself with the window system. Positions are client pixels, origin top left, y down.
class WindowInput
{
public:
    // Before any event of a frame's pump: each button's state as the frame begins.
    virtual void BeginMessagePump() = 0;
    // While a log is replayed the real mouse is ignored; typed keys still count.
    virtual bool Replaying() const = 0;
    virtual void OnKeyDown(char key) = 0;
    virtual void OnMouseDown(int button, bool doubleClick, float x, float y) = 0;
    virtual void OnMouseUp(int button, float x, float y) = 0;
    virtual void OnMouseMove(float x, float y) = 0;

protected:
    ~WindowInput() = default;
};

// The game's only contact with the desktop: configuration and per-user folders at
// construction, the window at Initialize, the message pump every frame (all keyboard and
// mouse input reaches Input through it), the cursor switch while a ball is in play, the
// window's side of the renderer's full-screen switch, and the window resize used at start and
// by that switch. Only this system writes its fields; the others read them.
class WindowsSystem : public System
{
public:
    WindowsSystem();
    ~WindowsSystem() override;

    void Update(float dt) override;
    std::string GetName() override { return "Windows"; }
    void Initialize() override;
    void SendMessage(Message* message) override;

    // Client size in pixels; (0, 0) asks for the size that fits the current mode. A windowed
    // client larger than the monitor or the graphics device shrinks to fit, keeping its shape.
    void SetWindowSize(float width, float height);
    // The client size the window has been given from outside (a window manager may resize
    // even a window of fixed size): the camera follows it, so that the picture, which fills
    // the client area, and the mouse mapping agree. The window itself is left as it is.
    void FollowClientSize(float width, float height);
    // The largest client the graphics device can draw; true when the window had to shrink.
    bool LimitToDevice(float maxWidth, float maxHeight);
    // The window's side of the renderer's full-screen switch, before it asks for the size of
    // the new mode: the style and creation position of the mode, on the window too, the mode
    // flag and the monitor fields. Going full screen, the placement to come back to is saved
    // where given and the window hidden; going windowed, a saved placement is restored, or
    // without one the window moves to (100, 100) at its size.
    void EnterFullscreen(os::WindowPlacement* placementToSave);
    void LeaveFullscreen(const os::WindowPlacement* placementToRestore);

    os::Window* window = nullptr;
    os::Module* programModule = nullptr;
    bool fullscreen = false;
    float monitorWidth = 0.0f;
    float monitorHeight = 0.0f;
    float windowWidth = 0.0f;  // client area, pixels
    float windowHeight = 0.0f;
    float internalWidth = 0.0f;  // the view in world units, and the windowed client size
    float internalHeight = 0.0f;
    std::string title;
    os::Monitor* monitor = nullptr;
    os::MonitorInfo monitorInfo;
    int createPosition = 0;
    uint32_t style = 0;
    std::string workingDirectory;
    std::string userFolder;  // Documents/Quorvel/Halvendrift/
    os::Cursor* normalCursor = nullptr;
    os::Cursor* alternateCursor = nullptr;
    os::Icon* icon = nullptr;     // the window class's
    float deviceMaxWidth = 0.0f;  // 0 until the graphics device is known
    float deviceMaxHeight = 0.0f;

    // Put here by the input system while it lives.
    static WindowInput* input;

private:
    void ChooseStyle(bool fullscreenStyle);
    void ReadMonitor();  // of the window, primary when on none
    // The windowed client within the monitor and the device, said on standard error when shrunk.
    Vec2 FitWindow(float width, float height) const;
    // The client size and the camera, without touching the window.
    void TakeClientSize(float width, float height);
    void ApplyWindowSize(float width, float height);
};

extern WindowsSystem* WINDOWS;

// The window procedure of the class "WindowClass": mouse and key messages go to the input, a
// new client size to the camera.
void WindowProc(os::Window* window, const os::WindowMessage& message);

// Appends the names of a folder's entries matching "*.<extension>"; nothing if the folder
// is missing. A relative folder lies below the working directory; otherwise it is a full
// folder name ending in a separator.
void ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& extension, bool relative);

}  // namespace Framework
