#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// A block whose hits charge the ball's bounce.
class ChargeBlockBehavior : public Behavior
{
public:
    ChargeBlockBehavior();
};

}  // namespace Framework
