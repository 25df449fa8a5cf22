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

    MenuAction action = nullptr;
};

}  // namespace Framework
