#pragma once

// Platform-internal: the two graphics backends and the rules they share.

#include "platform/gfx/gfx.h"

namespace gfx
{

std::unique_ptr<Api> CreateGlApi();
std::unique_ptr<Api> CreateHeadlessApi();

// Vertices drawn by primitiveCount primitives of a type.
uint32_t VertexCount(Primitive type, uint32_t primitiveCount);

// Bytes of one vertex of a format: position 12, diffuse 4, one texture pair 8.
uint32_t VertexSize(uint32_t vertexFormat);

// The cooperative level both backends follow. A full-screen device is lost while its window
// does not hold the focus, and once the focus is back it waits for a reset; a windowed
// device is never lost. Reset fails while the device is lost, while default-pool objects
// (render targets, a held back buffer) are alive, or when told to fail, and leaves the
// device waiting for a reset then.
class CooperativeLevel
{
public:
    CooperativeLevel(os::Window* window, bool windowed) : window(window), windowed(windowed) {}

    Result Test();
    // Ok when the reset may go ahead; the caller then applies the new mode.
    Result BeginReset(const PresentParameters& parameters, bool failAnyway);
    bool Windowed() const { return windowed; }

    int defaultPoolObjects = 0;

private:
    bool HasFocus() const;

    os::Window* window;
    bool windowed;
    bool lost = false;
};

}  // namespace gfx
