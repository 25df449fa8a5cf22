/*
 * Builds a table of OpenGL entry points from a single macro list and declares the helpers that
 * work through that table. The list is expanded once here to give the struct one pointer per
 * entry, so a function is added or removed by editing the list alone. A caller creates the struct
 * with null pointers, fills it with LoadGlFunctions while a context is current, and then passes it
 * by const reference to LinkProgram and ReadOpaquePixels. No global table is declared, so code
 * that needs OpenGL has to be handed one.
 */
#pragma once

// Platform-internal: the OpenGL 3.3 core functions the real backend calls, loaded through
// os::GlFunctionAddress (GLEW does not work under EGL).

#include "platform/gfx/gfx.h"

#include <GL/glcorearb.h>

#include <string>

namespace gfx
{

// Each entry pairs a pointer type from glcorearb.h with the function's name without its gl prefix,
// and X is whatever macro the expanding code supplies. Nothing separates the entries, so X has to
// bring its own punctuation. Every line but the last must end in a backslash: an entry added after
// ReadPixels needs one put on the ReadPixels line. Don't put a // comment inside the list, because
// lines are joined before comments are removed and it would swallow the entries after it. The
// macro stays defined after this header, and the gfx namespace does not scope it.
#define GFX_GL_FUNCTIONS(X)                                                                                            \
    X(PFNGLGETSTRINGPROC, GetString)                                                                                   \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                               \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                                 \
    X(PFNGLCLEARPROC, Clear)                                                                                           \
    X(PFNGLENABLEPROC, Enable)                                                                                         \
    X(PFNGLDISABLEPROC, Disable)                                                                                       \
    X(PFNGLCULLFACEPROC, CullFace)                                                                                     \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                                   \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                                   \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                               \
    X(PFNGLFINISHPROC, Finish)                                                                                         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                                 \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                                 \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                                 \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                           \
    X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                                                                         \
    X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                                                                               \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                                       \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                                 \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                       \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                                     \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                               \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                                 \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                               \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                         \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                               \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                           \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                                 \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                           \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                                                         \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                               \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                                         \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                               \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                             \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                           \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                               \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                     \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                             \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                           \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                             \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                                   \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                           \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                                 \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform)                                                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                                 \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                                     \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                                                                 \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                                   \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                                   \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                                   \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                                   \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                                 \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                                       \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                             \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                                         \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                                       \
    X(PFNGLREADPIXELSPROC, ReadPixels)

// Plain pointers with no destructor: copying the struct copies the addresses, and destroying it
// releases nothing in OpenGL. Until loading has succeeded a member may still be null, and calling
// through a null pointer is undefined, so check the result of LoadGlFunctions before using the
// table. Calls read like the C API with a dot after the table's name, for example
// gl.BindBuffer(target, buffer) for glBindBuffer(target, buffer). A const reference is enough for
// making calls, since const protects the pointers from being changed and not the functions from
// being called.
struct GlFunctions
{
// Turns one list entry into one member declaration: X(PFNGLCLEARPROC, Clear) becomes
// PFNGLCLEARPROC Clear = nullptr; with the semicolon supplied here. The null initializer matters
// because a raw pointer member would otherwise hold an indeterminate value in a
// default-initialized struct, and an entry not yet loaded could not be told from a loaded one. The
// helper macro is needed for this one expansion only and is undefined right after it, so its name
// does not leak into files that include this header.
#define GFX_GL_MEMBER(type, name) type name = nullptr;
    // Members appear in list order, so reordering the list changes the struct's layout; refer to
    // members by name and rebuild everything that includes this header after an edit. A name
    // listed twice fails to compile as a redeclared member, which catches duplicates early. A
    // function missing from the list has no member at all, so using it is a compile error and not
    // a null call at run time.
    GFX_GL_FUNCTIONS(GFX_GL_MEMBER)
#undef GFX_GL_MEMBER
};

// Loads every function for the current context; false when one is missing.
bool LoadGlFunctions(GlFunctions& gl);

// A linked program of the two stages, or 0 with what the compiler said added to errors.
GLuint LinkProgram(const GlFunctions& gl, const std::string& vertex, const std::string& fragment, std::string& errors);

// A framebuffer's pixels, top row first, with alpha made opaque.
Image ReadOpaquePixels(const GlFunctions& gl, GLuint framebuffer, int width, int height);

}  // namespace gfx
