#include "gameplay/small_note_behavior.h"

#include "core/action.h"
#include "core/game_object.h"
#include "core/message.h"
#include "render/sprite.h"

namespace Framework
{

namespace
{
constexpr float FadeOutSeconds = 0.5f;
}

SmallNoteBehavior::SmallNoteBehavior() : Behavior("SmallNoteBehavior") {}

void SmallNoteBehavior::Update(float dt) { actions.Update(dt); }

void SmallNoteBehavior::OnMessage(Message* message)
{
    if (message->id != MessageIdBallReset)
        return;
    actions.Clear();
    const Sprite* sprite = owner->GetSprite();
    const float alpha = sprite ? sprite->color.w : 0.0f;
    // The fade goes in front and blocks, so the delete waits for it to end.
    actions.PushFront(new DeleteObjectAction(0.0f, owner->id));
    actions.PushFront(new FadeAction(0.0f, FadeOutSeconds, owner->id, alpha, 0.0f, true));
}

}  // namespace Framework
