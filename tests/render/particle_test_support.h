#pragma once

// What the particle tests (and the particle benchmark) share: particle textures made in
// the test's own game folder, emitter objects built from key lines, and the live slots of
// the pools.

#include "core/data_file.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "platform/gfx/gfx.h"
#include "render/particle_system.h"
#include "data_text.h"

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

// An object on a Space from a Transform at (x, y), the other blocks and a ParticleEmitter
// block of the given key lines.
inline GameObject* MakeEmitter(const std::string& emitterKeys, float x, float y, int space,
                               const std::vector<DataBlock>& otherBlocks = {})
{
    ArchetypeResource archetype("ParticleTestNotOnDisk.txt");
    archetype.blocks.push_back(BlockOf("Transform", "Position = " + std::to_string(x) + " " + std::to_string(y) + ";"));
    archetype.blocks.insert(archetype.blocks.end(), otherBlocks.begin(), otherBlocks.end());
    archetype.blocks.push_back(BlockOf("ParticleEmitter", emitterKeys));
    return FACTORY->CreateObject(&archetype, space, nullptr);
}

inline ParticleEmitter* EmitterOf(GameObject* object)
{
    return object ? static_cast<ParticleEmitter*>(object->GetComponent(ComponentTypeParticleEmitter)) : nullptr;
}

inline int32_t TextureIdOf(const std::string& name)
{
    for (const auto& [id, resource] : RESOURCE_MANAGER->resources)
        if (resource->type == ResourceTexture && resource->name == name)
            return id;
    return 0;
}

// The live slots of every pool, pool by pool and slot by slot.
inline std::vector<const Particle*> LiveParticles()
{
    std::vector<const Particle*> live;
    for (const auto& [texture, pool] : PARTICLES->pools)
        for (const Particle& particle : pool.slots)
            if (particle.alive)
                live.push_back(&particle);
    return live;
}

}  // namespace Framework::Testing
