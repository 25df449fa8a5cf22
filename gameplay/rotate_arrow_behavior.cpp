/*
 * Copies the rotation of the hovered block to the arrows at each update. With no hovered block, or
 * one whose id no longer finds an object, the arrows keep their last angle.
 */
#include "gameplay/rotate_arrow_behavior.h"

#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "gameplay/game_logic.h"

namespace Framework
{

RotateArrowBehavior::RotateArrowBehavior() : Behavior("RotateArrowBehavior") {}

void RotateArrowBehavior::Update(float)
{
    if (!GAME_LOGIC || GAME_LOGIC->hoveredBlockId < 0)
        return;
    const GameObject* block = FACTORY->GetObjectById(GAME_LOGIC->hoveredBlockId);
    const Transform* blockTransform = block ? block->GetTransform() : nullptr;
    Transform* transform = owner->GetTransform();
    if (blockTransform && transform)
        transform->rotation = blockTransform->rotation;
}

}  // namespace Framework
