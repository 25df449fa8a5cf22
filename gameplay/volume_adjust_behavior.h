#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// One of the three volume bars.
class VolumeAdjustBehavior : public Behavior
{
public:
    VolumeAdjustBehavior();
};

}  // namespace Framework
