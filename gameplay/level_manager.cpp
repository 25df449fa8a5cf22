#include "gameplay/level_manager.h"

namespace Framework
{

LevelManager* LEVEL_MANAGER = nullptr;

LevelManager::LevelManager() { LEVEL_MANAGER = this; }

LevelManager::~LevelManager()
{
    if (LEVEL_MANAGER == this)
        LEVEL_MANAGER = nullptr;
}

void LevelManager::GoToLevel(const std::string&) {}

void LevelManager::UnloadLevel() {}

void LevelManager::RemoveFromSpawnedObjectList(uint32_t) {}

}  // namespace Framework
