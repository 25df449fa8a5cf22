/*
 * Implements the gfx device on OpenGL. Drawing goes into an off-screen back buffer, which Present
 * stretches onto the window and ReadPixels reads back. The device, its textures, buffers, effects
 * and fonts hold one shared state with the GL functions, the render states and a cache of current
 * bindings, so binds that the cache covers must go through it or it stops matching GL. Effects
 * keep parameters by name and send them when a pass begins or changes are committed. The device
 * destructor marks the shared state dead, after which objects that outlive it make no GL calls.
 */
#include "platform/gfx/gfx_backends.h"
#include "platform/gfx/gfx_effect_file.h"
#include "platform/gfx/gfx_font_atlas.h"
#include "platform/gfx/gfx_gl_functions.h"
#include "platform/gfx/gfx_image_decode.h"
#include "platform/os/os_gl.h"

#include <algorithm>
#include <cstring>

namespace gfx
{

// Expands the function list into one lookup per entry. A missing function does not stop the loop:
// the rest are still looked up and the result is false, in which case Create gives up the context.
bool LoadGlFunctions(GlFunctions& gl)
{
    bool complete = true;
#define GFX_GL_LOAD(type, name)                                                                                        \
    gl.name = reinterpret_cast<type>(os::GlFunctionAddress("gl" #name));                                               \
    complete = complete && gl.name != nullptr;
    GFX_GL_FUNCTIONS(GFX_GL_LOAD)
#undef GFX_GL_LOAD
    return complete;
}

// Returns 0 on failure, a name GL never gives a shader. The log is appended to errors rather than
// assigned, so LinkProgram can gather the messages of both stages; up to 4095 characters of each
// are kept.
static GLuint CompileShader(const GlFunctions& gl, GLenum stage, const std::string& source, std::string& errors)
{
    const GLuint shader = gl.CreateShader(stage);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        char log[4096] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        errors += log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint LinkProgram(const GlFunctions& gl, const std::string& vertex, const std::string& fragment, std::string& errors)
{
    // Both stages are compiled before either result is checked, so one failed attempt reports the
    // errors of both.
    const GLuint vertexShader = CompileShader(gl, GL_VERTEX_SHADER, vertex, errors);
    const GLuint fragmentShader = CompileShader(gl, GL_FRAGMENT_SHADER, fragment, errors);
    if (!vertexShader || !fragmentShader)
    {
        if (vertexShader)
            gl.DeleteShader(vertexShader);
        if (fragmentShader)
            gl.DeleteShader(fragmentShader);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    gl.LinkProgram(program);
    // Attached shaders are only flagged here; GL frees them when the program that holds them is
    // deleted. Deleting them now means that the program name is all a caller has to keep.
    gl.DeleteShader(vertexShader);
    gl.DeleteShader(fragmentShader);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char log[4096] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        errors += log;
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// Reads a framebuffer into an image whose rows run from the top, and leaves that framebuffer bound
// for reading.
Image ReadOpaquePixels(const GlFunctions& gl, GLuint framebuffer, int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> upsideDown(row * static_cast<size_t>(height));
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    image.rgba.resize(upsideDown.size());
    // GL returns the bottom row first. With a height of 3, image row 0 comes from row 2 of the
    // buffer, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                    upsideDown.data() + static_cast<size_t>(height - 1 - y) * row, row);
    // A drawn frame has no alpha of its own: what is shown is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

namespace
{

// These numbers must match the layout locations in the GLSL, both in effect files and in the
// font's vertex shader below.
constexpr GLuint kPositionLocation = 0;
constexpr GLuint kDiffuseLocation = 1;
constexpr GLuint kTextureLocation = 2;

// What the device and everything made on it share. Objects can outlive the device (an
// effect held a little longer); once the context is gone they free nothing.
struct GlShared
{
    // The device creates and destroys the context; other holders of this struct only check the
    // alive flag before they call GL.
    os::GlContext* context = nullptr;
    GlFunctions gl;
    bool alive = false;
    GLuint whiteTexture = 0;  // stands in for a null texture
    // Render states as set, to restore them after the font has drawn.
    bool blend = false;
    GLenum sourceBlend = GL_ONE;
    GLenum destinationBlend = GL_ZERO;
    uint32_t cullMode = kCullCounterClockwise;
    // Points into the device, so it may be followed only while the alive flag is set.
    CooperativeLevel* level = nullptr;

    // Bindings as last made, so that unchanged ones are not made again for every sprite.
    static constexpr int kUnits = 8;
    // Zero means nothing bound, which is also GL's state in a new context, so the cache starts out
    // right.
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint textures[kUnits] = {};
    GLuint samplers[kUnits] = {};

    void UseProgram(GLuint name)
    {
        if (program != name)
            gl.UseProgram(program = name);
    }
    void BindVertexArray(GLuint name)
    {
        if (vertexArray != name)
            gl.BindVertexArray(vertexArray = name);
    }
    // Binds texture and sampler of a unit together and skips the calls when both are unchanged.
    // The early return also leaves the active unit as it was, so code that goes on to upload
    // depends on the name being new to the cache: only then is its unit sure to be active. Units
    // from 8 up are beyond the arrays and are ignored.
    void BindTexture(GLuint unit, GLuint name, GLuint sampler)
    {
        if (unit >= kUnits || (textures[unit] == name && samplers[unit] == sampler))
            return;
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.BindTexture(GL_TEXTURE_2D, textures[unit] = name);
        gl.BindSampler(unit, samplers[unit] = sampler);
    }
    // For loading a texture: unit 0 gets it with no sampler.
    void BindForLoading(GLuint name) { BindTexture(0, name, 0); }

    // Deleting an object unbinds it, and a new object may take its name.
    void DeleteTexture(GLuint name)
    {
        // A texture may sit on several units, so all of them are cleared. Without this a new
        // texture that gets the same name would look bound already, and its bind would be skipped.
        for (GLuint& bound : textures)
            if (bound == name)
                bound = 0;
        gl.DeleteTextures(1, &name);
    }
    void DeleteSampler(GLuint name)
    {
        for (GLuint& bound : samplers)
            if (bound == name)
                bound = 0;
        gl.DeleteSamplers(1, &name);
    }
    void DeleteVertexArray(GLuint name)
    {
        if (vertexArray == name)
            vertexArray = 0;
        gl.DeleteVertexArrays(1, &name);
    }
    void DeleteBuffer(GLuint name)
    {
        // Forgets the vertex layout as well: a new buffer under the old name with the same offset,
        // stride and format would otherwise match, and the attributes would never be pointed at
        // it.
        if (vertices.buffer == name)
            vertices = VertexBinding();
        gl.DeleteBuffers(1, &name);
    }

    // The device's vertex array as last pointed at its stream.
    struct VertexBinding
    {
        GLuint buffer = 0;
        uint32_t offset = 0;
        uint32_t stride = 0;
        uint32_t format = 0;
        bool operator==(const VertexBinding&) const = default;
    };
    VertexBinding vertices;
};

// Values other than the four handled become GL_ONE.
GLenum BlendFactor(uint32_t value)
{
    switch (value)
    {
    case kBlendZero:
        return GL_ZERO;
    case kBlendOne:
        return GL_ONE;
    case kBlendSourceAlpha:
        return GL_SRC_ALPHA;
    case kBlendInverseSourceAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

GLenum PrimitiveMode(Primitive type)
{
    switch (type)
    {
    case Primitive::LineList:
        return GL_LINES;
    case Primitive::TriangleList:
        return GL_TRIANGLES;
    case Primitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLES;
}

// Sends all blend and cull states again from the stored values. It needs no knowledge of what
// changed, so it serves both after a single state is set and after the font has overridden
// several.
void ApplyRenderStates(const GlShared& shared)
{
    const GlFunctions& gl = shared.gl;
    if (shared.blend)
        gl.Enable(GL_BLEND);
    else
        gl.Disable(GL_BLEND);
    gl.BlendFunc(shared.sourceBlend, shared.destinationBlend);
    // Front faces wind clockwise, as the device's vertex data assumes.
    gl.FrontFace(GL_CW);
    if (shared.cullMode == kCullNone)
        gl.Disable(GL_CULL_FACE);
    else
    {
        gl.Enable(GL_CULL_FACE);
        // Clockwise faces are the front ones here, so culling clockwise means culling GL_FRONT.
        // Every other value except none culls the back, that is the counter-clockwise faces.
        gl.CullFace(shared.cullMode == kCullClockwise ? GL_FRONT : GL_BACK);
    }
}

// Its GL name goes with it while the context lives.
class GlTexture : public DeviceTexture
{
public:
    GlTexture(std::shared_ptr<GlShared> shared, GLuint name, int width, int height, int mipLevels, bool renderTarget)
        : DeviceTexture(width, height, mipLevels, renderTarget),
          name(name),
          shared(std::move(shared)),
          storageMade(!renderTarget)
    {
    }
    ~GlTexture() override
    {
        if (shared->alive)
            shared->DeleteTexture(name);
    }

    // A render target gets its storage when it is first used: the window-sized ones made at
    // start-up are mostly never used, and their memory is slow to make on a software rasterizer.
    GLuint Name() const
    {
        if (!storageMade && shared->alive)
        {
            // Effects call this while they bind the textures of a pass. If unit 0 already holds
            // the first texture and a render target is used for the first time on unit 1, making
            // its storage takes over unit 0; without putting the old pair back, the first sampler
            // would read the wrong texture.
            const GLuint previous = shared->textures[0];
            const GLuint previousSampler = shared->samplers[0];
            shared->BindForLoading(name);
            shared->gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width(), Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            shared->BindTexture(0, previous, previousSampler);
            storageMade = true;
        }
        return name;
    }

private:
    const GLuint name;
    std::shared_ptr<GlShared> shared;
    mutable bool storageMade;
};

// Carries no pixels; it exists so that the device can count the back buffer references still held.
class GlSurface : public Surface
{
public:
    explicit GlSurface(std::shared_ptr<GlShared> shared) : shared(std::move(shared))
    {
        // The parameter of the same name has been moved from and hides the member, hence the
        // explicit this.
        ++this->shared->level->defaultPoolObjects;
    }
    ~GlSurface() override
    {
        // The counter lives inside the device, so it must not be touched once the device is gone.
        if (shared->alive)
            --shared->level->defaultPoolObjects;
    }

private:
    std::shared_ptr<GlShared> shared;
};

class GlVertexBuffer : public VertexBuffer
{
public:
    GlVertexBuffer(std::shared_ptr<GlShared> shared, uint32_t bytes) : shared(std::move(shared)), bytes(bytes)
    {
        const GlFunctions& gl = this->shared->gl;
        gl.GenBuffers(1, &name);
        gl.BindBuffer(GL_ARRAY_BUFFER, name);
        // Only reserves the storage; the contents are undefined until a caller locks the buffer
        // and fills it.
        gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    }
    ~GlVertexBuffer() override
    {
        if (shared->alive)
            shared->DeleteBuffer(name);
    }
    uint32_t Size() const override { return bytes; }
    // Maps the whole buffer for writing. Returns null when the context is gone, when the buffer is
    // already locked or when GL cannot map it; in the last case it stays unlocked, so a later try
    // is possible.
    void* Lock() override
    {
        if (!shared->alive || locked)
            return nullptr;
        shared->gl.BindBuffer(GL_ARRAY_BUFFER, name);
        void* data = shared->gl.MapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT);
        locked = data != nullptr;
        return data;
    }
    void Unlock() override
    {
        if (!shared->alive || !locked)
            return;
        // Other buffers may have been bound since Lock, and unmapping acts on the bound one, so
        // the bind is repeated. The buffer must be unlocked before it is drawn from, as GL refuses
        // to draw from one mapped this way.
        shared->gl.BindBuffer(GL_ARRAY_BUFFER, name);
        shared->gl.UnmapBuffer(GL_ARRAY_BUFFER);
        locked = false;
    }

    // Public because the device binds it for drawing.
    GLuint name = 0;

private:
    std::shared_ptr<GlShared> shared;
    uint32_t bytes;
    bool locked = false;
};

// Values pass through two layers. Setters store them in named parameters that all techniques and
// passes share; Apply then compares each parameter with what the pass's own program last received
// and sends the differences. A value set once therefore reaches every pass that declares the name,
// each at its next BeginPass or CommitChanges.
class GlEffect : public Effect
{
    enum class Kind
    {
        None,
        Matrix,
        Vector,
        Texture,
        Int,
        Float,
    };

    // The kind records which setter was used last; none means that the program keeps its own
    // initial value, or for a sampler that the white texture is bound.
    struct Parameter
    {
        std::string name;
        Kind kind = Kind::None;
        float values[16] = {};
        int32_t intValue = 0;
        const GlTexture* texture = nullptr;
    };

    struct Uniform
    {
        GLint location = -1;
        GLenum type = 0;
        // An index rather than a pointer, since the parameter list can grow and move while later
        // passes are examined.
        size_t parameter = 0;
        GLuint unit = 0;     // samplers only
        GLuint sampler = 0;  // samplers only
        // What the program holds now, so unchanged values are not sent again.
        bool sent = false;
        float sentValues[16] = {};
        int32_t sentInt = 0;
    };

    struct Pass
    {
        GLuint program = 0;
        std::vector<Uniform> uniforms;
    };

    struct Technique
    {
        std::string name;
        std::vector<Pass> passes;
    };

public:
    explicit GlEffect(std::shared_ptr<GlShared> shared) : shared(std::move(shared)) {}

    ~GlEffect() override
    {
        if (!shared->alive)
            return;
        // GL keeps a deleted program that is still in use, along with its name, until another one
        // is used. The cached program name thus cannot be handed to a new program in the meantime,
        // and needs no reset here.
        for (Technique& technique : techniques)
            for (Pass& pass : technique.passes)
                shared->gl.DeleteProgram(pass.program);
        for (GLuint sampler : samplers)
            shared->DeleteSampler(sampler);
    }

    bool Build(const EffectSource& source, std::string& errors)
    {
        const GlFunctions& gl = shared->gl;
        for (const EffectTechniqueSource& techniqueSource : source.techniques)
        {
            Technique technique;
            technique.name = techniqueSource.name;
            for (const EffectPassSource& passSource : techniqueSource.passes)
            {
                Pass pass;
                pass.program = LinkProgram(gl, passSource.vertexSource, passSource.fragmentSource, errors);
                if (!pass.program)
                {
                    // Puts the place in front of the log, so a failure in pass P0 of technique
                    // Main reads "Main.P0: " and then the compiler's words.
                    errors = technique.name + "." + passSource.name + ": " + errors;
                    return false;
                }
                technique.passes.push_back(pass);
                // Examines the stored copy, because the uniforms have to end up in the pass that
                // is kept.
                FindUniforms(technique.passes.back(), source);
            }
            techniques.push_back(std::move(technique));
        }
        return true;
    }

    // An unknown name returns false and leaves the current technique as it was.
    bool SetTechnique(std::string_view name) override
    {
        for (size_t i = 0; i < techniques.size(); ++i)
            if (techniques[i].name == name)
            {
                current = i;
                return true;
            }
        return false;
    }
    // The index is valid for any effect that was built from a parsed file, since the parser
    // refuses a text without a technique.
    std::string CurrentTechnique() const override { return techniques[current].name; }
    uint32_t Begin(uint32_t) override { return static_cast<uint32_t>(techniques[current].passes.size()); }
    // Puts the program in use before sending values, because GL's uniform calls write to the
    // program in use. A pass number out of range changes nothing.
    void BeginPass(uint32_t pass) override
    {
        if (pass >= techniques[current].passes.size() || !shared->alive)
            return;
        activePass = &techniques[current].passes[pass];
        shared->UseProgram(activePass->program);
        Apply(*activePass);
    }
    // Sends what was set since BeginPass. It does not select the program again, so the one from
    // BeginPass must still be in use.
    void CommitChanges() override
    {
        if (activePass && shared->alive)
            Apply(*activePass);
    }
    void EndPass() override { activePass = nullptr; }
    void End() override {}

    void SetMatrix(std::string_view name, const Matrix& value) override
    {
        if (Parameter* parameter = Find(name))
        {
            parameter->kind = Kind::Matrix;
            std::memcpy(parameter->values, value.m, sizeof value.m);
        }
    }
    void SetVector(std::string_view name, const Vector4& value) override
    {
        if (Parameter* parameter = Find(name))
        {
            parameter->kind = Kind::Vector;
            const float values[4] = {value.x, value.y, value.z, value.w};
            std::memcpy(parameter->values, values, sizeof values);
        }
    }
    // Null is allowed and draws with the white texture. The effect only borrows the pointer: the
    // texture must live for as long as passes are applied with it set.
    void SetTexture(std::string_view name, Texture* value) override
    {
        if (Parameter* parameter = Find(name))
        {
            parameter->kind = Kind::Texture;
            parameter->texture = static_cast<const GlTexture*>(value);
        }
    }
    void SetInt(std::string_view name, int32_t value) override
    {
        if (Parameter* parameter = Find(name))
        {
            parameter->kind = Kind::Int;
            parameter->intValue = value;
        }
    }
    void SetFloat(std::string_view name, float value) override
    {
        if (Parameter* parameter = Find(name))
        {
            parameter->kind = Kind::Float;
            parameter->values[0] = value;
        }
    }
    // Programs and samplers live through a reset; there is nothing to give back.
    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    // Null for a name that no linked program uses, and the setters then do nothing. That covers a
    // uniform which the GLSL compiler dropped because its value had no effect.
    Parameter* Find(std::string_view name)
    {
        for (Parameter& parameter : parameters)
            if (parameter.name == name)
                return &parameter;
        return nullptr;
    }

    // Gives uniforms of the same name in different programs one common parameter, adding it on
    // first sight.
    size_t ParameterIndex(const std::string& name)
    {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == name)
                return i;
        parameters.push_back({});
        parameters.back().name = name;
        return parameters.size() - 1;
    }

    // Makes a sampler object for one sampler uniform of one program and keeps it for the
    // destructor. With several settings for the same uniform the last one wins; with none the
    // struct's defaults hold, linear and clamp.
    GLuint Sampler(const std::string& uniform, const EffectSource& source)
    {
        SamplerSetting setting;
        for (const SamplerSetting& given : source.samplers)
            if (given.uniform == uniform)
                setting = given;
        const GlFunctions& gl = shared->gl;
        GLuint sampler = 0;
        gl.GenSamplers(1, &sampler);
        const GLint address = setting.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Magnification never reads smaller levels, so mipmap filtering changes only the minifying
        // side. Plain GL_LINEAR there reads the top level alone, even when the texture has more.
        GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
        if (setting.filter == SamplerFilter::Point)
            minFilter = magFilter = GL_NEAREST;
        else if (setting.filter == SamplerFilter::Mipmap)
            minFilter = GL_LINEAR_MIPMAP_LINEAR;
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, address);
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, address);
        gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magFilter);
        samplers.push_back(sampler);
        return sampler;
    }

    void FindUniforms(Pass& pass, const EffectSource& source)
    {
        const GlFunctions& gl = shared->gl;
        GLint count = 0;
        gl.GetProgramiv(pass.program, GL_ACTIVE_UNIFORMS, &count);
        // Needed for the sampler units assigned below, which go to the program in use.
        shared->UseProgram(pass.program);
        GLuint units = 0;
        for (GLint index = 0; index < count; ++index)
        {
            char name[256] = {};
            GLint size = 0;
            GLenum type = 0;
            gl.GetActiveUniform(pass.program, static_cast<GLuint>(index), sizeof name, nullptr, &size, &type, name);
            const GLint location = gl.GetUniformLocation(pass.program, name);
            // Uniforms inside a block have no location of their own, and arrays are not supported:
            // one declared as vec4 lights[4] reports size 4 and gets no parameter, so setting it
            // does nothing.
            if (location < 0 || size != 1)
                continue;
            Uniform uniform{.location = location, .type = type, .parameter = ParameterIndex(name)};
            if (type == GL_SAMPLER_2D)
            {
                // Units count from 0 in each program. The program remembers its unit numbers, so
                // Apply only has to bind textures to them.
                uniform.unit = units++;
                uniform.sampler = Sampler(name, source);
                gl.Uniform1i(location, static_cast<GLint>(uniform.unit));
            }
            pass.uniforms.push_back(uniform);
        }
    }

    // Sends a value only if the setter used fits the GLSL type: SetInt on a float uniform sends
    // nothing, and SetFloat on an int likewise. A bool is set through SetInt.
    void Apply(Pass& pass)
    {
        const GlFunctions& gl = shared->gl;
        for (Uniform& uniform : pass.uniforms)
        {
            const Parameter& parameter = parameters[uniform.parameter];
            switch (uniform.type)
            {
            case GL_FLOAT_MAT4:
                if (parameter.kind == Kind::Matrix && Changed(uniform, parameter.values, 16))
                    gl.UniformMatrix4fv(uniform.location, 1, GL_FALSE, parameter.values);
                break;
            case GL_FLOAT_VEC4:
                if (parameter.kind == Kind::Vector && Changed(uniform, parameter.values, 4))
                    gl.Uniform4fv(uniform.location, 1, parameter.values);
                break;
            case GL_FLOAT:
                if (parameter.kind == Kind::Float && Changed(uniform, parameter.values, 1))
                    gl.Uniform1f(uniform.location, parameter.values[0]);
                break;
            case GL_INT:
            case GL_BOOL:
                if (parameter.kind == Kind::Int && (!uniform.sent || uniform.sentInt != parameter.intValue))
                {
                    gl.Uniform1i(uniform.location, parameter.intValue);
                    uniform.sent = true;
                    uniform.sentInt = parameter.intValue;
                }
                break;
            case GL_SAMPLER_2D:
                // Bound on every Apply, as other passes and the font use the same units; the cache
                // drops the call when nothing changed.
                shared->BindTexture(uniform.unit,
                                    parameter.kind == Kind::Texture && parameter.texture ? parameter.texture->Name()
                                                                                         : shared->whiteTexture,
                                    uniform.sampler);
                break;
            default:
                break;
            }
        }
    }

    // Records the values as sent when it returns true, so the caller must send them at once. The
    // comparison is by bytes: 0.0 and -0.0 count as different, while an unchanged NaN is not sent
    // again.
    static bool Changed(Uniform& uniform, const float* values, size_t count)
    {
        if (uniform.sent && std::memcmp(uniform.sentValues, values, count * sizeof(float)) == 0)
            return false;
        std::memcpy(uniform.sentValues, values, count * sizeof(float));
        uniform.sent = true;
        return true;
    }

    std::shared_ptr<GlShared> shared;
    std::vector<Technique> techniques;
    std::vector<Parameter> parameters;
    std::vector<GLuint> samplers;
    size_t current = 0;
    // Points into the technique list, which must not change while a pass is active.
    Pass* activePass = nullptr;
};

// Turns pixels counted from the top left into clip space. With an 800 by 600 viewport, pixel (0,
// 0) becomes (-1, 1), (400, 300) becomes (0, 0) and (800, 600) becomes (1, -1).
const char* const kFontVertexShader = R"(#version 330 core
layout(location = 0) in vec2 inPixel;
layout(location = 2) in vec2 inTexCoord;
uniform vec2 viewport;
out vec2 texCoord;
void main()
{
    texCoord = inTexCoord;
    gl_Position = vec4(inPixel.x / viewport.x * 2.0 - 1.0, 1.0 - inPixel.y / viewport.y * 2.0, 0.0, 1.0);
}
)";

// Coverage scales only the alpha; the colour itself stays whole and blending does the mixing.
const char* const kFontFragmentShader = R"(#version 330 core
in vec2 texCoord;
uniform sampler2D coverage;
uniform vec4 color;
out vec4 fragment;
void main()
{
    fragment = vec4(color.rgb, color.a * texture(coverage, texCoord).r);
}
)";

// Draws text from one atlas texture with its own program, buffer and vertex array. Build must have
// succeeded before the first DrawText.
class GlFont : public Font
{
public:
    explicit GlFont(std::shared_ptr<GlShared> shared) : shared(std::move(shared)) {}

    ~GlFont() override
    {
        if (!shared->alive)
            return;
        const GlFunctions& gl = shared->gl;
        // After a failed Build some of these names are still 0, which GL's delete calls ignore.
        gl.DeleteProgram(program);
        shared->DeleteTexture(texture);
        shared->DeleteBuffer(buffer);
        shared->DeleteVertexArray(vertexArray);
    }

    bool Build(const FontDescription& description)
    {
        if (!BuildFontAtlas(description, atlas))
            return false;
        const GlFunctions& gl = shared->gl;
        std::string errors;
        program = LinkProgram(gl, kFontVertexShader, kFontFragmentShader, errors);
        if (!program)
            return false;
        viewportLocation = gl.GetUniformLocation(program, "viewport");
        colorLocation = gl.GetUniformLocation(program, "color");
        shared->UseProgram(program);
        gl.Uniform1i(gl.GetUniformLocation(program, "coverage"), 0);

        gl.GenTextures(1, &texture);
        shared->BindForLoading(texture);
        // Atlas rows are one byte per pixel without padding. At GL's default alignment of 4, a row
        // of 510 pixels would be read as 512 bytes and each later row would come out shifted.
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                      atlas.coverage.data());
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The font draws with no sampler object, so these settings of the texture itself apply.
        // The default minifying filter expects mipmaps, and this texture has a single level.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

        gl.GenVertexArrays(1, &vertexArray);
        gl.GenBuffers(1, &buffer);
        return true;
    }

    void DrawText(std::string_view text, int left, int top, uint32_t argb) override
    {
        if (!shared->alive)
            return;
        // Each glyph is two triangles of (pixel x, y, u, v), whole pixels so the coverage
        // is copied exactly.
        vertices.clear();
        int penX = left;
        int lineTop = top;
        const float atlasWidth = static_cast<float>(atlas.width);
        const float atlasHeight = static_cast<float>(atlas.height);
        for (const char character : text)
        {
            if (character == '\n')
            {
                penX = left;
                lineTop += atlas.lineHeight;
                continue;
            }
            // A plain char may be signed: byte 0xE9 would then index at -23 instead of 233.
            const GlyphBox& glyph = atlas.glyphs[static_cast<unsigned char>(character)];
            // A space has no coverage to draw but still moves the pen below.
            if (glyph.width > 0)
            {
                const float x0 = static_cast<float>(penX + glyph.left);
                // Line top plus ascent is the baseline, and the glyph's top counts upwards from
                // it. With a line top of 10, an ascent of 14 and a glyph top of 11, the rectangle
                // starts at pixel 13.
                const float y0 = static_cast<float>(lineTop + atlas.ascent - glyph.top);
                const float x1 = x0 + static_cast<float>(glyph.width);
                const float y1 = y0 + static_cast<float>(glyph.height);
                const float u0 = static_cast<float>(glyph.atlasX) / atlasWidth;
                const float v0 = static_cast<float>(glyph.atlasY) / atlasHeight;
                const float u1 = static_cast<float>(glyph.atlasX + glyph.width) / atlasWidth;
                const float v1 = static_cast<float>(glyph.atlasY + glyph.height) / atlasHeight;
                // Two triangles share the diagonal from top right to bottom left: 6 vertices of 4
                // floats, 24 floats per glyph.
                const float quad[] = {x0, y0, u0, v0, x1, y0, u1, v0, x0, y1, u0, v1,
                                      x1, y0, u1, v0, x1, y1, u1, v1, x0, y1, u0, v1};
                vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
            }
            penX += glyph.advance;
        }
        if (vertices.empty())
            return;

        const GlFunctions& gl = shared->gl;
        GLint viewport[4] = {};
        // Asks GL for the size, so text lands on whole pixels of whatever viewport is set now.
        // Only width and height are used; the origin is left out.
        gl.GetIntegerv(GL_VIEWPORT, viewport);
        shared->UseProgram(program);
        gl.Uniform2f(viewportLocation, static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
        // The bytes run alpha, red, green, blue from the top: 0x80FF0000 gives red 1.0 and alpha
        // 128 / 255, about 0.5.
        const float color[4] = {
            static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
        gl.Uniform4fv(colorLocation, 1, color);
        shared->BindTexture(0, texture, 0);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.Disable(GL_CULL_FACE);

        // The attribute pointers below are recorded in the font's own vertex array, so the layout
        // cached for the device's array stays true.
        shared->BindVertexArray(vertexArray);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                      GL_STREAM_DRAW);
        gl.EnableVertexAttribArray(kPositionLocation);
        gl.VertexAttribPointer(kPositionLocation, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
        gl.EnableVertexAttribArray(kTextureLocation);
        // A vertex is 16 bytes, and its texture coordinate follows the two position floats at byte
        // 8.
        gl.VertexAttribPointer(kTextureLocation, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 4));
        // Blending and culling were set directly above without touching the stored states; this
        // brings the caller's states back.
        ApplyRenderStates(*shared);
    }
    void OnLostDevice() override {}
    void OnResetDevice() override {}

private:
    std::shared_ptr<GlShared> shared;
    FontAtlas atlas;
    GLuint program = 0;
    GLint viewportLocation = -1;
    GLint colorLocation = -1;
    GLuint texture = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    std::vector<float> vertices;
};

// Owns the context and the back buffer. Textures belong to its store and are handed out as plain
// pointers, while buffers, effects, fonts and surfaces belong to the caller and keep the shared
// state alive.
class GlDevice : public Device
{
public:
    GlDevice(os::Window* window, const PresentParameters& parameters)
        : level(window, parameters.windowed), textures(level), shared(std::make_shared<GlShared>())
    {
        shared->level = &level;
    }

    ~GlDevice() override
    {
        // A device whose Create failed has no context left, so there is nothing to free.
        if (!shared->alive)
            return;
        // Must come while the context lives, as the textures delete their GL names on the way out.
        textures.Clear();
        const GlFunctions& gl = shared->gl;
        gl.DeleteTextures(1, &shared->whiteTexture);
        gl.DeleteTextures(1, &backBufferTexture);
        gl.DeleteFramebuffers(1, &backBuffer);
        gl.DeleteBuffers(1, &userBuffer);
        gl.DeleteVertexArrays(1, &vertexArray);
        // From here on, objects still held elsewhere skip their GL calls. The flag has to fall
        // with the context, since their names mean nothing after it.
        shared->alive = false;
        os::DestroyGlContext(shared->context);
    }

    bool Create(os::Window* window, const PresentParameters& parameters)
    {
        shared->context = os::CreateGlContext(window);
        if (!shared->context)
            return false;
        if (!LoadGlFunctions(shared->gl))
        {
            os::DestroyGlContext(shared->context);
            shared->context = nullptr;
            return false;
        }
        shared->alive = true;
        os::SetSwapInterval(parameters.presentImmediately ? 0 : 1);

        const GlFunctions& gl = shared->gl;
        GLint viewport[2] = {};
        gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.maxTextureSize);
        gl.GetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limits.maxRenderbufferSize);
        limits.maxViewportWidth = viewport[0];
        limits.maxViewportHeight = viewport[1];
        prefetch.SetMaxSide(limits.maxTextureSize);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        // A context may come without a window framebuffer. Present then skips the copy, while
        // drawing and ReadPixels work on the back buffer as usual.
        hasDefaultFramebuffer = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.GenVertexArrays(1, &vertexArray);
        shared->BindVertexArray(vertexArray);
        gl.GenBuffers(1, &userBuffer);
        gl.GenFramebuffers(1, &backBuffer);

        // A single white texel leaves a shader's colour unchanged when multiplied with it. At 1 by
        // 1 it is also its own full mip chain, so it works with every sampler filter.
        const uint8_t white[4] = {255, 255, 255, 255};
        gl.GenTextures(1, &shared->whiteTexture);
        shared->BindForLoading(shared->whiteTexture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

        // Needs the limits and the framebuffer name from above: a size taken from the window is
        // cut to the limits, and the new texture is attached to that framebuffer.
        ApplyMode(parameters);
        ApplyRenderStates(*shared);
        return true;
    }

    DeviceLimits GetLimits() const override { return limits; }

    Result TestCooperativeLevel() override { return level.Test(); }

    Result Reset(PresentParameters& parameters) override
    {
        const Result result = level.BeginReset(parameters, false);
        // Any other result leaves the back buffer and the render states as they are.
        if (result == Result::Ok)
        {
            ApplyMode(parameters);
            ApplyRenderStates(*shared);
        }
        return result;
    }

    // Every result of the level test other than Ok is reported as a lost device, and nothing is
    // shown.
    Result Present() override
    {
        if (level.Test() != Result::Ok)
            return Result::DeviceLost;
        const GlFunctions& gl = shared->gl;
        if (hasDefaultFramebuffer)
        {
            const os::Point drawable = os::GlDrawableSize(shared->context);
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // The target rectangle is the window's current drawable size, so a back buffer of
            // another size is stretched.
            gl.BlitFramebuffer(0, 0, backBufferWidth, backBufferHeight, 0, 0, drawable.x, drawable.y,
                               GL_COLOR_BUFFER_BIT, GL_NEAREST);
            os::SwapGlBuffers(shared->context);
            // Later drawing expects the back buffer bound; without this it would go to the
            // window's own framebuffer.
            gl.BindFramebuffer(GL_FRAMEBUFFER, backBuffer);
        }
        return Result::Ok;
    }

    void Clear(uint32_t argb) override
    {
        // A clear is the one moment the picture does not matter: a window-sized back buffer
        // takes the window's size here when something outside has resized the window.
        if (sizedByWindow)
        {
            int width = 0, height = 0;
            WindowBackBufferSize(width, height);
            // Makes a new texture and binds it before the clear below, so the clear fills the new
            // back buffer.
            if (width != backBufferWidth || height != backBufferHeight)
                ApplyMode(PresentParameters());
        }
        const GlFunctions& gl = shared->gl;
        // For example 0xFF336699 clears to red 0.2, green 0.4, blue 0.6 and alpha 1.0.
        gl.ClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }

    // Scenes do not nest: a second call before EndScene returns false and leaves the first scene
    // open.
    bool BeginScene() override
    {
        if (inScene)
            return false;
        inScene = true;
        return true;
    }

    void EndScene() override { inScene = false; }

    void SetRenderState(RenderState state, uint32_t value) override
    {
        switch (state)
        {
        case RenderState::CullMode:
            shared->cullMode = value;
            break;
        case RenderState::Lighting:
            // Shading is done by the programs, so this state has nothing to set.
            return;
        case RenderState::AlphaBlendEnable:
            shared->blend = value != 0;
            break;
        case RenderState::SourceBlend:
            shared->sourceBlend = BlendFactor(value);
            break;
        case RenderState::DestinationBlend:
            shared->destinationBlend = BlendFactor(value);
            break;
        }
        ApplyRenderStates(*shared);
    }

    std::unique_ptr<VertexBuffer> CreateVertexBuffer(uint32_t bytes, uint32_t) override
    {
        return std::make_unique<GlVertexBuffer>(shared, bytes);
    }

    // Only remembers the source; attributes are set up at the draw, when the vertex format is
    // known too. The buffer is borrowed and must live until the last draw from it. Null makes
    // DrawPrimitive do nothing.
    void SetStreamSource(VertexBuffer* buffer, uint32_t offset, uint32_t stride) override
    {
        stream = static_cast<GlVertexBuffer*>(buffer);
        streamOffset = offset;
        streamStride = stride;
    }

    void SetVertexFormat(uint32_t format) override { vertexFormat = format; }

    void DrawPrimitive(Primitive type, uint32_t startVertex, uint32_t primitiveCount) override
    {
        if (!stream || primitiveCount == 0)
            return;
        BindVertices(stream->name, streamOffset, streamStride);
        // The start vertex goes into the draw call and not into the attribute offset, so draws
        // from different parts of one buffer share the cached layout.
        shared->gl.DrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex),
                              static_cast<GLsizei>(VertexCount(type, primitiveCount)));
    }

    void DrawPrimitiveUP(Primitive type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override
    {
        const uint32_t count = VertexCount(type, primitiveCount);
        if (count == 0 || !vertices)
            return;
        const GlFunctions& gl = shared->gl;
        gl.BindBuffer(GL_ARRAY_BUFFER, userBuffer);
        // GL copies the vertices here, so the caller's memory is free again on return. The buffer
        // keeps its name when its storage is replaced, which is why the cached layout remains
        // valid from one such draw to the next.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * stride, vertices, GL_STREAM_DRAW);
        BindVertices(userBuffer, 0, stride);
        gl.DrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(count));
    }

    Texture* CreateTextureFromFile(const std::string& path, std::string* errors) override
    {
        MipChain chain;
        if (!prefetch.Take(path, chain, errors))
            return nullptr;
        // The levels come made: a mipmap generated here would be a blit, whose shaders a
        // software rasterizer compiles on first use, on this thread.
        const GlFunctions& gl = shared->gl;
        GLuint name = 0;
        gl.GenTextures(1, &name);
        shared->BindForLoading(name);
        for (size_t level = 0; level < chain.levels.size(); ++level)
        {
            const MipChain::Level& pixels = chain.levels[level];
            // Rows of 4-byte pixels fit GL's default row alignment at any width, so no alignment
            // is set here.
            gl.TexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA,
                          GL_UNSIGNED_BYTE, pixels.rgba.data());
        }
        const MipChain::Level& base = chain.levels.front();
        // The store takes ownership; the pointer returned is not the caller's to delete.
        return textures.Keep(std::make_unique<GlTexture>(shared, name, base.width, base.height,
                                                         static_cast<int>(chain.levels.size()), false));
    }

