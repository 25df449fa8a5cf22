// The level save: the current level written back in the level-file format.

#include "core/diagnostics.h"
#include "core/file_path.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "core/vector_math.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_file.h"
#include "gameplay/level_manager.h"
#include "platform/os/os.h"

#include <sstream>

namespace Framework
{

namespace
{

LevelObject Describe(const GameObject& object)
{
    LevelObject described;
    described.name = object.name;
    // An object without a Transform keeps its archetype's placement when the level is read back.
    if (const Transform* transform = object.GetTransform())
    {
        described.placed = true;
        described.x = transform->x;
        described.y = transform->y;
        described.rotationDegrees = RadiansToDegrees(transform->rotation);
        described.scale = transform->scale;
    }
    described.space = object.space;
    return described;
}

}  // namespace

std::string LevelManager::LevelText(bool withLevelStart) const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    WriteLevelHeader(out, {verseRecorder.musicId.load(std::memory_order_relaxed), GAME_LOGIC->chargeMax,
                           GAME_LOGIC->chargeIncrement});
    for (const LayerState& layer : layers)
        for (const SpawnedObjectNode* node = layer.spawnedObjects.head; node; node = node->next)
            if (node->saveable && (withLevelStart || !node->levelStart))
                if (const GameObject* object = FACTORY->GetObjectById(node->objectId))
                    WriteLevelObject(out, Describe(*object));
    return out.str();
}

bool LevelManager::SaveLevel(bool dataFolder, bool copy)
{
    // The name comes from the configuration: it must not lead the save out of its folder.
    const std::string level = GetCurrentLevelName();
    if (!IsPlainFileName(level))
    {
        ReportProblem("the level \"" + level + "\" is not saved: its name is no plain file name");
        return false;
    }
    const std::string fileName = level + (copy ? "Copy" : "") + ".txt";
    const FilePath path(dataFolder ? FilePathLevel : FilePathSavedLevel, fileName);
    if (!dataFolder)
        os::CreateDirectory(path.directory);
    // The old file stays whole unless the new one is written completely. The player is told
    // nothing, as with every failure; the developer saving a level hears of it here.
    // The editor's saves into the game's own levels leave out what the level's start shows.
    const std::string problem = os::ReplaceFileContents(path.fullPath, LevelText(!dataFolder));
    if (problem.empty())
        return true;
    ReportProblem("the level could not be saved to " + path.fullPath + ": " + problem);
    return false;
}

}  // namespace Framework
