#pragma once

// The graphics device as the game sees it: a device on the game window with its present
// parameters and cooperative level, scenes, vertex buffers, textures from PNG files,
// effect files, a font, and the two matrices the renderer builds.
//
// Two backends sit behind this header: the real one (OpenGL 3.3 core on the context that os
// makes on the window, platform/os/os_gl.h; also with SDL's offscreen driver) and a headless
// one that draws nothing and records every call for tests (platform/gfx/gfx_headless.h). The
// real backend is the default; UseHeadless() switches before anything else is called.
//
// Cooperative level: a full-screen device is lost while its window does not hold the
// keyboard focus (os::ActiveWindow); once focus returns it waits to be reset. A windowed
// device is never lost. Reset fails while render targets or a held back buffer are alive.

#include "platform/os/os.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gfx
{

// Backend choice, made once at start-up before any other call of this header.
void UseHeadless();
bool IsHeadless();

// Row by row; points are row vectors multiplied on the left (p' = p × M), so the
// translation of the orthographic projection sits in the fourth row.
struct Matrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// Left-handed off-centre orthographic projection of the box left..right, bottom..top,
// zNear..zFar onto x, y in -1..1 and z in 0..1.
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
// Rotation about z by radians, counter-clockwise with y up.
Matrix MatrixRotationZ(float radians);

struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

enum class Format : int32_t
{
    Unknown = 0,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    D24S8 = 75,
    D24X8 = 77,
    D16 = 80,
};

struct DisplayMode
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::X8R8G8B8;
};

struct PresentParameters
{
    uint32_t backBufferWidth = 0;  // 0 when windowed: the window's client size
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    uint32_t backBufferCount = 0;
    bool windowed = false;
    os::Window* deviceWindow = nullptr;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t refreshRate = 0;
    bool presentImmediately = false;  // do not wait for the vertical blank
};

enum class Result : int32_t
{
    Ok,
    DeviceLost,      // the device cannot be used now
    DeviceNotReset,  // the device can be reset
    Failed,
};

// Vertex format bits; a vertex holds the parts in this order.
constexpr uint32_t kVertexPosition = 0x002;  // x, y, z floats
constexpr uint32_t kVertexDiffuse = 0x040;   // 32-bit colour, A R G B from the high byte down
constexpr uint32_t kVertexTexture1 = 0x100;  // u, v floats

enum class Primitive : int32_t
{
    LineList = 2,
    TriangleList = 4,
    TriangleStrip = 5,
};

enum class RenderState : int32_t
{
    CullMode,          // kCullNone, kCullClockwise, kCullCounterClockwise
    Lighting,          // 0 or 1; there is no fixed-function lighting, so nothing changes
    AlphaBlendEnable,  // 0 or 1
    SourceBlend,       // one of the kBlend values
    DestinationBlend,
};

constexpr uint32_t kCullNone = 1;
constexpr uint32_t kCullClockwise = 2;
constexpr uint32_t kCullCounterClockwise = 3;
constexpr uint32_t kBlendZero = 1;
constexpr uint32_t kBlendOne = 2;
constexpr uint32_t kBlendSourceAlpha = 5;
constexpr uint32_t kBlendInverseSourceAlpha = 6;

// A 2D texture of 8-bit RGBA texels.
class Texture
{
public:
    virtual ~Texture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int MipLevels() const = 0;
};

// The back buffer as a surface the game can hold on to between frames.
class Surface
{
public:
    virtual ~Surface() = default;
};

class VertexBuffer
{
public:
    virtual ~VertexBuffer() = default;
    virtual uint32_t Size() const = 0;
    // The whole buffer for writing, or null when it cannot be locked; Unlock hands the
    // written bytes to the device.
    virtual void* Lock() = 0;
    virtual void Unlock() = 0;
};

