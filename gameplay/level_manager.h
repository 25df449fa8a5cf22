#pragma once

#include "audio/verse_recorder.h"
#include "core/system.h"

#include <cstdint>
#include <string>

namespace Framework
{

// Not built yet: the least the engine core calls of the level manager.
class LevelManager : public System
{
public:
    LevelManager();
    ~LevelManager() override;
    void Update(float) override {}
    std::string GetName() override { return "LevelManager"; }

    void GoToLevel(const std::string& name);
    void UnloadLevel();
    void RemoveFromSpawnedObjectList(uint32_t objectId);

    VerseRecorder verseRecorder;
};

extern LevelManager* LEVEL_MANAGER;

}  // namespace Framework
