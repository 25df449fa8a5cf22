#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// A screen that closes when clicked.
class PopUpScreenBehavior : public Behavior
{
public:
    PopUpScreenBehavior();
    // A click with any button closes the screen.
    void OnMessage(Message* message) override;
};

}  // namespace Framework
