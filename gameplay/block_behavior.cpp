#include "gameplay/block_behavior.h"

namespace Framework
{

BlockBehavior::BlockBehavior() : Behavior("BlockBehavior") {}

}  // namespace Framework
