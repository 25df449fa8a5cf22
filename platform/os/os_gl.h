#pragma once

// The window's OpenGL side, for the renderer: a GL 3.3 core context on a window, the addresses
// of the driver's GL functions, the swap interval, the drawable size and the swap, and the
// desktop's display mode. The renderer loads GL through this and knows no window library.
//
// The headless backend has no GL: it makes no context, finds no function and reports no mode.

#include "platform/os/os.h"

namespace os
{

struct GlContext;  // a GL context and the window it draws to

struct DisplayMode
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // hertz; 0 when unknown
};

// A GL 3.3 core context on the window, made current on this thread; null when none can be
// made (no window, the headless backend, a driver without 3.3 core).
GlContext* CreateGlContext(Window* window);
void DestroyGlContext(GlContext* context);
bool IsGlContextCurrent();  // on this thread
// The context made current on this thread through this layer, and a switch to another, for a
// second program drawing beside the renderer; null and false when there is none.
GlContext* CurrentGlContext();
bool MakeGlContextCurrent(GlContext* context);

// The address of a GL function ("glClear") for the current context, or null.
void* GlFunctionAddress(const char* name);

// For the current context: 0 swaps at once, 1 waits for the vertical blank. False when the
// driver refuses.
bool SetSwapInterval(int interval);

// The size in pixels of the context's window as GL draws it, and the swap of its buffers.
Point GlDrawableSize(const GlContext* context);
void SwapGlBuffers(GlContext* context);

// The primary display's desktop mode; zeros when unknown (before the first window).
DisplayMode DesktopDisplayMode();

}  // namespace os
