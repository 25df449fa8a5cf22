#include "gameplay/game_logic.h"

#include "core/object_factory.h"
#include "gameplay/logic_component.h"

namespace Framework
{

GameLogic* GAME_LOGIC = nullptr;

void GameLogic::Initialize()
{
    FACTORY->RegisterCreator("LogicComponent", new ComponentCreatorType<LogicComponent>(ComponentTypeLogicComponent));
}

void GameLogic::CountBall(int space, int delta)
{
    if (space >= SpaceBackground && space < SpaceCount)
        ballsPerLayer[space] += static_cast<uint32_t>(delta);
}

// Not built yet: the end level shows its own objects only.
void StartCredits() {}

}  // namespace Framework
