#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// An object that lasts until the next layer start, layer restart or ball drop.
class DieAfterLayerBehavior : public Behavior
{
public:
    DieAfterLayerBehavior();
    void OnMessage(Message* message) override;
};

}  // namespace Framework
