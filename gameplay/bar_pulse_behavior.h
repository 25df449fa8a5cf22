#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// An object that pulses on every bar of the music.
class BarPulseBehavior : public Behavior
{
public:
    BarPulseBehavior();

    bool barToggle = false;
};

}  // namespace Framework
