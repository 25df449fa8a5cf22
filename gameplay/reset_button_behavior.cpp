/*
 * Shows the reset button during a drop and ends the drop when it is clicked. The drop message sets
 * ballDropped and fades the button in, the reset message does the reverse, and a left click in
 * between moves the balls out of view. The click leaves ballDropped alone: it stays true until the
 * reset message arrives.
 */
#include "gameplay/reset_button_behavior.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/camera.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "render/sprite.h"

namespace Framework
{

namespace
{
constexpr float FadeSeconds = 0.2f;
constexpr float HoveredShade = 0.85f;
// How far below the view's bottom edge a reset ball is put.
constexpr float BelowView = 150.0f;
constexpr int LeftButton = 0;

void Shade(GameObject& object, float shade)
{
    // Only the colour channels change; the alpha is left to the fades.
    if (Sprite* sprite = object.GetSprite())
        sprite->color.x = sprite->color.y = sprite->color.z = shade;
}

// The balls then report themselves off the view, and the drop ends as if they had fallen out.
void SendBallsBelowView()
{
    // With a view 600 high this is -300 - 150 = -450.
    const float y = -(CORE->mainCamera->viewHeight / 2) - BelowView;
    for (GameObject* ball : FACTORY->FindObjectsByName("Ball"))
        if (ball->space == LEVEL_MANAGER->currentLayer)
            if (Transform* transform = ball->GetTransform())
                transform->y = y;
}
}  // namespace

ResetButtonBehavior::ResetButtonBehavior() : Behavior("ResetButtonBehavior") {}

void ResetButtonBehavior::OnMessage(Message* message)
{
    if (CORE->paused)
        return;
    switch (message->id)
    {
    case MessageIdBallDrop:
        ballDropped = true;
        // The button has no action list of its own, so its fades run on the engine's.
        CORE->actions.PushFront(new FadeAction(0.0f, FadeSeconds, owner->id, 0.0f, 1.0f, false));
        break;
    case MessageIdBallReset:
        ballDropped = false;
        CORE->actions.PushFront(new FadeAction(0.0f, FadeSeconds, owner->id, 1.0f, 0.0f, false));
        break;
    case MessageIdMouseOverStart:
        Shade(*owner, HoveredShade);
        PostSoundEvent(HoverEvent);
        break;
    case MessageIdMouseOverEnd:
        Shade(*owner, 1.0f);
        break;
    case MessageIdMouseTriggered:
        // A click with another button, or with no ball dropped, does nothing and makes no sound.
        if (static_cast<const MouseButtonMessage*>(message)->button != LeftButton || !ballDropped)
            break;
        SendBallsBelowView();
        PostSoundEvent(ClickEvent);
        break;
    default:
        break;
    }
}

}  // namespace Framework
