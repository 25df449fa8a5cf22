#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

namespace Framework
{

// A fixed block the ball must hit to finish its layer.
class RequiredBlockBehavior : public Behavior
{
public:
    RequiredBlockBehavior();

    ActionList actions;
    bool hit = false;
};

}  // namespace Framework
