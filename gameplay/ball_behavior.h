#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

class Body;
class MessageCollision;

// The ball: waits at its start until clicked, falls and bounces off the blocks, gathers charge
// from charge blocks, reports once when it has left the view, and goes back at the ball reset.
// Balls made by a splitter disappear at the reset instead.
class BallBehavior : public Behavior
{
public:
    BallBehavior();
    ~BallBehavior() override;

    void Update(float dt) override;
    void OnMessage(Message* message) override;

    bool offscreenSent = false;
    float startX = 0.0f;
    float startY = 0.0f;
    bool splitClone = false;
    float chargeTotal = 0.0f;
    int chargeHits = 0;

private:
    bool OutsideView() const;
    void Drop();
    void Reset();
    void Collide(const MessageCollision& collision);
    void Charge(const MessageCollision& collision);
    void Discharge();

    bool startTaken = false;  // the start position was taken at the first update
};

}  // namespace Framework
