#pragma once

#include "gameplay/behavior.h"

namespace Framework
{

// The splitter: a ball that hits it becomes two.
class SplitBlockBehavior : public Behavior
{
public:
    SplitBlockBehavior();
};

}  // namespace Framework
