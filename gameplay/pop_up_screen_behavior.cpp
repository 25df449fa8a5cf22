/*
 * Destroys its owner and plays the click sound when a mouse-triggered message arrives, whichever
 * button sent it; other messages are ignored.
 */
#include "gameplay/pop_up_screen_behavior.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/game_object.h"
#include "core/message.h"

namespace Framework
{

PopUpScreenBehavior::PopUpScreenBehavior() : Behavior("PopUpScreenBehavior") {}

void PopUpScreenBehavior::OnMessage(Message* message)
{
    if (message->id != MessageIdMouseTriggered)
        return;
    owner->Destroy();
    PostSoundEvent(ClickEvent);
}

}  // namespace Framework
