/*
 * Compares each message's id with three ids and destroys the owner on a match; other messages do
 * nothing and no state is kept.
 */
#include "gameplay/die_after_layer_behavior.h"

#include "core/game_object.h"
#include "core/message.h"

namespace Framework
{

DieAfterLayerBehavior::DieAfterLayerBehavior() : Behavior("DieAfterLayerBehavior") {}

void DieAfterLayerBehavior::OnMessage(Message* message)
{
    if (message->id == MessageIdLayerStarted || message->id == MessageIdLayerRestarted ||
        message->id == MessageIdBallDrop)
        owner->Destroy();
}

}  // namespace Framework
