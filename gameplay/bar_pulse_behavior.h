#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// An object that pulses with the music: on the first bar after its layer starts running, then
// on every second bar.
class BarPulseBehavior : public Behavior
{
public:
    BarPulseBehavior();

    void Update(float dt) override;

    bool barToggle = false;  // the last bar seen pulsed, so the next one does not
};

}  // namespace Framework
