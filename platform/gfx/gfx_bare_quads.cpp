#include "platform/gfx/gfx_bare_quads.h"

#include "platform/gfx/gfx_gl_functions.h"
#include "platform/os/os_gl.h"

#include "stb_image.h"

namespace gfx
{

namespace
{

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

GLuint Compile(const GlFunctions& gl, GLenum stage, const char* source)
{
    const GLuint shader = gl.CreateShader(stage);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    return shader;
}

}  // namespace

struct BareQuadLoop::State
{
    GlFunctions gl;
    GLuint program = 0, vertexArray = 0, buffer = 0, texture = 0;
    GLint projection = -1, placement = -1, color = -1;
    bool ready = false;
};

BareQuadLoop::BareQuadLoop(const std::string& imagePath, float left, float top, float width, float height)
    : state(std::make_unique<State>())
{
    if (!os::IsGlContextCurrent() || !LoadGlFunctions(state->gl))
        return;
    int imageWidth = 0, imageHeight = 0, channels = 0;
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

    const GLuint vertex = Compile(gl, GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, kFragmentShader);
    state->program = gl.CreateProgram();
    gl.AttachShader(state->program, vertex);
    gl.AttachShader(state->program, fragment);
    gl.LinkProgram(state->program);
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(state->program, GL_LINK_STATUS, &linked);
    if (!linked)
        return;
    gl.UseProgram(state->program);
    state->projection = gl.GetUniformLocation(state->program, "projection");
    state->placement = gl.GetUniformLocation(state->program, "placement");
    state->color = gl.GetUniformLocation(state->program, "color");
    const float frame[4] = {left / static_cast<float>(imageWidth), top / static_cast<float>(imageHeight),
                            width / static_cast<float>(imageWidth), height / static_cast<float>(imageHeight)};
    gl.Uniform4fv(gl.GetUniformLocation(state->program, "frame"), 1, frame);
    gl.Uniform1i(gl.GetUniformLocation(state->program, "image"), 0);

    const float corners[] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f};
    gl.GenVertexArrays(1, &state->vertexArray);
    gl.BindVertexArray(state->vertexArray);
    gl.GenBuffers(1, &state->buffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, state->buffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    state->ready = true;
}

BareQuadLoop::~BareQuadLoop()
{
    if (!os::IsGlContextCurrent() || !state->gl.DeleteProgram)
        return;
    const GlFunctions& gl = state->gl;
    gl.DeleteProgram(state->program);
    gl.DeleteBuffers(1, &state->buffer);
    gl.DeleteVertexArrays(1, &state->vertexArray);
    gl.DeleteTextures(1, &state->texture);
}

bool BareQuadLoop::Ready() const { return state->ready; }

void BareQuadLoop::Draw(const Matrix& projection, const std::vector<BareQuad>& quads)
{
    if (!state->ready)
        return;
    const GlFunctions& gl = state->gl;
    gl.UseProgram(state->program);
    gl.BindVertexArray(state->vertexArray);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, state->texture);
    gl.BindSampler(0, 0);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.UniformMatrix4fv(state->projection, 1, GL_FALSE, &projection.m[0][0]);
    for (const BareQuad& quad : quads)
    {
        gl.Uniform4f(state->placement, quad.x, quad.y, quad.width, quad.height);
        gl.Uniform4f(state->color, quad.r, quad.g, quad.b, quad.a);
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
}

void FinishRendering()
{
    if (!os::IsGlContextCurrent())
        return;
    if (auto finish = reinterpret_cast<PFNGLFINISHPROC>(os::GlFunctionAddress("glFinish")))
        finish();
}

}  // namespace gfx
