#pragma once

#include "audio/verse_recorder.h"
#include "core/intrusive_list.h"
#include "core/object_factory.h"
#include "core/object_id.h"
#include "core/resource.h"
#include "core/space.h"
#include "core/system.h"
#include "gameplay/level_editor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Framework
{

class GameObject;
class LogicComponent;
class LevelResource;
struct DataBlock;

// One object that belongs to the current level. The object may already be queued for
// destruction, so readers look its id up and skip objects that are gone.
struct SpawnedObjectNode
{
    ObjectId objectId = 0;
    bool saveable = false;  // the level save writes the object
    // Made for the level's start (its title and overlay): saveable only for the saved state,
    // since the editor's saves would make the level show them for good.
    bool levelStart = false;
    SpawnedObjectNode* next = nullptr;
    SpawnedObjectNode* prev = nullptr;
};

using SpawnedObjectList = IntrusiveList<SpawnedObjectNode>;
using LogicComponentList = IntrusiveList<LogicComponent>;

// One of the five Spaces: 0 background, 1 to 3 the play layers, 4 the interface.
struct LayerState
{
    SpawnedObjectList spawnedObjects;    // owned nodes, in the order they were listed
    LogicComponentList logicComponents;  // the components link and unlink themselves
    bool paused = false;                 // the Space's behaviours get no Update; messages still reach them
    bool finished = false;               // completed at least once since the level was loaded
    float alpha = 0.0f;                  // multiplied into every sprite of the Space
    int32_t requiredCount = 0;           // required objects the loaded level put here
};

// The level order, the current level and its five layers: builds levels from their files and
// the shared template, steps between levels and layers, runs the start-up splash, updates the
// behaviours of running layers and hands every broadcast to all of them and to the verse recorder.
class LevelManager final : public System, public SavedVerseLoader, public LevelObjectLists
{
public:
    LevelManager();
    ~LevelManager() override;

    void Update(float dt) override;
    std::string GetName() override { return "LevelManager"; }
    void Initialize() override;
    void SendMessage(Message* message) override;

    // Builds the level of that name; the current level stays as it is.
    void LoadLevel(const std::string& name);
    // Queues every listed object for destruction and closes the level's menus.
    void UnloadLevel() override;
    // The first level-order entry of that name becomes current; nothing if there is none.
    void GoToLevel(const std::string& name);
    void NextLevel();
    void PreviousLevel();
    void RestartLevel();
    // Back to the start-up state, the splash armed again.
    void RestartGame();
    std::string GetCurrentLevelName() const;

    // The Next and Back buttons' actions, on the global level manager.
    static void NextLayer();
    static void PreviousLayer();
    void SetCurrentLayer(Space layer);

    SpawnedObjectNode* AddToSpawnedObjectList(ObjectId objectId, bool saveable, Space space);
    void RemoveFromSpawnedObjectList(ObjectId objectId) override;

    // Each saved-verse file the resource manager finds at start-up goes to the verse recorder.
    void LoadSavedVerse(const std::string& fileName) override { verseRecorder.LoadVerseFile(fileName); }

    // Writes the current level: into "Data/Levels/" or the per-user "SavedLevels" folder;
    // false when the file could not be written.
    bool SaveLevel(bool dataFolder, bool copy);

    LayerState layers[SpaceCount];
    Space currentLayer = SpaceBackground;
    VerseRecorder verseRecorder;
    bool splashActive = true;
    LevelEditor editor;
    std::vector<std::string> levelOrder;
    size_t currentLevel = 0;  // index into levelOrder
    int32_t levelTemplateId = 0;
    float splashTimer = 0.0f;

private:
    void StartSplash();
    void UpdateSplash(float dt);
    void UpdateEditor();
    void ReadBoardRequests();
    void UpdateBehaviors(float dt);
    void StartStartupMusic();
    // Creates the objects of a level's blocks, each listed in its own Space.
    void CreateLevelObjects(LevelResource& level, bool saveable, int32_t requiredCounts[SpaceCount]);
    void ShowLayer(Space space, float alpha, bool running);
    void StepLayer(Space from, Space to);
    std::string LevelText(bool withLevelStart) const;
};

extern LevelManager* LEVEL_MANAGER;

// An object of the named archetype on a Space, without overrides; null if there is no such archetype.
GameObject* CreateNamedObject(const std::string& archetype, Space space);

}  // namespace Framework
