#include "gameplay/bar_pulse_behavior.h"

namespace Framework
{

BarPulseBehavior::BarPulseBehavior() : Behavior("BarPulseBehavior") {}

}  // namespace Framework
