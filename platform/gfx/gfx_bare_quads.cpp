/*
 * Draws textured, alpha-blended quads through plain OpenGL in two independent ways. BareQuadLoop
 * builds its objects on the context that is current at construction and draws into whatever target
 * is bound there, so that context has to be current again for Draw and for destruction.
 * BareProgram owns a window and context, renders into an offscreen target, then copies that to the
 * window; CurrentFor switches contexts around its work. Both place one unit square per sprite
 * through uniforms. Both set their ready flag as the last step of construction, and the drawing
 * calls return at once without it.
 */
#include "platform/gfx/gfx_bare_quads.h"

#include "platform/gfx/gfx_gl_functions.h"
#include "platform/os/os_gl.h"

#include "stb_image.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace gfx
{

namespace
{

// The world has y up while image rows start at the top, so y is negated for the texture. The top
// left corner (-0.5, 0.5) becomes (-0.5, -0.5) + 0.5 = (0, 0), the frame's origin; the bottom
// right (0.5, -0.5) becomes (1, 1), its far corner.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 inCorner;
uniform mat4 projection;
uniform vec4 placement;
uniform vec4 frame;
out vec2 texCoord;
void main()
{
    texCoord = frame.xy + (inCorner * vec2(1.0, -1.0) + 0.5) * frame.zw;
    gl_Position = projection * vec4(placement.xy + inCorner * placement.zw, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec2 texCoord;
uniform sampler2D image;
uniform vec4 color;
out vec4 fragment;
void main()
{
    fragment = texture(image, texCoord) * color;
}
)";

// Scaling comes before turning, so a sprite that is not square keeps its shape. With size 4 x 2
// and a quarter turn (cosine 0, sine 1), corner (0.5, 0.5) scales to (2, 1) and turns to (-1, 2).
// Texture coordinates use the unturned corner, so the picture turns with the quad.
const char* const kSpriteVertexShader = R"(#version 330 core
layout(location = 0) in vec2 inCorner;
uniform mat4 projection;
uniform vec4 placement;  // centre, size
uniform vec2 turn;       // cosine, sine
uniform vec4 frame;      // origin, size, in texture coordinates
out vec2 texCoord;
void main()
{
    vec2 scaled = inCorner * placement.zw;
    vec2 world = placement.xy + vec2(scaled.x * turn.x - scaled.y * turn.y, scaled.x * turn.y + scaled.y * turn.x);
    gl_Position = projection * vec4(world, 0.0, 1.0);
    texCoord = frame.xy + vec2(inCorner.x + 0.5, 0.5 - inCorner.y) * frame.zw;
}
)";

// Positions arrive already projected, so no matrix is applied. z is replaced by 0, which leaves
// drawing order alone to decide what covers what.
const char* const kTriangleVertexShader = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inDiffuse;
layout(location = 2) in vec2 inTexCoord;
out vec4 diffuse;
out vec2 texCoord;
void main()
{
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    diffuse = inDiffuse;
    texCoord = inTexCoord;
}
)";

const char* const kTriangleFragmentShader = R"(#version 330 core
in vec4 diffuse;
in vec2 texCoord;
uniform sampler2D image;
out vec4 fragment;
void main()
{
    fragment = texture(image, texCoord) * diffuse;
}
)";

// The error text is dropped; callers only test for a zero program and stay not ready.
GLuint Link(const GlFunctions& gl, const char* vertexSource, const char* fragmentSource)
{
    std::string errors;
    return LinkProgram(gl, vertexSource, fragmentSource, errors);
}

// The unit square about the origin as a strip of two triangles, bound to attribute 0.
void MakeUnitQuad(const GlFunctions& gl, GLuint& vertexArray, GLuint& buffer)
{
    // Strip order: the first three corners make one triangle, the last three the other.
    const float corners[] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
    gl.GenVertexArrays(1, &vertexArray);
    gl.BindVertexArray(vertexArray);
    gl.GenBuffers(1, &buffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    // The vertex array records this buffer and layout, so drawing later needs only the array
    // bound. The stride of 8 bytes is two floats. The new array is still bound on return.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
}

constexpr const char* kBareWindowClass = "Bare";

// Makes a context current for a scope (or none: only gives the previous one back at its end).
class CurrentFor
{
public:
    // The previous context is noted before any switch. A null context switches nothing here but
    // still restores at the end, which suits code that creates a context in between.
    explicit CurrentFor(os::GlContext* context) : previous(os::CurrentGlContext())
    {
        if (context && context != previous)
            os::MakeGlContextCurrent(context);
    }
    ~CurrentFor()
    {
        // Comparing with the context current now, not the one asked for, also undoes a switch made
        // by code inside the scope. With no previous context, nothing is given back.
        if (previous && os::CurrentGlContext() != previous)
            os::MakeGlContextCurrent(previous);
    }
    // A copy would restore the context a second time, at the end of its own scope.
    CurrentFor(const CurrentFor&) = delete;
    CurrentFor& operator=(const CurrentFor&) = delete;

private:
    os::GlContext* previous;
};

}  // namespace

