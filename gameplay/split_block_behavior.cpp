#include "gameplay/split_block_behavior.h"

namespace Framework
{

SplitBlockBehavior::SplitBlockBehavior() : Behavior("SplitBlockBehavior") {}

}  // namespace Framework
