#pragma once

#include "core/component.h"

namespace Framework
{

// Not built yet: a mouse area of an object.
class MouseInteraction : public GameComponent
{
};

}  // namespace Framework