struct BareQuadLoop::State
{
    GlFunctions gl;
    GLuint program = 0, vertexArray = 0, buffer = 0, texture = 0;
    // OpenGL ignores a uniform set at location -1.
    GLint projection = -1, placement = -1, color = -1;
    bool ready = false;
};

BareQuadLoop::BareQuadLoop(const std::string& imagePath, float left, float top, float width, float height)
    : state(std::make_unique<State>())
{
    // The function table is filled on the caller's context; no context is created here.
    if (!os::IsGlContextCurrent() || !LoadGlFunctions(state->gl))
        return;
    int imageWidth = 0, imageHeight = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, matching the GL_RGBA upload
    // below.
    stbi_uc* pixels = stbi_load(imagePath.c_str(), &imageWidth, &imageHeight, &channels, 4);
    if (!pixels)
        return;
    const GlFunctions& gl = state->gl;
    gl.GenTextures(1, &state->texture);
    gl.BindTexture(GL_TEXTURE_2D, state->texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, imageWidth, imageHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    stbi_image_free(pixels);

    state->program = Link(gl, kVertexShader, kFragmentShader);
    if (!state->program)
        return;
    // Uniforms are set on the program in use, so this has to come before the Uniform calls below.
    gl.UseProgram(state->program);
    state->projection = gl.GetUniformLocation(state->program, "projection");
    state->placement = gl.GetUniformLocation(state->program, "placement");
    state->color = gl.GetUniformLocation(state->program, "color");
    // Pixels become fractions of the image: left 64 and width 32 in an image 256 wide give 0.25
    // and 0.125. Uniform values stay with the program, so the frame is set once here and Draw
    // never sends it.
    const float frame[4] = {left / static_cast<float>(imageWidth), top / static_cast<float>(imageHeight),
                            width / static_cast<float>(imageWidth), height / static_cast<float>(imageHeight)};
    gl.Uniform4fv(gl.GetUniformLocation(state->program, "frame"), 1, frame);
    gl.Uniform1i(gl.GetUniformLocation(state->program, "image"), 0);

    MakeUnitQuad(gl, state->vertexArray, state->buffer);
    state->ready = true;
}

BareQuadLoop::~BareQuadLoop()
{
    // A null DeleteProgram means the functions were never loaded, so nothing was created. After a
    // later failure some names are still 0, which the delete calls ignore.
    if (!os::IsGlContextCurrent() || !state->gl.DeleteProgram)
        return;
    const GlFunctions& gl = state->gl;
    gl.DeleteProgram(state->program);
    gl.DeleteBuffers(1, &state->buffer);
    gl.DeleteVertexArrays(1, &state->vertexArray);
    gl.DeleteTextures(1, &state->texture);
}

bool BareQuadLoop::Ready() const { return state->ready; }

// The program, vertex array, texture and blend state set here are left in place on return, so a
// caller sharing the context must set its own again.
void BareQuadLoop::Draw(const Matrix& projection, const std::vector<BareQuad>& quads)
{
    if (!state->ready)
        return;
    const GlFunctions& gl = state->gl;
    gl.UseProgram(state->program);
    gl.BindVertexArray(state->vertexArray);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, state->texture);
    // A sampler object left on unit 0 by other code on this context would override the filters set
    // on the texture.
    gl.BindSampler(0, 0);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The matrix is stored by rows for row vectors, while OpenGL reads columns. Passing it
    // untransposed swaps the two, so projection * v in the shader equals v × M; the translation in
    // m[3] lands in the fourth column.
    gl.UniformMatrix4fv(state->projection, 1, GL_FALSE, &projection.m[0][0]);
    for (const BareQuad& quad : quads)
    {
        gl.Uniform4f(state->placement, quad.x, quad.y, quad.width, quad.height);
        gl.Uniform4f(state->color, quad.r, quad.g, quad.b, quad.a);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
}

struct BareProgram::State
{
    struct Picture
    {
        GLuint name = 0;
        // The 1 x 1 default is the true size of the white picture, and it keeps the division by
        // atlas size in DrawFrame away from zero.
        float width = 1, height = 1;
    };

    os::Window* window = nullptr;
    os::GlContext* context = nullptr;
    GlFunctions gl;
    int width = 0, height = 0;
    GLuint spriteProgram = 0, triangleProgram = 0;
    GLuint quadArray = 0, quadBuffer = 0, triangleArray = 0, triangleBuffer = 0;
    GLuint target = 0, targetTexture = 0;
    GLint projection = -1, placement = -1, turn = -1, frame = -1, color = -1;
    Picture white;
    std::vector<Picture> pictures;
    bool ready = false;

    // Index -1, or one past the end, gives white. The reference points into the vector, so it must
    // not be held across AddTexture, which may move the elements.
    const Picture& PictureOf(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < pictures.size() ? pictures[static_cast<size_t>(index)]
                                                                          : white;
    }

    // Expects the context current and texture unit 0 active, as DrawFrame arranges.
    void DrawTriangles(const BareTriangles& triangles) const
    {
        if (triangles.vertices.empty())
            return;
        gl.UseProgram(triangleProgram);
        gl.BindVertexArray(triangleArray);
        // The array buffer binding is not part of the vertex array, so BufferData needs it bound
        // explicitly. New storage under the same buffer name keeps the recorded attribute layout
        // valid.
        gl.BindBuffer(GL_ARRAY_BUFFER, triangleBuffer);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.vertices.size() * sizeof(BareVertex)),
                      triangles.vertices.data(), GL_STREAM_DRAW);
        gl.BindTexture(GL_TEXTURE_2D, PictureOf(triangles.texture).name);
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.vertices.size()));
        // DrawFrame binds the sprite program and quad once before its loop, so they are put back
        // here; otherwise the next sprite would be drawn with the triangle program. The texture
        // needs no such care, as each sprite binds its own.
        gl.UseProgram(spriteProgram);
        gl.BindVertexArray(quadArray);
    }
};

