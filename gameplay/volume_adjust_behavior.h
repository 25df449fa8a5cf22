#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// One of the three volume bars.
class VolumeAdjustBehavior : public Behavior
{
public:
    VolumeAdjustBehavior();
    // A left click on the bar's "Increase" or "Decrease" area steps its volume by a tenth
    // and its sprite by a frame; hovering lights the bar. Also while paused.
    void OnMessage(Message* message) override;
};

}  // namespace Framework
