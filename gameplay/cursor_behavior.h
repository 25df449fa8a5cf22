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

    Transform* transform = nullptr;
};

}  // namespace Framework
