#pragma once

#include "core/component.h"

namespace Framework
{

// Not built yet: an object's behaviours.
class LogicComponent : public GameComponent
{
};

}  // namespace Framework
