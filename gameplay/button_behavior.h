#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// What a button does when clicked.
using MenuAction = void (*)();

// A menu button: runs its action when its object is clicked.
class ButtonBehavior : public Behavior
{
public:
    ButtonBehavior();
    // A click with any button runs the action; hovering darkens the sprite. Also while paused.
    void OnMessage(Message* message) override;

    MenuAction action = nullptr;
};

}  // namespace Framework
