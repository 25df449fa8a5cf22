#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// The button that brings a dropped ball back.
class ResetButtonBehavior : public Behavior
{
public:
    ResetButtonBehavior();

    bool ballDropped = false;
};

}  // namespace Framework
