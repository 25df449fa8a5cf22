#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

namespace Framework
{

// A tutorial caption that pulses and fades as the player learns.
class TutorialTextBehavior : public Behavior
{
public:
    TutorialTextBehavior();

    ActionList actions;
};

}  // namespace Framework
