#include "gameplay/reset_button_behavior.h"

namespace Framework
{

ResetButtonBehavior::ResetButtonBehavior() : Behavior("ResetButtonBehavior") {}

}  // namespace Framework
