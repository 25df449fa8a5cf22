#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// The ball: dropped by a click, bounced off the blocks, reset when it leaves the view.
class BallBehavior : public Behavior
{
public:
    BallBehavior();
    ~BallBehavior() override;

    bool offscreenSent = false;
    float startX = 0.0f;
    float startY = 0.0f;
    bool splitClone = false;
    float chargeTotal = 0.0f;
    int chargeHits = 0;
};

}  // namespace Framework
