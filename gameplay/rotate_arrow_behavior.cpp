#include "gameplay/rotate_arrow_behavior.h"

namespace Framework
{

RotateArrowBehavior::RotateArrowBehavior() : Behavior("RotateArrowBehavior") {}

}  // namespace Framework
