#include "gameplay/volume_adjust_behavior.h"

namespace Framework
{

VolumeAdjustBehavior::VolumeAdjustBehavior() : Behavior("VolumeAdjustBehavior") {}

}  // namespace Framework
