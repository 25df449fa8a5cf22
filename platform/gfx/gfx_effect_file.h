#pragma once

// Platform-internal: the text of an effect file, split into techniques and passes with the
// complete GLSL of each pass. Both backends read effects through it.
//
// Format, line by line (a line starting with '@' is a directive, every other line belongs
// to the code section above it; outside code sections only blank lines and lines starting
// with "//" may stand):
//   @common                    GLSL placed before every program of the file
//   @vertex <name>             a vertex program, GLSL up to the next directive
//   @fragment <name>           a fragment program, likewise
//   @technique <name>          starts a technique; the first one is current at creation
//   @pass <name> <vertex> <fragment>   a pass of the technique above, by program names
//   @sampler <uniform> <point|linear|mipmap> <clamp|wrap>   how a texture parameter is read
//                              (default linear clamp)
// The loader puts "#version 330 core" first. Vertex inputs: location 0 the position (vec3),
// 1 the diffuse colour (vec4, from the 32-bit ARGB), 2 the texture coordinate (vec2).
// Matrices arrive as stored, row by row, so in GLSL "M * v" is the row-vector product.

#include <cstddef>
#include <string>
#include <vector>

namespace gfx
{

enum class SamplerFilter
{
    Point,   // nearest texel, top level only
    Linear,  // bilinear, top level only
    Mipmap,  // trilinear over the mip chain
};

struct SamplerSetting
{
    std::string uniform;
    SamplerFilter filter = SamplerFilter::Linear;
    bool wrap = false;
};

struct EffectPassSource
{
    std::string name;
    std::string vertexSource;  // complete GLSL, version line included
    std::string fragmentSource;
};

struct EffectTechniqueSource
{
    std::string name;
    std::vector<EffectPassSource> passes;
};

struct EffectSource
{
    std::vector<EffectTechniqueSource> techniques;
    std::vector<SamplerSetting> samplers;
};

// An effect is a few programs of text; a file larger than this is refused rather than read.
constexpr size_t kMostEffectFileBytes = 4 * 1024 * 1024;

// False with the reason in errors when the file will not open or its text breaks the format:
// the system's words when it will not open (os::ReadRegularFile), else what breaks the format.
bool ParseEffectText(const std::string& text, EffectSource& effect, std::string& errors);
bool ReadEffectFile(const std::string& path, EffectSource& effect, std::string& errors);

}  // namespace gfx
