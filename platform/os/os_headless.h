#pragma once

// Test controls of the headless backend: what a desktop would do to the game's window.
// Only meaningful after os::UseHeadless().

#include "platform/os/os.h"

#include <cstdint>

namespace os::headless
{

void Reset();                               // a fresh desktop: 1920 x 1080, focus follows showing
void Close(Window* window);                 // the window manager's close button
void Type(Window* window, char character);  // a key press that gives this character
void MoveMouse(Window* window, int x, int y);
// button 0 left, 1 right, 2 middle; timeMs on the event clock used for double clicks.
void Press(Window* window, int button, int x, int y, uint32_t timeMs);
void Release(Window* window, int button, int x, int y);
void SetActiveWindow(Window* window);  // null: another program has the focus
void SetMonitorSize(int width, int height);
// The window manager gives the client area a new size (a drag on the frame, a tiling layout;
// 0 x 0 as some desktops report a minimized window).
void Resize(Window* window, int width, int height);
bool CursorShown();

}  // namespace os::headless
