#pragma once

// The whole engine on headless backends and a fake clock, run from a game folder of the test's
// own: its configuration and level order, archetypes and levels are whatever a test writes.
// Behaviours that write down what reaches them can be added to any object with a logic component.

#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "engine_fixture.h"
#include "gameplay/behavior.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "platform/sound/sound.h"
#include "render/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace Framework::Testing
{

// Writes "label update" and "label message <id>" lines into a journal the test owns, so the
// lines outlive the behaviour, which goes with its object.
class RecordingBehavior : public Behavior
{
public:
    RecordingBehavior(std::vector<std::string>& journal, const std::string& label)
        : Behavior("RecordingBehavior"), journal(journal), label(label)
    {
    }
    void Update(float) override { journal.push_back(label + " update"); }
    void OnMessage(Message* message) override { journal.push_back(label + " message " + std::to_string(message->id)); }

    std::vector<std::string>& journal;
    std::string label;
};

// What a Space's list holds: the live objects in order, each with its saveable flag.
struct Listed
{
    std::string name;
    bool saveable = false;
    bool operator==(const Listed&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Listed& listed)
{
    return out << listed.name << (listed.saveable ? " (saveable)" : "");
}

// A level file's object block.
inline std::string LevelBlock(const std::string& archetype, int space, float x = 0.0f, float y = 0.0f,
                              const std::string& more = "")
{
    return archetype + "\n{\n\tPosition = " + std::to_string(x) + " " + std::to_string(y) +
           ";\n\tSpace = " + std::to_string(space) + ";\n" + more + "}\n";
}

inline std::string LevelHeaderText(int audioGroup, const std::string& chargeMax, const std::string& chargeIncrement)
{
    return "AudioInfo\n{\n\tAudioGroup = " + std::to_string(audioGroup) +
           ";\n}\nChargeInfo\n{\n\tChargeMax = " + chargeMax + ";\n\tChargeIncrement = " + chargeIncrement + ";\n}\n";
}

// On the headless backends with the sound engine on its offline output, frames on the fake
// clock as it runs.
class GameplayEngine : public EngineFixture
{
public:
    static constexpr float FrameSeconds = 0.016667f;

    // Every name the level manager creates by itself, as a plain object: a Transform, a sprite
    // without a texture and an empty logic component.
    static constexpr const char* ManagerArchetypes[] = {
        "QuorvelLogoWhite", "LogoWhite",   "BlueBackground", "Overlay",  "Verse1Title", "Verse2Title",
        "Verse3Title",      "Verse4Title", "TutorialTitle",  "Droplet1", "Droplet2",    "Droplet3"};

    explicit GameplayEngine(const std::vector<std::string>& levelOrder = {"MainMenu", "Segment0", "Alpha", "EndLevel"})
    {
        WriteConfig(levelOrder);
        for (const char* name : ManagerArchetypes)
            WriteObjectArchetype(name);
    }

    // The repository's own Data, as the game ships it.
    struct ShippedData
    {
    };
    explicit GameplayEngine(ShippedData) : EngineFixture(EngineSetup{.fromGameFolder = false}) {}

    // No order at all leaves the "LevelOrder" block out.
    void WriteConfig(const std::vector<std::string>& levelOrder)
    {
        std::string order;
        for (size_t index = 0; index < levelOrder.size(); ++index)
            order += "\tLevel" + std::to_string(index) + " = " + levelOrder[index] + ";\n";
        game.Write("Data/ConfigFile.txt",
                   "WindowsSystem\n{\n\tInternalWindowSize = 1280.0 720.0;\n\tWindowTitle = Gameplay;\n\tFullscreen = "
                   "false;\n}\n" +
                       (levelOrder.empty() ? std::string() : "LevelOrder\n{\n" + order + "}\n") +
                       "Logic\n{\n\tLogPlaytestData = false;\n}\n");
    }

    void WriteArchetype(const std::string& name, const std::string& text)
    {
        game.Write("Data/Archetypes/" + name + ".txt", text);
    }

    void WriteObjectArchetype(const std::string& name, const std::string& logicKeys = "")
    {
        WriteArchetype(name, "Transform\n{\n\tPosition = 0.0 0.0;\n}\nSprite\n{\n\tSpriteSize = 10.0 10.0;\n}\n"
                             "LogicComponent\n{\n" +
                                 logicKeys + "}\n");
    }

    void WriteLevel(const std::string& name, const std::string& text)
    {
        game.Write("Data/Levels/" + name + ".txt", text);
    }

    // Frames until the game has run this long since the engine started.
    void RunUntil(float seconds)
    {
        while (CORE->totalTime + FrameSeconds * 0.5f < seconds)
            CORE->RunFrame();
    }

    // The splash over at once, no level entered yet.
    void SkipSplash() { LEVEL_MANAGER->splashActive = false; }

    std::vector<Listed> ListedIn(int space) const
    {
        std::vector<Listed> listed;
        for (const SpawnedObjectNode* node = LEVEL_MANAGER->layers[space].spawnedObjects.head; node; node = node->next)
            if (const GameObject* object = FACTORY->GetObjectById(node->objectId))
                listed.push_back({object->name, node->saveable});
        return listed;
    }

    GameObject* Find(const std::string& name) const { return FACTORY->FindObjectByName(name); }

    // Adds a journal-keeping behaviour to an object with a logic component.
    void Record(GameObject* object, const std::string& label)
    {
        ASSERT_NE(object, nullptr) << label;
        LogicComponent* logic = object->GetLogicComponent();
        ASSERT_NE(logic, nullptr) << label;
        auto* behavior = new RecordingBehavior(journal, label);
        behavior->owner = object;
        logic->AddBehavior(behavior);
    }

    // The journal's lines of one label.
    std::vector<std::string> JournalOf(const std::string& label) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : journal)
            if (line.rfind(label + " ", 0) == 0)
                lines.push_back(line.substr(label.size() + 1));
        return lines;
    }

    size_t CountOf(const std::string& label, const std::string& entry) const
    {
        size_t count = 0;
        for (const std::string& line : JournalOf(label))
            count += line == entry;
        return count;
    }

    static float AlphaOf(const GameObject* object)
    {
        return object && object->GetSprite() ? object->GetSprite()->color.w : std::nanf("");
    }

    std::vector<std::string> journal;
};

}  // namespace Framework::Testing
