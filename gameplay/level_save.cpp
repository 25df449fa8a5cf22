// The level save: the current level written back in the level-file format.

#include "core/file_path.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "platform/os/os.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace Framework
{

namespace
{

constexpr float Pi = 3.1415927f;

// Floats go out with one digit after the point: 7 as 7.0, 2.46 as 2.5, -0.04 as -0.0.
struct OneDecimal
{
    float value;
};

std::ostream& operator<<(std::ostream& out, OneDecimal number)
{
    return out << std::fixed << std::setprecision(1) << number.value;
}

void WriteObject(std::ostream& out, const GameObject& object)
{
    out << object.name << "\n{\n";
    // An object without a Transform keeps its archetype's placement when the level is read back.
    if (const Transform* transform = object.GetTransform())
    {
        const float degrees = transform->rotation * 180.0f / Pi;
        out << "\tPosition = " << OneDecimal{transform->x} << " " << OneDecimal{transform->y} << ";\n";
        out << "\tRotation = " << OneDecimal{degrees} << ";\n";
        out << "\tScale = " << OneDecimal{transform->scale} << ";\n";
    }
    out << "\tSpace = " << static_cast<uint32_t>(object.space) << ";\n}\n";
}

}  // namespace

std::string LevelManager::LevelText() const
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "AudioInfo\n{\n\tAudioGroup = " << verseRecorder.musicId.load(std::memory_order_relaxed) << ";\n}\n";
    out << "ChargeInfo\n{\n\tChargeMax = " << OneDecimal{GAME_LOGIC->chargeMax} << ";\n";
    out << "\tChargeIncrement = " << OneDecimal{GAME_LOGIC->chargeIncrement} << ";\n}\n";
    for (const LayerState& layer : layers)
        for (const SpawnedObjectNode* node = layer.spawnedObjects.head; node; node = node->next)
            if (node->saveable)
                if (const GameObject* object = FACTORY->GetObjectById(node->objectId))
                    WriteObject(out, *object);
    return out.str();
}

void LevelManager::SaveLevel(bool dataFolder, bool copy)
{
    const std::string fileName = GetCurrentLevelName() + (copy ? "Copy" : "") + ".txt";
    const FilePath path(dataFolder ? FilePathLevel : FilePathSavedLevel, fileName);
    if (!dataFolder)
        os::CreateDirectory(path.directory);
    // The old file stays whole unless the new one is written completely. The player is told
    // nothing, as with every failure; the developer saving a level hears of it here.
    if (!os::ReplaceFileContents(path.fullPath, LevelText()))
        std::cerr << "Halvendrift: the level could not be saved to " << path.fullPath << "\n";
}

}  // namespace Framework
