/*
 * Adds up frame time until the delay is reached, then asks for the level once and finishes.
 */
#include "gameplay/change_level_action.h"

#include "gameplay/level_manager.h"

namespace Framework
{

void ChangeLevelAction::Update(float dt)
{
    elapsed += dt;
    if (delay > elapsed)
        return;
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->GoToLevel(levelName);
    done = true;
}

}  // namespace Framework
