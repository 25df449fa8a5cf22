/*
 * Runs the timed actions that move, turn, scale, fade or delete objects, change level and play
 * notes in step with the music. Apart from the bar sync, an action adds dt to its own clock and
 * does nothing until its delay has passed; each reports its end through done, which the list reads
 * after Update. The eased kinds share one Update that finds the target by id and hands an eased
 * value to Apply, while the music kinds wait for a message from the board.
 */
#include "core/action.h"

#include "audio/sound_ids.h"
#include "core/action_list.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "platform/sound/sound.h"
#include "render/sprite.h"

#include <cmath>

namespace Framework
{

namespace
{
constexpr float Pi = 3.1415927f;
}

float EaseSine(float t)
{
    const float angle = t * Pi * 0.5f;
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

// Sets done on the first update past the end but still returns true, so that update is applied
// too. With delay 0.5 and duration 1, an elapsed of 1.6 finishes the action.
bool Action::AdvanceClock(float dt)
{
    elapsed += dt;
    if (delay > elapsed)
        return false;
    if (elapsed > delay + duration)
        done = true;
    return true;
}

void EasedAction::Update(float dt)
{
    if (!AdvanceClock(dt))
        return;
    const float t = (elapsed - delay) / duration;
    progress = t;
    // Looked up by id on each update because the object may have gone since the last one; a
    // missing target ends the action.
    GameObject* target = FACTORY ? FACTORY->GetObjectById(targetId) : nullptr;
    if (!target)
    {
        done = true;
        return;
    }
    progress = EaseSine(t);
    Apply(*target, progress);
}

void MoveAction::Apply(GameObject& target, float eased)
{
    if (Transform* transform = target.GetTransform())
    {
        transform->x = startX + (endX - startX) * eased;
        transform->y = startY + (endY - startY) * eased;
    }
}

void RotateAction::Apply(GameObject& target, float eased)
{
    Transform* transform = target.GetTransform();
    if (!transform)
        return;
    transform->rotation = (startAngle + (endAngle - startAngle) * eased) * Pi / 180.0f;
    // Wraps only once the turn is finished, so the easing itself can pass 360 degrees unbroken: an
    // end near 450 degrees is left near 90. Infinity and NaN stay as they are.
    if (!done || !std::isfinite(transform->rotation))
        return;
    while (transform->rotation * 180.0f / Pi >= 360.0f)
    {
        const float wrapped = transform->rotation - 2.0f * Pi;
        // Past the float's precision a full turn no longer changes the angle: finish in one go.
        if (wrapped == transform->rotation)
        {
            transform->rotation = std::fmod(transform->rotation, 2.0f * Pi);
            break;
        }
        transform->rotation = wrapped;
    }
}

void ScaleAction::Apply(GameObject& target, float eased)
{
    if (Transform* transform = target.GetTransform())
        transform->scale = startScale + (endScale - startScale) * eased;
}

void FadeAction::Apply(GameObject& target, float eased)
{
    if (Sprite* sprite = target.GetSprite())
        sprite->color.w = startAlpha + (endAlpha - startAlpha) * eased;
}

void DeleteObjectAction::Update(float dt)
{
    elapsed += dt;
    if (delay > elapsed)
        return;
    if (GameObject* target = FACTORY ? FACTORY->GetObjectById(targetId) : nullptr)
        target->Destroy();
    // Also reached when the target is already gone, so the action cannot linger in its list.
    done = true;
}

void ChangeLevelAction::Update(float dt)
{
    elapsed += dt;
    if (delay > elapsed)
        return;
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->GoToLevel(levelName);
    done = true;
}

void AudioPlayNoteAction::Update(float dt)
{
    elapsed += dt;
    if (delay > elapsed)
        return;
    Message* grid = MESSAGING ? MESSAGING->Oldest(MessageIdMusicGrid) : nullptr;
    // No grid point yet: done stays false and, as this action blocks, the ones behind it wait too.
    if (!grid)
        return;
    sound::SetSwitch(NoteLayerSwitch, layerSwitch, SoundGameObject);
    sound::SetSwitch(NotePitchSwitch, pitchSwitch, SoundGameObject);
    sound::SetSwitch(NoteBlockSwitch, blockSwitch, SoundGameObject);
    sound::PostEvent(eventId, SoundGameObject, 0, nullptr, nullptr);
    done = true;
    grid->handled = true;
    // The copy starts with a zero clock. It joins the tail during the list's walk, so the same
    // pass can still reach it.
    if (repeat && owner)
        owner->PushBack(new AudioPlayNoteAction(*this));
    MessageNotePlayed played(x, y, layerSwitch);
    if (CORE)
        CORE->BroadcastMessage(&played);
}

void AudioBarSyncAction::Update(float)
{
    Message* bar = MESSAGING ? MESSAGING->Oldest(MessageIdMusicBar) : nullptr;
    if (!bar)
        return;
    // The actions finished in this pass are still linked ahead of this one. A bar action among
    // them means this bar has already started the loop once: a loop whose notes all fell due
    // at once would otherwise go round again on the same bar, for ever.
    for (const Action* earlier = prev; earlier; earlier = earlier->prev)
        if (earlier->done && earlier->kind == ActionKindAudioBarSync)
            return;
    bar->handled = true;
    done = true;
    if (repeat && owner)
        owner->PushBack(new AudioBarSyncAction(*this));
}

}  // namespace Framework