    void PrefetchImages(const std::vector<std::string>& paths) override
    {
        // A quarter of the hardware threads, held between 1 and 4: 2 threads give 1, 8 give 2 and
        // 32 give 4. An unknown count is reported as 0 and also gives 1.
        prefetch.Start(paths, std::clamp(std::thread::hardware_concurrency() / 4, 1u, 4u));
    }

    Texture* CreateRenderTarget(int width, int height) override
    {
        if (width <= 0 || height <= 0)
            return nullptr;
        const GlFunctions& gl = shared->gl;
        GLuint name = 0;
        // Only a name so far; the texture makes its storage when an effect first asks for it.
        gl.GenTextures(1, &name);
        return textures.Keep(std::make_unique<GlTexture>(shared, name, width, height, 1, true));
    }

    void ReleaseTexture(Texture* texture) override { textures.Take(texture); }

    std::unique_ptr<Surface> GetBackBuffer() override { return std::make_unique<GlSurface>(shared); }

    std::unique_ptr<Effect> CreateEffectFromFile(const std::string& path, std::string* errors) override
    {
        EffectSource source;
        std::string reason;
        auto effect = std::make_unique<GlEffect>(shared);
        // The file is read and parsed before any program is built, so a broken text costs no GL
        // work. The caller's string is written only on failure, and may be null.
        if (!ReadEffectFile(path, source, reason) || !effect->Build(source, reason))
        {
            if (errors)
                *errors = reason;
            return nullptr;
        }
        return effect;
    }

