#pragma once

#include "core/system.h"

namespace Framework
{

class ParticleSystem;
extern ParticleSystem* PARTICLES;

// Not built yet: the least that lets the frame loop run.
class ParticleSystem : public System
{
public:
    ParticleSystem() { PARTICLES = this; }
    ~ParticleSystem() override
    {
        if (PARTICLES == this)
            PARTICLES = nullptr;
    }
    void Update(float) override {}
    std::string GetName() override { return "Particle System"; }

    // Every particle of every pool dies at once: a level is left.
    void KillAllParticles() {}
};

}  // namespace Framework
