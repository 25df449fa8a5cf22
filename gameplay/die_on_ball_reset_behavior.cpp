/*
 * Destroys the owner on the ball-reset message, which SettleDrop broadcasts after each drop,
 * finished layer or not.
 */
#include "gameplay/die_on_ball_reset_behavior.h"

#include "core/game_object.h"
#include "core/message.h"

namespace Framework
{

DieOnBallResetBehavior::DieOnBallResetBehavior() : Behavior("DieOnBallResetBehavior") {}

void DieOnBallResetBehavior::OnMessage(Message* message)
{
    if (message->id == MessageIdBallReset)
        owner->Destroy();
}

}  // namespace Framework
