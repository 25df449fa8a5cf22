#pragma once

#include "core/component.h"

namespace Framework
{

// Not built yet: a rigid body.
class Body : public GameComponent
{
};

}  // namespace Framework
