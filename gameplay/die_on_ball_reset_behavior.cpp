#include "gameplay/die_on_ball_reset_behavior.h"

namespace Framework
{

DieOnBallResetBehavior::DieOnBallResetBehavior() : Behavior("DieOnBallResetBehavior") {}

}  // namespace Framework
