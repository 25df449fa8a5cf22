#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

namespace Framework
{

// A small mark left on the staff by a played note.
class SmallNoteBehavior : public Behavior
{
public:
    SmallNoteBehavior();

    ActionList actions;
};

}  // namespace Framework
