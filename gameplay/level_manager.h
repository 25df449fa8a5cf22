#pragma once

#include "core/space.h"
#include "audio/verse_recorder.h"
#include "core/system.h"

#include <cstdint>
#include <string>

namespace Framework
{

// One of the five Spaces: 0 background, 1 to 3 the play layers, 4 the interface.
struct LayerState
{
    bool paused = false;
    bool finished = false;
    float alpha = 0.0f;  // multiplied into every sprite of the Space
    int32_t requiredCount = 0;
};

// Not built yet: the least the other systems call of the level manager.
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

    LayerState layers[SpaceCount];
    uint32_t currentLayer = SpaceBackground;
    VerseRecorder verseRecorder;
};

extern LevelManager* LEVEL_MANAGER;

}  // namespace Framework
