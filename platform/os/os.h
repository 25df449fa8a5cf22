#pragma once

// The desktop as the game sees it: one window with its message pump, cursors, the monitor,
// folders and files, a message box, sleep and a millisecond clock.
//
// Two backends sit behind this header: the real one (SDL2: a window under X11, Wayland or
// SDL's offscreen driver) and a headless one with no window at all, whose window messages,
// focus and monitor are set by tests through platform/os/os_headless.h. The real backend is
// the default; UseHeadless() switches before anything else is called.
//
// Paths given to the file operations may use '\' or '/' as separators; both mean '/'.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace os
{

// Backend choice, made once at start-up before any other call of this header.
void UseHeadless();
bool IsHeadless();

struct Window;   // a top-level window
struct Cursor;   // a mouse cursor image
struct Icon;     // a window icon image
struct Monitor;  // one display
struct Module;   // this program

struct Point
{
    int x = 0;
    int y = 0;
};

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Window style bits, as the game stores them.
constexpr uint32_t kStyleCaption = 0x00C00000;      // title bar and frame
constexpr uint32_t kStyleSystemMenu = 0x00080000;   // close button
constexpr uint32_t kStyleMinimizeBox = 0x00020000;  // minimize button
constexpr uint32_t kStyleWindowed = kStyleCaption | kStyleSystemMenu | kStyleMinimizeBox;
constexpr uint32_t kStylePopup = 0x80000000;         // no frame at all: full-screen windows
constexpr uint32_t kExStyleClientEdge = 0x00000200;  // sunken client edge (drawn by nobody here)

// Window position that lets the desktop choose.
constexpr int kDefaultPosition = static_cast<int>(0x80000000u);

// Built-in images (the program's own resources).
constexpr int kCursorNormal = 104;
constexpr int kCursorBall = 105;
constexpr int kIconGame = 107;

enum class MessageKind : uint8_t
{
    None,
    Close,      // the window manager asks the window to close
    Destroy,    // the window is being destroyed
    Size,       // the client area has a new size; the game's own resizes may come back as one too
    Quit,       // the quit request posted by PostQuitMessage
    Character,  // a typed character (8-bit code: Backspace 8, Tab 9, Enter 13, Escape 27)
    MouseMove,
    LeftDown,
    LeftUp,
    LeftDoubleClick,  // replaces the second press of a quick double press
    RightDown,
    RightUp,
    RightDoubleClick,
    MiddleDown,
    MiddleUp,
    MiddleDoubleClick,
};

struct WindowMessage
{
    Window* window = nullptr;  // null for Quit
    MessageKind kind = MessageKind::None;
    char character = 0;  // Character only
    int quitCode = 0;    // Quit only
    Point size;          // Size only: the new client size, pixels
};

// Called for every message dispatched to a window of the class; ends by handing the
// message to DefaultWindowProcedure.
using WindowProcedure = void (*)(Window* window, const WindowMessage& message);

struct WindowClass
{
    std::string name;
    WindowProcedure procedure = nullptr;
    bool doubleClicks = false;  // report quick second presses as double-click messages
    Icon* icon = nullptr;
    Cursor* cursor = nullptr;  // the class cursor, shown whenever the mouse moves over the window
};

struct WindowDescription
{
    std::string className;
    std::string title;
    uint32_t style = kStyleWindowed;
    uint32_t exStyle = 0;
    int x = kDefaultPosition;
    int y = kDefaultPosition;
    int width = 0;   // outer size; the real backend cannot know the frame before the window is
    int height = 0;  // shown and takes this as the client size
};

enum class ShowCommand : uint8_t
{
    Hide,
    Normal,  // restore to the normal size and position, and show
    Maximized,
    Show,  // show as it is
};

struct WindowPlacement
{
    ShowCommand show = ShowCommand::Normal;
    Rect normal;  // outer rectangle of the restored window, screen pixels
};

struct MonitorInfo
{
    Rect monitor;  // the whole display, desktop pixels
    Rect work;     // the part not covered by panels
    bool primary = false;
    // Whether a window larger than the display fails to show; with no desktop (SDL's
    // offscreen driver) the display is nominal and a window may be any size.
    bool boundsWindows = true;
};

Module* ThisModule();

// Window classes and windows.
bool RegisterWindowClass(const WindowClass& windowClass);
void UnregisterWindowClass(const std::string& className, Module* module);  // also destroys its windows
void SetClassCursor(const std::string& className, Cursor* cursor);
Window* CreateWindow(const WindowDescription& description);  // hidden until ShowWindow
void DestroyWindow(Window* window);                          // sends Destroy to the window's procedure at once
void ShowWindow(Window* window, ShowCommand command);
bool IsWindowVisible(const Window* window);
std::string GetWindowTitle(const Window* window);

// The message pump. PeekMessage removes and returns the oldest waiting message; the Quit
// message comes only once nothing else waits. Key presses arrive already as Character.
bool PeekMessage(WindowMessage& message);
void DispatchMessage(const WindowMessage& message);
void DefaultWindowProcedure(Window* window, const WindowMessage& message);
void PostQuitMessage(int code);

// Whether the program has been asked to end and the message pump has not yet ended it: a
// SIGTERM or SIGINT (which the real backend takes from the start of its video, and which then
// ask every window to close at the pump), or the window manager's close of a window, waiting
// at the pump. Cheap: a long loop asks it often, to stop early and let the frame end.
bool QuitRequested();

// Cursor position at the message being handled (or the latest known), client pixels of window.
Point CursorClientPosition(const Window* window);

// Cursors and icons. Load gives the same one for an id until it is destroyed; destroying
// takes it from the window classes that name it and from the screen, and frees its image.
Cursor* LoadCursor(int resourceId);
Icon* LoadIcon(int resourceId);
void DestroyCursor(Cursor* cursor);
void DestroyIcon(Icon* icon);
int NativeImageCount();  // cursor and icon images the backend holds now, for leak checks
void SetCursor(Cursor* cursor);
Cursor* GetCursor();                         // the cursor now shown over the game's windows
int CursorResourceId(const Cursor* cursor);  // 0 for none
void ShowCursor(bool show);

// Focus and monitors.
Window* ActiveWindow();                            // the window holding keyboard focus, or null
Monitor* MonitorFromWindow(const Window* window);  // the primary monitor when on none
MonitorInfo GetMonitorInfo(const Monitor* monitor);

// Style, placement and size.
uint32_t GetWindowStyle(const Window* window);
void SetWindowStyle(Window* window, uint32_t style);
uint32_t GetWindowExStyle(const Window* window);
void SetWindowExStyle(Window* window, uint32_t exStyle);
WindowPlacement GetWindowPlacement(const Window* window);
void SetWindowPlacement(Window* window, const WindowPlacement& placement);
Rect OuterRectForClient(const Window* window, Rect client);      // grown by the frame of the window's style
void SetWindowOuterSize(Window* window, int width, int height);  // keeps the position
void MoveWindow(Window* window, int x, int y);                   // keeps the size
Point GetClientSize(const Window* window);
Rect GetWindowRect(const Window* window);  // outer rectangle, screen pixels

// Messages to the user.
void MessageBox(Window* owner, const std::string& text, const std::string& caption);

// Time.
void Sleep(uint32_t milliseconds);
uint32_t Milliseconds();  // since a fixed start early in the run

// Folders and files.
std::string CurrentDirectory();
std::string DocumentsFolder();                  // the user's Documents folder, no trailing separator
bool CreateDirectory(const std::string& path);  // true when it was created now
// Bare names of the entries matching pattern (a folder followed by a name pattern such as
// "*.txt", case ignored); folders that match are listed too; sorted by name.
std::vector<std::string> FindFiles(const std::string& pattern);
bool DeleteFile(const std::string& path);
// Writes the file whole or not at all: the contents go to a new file beside it, reach the disk,
// and only then take the old file's name. A failure (no folder, no permission, a full disk) or
// a crash at any point leaves the old file as it was. Why it failed, in the system's words ("No
// such file or directory", "No space left on device"); empty when the file was written.
std::string ReplaceFileContents(const std::string& path, const std::string& contents);
// Removes what ReplaceFileContents leaves behind when the process dies part-way: its temporary
// files beside the names in the folder that end in extension ("Segment0.txt.Ab12Cd" for ".txt").
// Nothing else is touched. The number of files removed.
int RemoveLeftoverTemporaries(const std::string& folder, const std::string& extension);
// Why a file cannot be opened for reading, or a folder listed, in the system's words ("No
// such file or directory", "Permission denied", "Is a directory"); empty when it can. Only a
// regular file can be read, and the look never waits: a named pipe or a device in a file's
// place is "not a regular file".
std::string FileProblem(const std::string& path);
std::string FolderProblem(const std::string& path);
// Reads a whole regular file of at most maxBytes into contents, never waiting for a writer.
// False with the reason (as FileProblem gives it, or "larger than N bytes") and contents empty
// otherwise.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& contents, std::string& problem);

}  // namespace os