BareProgram::BareProgram(int width, int height) : state(std::make_unique<State>())
{
    state->width = width;
    state->height = height;
    // Declared ahead of the early returns, so the caller's context comes back on each way out of
    // the constructor.
    CurrentFor restore(nullptr);
    os::WindowClass windowClass;
    windowClass.name = kBareWindowClass;
    windowClass.procedure = os::DefaultWindowProcedure;
    os::RegisterWindowClass(windowClass);
    os::WindowDescription description;
    description.className = kBareWindowClass;
    description.title = kBareWindowClass;
    description.width = width;
    description.height = height;
    // Never shown: a shown window would take the focus from the game's.
    state->window = os::CreateWindow(description);
    // The OpenGL calls below follow without an explicit switch, so they rely on creation leaving
    // the new context current.
    state->context = os::CreateGlContext(state->window);
    if (!state->context || !LoadGlFunctions(state->gl))
        return;
    // Swaps then do not wait for the vertical blank, which would otherwise be counted in a frame's
    // time.
    os::SetSwapInterval(0);
    const GlFunctions& gl = state->gl;
    state->spriteProgram = Link(gl, kSpriteVertexShader, kFragmentShader);
    state->triangleProgram = Link(gl, kTriangleVertexShader, kTriangleFragmentShader);
    if (!state->spriteProgram || !state->triangleProgram)
        return;
    gl.UseProgram(state->triangleProgram);
    gl.Uniform1i(gl.GetUniformLocation(state->triangleProgram, "image"), 0);
    gl.UseProgram(state->spriteProgram);
    gl.Uniform1i(gl.GetUniformLocation(state->spriteProgram, "image"), 0);
    state->projection = gl.GetUniformLocation(state->spriteProgram, "projection");
    state->placement = gl.GetUniformLocation(state->spriteProgram, "placement");
    state->turn = gl.GetUniformLocation(state->spriteProgram, "turn");
    state->frame = gl.GetUniformLocation(state->spriteProgram, "frame");
    state->color = gl.GetUniformLocation(state->spriteProgram, "color");

    gl.GenVertexArrays(1, &state->triangleArray);
    gl.BindVertexArray(state->triangleArray);
    gl.GenBuffers(1, &state->triangleBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, state->triangleBuffer);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BareVertex), nullptr);
    // A R G B from the high byte down is B, G, R, A in memory.
    gl.EnableVertexAttribArray(1);
    // GL_TRUE scales each byte to 0..1: argb 0x80FF0000 reaches the shader as red 1, green and
    // blue 0, alpha about 0.5.
    gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BareVertex),
                           reinterpret_cast<void*>(offsetof(BareVertex, argb)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex),
                           reinterpret_cast<void*>(offsetof(BareVertex, u)));

    MakeUnitQuad(gl, state->quadArray, state->quadBuffer);

    const uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &state->white.name);
    gl.BindTexture(GL_TEXTURE_2D, state->white.name);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mip levels. This texture has only one, so without this
    // line it would be incomplete and would not sample as white.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    gl.GenTextures(1, &state->targetTexture);
    gl.BindTexture(GL_TEXTURE_2D, state->targetTexture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &state->target);
    gl.BindFramebuffer(GL_FRAMEBUFFER, state->target);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, state->targetTexture, 0);
    // An incomplete framebuffer leaves the program not ready, though its window and context exist
    // until destruction.
    state->ready = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

