#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// The button that brings a dropped ball back.
class ResetButtonBehavior : public Behavior
{
public:
    ResetButtonBehavior();
    // Shows itself while a ball falls; a left click then sends the layer's balls below the
    // view. Ignores everything while paused.
    void OnMessage(Message* message) override;

    bool ballDropped = false;
};

}  // namespace Framework
