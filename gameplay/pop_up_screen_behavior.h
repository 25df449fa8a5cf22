#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// A screen that closes when clicked.
class PopUpScreenBehavior : public Behavior
{
public:
    PopUpScreenBehavior();
};

}  // namespace Framework
