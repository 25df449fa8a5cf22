#include "render/particle_system.h"

namespace Framework
{

ParticleSystem* PARTICLES = nullptr;

}  // namespace Framework
