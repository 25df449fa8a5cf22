#include "gameplay/bar_pulse_behavior.h"

#include "core/action.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/transform.h"

namespace Framework
{

namespace
{
constexpr float PulseGrowth = 1.1f;
constexpr float PulseRiseSeconds = 0.5f;
constexpr float PulseFallSeconds = 1.0f;
}  // namespace

BarPulseBehavior::BarPulseBehavior() : Behavior("BarPulseBehavior") {}

// A bar stays on the board for one update of ours, so bars arriving in one frame count as one.
void BarPulseBehavior::Update(float)
{
    if (!MESSAGING->Oldest(MessageIdMusicBar))
        return;
    if (barToggle)
    {
        barToggle = false;
        return;
    }
    barToggle = true;
    const Transform* transform = owner->GetTransform();
    const float scale = transform ? transform->scale : 1.0f;
    CORE->actions.PushFront(new ScaleAction(0.0f, PulseRiseSeconds, owner->id, scale, PulseGrowth * scale));
    CORE->actions.PushFront(new ScaleAction(PulseRiseSeconds, PulseFallSeconds, owner->id, PulseGrowth * scale, scale));
}

}  // namespace Framework
