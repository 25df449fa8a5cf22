#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

namespace Framework
{

// A block the player moves and rotates; its first hit by the ball plays a note.
class BlockBehavior : public Behavior
{
public:
    BlockBehavior();

    ActionList actions;
    bool hit = false;
    int ghostId = -1;
    bool moving = false;
    bool rotating = false;
    bool grabbedLeft = true;
    bool layerFinished = false;
};

}  // namespace Framework
