#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

namespace Framework
{

// A small mark left on the staff by a played note: its staff note animates it, and the next
// ball reset fades it out and deletes it.
class SmallNoteBehavior : public Behavior
{
public:
    SmallNoteBehavior();

    void Update(float dt) override;
    void OnMessage(Message* message) override;

    ActionList actions;
};

}  // namespace Framework
