#include "input_physics/physics.h"

namespace Framework
{

Physics* PHYSICS = nullptr;

}  // namespace Framework
