#include "gameplay/game_logic.h"

#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "gameplay/logic_component.h"
#include "render/sprite.h"

namespace Framework
{

GameLogic* GAME_LOGIC = nullptr;

void GameLogic::Initialize()
{
    FACTORY->RegisterCreator("LogicComponent", new ComponentCreatorType<LogicComponent>(ComponentTypeLogicComponent));
}

void GameLogic::Update(float) { UpdateAttachments(); }

// Runs while paused too, so letters stay on buttons that move in a paused menu. Entries
// whose child or parent is gone stay and are skipped.
void GameLogic::UpdateAttachments()
{
    for (const auto& [childId, attachment] : attachments)
    {
        GameObject* child = FACTORY->GetObjectById(childId);
        GameObject* parent = FACTORY->GetObjectById(attachment.parentId);
        if (!child || !parent)
            continue;
        Transform* childTransform = child->GetTransform();
        const Transform* parentTransform = parent->GetTransform();
        if (childTransform && parentTransform)
        {
            childTransform->x = parentTransform->x + attachment.offsetX;
            childTransform->y = parentTransform->y + attachment.offsetY;
        }
        Sprite* childSprite = child->GetSprite();
        const Sprite* parentSprite = parent->GetSprite();
        if (childSprite && parentSprite)
            childSprite->color.w = parentSprite->color.w;
    }
}

void GameLogic::CountBall(int space, int delta)
{
    if (space >= SpaceBackground && space < SpaceCount)
        ballsPerLayer[space] += static_cast<uint32_t>(delta);
}

// Not built yet: the end level shows its own objects only.
void StartCredits() {}

}  // namespace Framework
