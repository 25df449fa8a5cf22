#include "gameplay/ball_behavior.h"

#include "core/game_object.h"
#include "gameplay/game_logic.h"

namespace Framework
{

BallBehavior::BallBehavior() : Behavior("BallBehavior") {}

// The Space's ball count follows the balls that exist: a ball object counts itself in when its
// logic component is initialised, and each ball behaviour counts itself out here.
BallBehavior::~BallBehavior()
{
    if (GAME_LOGIC && owner)
        GAME_LOGIC->CountBall(owner->space, -1);
}

}  // namespace Framework