    std::unique_ptr<Font> CreateFont(const FontDescription& description) override
    {
        auto font = std::make_unique<GlFont>(shared);
        if (!font->Build(description))
            return nullptr;
        ApplyRenderStates(*shared);
        return font;
    }

    Image ReadPixels() override
    {
        return ReadOpaquePixels(shared->gl, backBuffer, backBufferWidth, backBufferHeight);
    }

private:
    // The window system makes a full-screen window cover its monitor; the device only sizes
    // the back buffer, by the parameters or by the window when they give 0. A window beyond
    // what the device can draw gets the largest back buffer it can: presenting stretches it.
    void ApplyMode(const PresentParameters& parameters)
    {
        int width = static_cast<int>(parameters.backBufferWidth);
        int height = static_cast<int>(parameters.backBufferHeight);
        // One missing dimension is enough to take both from the window: parameters of 0 by 600 do
        // not keep the 600.
        sizedByWindow = width == 0 || height == 0;
        if (sizedByWindow)
            WindowBackBufferSize(width, height);
        width = std::max(width, 1);
        height = std::max(height, 1);
        const GlFunctions& gl = shared->gl;
        // The stored size starts at 0 by 0, so the first call always makes the texture. Later
        // calls with the same size keep it and its picture; a new size starts with undefined
        // contents.
        if (width != backBufferWidth || height != backBufferHeight)
        {
            if (backBufferTexture)
                shared->DeleteTexture(backBufferTexture);
            gl.GenTextures(1, &backBufferTexture);
            shared->BindForLoading(backBufferTexture);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            gl.BindFramebuffer(GL_FRAMEBUFFER, backBuffer);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backBufferTexture, 0);
            backBufferWidth = width;
            backBufferHeight = height;
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, backBuffer);
        // Set even when the size is unchanged, so each mode change ends with a viewport over the
        // whole back buffer.
        gl.Viewport(0, 0, width, height);
    }

    // Clear compares this result with the current size, so it must apply the same limits as the
    // mode change; otherwise a window beyond the limits would get a new back buffer at every
    // clear. With a width limit of 4096, a drawable of 5000 by 1000 gives 4096 by 1000. A limit of
    // 0 means none, and an empty window still gives 1 by 1.
    void WindowBackBufferSize(int& width, int& height) const
    {
        const os::Point drawable = os::GlDrawableSize(shared->context);
        width = drawable.x;
        height = drawable.y;
        if (limits.MaxBackBufferWidth() > 0)
            width = std::min(width, limits.MaxBackBufferWidth());
        if (limits.MaxBackBufferHeight() > 0)
            height = std::min(height, limits.MaxBackBufferHeight());
        width = std::max(width, 1);
        height = std::max(height, 1);
    }

    // Points the device's vertex array at a buffer for the current format, and skips the attribute
    // calls when buffer, offset, stride and format are as last time.
    void BindVertices(GLuint buffer, uint32_t offset, uint32_t stride)
    {
        const GlFunctions& gl = shared->gl;
        shared->BindVertexArray(vertexArray);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        const GlShared::VertexBinding binding{buffer, offset, stride, vertexFormat};
        if (binding == shared->vertices)
            return;
        shared->vertices = binding;
        uintptr_t position = offset;
        // Handles one attribute and moves the running position past it, so the calls below must
        // follow the order in memory. With all three present they start at 0, 12 and 16 from the
        // offset; without the colour the texture coordinate starts at 12.
        auto attribute =
            [&](bool present, GLuint location, GLint size, GLenum type, GLboolean normalized, uint32_t bytes)
        {
            if (!present)
            {
                // The vertex array remembers what an earlier format enabled, so an absent
                // attribute has to be switched off, and it takes no room in the vertex.
                gl.DisableVertexAttribArray(location);
                return;
            }
            gl.EnableVertexAttribArray(location);
            gl.VertexAttribPointer(location, size, type, normalized, static_cast<GLsizei>(stride),
                                   reinterpret_cast<void*>(position));
            position += bytes;
        };
        attribute(vertexFormat & kVertexPosition, kPositionLocation, 3, GL_FLOAT, GL_FALSE, 12);
        // The 32-bit colour is B, G, R, A in memory: GL's BGRA order reads it as RGBA.
        attribute(vertexFormat & kVertexDiffuse, kDiffuseLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        attribute(vertexFormat & kVertexTexture1, kTextureLocation, 2, GL_FLOAT, GL_FALSE, 8);
    }

    // Declared first because the texture store is constructed from it and the shared state points
    // to it.
    CooperativeLevel level;
    TextureStore textures;
    std::shared_ptr<GlShared> shared;
    ImagePrefetch prefetch;
    DeviceLimits limits;
    bool hasDefaultFramebuffer = false;
    GLuint vertexArray = 0;
    GLuint userBuffer = 0;
    GLuint backBuffer = 0;
    GLuint backBufferTexture = 0;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    bool sizedByWindow = false;  // the parameters gave no size: the back buffer follows the window
    bool inScene = false;
    // Not owned; see SetStreamSource.
    GlVertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0;
    uint32_t streamStride = 0;
    uint32_t vertexFormat = 0;
};

class GlApi : public Api
{
public:
    DisplayMode GetAdapterDisplayMode() override
    {
        const os::DisplayMode desktop = os::DesktopDisplayMode();
        DisplayMode mode;
        mode.width = static_cast<uint32_t>(desktop.width);
        mode.height = static_cast<uint32_t>(desktop.height);
        mode.refreshRate = static_cast<uint32_t>(desktop.refreshRate);
        return mode;
    }

    // The renderer keeps no depth buffer; every format it may ask for is accepted.
    bool CheckDepthStencilFormat(Format, Format depthFormat) override
    {
        return depthFormat == Format::D24S8 || depthFormat == Format::D24X8 || depthFormat == Format::D16;
    }

    std::unique_ptr<Device> CreateDevice(os::Window* focusWindow, PresentParameters& parameters) override
    {
        auto device = std::make_unique<GlDevice>(focusWindow, parameters);
        // On failure the half-made device is destroyed here; its destructor finds the context
        // already gone and does nothing.
        if (!device->Create(focusWindow, parameters))
            return nullptr;
        return device;
    }
};

}  // namespace

std::unique_ptr<Api> CreateGlApi() { return std::make_unique<GlApi>(); }

}  // namespace gfx
