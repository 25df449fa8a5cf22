#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// An object that goes once its layer is finished.
class DieAfterLayerBehavior : public Behavior
{
public:
    DieAfterLayerBehavior();
};

}  // namespace Framework
