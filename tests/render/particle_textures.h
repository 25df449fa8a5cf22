#pragma once

// Particle textures made in a game folder of a test's (or the particle benchmark's) own.

#include "platform/gfx/gfx.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Framework::Testing
{

// Opaque white, so a particle shows its own colour exactly.
inline gfx::Image WhiteSquare(int size)
{
    gfx::Image image{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 255)};
    return image;
}

// White with an alpha falling from the centre to the rim, as the shipped dots look.
inline gfx::Image SoftDisc(int size)
{
    gfx::Image image = WhiteSquare(size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float distance = std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
            const float alpha = std::clamp(1.0f - distance / half, 0.0f, 1.0f);
            image.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = static_cast<uint8_t>(alpha * 255.0f);
        }
    return image;
}

// A texture of the game folder: its picture and its image descriptor.
inline void WriteTexture(const std::filesystem::path& game, const std::string& name, const gfx::Image& image)
{
    std::filesystem::create_directories(game / "Data/Images");
    gfx::SaveImage((game / "Data/Images" / (name + ".png")).string(), image);
    std::ofstream(game / "Data/Images" / (name + ".txt"))
        << "Size = " << image.width << ".0 " << image.height << ".0;\n";
}

}  // namespace Framework::Testing
