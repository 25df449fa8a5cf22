#include "gameplay/cursor_behavior.h"

#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/transform.h"

namespace Framework
{

namespace
{
// From the mouse's point to the cursor object's centre, so the drawn tip lies on the point.
constexpr float CursorOffsetX = 12.0f;
constexpr float CursorOffsetY = -18.0f;
}  // namespace

CursorBehavior::CursorBehavior() : Behavior("CursorBehavior") {}

void CursorBehavior::Update(float)
{
    if (Message* move = MESSAGING ? MESSAGING->Newest(MessageIdMouseMove) : nullptr)
        OnMessage(move);
}

void CursorBehavior::OnMessage(Message* message)
{
    if (message->id != MessageIdMouseMove)
        return;
    if (!transform)
        transform = owner->GetTransform();
    if (!transform)
        return;
    const auto* move = static_cast<const MessageMouseMove*>(message);
    transform->x = move->x + CursorOffsetX;
    transform->y = move->y + CursorOffsetY;
}

}  // namespace Framework
