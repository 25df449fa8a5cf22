/*
 * Runs timed actions on objects. An update adds the frame time to the action's clock and does
 * nothing until the delay has passed; the eased kinds then turn the elapsed share of the duration
 * into a sine factor and pass it to the subclass's Apply, which writes to the target's Transform.
 * The target is looked up by id on each working update, so an action whose object is gone simply
 * finishes.
 */
#include "core/action.h"

#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "core/vector_math.h"

#include <cmath>

namespace Framework
{

float EaseSine(float t)
{
    const float angle = t * Pi * 0.5f;
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

bool Action::AdvanceClock(float dt)
{
    elapsed += dt;
    if (delay > elapsed)
        return false;
    // Both comparisons are strict: with delay 1 and duration 2, work begins at elapsed 1 and done
    // is set only once elapsed exceeds 3.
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
    transform->rotation = DegreesToRadians(startAngle + (endAngle - startAngle) * eased);
    if (!done || !std::isfinite(transform->rotation))
        return;
    // done was set by AdvanceClock earlier in this same update, so the wrap happens only at the
    // end: 810 degrees takes two passes and leaves about 90. Negative angles stay as they are.
    while (RadiansToDegrees(transform->rotation) >= 360.0f)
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

void DeleteObjectAction::Update(float dt)
{
    elapsed += dt;
    if (delay > elapsed)
        return;
    if (GameObject* target = FACTORY ? FACTORY->GetObjectById(targetId) : nullptr)
        target->Destroy();
    done = true;
}

}  // namespace Framework
