#pragma once

// Platform-internal: the two graphics backends and the rules they share.

#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_effect_file.h"

#include <memory>
#include <string>
#include <vector>

namespace gfx
{

std::unique_ptr<Api> CreateGlApi();
std::unique_ptr<Api> CreateHeadlessApi();

// Vertices drawn by primitiveCount primitives of a type.
uint32_t VertexCount(Primitive type, uint32_t primitiveCount);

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

// Levels of a full mip chain for an image of this size, halving down to 1 x 1.
int FullMipChainLevels(int width, int height);

// What the textures of every backend carry.
class DeviceTexture : public Texture
{
public:
    DeviceTexture(int width, int height, int mipLevels, bool renderTarget)
        : renderTarget(renderTarget), width(width), height(height), mipLevels(mipLevels)
    {
    }
    int Width() const override { return width; }
    int Height() const override { return height; }
    int MipLevels() const override { return mipLevels; }

    const bool renderTarget;  // a default-pool object: Reset waits until it is released

private:
    int width;
    int height;
    int mipLevels;
};

// The textures a device owns until they are released or the device goes. Render targets
// count among the level's default-pool objects while the store holds them.
class TextureStore
{
public:
    explicit TextureStore(CooperativeLevel& level) : level(level) {}

    Texture* Keep(std::unique_ptr<DeviceTexture> texture);
    // The texture handed back to its caller, or null when it is none of this store's.
    std::unique_ptr<DeviceTexture> Take(const Texture* texture);
    void Clear() { textures.clear(); }

private:
    CooperativeLevel& level;
    std::vector<std::unique_ptr<DeviceTexture>> textures;
};

}  // namespace gfx