BareProgram::~BareProgram()
{
    // Programs, buffers and textures are not deleted one by one; they belong to the context.
    os::DestroyGlContext(state->context);
    os::UnregisterWindowClass(kBareWindowClass, os::ThisModule());
}

bool BareProgram::Ready() const { return state->ready; }

int BareProgram::AddTexture(const std::string& pngPath)
{
    if (!state->ready)
        return -1;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(pngPath.c_str(), &width, &height, &channels, 4);
    // Reading the file comes before the context switch, so a missing picture returns without
    // touching OpenGL.
    if (!pixels)
        return -1;
    CurrentFor current(state->context);
    const GlFunctions& gl = state->gl;
    State::Picture picture{0, static_cast<float>(width), static_cast<float>(height)};
    gl.GenTextures(1, &picture.name);
    gl.BindTexture(GL_TEXTURE_2D, picture.name);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping stops linear filtering at a border from blending in texels of the opposite edge.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    stbi_image_free(pixels);
    state->pictures.push_back(picture);
    // Indices count up from 0 in the order of adding, and no picture is ever removed, so an index
    // stays valid for the program's life.
    return static_cast<int>(state->pictures.size() - 1);
}

void BareProgram::DrawFrame(const Matrix& projection, const BareFrame& frame)
{
    if (!state->ready)
        return;
    CurrentFor current(state->context);
    const GlFunctions& gl = state->gl;
    gl.BindFramebuffer(GL_FRAMEBUFFER, state->target);
    gl.Viewport(0, 0, state->width, state->height);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Unlike BareQuadLoop::Draw, no sampler is unbound: this context is the program's own, and
    // nothing here binds one.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.UseProgram(state->spriteProgram);
    gl.BindVertexArray(state->quadArray);
    gl.UniformMatrix4fv(state->projection, 1, GL_FALSE, &projection.m[0][0]);
    auto triangles = frame.triangles.begin();
    for (size_t index = 0; index < frame.sprites.size(); ++index)
    {
        // Batches are taken in list order, so afterSprites should not decrease. With three sprites
        // and batches at 0, 2 and 3, the first is drawn before sprite 0, the second before sprite
        // 2, and the third after the loop. A batch at 0 listed behind one at 2 would wait for
        // sprite 2.
        for (; triangles != frame.triangles.end() && triangles->afterSprites <= index; ++triangles)
            state->DrawTriangles(*triangles);
        const BareSprite& sprite = frame.sprites[index];
        const State::Picture& picture = state->PictureOf(sprite.texture);
        // Pixel rectangles are divided by the atlas size the sprite names, which may differ from
        // the loaded file's size; 0 falls back to the picture's own.
        const float atlasWidth = sprite.atlasWidth > 0 ? sprite.atlasWidth : picture.width;
        const float atlasHeight = sprite.atlasHeight > 0 ? sprite.atlasHeight : picture.height;
        gl.BindTexture(GL_TEXTURE_2D, picture.name);
        gl.Uniform4f(state->placement, sprite.x, sprite.y, sprite.width, sprite.height);
        gl.Uniform2f(state->turn, std::cos(sprite.rotation), std::sin(sprite.rotation));
        gl.Uniform4f(state->frame, sprite.frameX / atlasWidth, sprite.frameY / atlasHeight,
                     sprite.frameWidth / atlasWidth, sprite.frameHeight / atlasHeight);
        gl.Uniform4f(state->color, sprite.r, sprite.g, sprite.b, sprite.a);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // Draws batches placed at or beyond the sprite count, including those of a frame with no
    // sprites.
    for (; triangles != frame.triangles.end(); ++triangles)
        state->DrawTriangles(*triangles);

    // The window's drawable may differ in pixels from the target, so the blit stretches to fit it.
    const os::Point drawable = os::GlDrawableSize(state->context);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, state->target);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, state->width, state->height, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT,
                       GL_NEAREST);
    os::SwapGlBuffers(state->context);
    // Swapping may return while commands are still queued; waiting here puts their cost inside
    // this call.
    gl.Finish();
}

Image BareProgram::ReadPixels()
{
    if (!state->ready)
        return {};
    CurrentFor current(state->context);
    // Reads the offscreen target, not the window, whose back buffer is undefined after a swap.
    return ReadOpaquePixels(state->gl, state->target, state->width, state->height);
}

void FinishRendering()
{
    if (!os::IsGlContextCurrent())
        return;
    // The function is looked up on each call because there is no loaded table here, so this works
    // for whichever context is current.
    if (auto finish = reinterpret_cast<PFNGLFINISHPROC>(os::GlFunctionAddress("glFinish")))
        finish();
}

}  // namespace gfx
