/*
 * Runs a button's stored action when it is clicked, and answers the mouse with sounds and a darker
 * sprite.
 */
#include "gameplay/button_behavior.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/game_object.h"
#include "core/message.h"
#include "render/sprite.h"

namespace Framework
{

namespace
{
// Taken off r, g and b while the mouse is over the button; nothing clamps it.
constexpr float HoverDarkening = 0.2f;

// Adding keeps the button's own tint: 0.9 goes to 0.7 and back to 0.9. Hover starts and ends must
// therefore come in pairs.
void Brighten(GameObject& object, float amount)
{
    if (Sprite* sprite = object.GetSprite())
    {
        sprite->color.x += amount;
        sprite->color.y += amount;
        sprite->color.z += amount;
    }
}
}  // namespace

ButtonBehavior::ButtonBehavior() : Behavior("ButtonBehavior") {}

void ButtonBehavior::OnMessage(Message* message)
{
    switch (message->id)
    {
    case MessageIdMouseTriggered:
        // A button without an action still clicks audibly.
        if (action)
            action();
        PostSoundEvent(ClickEvent);
        break;
    case MessageIdMouseOverStart:
        Brighten(*owner, -HoverDarkening);
        PostSoundEvent(HoverEvent);
        break;
    case MessageIdMouseOverEnd:
        Brighten(*owner, HoverDarkening);
        break;
    default:
        break;
    }
}

}  // namespace Framework
