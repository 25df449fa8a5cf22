#include "gameplay/die_after_layer_behavior.h"

namespace Framework
{

DieAfterLayerBehavior::DieAfterLayerBehavior() : Behavior("DieAfterLayerBehavior") {}

}  // namespace Framework
