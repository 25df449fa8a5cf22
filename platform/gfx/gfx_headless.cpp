/*
 * Implements the graphics interfaces without drawing: calls are written as text to one log, which
 * the functions in the headless namespace read back. CreateHeadlessApi gives an Api that creates
 * devices, and a device creates the buffers, textures, effects and fonts that log under their own
 * names or under "device" and "font". Image and effect files are still read, so a bad file fails
 * here too. The log and the switches that force failures live in one state shared by all devices;
 * it outlives them, so call headless::Reset between independent runs.
 */
#include "platform/gfx/gfx_headless.h"

#include "platform/gfx/gfx_backends.h"
#include "platform/gfx/gfx_effect_file.h"
#include "platform/gfx/gfx_image_decode.h"

#include <cstdio>
#include <cstring>

namespace gfx
{

namespace
{

struct HeadlessState
{
    std::vector<headless::Call> calls;
    DisplayMode displayMode{1920, 1080, 60, Format::X8R8G8B8};
    // Receives the zero-based number of the BeginScene attempt and decides whether it succeeds;
    // while empty, it does not stop a scene from beginning.
    std::function<bool(int)> beginSceneResult;
    bool resetFails = false;
    bool lockFails = false;
    // Counts attempts, including failed ones, across all devices until headless::Reset.
    int sceneNumber = 0;
};

// Constructed on first use, so it is ready even if called during static initialization elsewhere.
// Access to the contents is not locked.
HeadlessState& State()
{
    static HeadlessState state;
    return state;
}

// %g keeps six significant digits and drops trailing zeros, so 1.0f gives "1", 0.5f gives "0.5"
// and 1234567.0f gives "1.23457e+06". Expected log text has to be written in the same form.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void Record(const std::string& object, const std::string& operation, const std::string& arguments = {})
{
    State().calls.push_back({object, operation, arguments, {}});
}

// Accepts both kinds of slash, so "a/b\c.png" gives "c.png"; a path without a slash is returned
// whole.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class HeadlessTexture : public DeviceTexture
{
public:
    HeadlessTexture(std::string name, int width, int height, int mipLevels, bool renderTarget)
        : DeviceTexture(width, height, mipLevels, renderTarget), name(std::move(name))
    {
    }

    std::string name;
};

// The cast is unchecked, so a non-null texture must have been created by this backend. Null is a
// valid argument and is logged as "null".
std::string TextureName(const Texture* texture)
{
    return texture ? static_cast<const HeadlessTexture*>(texture)->name : "null";
}

// Counts itself in the device's cooperative level for as long as it lives. It holds a reference to
// that level, so it must be destroyed before the device.
class HeadlessSurface : public Surface
{
public:
    explicit HeadlessSurface(CooperativeLevel& level) : level(level) { ++level.defaultPoolObjects; }
    ~HeadlessSurface() override { --level.defaultPoolObjects; }

private:
    CooperativeLevel& level;
};

// Backed by ordinary memory that starts zeroed and is never resized, so the pointer from Lock
// stays the same for the buffer's lifetime.
class HeadlessVertexBuffer : public VertexBuffer
{
public:
    explicit HeadlessVertexBuffer(uint32_t bytes) : bytes(bytes) {}
    uint32_t Size() const override { return static_cast<uint32_t>(bytes.size()); }
    void* Lock() override
    {
        // Logged before the outcome is chosen, so a forced failure still leaves a Lock entry.
        Record("device", "Lock", std::to_string(bytes.size()));
        return State().lockFails ? nullptr : bytes.data();
    }
    void Unlock() override { Record("device", "Unlock"); }

private:
    std::vector<uint8_t> bytes;
};

class HeadlessEffect : public Effect
{
public:
    HeadlessEffect(std::string name, EffectSource source) : name(std::move(name)), source(std::move(source)) {}

