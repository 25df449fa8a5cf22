#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// The arrows shown around a block that is about to be rotated.
class RotateArrowBehavior : public Behavior
{
public:
    RotateArrowBehavior();
    // Turns the arrows as the block whose arrows are shown turns.
    void Update(float dt) override;
};

}  // namespace Framework
