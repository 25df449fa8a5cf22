#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

class Transform;

// The drawn cursor that follows the mouse.
class CursorBehavior : public Behavior
{
public:
    CursorBehavior();
    // Input only posts the mouse's moves on the board: each frame the cursor takes the
    // newest of them there.
    void Update(float dt) override;
    // A mouse move places the cursor just right of and below the mouse.
    void OnMessage(Message* message) override;

    Transform* transform = nullptr;
};

}  // namespace Framework