    // An unknown name returns false and leaves the current technique as it was; the attempt is
    // logged either way.
    bool SetTechnique(std::string_view technique) override
    {
        Record(name, "SetTechnique", std::string(technique));
        for (size_t i = 0; i < source.techniques.size(); ++i)
            if (source.techniques[i].name == technique)
            {
                current = i;
                return true;
            }
        return false;
    }
    std::string CurrentTechnique() const override { return source.techniques[current].name; }
    // Returns the pass count of the current technique, which the caller uses to drive BeginPass.
    // The source must hold at least one technique, because the index starts at 0 and is not
    // checked.
    uint32_t Begin(uint32_t flags) override
    {
        Record(name, "Begin", std::to_string(flags));
        return static_cast<uint32_t>(source.techniques[current].passes.size());
    }
    void BeginPass(uint32_t pass) override { Record(name, "BeginPass", std::to_string(pass)); }
    void CommitChanges() override { Record(name, "CommitChanges"); }
    void EndPass() override { Record(name, "EndPass"); }
    void End() override { Record(name, "End"); }
    void SetMatrix(std::string_view parameter, const Matrix& value) override
    {
        // The parameter name comes first, then the elements in storage order, separated by spaces.
        std::string arguments(parameter);
        for (const auto& row : value.m)
            for (float element : row)
                arguments += " " + Number(element);
        Record(name, "SetMatrix", arguments);
    }
    void SetVector(std::string_view parameter, const Vector4& value) override
    {
        Record(name, "SetVector",
               std::string(parameter) + " " + Number(value.x) + " " + Number(value.y) + " " + Number(value.z) + " " +
                   Number(value.w));
    }
    void SetTexture(std::string_view parameter, Texture* value) override
    {
        Record(name, "SetTexture", std::string(parameter) + " " + TextureName(value));
    }
    void SetInt(std::string_view parameter, int32_t value) override
    {
        Record(name, "SetInt", std::string(parameter) + " " + std::to_string(value));
    }
    void SetFloat(std::string_view parameter, float value) override
    {
        Record(name, "SetFloat", std::string(parameter) + " " + Number(value));
    }
    void OnLostDevice() override { Record(name, "OnLostDevice"); }
    void OnResetDevice() override { Record(name, "OnResetDevice"); }

private:
    std::string name;
    EffectSource source;
    size_t current = 0;
};

class HeadlessFont : public Font
{
public:
    void DrawText(std::string_view text, int left, int top, uint32_t argb) override
    {
        char colour[16];
        // Eight digits with leading zeros, so 0x80FF is logged as "000080FF".
        std::snprintf(colour, sizeof colour, "%08X", argb);
        Record("font", "DrawText",
               std::to_string(left) + " " + std::to_string(top) + " " + colour + " " + std::string(text));
    }
    void OnLostDevice() override { Record("font", "OnLostDevice"); }
    void OnResetDevice() override { Record("font", "OnResetDevice"); }
};

class HeadlessDevice : public Device
{
public:
    HeadlessDevice(os::Window* window, const PresentParameters& parameters)
        : level(window, parameters.windowed), textures(level)
    {
    }

