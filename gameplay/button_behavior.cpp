#include "gameplay/button_behavior.h"

namespace Framework
{

ButtonBehavior::ButtonBehavior() : Behavior("ButtonBehavior") {}

}  // namespace Framework
