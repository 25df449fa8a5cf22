/*
 * Keeps track of whether the ball has hit this block in the current drop. The first collision sets
 * the flag, records the note, counts the hit and starts the animation; the ball reset clears the
 * flag and readies the block for the next drop. Messages are ignored while the game is paused, but
 * Update goes on running the actions.
 */
#include "gameplay/required_block_behavior.h"

#include "core/action.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/transform.h"
#include "gameplay/block_behavior.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"

namespace Framework
{

namespace
{

constexpr float RequiredSettleSeconds = 0.3f;
constexpr int RequiredBlockKind = 2;
constexpr int SplitterBlockKind = 3;

// The pulse of a block the drop missed: up, back, a smaller beat, back.
struct PulseStep
{
    float delay, duration, from, to;
};
// Each step starts where the one before ends, in time and in scale: 0.0 + 0.2 = 0.2, 0.2 + 0.3 =
// 0.5, 0.5 + 0.3 = 0.8, and the last ends at 1.3 seconds.
constexpr PulseStep MissedPulse[] = {
    {0.0f, 0.2f, 1.0f, 1.3f}, {0.2f, 0.3f, 1.3f, 1.0f}, {0.5f, 0.3f, 1.0f, 1.15f}, {0.8f, 0.5f, 1.15f, 1.0f}};

}  // namespace

RequiredBlockBehavior::RequiredBlockBehavior() : Behavior("RequiredBlockBehavior") {}

void RequiredBlockBehavior::Update(float dt) { actions.Update(dt); }

void RequiredBlockBehavior::OnMessage(Message* message)
{
    if (CORE->paused)
        return;
    switch (message->id)
    {
    case MessageIdCollision:
        // Further contacts in the same drop are ignored, so a block adds at most one to
        // requiredHitsThisDrop.
        if (!hit)
            Hit(*static_cast<MessageCollision*>(message));
        break;
    case MessageIdBallReset:
        Reset();
        break;
    case MessageIdLayerFinished:
        if (hit && owner->space == LEVEL_MANAGER->currentLayer)
            GlowForFinishedLayer(*owner);
        break;
    default:
        break;
    }
}

void RequiredBlockBehavior::Hit(const MessageCollision& collision)
{
    hit = true;
    LEVEL_MANAGER->verseRecorder.RecordNote(owner->name == "KeynoteSplitter" ? SplitterBlockKind : RequiredBlockKind,
                                            collision.pointX, collision.pointY);
    ++GAME_LOGIC->requiredHitsThisDrop;
    StopColliding(*owner);
    AnimateBlockHit(*owner, actions, RequiredSettleSeconds);
    // Listed with the level, so that leaving it mid-drop takes the sparkle along.
    if (GameObject* sparkle = CreateListedObject("Sparkle", owner->space, owner->space, false))
        if (const Transform* transform = owner->GetTransform())
        {
            PlaceObject(*sparkle, transform->x, transform->y);
            if (Transform* sparkleTransform = sparkle->GetTransform())
                sparkleTransform->rotation = transform->rotation;
        }
    AnnounceBounce(collision, true, owner->name == "KeynoteCharged", false);
}

void RequiredBlockBehavior::Reset()
{
    // What is left of the hit animation goes first, or it could still change the scale set below.
    actions.Clear();
    if (Transform* transform = owner->GetTransform())
        transform->scale = 1.0f;
    // The flag still tells of the drop just ended, so it is read here before it is cleared.
    if (!hit)
        for (const PulseStep& step : MissedPulse)
            actions.PushFront(new ScaleAction(step.delay, step.duration, owner->id, step.from, step.to));
    hit = false;
    RestoreBlock(*owner, actions);
}

}  // namespace Framework
