#include "gameplay/required_block_behavior.h"

namespace Framework
{

RequiredBlockBehavior::RequiredBlockBehavior() : Behavior("RequiredBlockBehavior") {}

}  // namespace Framework
