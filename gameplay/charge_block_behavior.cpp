/*
 * Passes the marker's name to Behavior and adds nothing else.
 */
#include "gameplay/charge_block_behavior.h"

namespace Framework
{

ChargeBlockBehavior::ChargeBlockBehavior() : Behavior("ChargeBlockBehavior") {}

}  // namespace Framework
