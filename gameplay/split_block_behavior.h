#pragma once

#include "gameplay/behavior.h"

#include <cstdint>

namespace Framework
{

class GameObject;

// The splitter: a ball that touches it goes on turned one way and smaller, and a second ball
// as small leaves turned the other way.
class SplitBlockBehavior : public Behavior
{
public:
    SplitBlockBehavior();

    void OnMessage(Message* message) override;

    // The most balls that splitting leaves alive on one layer; a ball touching a splitter while
    // the layer holds that many is not split.
    static constexpr uint32_t MaxBallsPerLayer = 16;

private:
    void Split(GameObject& ball);
};

}  // namespace Framework
