#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// Marks a charge block: a ball that hits an object carrying it gathers charge, which raises
// its bounce. The ball does the work; the marker has none of its own.
class ChargeBlockBehavior : public Behavior
{
public:
    ChargeBlockBehavior();
};

}  // namespace Framework