    DeviceLimits GetLimits() const override { return {kMaxSize, kMaxSize, kMaxSize, kMaxSize}; }
    Result TestCooperativeLevel() override
    {
        const Result result = level.Test();
        Record("device", "TestCooperativeLevel", ResultName(result));
        return result;
    }
    Result Reset(PresentParameters& parameters) override
    {
        const Result result = level.BeginReset(parameters, State().resetFails);
        Record("device", "Reset", std::string(parameters.windowed ? "windowed " : "fullscreen ") + ResultName(result));
        return result;
    }
    Result Present() override
    {
        // Any result other than Ok is reported as DeviceLost, so the caller has to use
        // TestCooperativeLevel to learn when a reset is due.
        const Result result = level.Test() == Result::Ok ? Result::Ok : Result::DeviceLost;
        Record("device", "Present", ResultName(result));
        return result;
    }
    void Clear(uint32_t argb) override
    {
        char colour[16];
        std::snprintf(colour, sizeof colour, "%08X", argb);
        Record("device", "Clear", colour);
    }
    bool BeginScene() override
    {
        HeadlessState& state = State();
        const int number = state.sceneNumber++;
        // A call inside an open scene fails without consulting the hook but still uses up a
        // number. With a hook returning n != 2, the third attempt fails.
        const bool began = !inScene && (!state.beginSceneResult || state.beginSceneResult(number));
        inScene = inScene || began;
        Record("device", "BeginScene", began ? "ok" : "failed");
        return began;
    }
    void EndScene() override
    {
        inScene = false;
        Record("device", "EndScene");
    }
    void SetRenderState(RenderState state, uint32_t value) override
    {
        Record("device", "SetRenderState", std::to_string(static_cast<int>(state)) + " " + std::to_string(value));
    }
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(uint32_t bytes, uint32_t vertexFormat) override
    {
        Record("device", "CreateVertexBuffer", std::to_string(bytes) + " " + std::to_string(vertexFormat));
        return std::make_unique<HeadlessVertexBuffer>(bytes);
    }
    void SetStreamSource(VertexBuffer* buffer, uint32_t offset, uint32_t stride) override
    {
        Record("device", "SetStreamSource",
               std::to_string(buffer ? buffer->Size() : 0) + " " + std::to_string(offset) + " " +
                   std::to_string(stride));
    }
    void SetVertexFormat(uint32_t vertexFormat) override
    {
        Record("device", "SetVertexFormat", std::to_string(vertexFormat));
    }
    void DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitiveCount) override
    {
        Record("device", "DrawPrimitive",
               std::to_string(static_cast<int>(type)) + " " + std::to_string(startVertex) + " " +
                   std::to_string(primitiveCount));
    }
    void DrawPrimitiveUP(Primitive type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override
    {
        headless::Call call{"device",
                            "DrawPrimitiveUP",
                            std::to_string(static_cast<int>(type)) + " " + std::to_string(primitiveCount) + " " +
                                std::to_string(stride),
                            {}};
        // Six vertices with a stride of 20 are 120 bytes, hence 30 floats. The bytes are copied
        // unchanged, so a field that is not a float keeps its bits but reads as a meaningless
        // number. Copying matters because the caller's memory need not outlive the call.
        const size_t floats = VertexCount(type, primitiveCount) * stride / sizeof(float);
        call.vertices.resize(floats);
        if (floats > 0)
            std::memcpy(call.vertices.data(), vertices, floats * sizeof(float));
        State().calls.push_back(std::move(call));
    }
    Texture* CreateTextureFromFile(const std::string& path, std::string* errors) override
    {
        ImageFile file;
        const bool readable = ReadImageFile(path, kMaxSize, file, errors);
        // The log keeps the full path, while the texture keeps only the file name, so SetTexture
        // entries cannot tell apart equal names from different folders.
        Record("device", "CreateTextureFromFile", path + (readable ? "" : " failed"));
        if (!readable)
            return nullptr;
        return textures.Keep(std::make_unique<HeadlessTexture>(BaseName(path), file.width, file.height,
                                                               FullMipChainLevels(file.width, file.height), false));
    }
    Texture* CreateRenderTarget(int width, int height) override
    {
        Record("device", "CreateRenderTarget", std::to_string(width) + " " + std::to_string(height));
        return textures.Keep(std::make_unique<HeadlessTexture>("render target", width, height, 1, true));
    }
    void ReleaseTexture(Texture* texture) override
    {
        // A texture the store does not hand back leaves no entry. The taken object lives until the
        // end of the if statement, so its name can still be read.
        if (const auto released = textures.Take(texture))
            Record("device", "ReleaseTexture", static_cast<const HeadlessTexture&>(*released).name);
    }
    std::unique_ptr<Surface> GetBackBuffer() override
    {
        Record("device", "GetBackBuffer");
        return std::make_unique<HeadlessSurface>(level);
    }
    std::unique_ptr<Effect> CreateEffectFromFile(const std::string& path, std::string* errors) override
    {
        EffectSource source;
        std::string reason;
        const bool read = ReadEffectFile(path, source, reason);
        Record("device", "CreateEffectFromFile", path + (read ? "" : " failed"));
        if (!read)
        {
            // The reason is passed on only when reading fails and the caller supplied a string; on
            // success errors is left untouched.
            if (errors)
                *errors = reason;
            return nullptr;
        }
        return std::make_unique<HeadlessEffect>(BaseName(path), std::move(source));
    }
    std::unique_ptr<Font> CreateFont(const FontDescription& description) override
    {
        Record("device", "CreateFont",
               std::to_string(description.height) + " " + std::to_string(description.width) + " " +
                   std::to_string(description.weight) + " " + description.face);
        return std::make_unique<HeadlessFont>();
    }
    Image ReadPixels() override { return {}; }

private:
    static const char* ResultName(Result result)
    {
        switch (result)
        {
        case Result::Ok:
            return "ok";
        case Result::DeviceLost:
            return "lost";
        case Result::DeviceNotReset:
            return "notreset";
        case Result::Failed:
            return "failed";
        }
        return "?";
    }

    static constexpr int kMaxSize = 8192;

    // Must stay declared before textures, which is constructed from it and destroyed before it.
    CooperativeLevel level;
    TextureStore textures;
    bool inScene = false;
};

class HeadlessApi : public Api
{
public:
    DisplayMode GetAdapterDisplayMode() override { return State().displayMode; }
    // The first format is ignored; only the depth format decides the answer.
    bool CheckDepthStencilFormat(Format, Format depthFormat) override
    {
        return depthFormat == Format::D24S8 || depthFormat == Format::D24X8 || depthFormat == Format::D16;
    }
    std::unique_ptr<Device> CreateDevice(os::Window* focusWindow, PresentParameters& parameters) override
    {
        Record("device", "CreateDevice", parameters.windowed ? "windowed" : "fullscreen");
        return std::make_unique<HeadlessDevice>(focusWindow, parameters);
    }
};

}  // namespace

std::unique_ptr<Api> CreateHeadlessApi() { return std::make_unique<HeadlessApi>(); }

namespace headless
{

// Refers to the live log, so later calls add to it and may invalidate iterators and references to
// its entries. Copy what must be kept.
const std::vector<Call>& Calls() { return State().calls; }

// Empties the log only; scene numbering and forced failures carry on.
void ClearCalls() { State().calls.clear(); }

// Returns copies in call order. It matches the operation alone, so OnLostDevice yields the entries
// of effects and fonts together.
std::vector<Call> CallsOf(const std::string& operation)
{
    std::vector<Call> result;
    for (const Call& call : State().calls)
        if (call.operation == operation)
            result.push_back(call);
    return result;
}

// Restores the defaults, including the display mode, the hook and scene number 0. Existing devices
// keep their own scene flag and textures.
void Reset() { State() = HeadlessState(); }

// The function is kept and called later from BeginScene, so whatever it captures by reference must
// live until it is replaced or Reset is called. Passing an empty function removes the hook.
void SetBeginSceneResult(std::function<bool(int)> result) { State().beginSceneResult = std::move(result); }

void SetResetFails(bool fails) { State().resetFails = fails; }

void SetLockFails(bool fails) { State().lockFails = fails; }

}  // namespace headless

}  // namespace gfx
