#pragma once

// Platform-internal: the SDL window behind an os::Window, for the renderer's GL context.
// Only platform/ includes this.

#include "platform/os/os.h"

struct SDL_Window;

namespace os
{

// The native window, or null for the headless backend or a null window.
SDL_Window* NativeWindow(const Window* window);

}  // namespace os