// An effect file (format: Data/README.md): techniques of passes, each pass a vertex and a
// fragment program, and parameters set by name. Values set before BeginPass are used by
// that pass; values set inside a pass take effect at CommitChanges. A name the effect does
// not have is ignored. A null texture samples as opaque white.
class Effect
{
public:
    virtual ~Effect() = default;
    virtual bool SetTechnique(std::string_view name) = 0;  // false when there is none of that name
    virtual std::string CurrentTechnique() const = 0;      // the first technique until one is set
    virtual uint32_t Begin(uint32_t flags) = 0;            // the current technique's pass count
    virtual void BeginPass(uint32_t pass) = 0;
    virtual void CommitChanges() = 0;
    virtual void EndPass() = 0;
    virtual void End() = 0;
    virtual void SetMatrix(std::string_view name, const Matrix& value) = 0;
    virtual void SetVector(std::string_view name, const Vector4& value) = 0;
    virtual void SetTexture(std::string_view name, Texture* value) = 0;
    virtual void SetInt(std::string_view name, int32_t value) = 0;
    virtual void SetFloat(std::string_view name, float value) = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

struct FontDescription
{
    int height = 16;   // cell height in pixels (ascent plus descent)
    int width = 0;     // average character width in pixels; 0 keeps the face's proportions
    int weight = 400;  // 400 regular, 700 bold
    std::string face;  // "Arial" and any other name give Liberation Sans
};

// Text drawn in back-buffer pixels, y down from the top-left corner, with no clipping.
class Font
{
public:
    virtual ~Font() = default;
    virtual void DrawText(std::string_view text, int left, int top, uint32_t argb) = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

// Pixels read back from the back buffer: rows from the top, 4 bytes R, G, B, A per pixel.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Pictures as PNG files, for screenshots and their comparison; false on any failure.
bool SaveImage(const std::string& path, const Image& image);
bool LoadImage(const std::string& path, Image& image);

// The largest sizes a device can draw into, in pixels.
struct DeviceLimits
{
    int maxTextureSize = 0;
    int maxViewportWidth = 0;
    int maxViewportHeight = 0;
    int maxRenderbufferSize = 0;

    // The back buffer is a texture behind a viewport, so every limit holds for it.
    int MaxBackBufferWidth() const { return std::min({maxTextureSize, maxViewportWidth, maxRenderbufferSize}); }
    int MaxBackBufferHeight() const { return std::min({maxTextureSize, maxViewportHeight, maxRenderbufferSize}); }
};

class Device
{
public:
    virtual ~Device() = default;

    // Fixed for the device's life; the headless backend reports 8192 for each.
    virtual DeviceLimits GetLimits() const = 0;

    virtual Result TestCooperativeLevel() = 0;
    virtual Result Reset(PresentParameters& parameters) = 0;
    virtual Result Present() = 0;
    virtual void Clear(uint32_t argb) = 0;
    virtual bool BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void SetRenderState(RenderState state, uint32_t value) = 0;

    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(uint32_t bytes, uint32_t vertexFormat) = 0;
    virtual void SetStreamSource(VertexBuffer* buffer, uint32_t offset, uint32_t stride) = 0;
    virtual void SetVertexFormat(uint32_t vertexFormat) = 0;
    virtual void DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual void DrawPrimitiveUP(Primitive type, uint32_t primitiveCount, const void* vertices, uint32_t stride) = 0;

    // Textures belong to the device until released; those still alive go with the device.
    // A PNG at its own size with a full mip chain, kept across resets; null on any failure,
    // with the reason in errors.
    virtual Texture* CreateTextureFromFile(const std::string& path, std::string* errors) = 0;
    // A hint: these PNGs will be asked for, so a backend may begin reading them now. Nothing
    // is created until CreateTextureFromFile, which still reads a file changed since.
    virtual void PrefetchImages(const std::vector<std::string>& paths) { (void)paths; }
    // A texture to render into; it must be released before the next Reset.
    virtual Texture* CreateRenderTarget(int width, int height) = 0;
    virtual void ReleaseTexture(Texture* texture) = 0;
    // The back buffer, held until released; it must be released before the next Reset.
    virtual std::unique_ptr<Surface> GetBackBuffer() = 0;

    // Null when the file is missing or does not compile, with the reason in errors.
    virtual std::unique_ptr<Effect> CreateEffectFromFile(const std::string& path, std::string* errors) = 0;
    virtual std::unique_ptr<Font> CreateFont(const FontDescription& description) = 0;

    // The picture of the last frame; empty for the headless backend.
    virtual Image ReadPixels() = 0;
};

// The graphics system: the display and the devices made on it.
class Api
{
public:
    virtual ~Api() = default;
    virtual DisplayMode GetAdapterDisplayMode() = 0;
    virtual bool CheckDepthStencilFormat(Format adapterFormat, Format depthFormat) = 0;
    // Null when no device can be made on the window.
    virtual std::unique_ptr<Device> CreateDevice(os::Window* focusWindow, PresentParameters& parameters) = 0;
};

std::unique_ptr<Api> Create();

}  // namespace gfx
