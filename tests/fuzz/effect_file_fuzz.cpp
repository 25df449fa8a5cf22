// Feeds arbitrary text to the effect-file reader the renderer uses for its shaders.
//
// Fuzz sources: platform/gfx/gfx_effect_file.cpp platform/os/os_files.cpp
// Fuzz seeds: Data/Shaders/*.fx
#include "platform/gfx/gfx_effect_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gfx::EffectSource effect;
    std::string errors;
    gfx::ParseEffectText(std::string(reinterpret_cast<const char*>(data), size), effect, errors);
    return 0;
}
