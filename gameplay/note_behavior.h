#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

namespace Framework
{

// A staff note that lights when its note plays.
class NoteBehavior : public Behavior
{
public:
    NoteBehavior();

    ActionList actions;
};

}  // namespace Framework
