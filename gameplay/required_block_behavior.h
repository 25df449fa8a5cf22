#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

namespace Framework
{

class MessageCollision;

// A fixed block the ball must hit in a drop for its layer to be finished. It sparkles when
// hit and pulses at the reset of a drop that missed it.
class RequiredBlockBehavior : public Behavior
{
public:
    RequiredBlockBehavior();

    void Update(float dt) override;
    void OnMessage(Message* message) override;

    ActionList actions;
    bool hit = false;

private:
    void Hit(const MessageCollision& collision);
    void Reset();
};

}  // namespace Framework
