#pragma once

// Platform-internal: what the two window backends share. The common code (os.cpp) keeps the
// window classes, the windows, the message queue, the double-click rule and the cursors; a
// backend only owns the native side (a real SDL window, or nothing).

#include "platform/os/os.h"
#include "platform/os/os_gl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace os
{

struct Window
{
    std::string className;
    std::string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    bool visible = false;
    bool destroyed = false;
    Point cursor;  // client pixels at the message being handled

    // Double-click tracking: the last press of this window.
    int lastPressButton = -1;
    uint32_t lastPressTime = 0;
    Point lastPressPosition;
    bool lastPressWasDouble = false;

    void* native = nullptr;  // the backend's own record
};

struct Cursor
{
    int resourceId = 0;
    void* native = nullptr;
};

struct Icon
{
    int resourceId = 0;
    void* native = nullptr;
};

struct Monitor
{
    int index = 0;
};

struct Module
{
};

struct GlContext
{
    void* native = nullptr;
    void* nativeWindow = nullptr;  // the native window it was made on
};

namespace detail
{

// A built-in image: 32-bit pixels 0xAARRGGBB, rows top to bottom.
struct Image
{
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};

// The program's own cursor and icon images; false for an unknown id.
bool BuiltInCursor(int resourceId, Image& image);
bool BuiltInIcon(int resourceId, Image& image);

class Backend
{
public:
    virtual ~Backend() = default;

    // The window's title, style and requested geometry are set before this is called.
    virtual bool CreateNative(Window& window, int x, int y, int width, int height) = 0;
    virtual void DestroyNative(Window& window) = 0;
    virtual void Show(Window& window, ShowCommand command) = 0;
    virtual void ApplyStyle(Window& window) = 0;
    virtual bool IsMaximized(const Window& window) = 0;

    // Hands every waiting platform event to the Queue* functions below.
    virtual void Poll() = 0;
    // Whether a quit or a window's close waits at the platform, not yet polled.
    virtual bool QuitWaiting() = 0;

    virtual void CreateCursor(Cursor& cursor, const Image& image) = 0;
    virtual void CreateIcon(Icon& icon, const Image& image) = 0;
    virtual void ReleaseCursor(Cursor& cursor) = 0;
    virtual void ReleaseIcon(Icon& icon) = 0;
    virtual int NativeImageCount() = 0;
    virtual void ApplyCursor(Cursor* cursor) = 0;
    virtual void ApplyIcon(Window& window, Icon* icon) = 0;
    virtual void ShowCursor(bool show) = 0;

    virtual Window* Active() = 0;
    virtual int MonitorIndex(const Window* window) = 0;
    virtual MonitorInfo Monitor(int index) = 0;

    // The frame around the client area for the window's style: left, top, right, bottom thickness.
    virtual Rect Frame(const Window& window) = 0;
    virtual Point ClientSize(const Window& window) = 0;
    virtual void SetClientSize(Window& window, int width, int height) = 0;
    virtual Point ClientOrigin(const Window& window) = 0;  // screen pixels
    virtual void SetClientOrigin(Window& window, int x, int y) = 0;

    virtual void MessageBox(Window* owner, const std::string& text, const std::string& caption) = 0;

    virtual uint32_t DoubleClickTime() = 0;  // milliseconds
    virtual int DoubleClickDistance() = 0;   // pixels, either axis

    // The GL side of os_gl.h; a backend without GL makes no context and finds nothing.
    virtual bool CreateGlContext(const Window& window, GlContext& context) = 0;
    virtual void DestroyGlContext(GlContext& context) = 0;
    virtual bool IsGlContextCurrent() = 0;
    virtual bool MakeGlContextCurrent(GlContext& context) = 0;
    virtual void* GlFunctionAddress(const char* name) = 0;
    virtual bool SetSwapInterval(int interval) = 0;
    virtual Point GlDrawableSize(const GlContext& context) = 0;
    virtual void SwapGlBuffers(GlContext& context) = 0;
    virtual DisplayMode DesktopDisplayMode() = 0;
};

std::unique_ptr<Backend> MakeSdlBackend();
std::unique_ptr<Backend> MakeHeadlessBackend();

// The live windows, for a backend looking up its own.
const std::vector<std::unique_ptr<Window>>& Windows();

// Raw input from a backend, in arrival order. Positions are client pixels.
void QueueClose(Window* window);
void QueueSize(Window* window, Point size);
void QueueCharacter(Window* window, char character);
void QueueMouseMove(Window* window, Point position);
// button 0 left, 1 right, 2 middle; timeMs on the platform's event clock.
void QueueButton(Window* window, int button, bool down, Point position, uint32_t timeMs);

}  // namespace detail
}  // namespace os
