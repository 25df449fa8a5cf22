#pragma once

// What the particle tests share: emitter objects built from key lines, and the live slots
// of the pools.

#include "core/data_file.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "render/particle_system.h"
#include "data_text.h"
#include "particle_textures.h"

#include <string>
#include <vector>

namespace Framework::Testing
{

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
