#include "gameplay/pop_up_screen_behavior.h"

namespace Framework
{

PopUpScreenBehavior::PopUpScreenBehavior() : Behavior("PopUpScreenBehavior") {}

}  // namespace Framework
