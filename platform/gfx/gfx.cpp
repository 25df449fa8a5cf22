/*
 * Holds the parts of the graphics layer that do not depend on a backend: the choice of backend,
 * matrices, image files and the rules for losing and resetting the device. TextureStore counts
 * render targets in the CooperativeLevel, whose BeginReset refuses while any are counted.
 */
#include "platform/gfx/gfx.h"

#include "platform/gfx/gfx_backends.h"

#include "stb_image.h"
#include "stb_image_write.h"

#include <algorithm>
#include <cmath>

namespace gfx
{

namespace
{

bool headlessChosen = false;

}  // namespace

// Affects only later calls of Create.
void UseHeadless() { headlessChosen = true; }

bool IsHeadless() { return headlessChosen; }

std::unique_ptr<Api> Create() { return headlessChosen ? CreateHeadlessApi() : CreateGlApi(); }

// Built for row vectors, with the translation in the last row: for left 0 and right 800, x = 800
// gives 2 - 1 = 1. Depth runs from 0 at zNear to 1 at zFar. The two bounds of each pair must
// differ, as their difference is a divisor.
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix result;
    result.m[0][0] = 2.0f / (right - left);
    result.m[1][1] = 2.0f / (top - bottom);
    result.m[2][2] = 1.0f / (zFar - zNear);
    result.m[3][0] = (left + right) / (left - right);
    result.m[3][1] = (top + bottom) / (bottom - top);
    result.m[3][2] = zNear / (zNear - zFar);
    return result;
}

Matrix MatrixRotationZ(float radians)
{
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    Matrix result;
    result.m[0][0] = cosine;
    result.m[0][1] = sine;
    result.m[1][0] = -sine;
    result.m[1][1] = cosine;
    return result;
}

bool SaveImage(const std::string& path, const Image& image)
{
    // A 2 by 3 image must hold exactly 24 bytes, or the writer could read past the end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

bool LoadImage(const std::string& path, Image& image)
{
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels yields RGBA whatever the file stores. On failure the caller's image
    // stays unchanged.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return false;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

uint32_t VertexCount(Primitive type, uint32_t primitiveCount)
{
    switch (type)
    {
    case Primitive::LineList:
        return primitiveCount * 2;
    case Primitive::TriangleList:
        return primitiveCount * 3;
    case Primitive::TriangleStrip:
        // Four triangles need 6 vertices, but none need 0 and not 2.
        return primitiveCount == 0 ? 0 : primitiveCount + 2;
    }
    return 0;
}

bool CooperativeLevel::HasFocus() const { return os::ActiveWindow() == window; }

Result CooperativeLevel::Test()
{
    if (!windowed && !HasFocus())
    {
        lost = true;
        return Result::DeviceLost;
    }
    // Loss outlasts the return of focus: only a successful BeginReset clears it.
    return lost ? Result::DeviceNotReset : Result::Ok;
}

Result CooperativeLevel::BeginReset(const PresentParameters& parameters, bool failAnyway)
{
    if (Test() == Result::DeviceLost)
        return Result::Failed;
    // Render targets must be released first; a refused reset leaves the device lost.
    if (defaultPoolObjects > 0 || failAnyway)
    {
        lost = true;
        return Result::Failed;
    }
    windowed = parameters.windowed;
    lost = false;
    return Result::Ok;
}

int FullMipChainLevels(int width, int height)
{
    int levels = 1;
    // The larger side decides: 256 by 64 gives 9 levels.
    for (int size = std::max(width, height); size > 1; size /= 2)
        ++levels;
    return levels;
}

Texture* TextureStore::Keep(std::unique_ptr<DeviceTexture> texture)
{
    if (texture->renderTarget)
        ++level.defaultPoolObjects;
    textures.push_back(std::move(texture));
    // The pointer stays valid while the vector grows, as only the owning pointers move.
    return textures.back().get();
}

// Hands ownership to the caller; an unknown texture gives null and leaves the count alone.
std::unique_ptr<DeviceTexture> TextureStore::Take(const Texture* texture)
{
    const auto found =
        std::find_if(textures.begin(), textures.end(),
                     [texture](const std::unique_ptr<DeviceTexture>& kept) { return kept.get() == texture; });
    if (found == textures.end())
        return nullptr;
    std::unique_ptr<DeviceTexture> taken = std::move(*found);
    textures.erase(found);
    if (taken->renderTarget)
        --level.defaultPoolObjects;
    return taken;
}

}  // namespace gfx
