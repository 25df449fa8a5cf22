#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// An object that goes when the ball is reset.
class DieOnBallResetBehavior : public Behavior
{
public:
    DieOnBallResetBehavior();
    void OnMessage(Message* message) override;
};

}  // namespace Framework
