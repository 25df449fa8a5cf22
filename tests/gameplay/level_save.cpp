// The level save: the current level written in the level-file format, read back at the next
// start, and written whole or not at all.
#include "child_process.h"
#include "core/data_file.h"
#include "core/message_board.h"
#include "gameplay_engine.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

constexpr const char* SavedAlpha =
    "AudioInfo\n{\n\tAudioGroup = 3;\n}\n"
    "ChargeInfo\n{\n\tChargeMax = 2.5;\n\tChargeIncrement = -0.0;\n}\n"
    "Thing\n{\n\tPosition = 7.0 -0.0;\n\tRotation = -30.0;\n\tScale = 1.0;\n\tSpace = 0;\n}\n"
    "Thing\n{\n\tPosition = -12.5 3.0;\n\tRotation = 45.3;\n\tScale = 1.3;\n\tSpace = 1;\n}\n"
    "Bare\n{\n\tSpace = 3;\n}\n"
    "Thing\n{\n\tPosition = 100.0 50.0;\n\tRotation = 0.0;\n\tScale = 2.0;\n\tSpace = 4;\n}\n";

class SaveInEngine : public testing::Test
{
protected:
    SaveInEngine() : engine({"Alpha", "Big", "Transition"})
    {
        engine.WriteObjectArchetype("Thing");
        engine.WriteObjectArchetype("Marker");
        engine.WriteObjectArchetype("Back");
        engine.WriteArchetype("Bare", "LogicComponent\n{\n}\n");
        engine.WriteLevel("LevelTemplate", LevelHeaderText(0, "0", "0") + LevelBlock("Back", SpaceBackground));
        engine.WriteLevel(
            "Alpha", LevelHeaderText(3, "2.46", "-0.04") +
                         LevelBlock("Thing", SpaceLayer1, -12.46f, 3.04f, "\tRotation = 45.27;\n\tScale = 1.26;\n") +
                         LevelBlock("Thing", SpaceBackground, 7.0f, -0.04f, "\tRotation = -30.04;\n") +
                         LevelBlock("Bare", SpaceLayer3) + LevelBlock("Thing", SpaceInterface, 100, 50) +
                         LevelBlock("Missing", SpaceLayer1));
        std::string big = LevelHeaderText(1, "3", "1") + LevelBlock("Marker", SpaceLayer1, 1000.0f, 0.0f);
        for (int index = 0; index < 10000; ++index)
            big += LevelBlock("Thing", SpaceLayer1 + index % 3, static_cast<float>(index % 640),
                              static_cast<float>(index % 360), "\tRotation = 12.5;\n");
        engine.WriteLevel("Big", big);
    }

    void SetUp() override { StartAgain(); }

    void StartAgain()
    {
        engine.Stop();
        engine.Start();
        engine.SkipSplash();
    }

    // Enters the level and waits until its title and overlay are gone.
    void Enter(const std::string& level)
    {
        LEVEL_MANAGER->GoToLevel(level);
        // What the verse recorder holds as the level's music while the level plays.
        LEVEL_MANAGER->verseRecorder.musicId = level == "Alpha" ? 3 : 1;
        engine.RunUntil(CORE->totalTime + 4.2f);
    }

    std::filesystem::path Levels() const { return engine.game.path / "Data/Levels"; }
    std::filesystem::path SavedLevels() const { return engine.host.documents / "Quorvel/Halvendrift/SavedLevels"; }

    GameplayEngine engine;
};

TEST_F(SaveInEngine, TheSaveWritesEverySaveableObjectRoundedAndTheNextStartReadsItBack)
{
    Enter("Alpha");
    // What is written is the state at the moment of saving: the interface object was edited.
    for (GameObject* thing : FACTORY->FindObjectsByName("Thing"))
        if (thing->space == SpaceInterface)
            thing->GetTransform()->scale = 2.0f;
    (new MessageSaveLevelEdit(false))->Post();
    engine.Frame();
    EXPECT_EQ(ReadWholeFile(Levels() / "Alpha.txt"), SavedAlpha);

    // This run goes on with the level as it was read at start-up.
    LEVEL_MANAGER->RestartLevel();
    EXPECT_FLOAT_EQ(engine.Find("Thing")->GetTransform()->x, -12.46f);

    // The next start builds the level from the saved file: block by block, the same objects.
    StartAgain();
    LEVEL_MANAGER->GoToLevel("Alpha");
    std::vector<DataBlock> blocks = ReadBlockFile((Levels() / "Alpha.txt").string());
    ASSERT_EQ(blocks.size(), 6u);
    size_t block = 2;
    for (const LayerState& layer : LEVEL_MANAGER->layers)
        for (const SpawnedObjectNode* node = layer.spawnedObjects.head; node; node = node->next)
        {
            const GameObject* object = FACTORY->GetObjectById(node->objectId);
            if (!node->saveable || object->name == "Overlay" || object->name == "Verse4Title")
                continue;
            ASSERT_LT(block, blocks.size());
            DataBlock& saved = blocks[block++];
            SCOPED_TRACE(saved.name);
            EXPECT_EQ(object->name, saved.name);
            int space = -1;
            EXPECT_TRUE(ReadInt(&saved, "Space", space));
            EXPECT_EQ(object->space, space);
            Vec2 position;
            if (!ReadVec2(&saved, "Position", position))
            {
                EXPECT_EQ(object->GetTransform(), nullptr);
                continue;
            }
            const Transform* transform = object->GetTransform();
            EXPECT_EQ(transform->x, position.x);
            EXPECT_EQ(transform->y, position.y);
            float rotation = 0.0f, scale = 0.0f;
            EXPECT_TRUE(ReadFloat(&saved, "Rotation", rotation));
            EXPECT_TRUE(ReadFloat(&saved, "Scale", scale));
            EXPECT_NEAR(transform->rotation * 180.0f / 3.1415927f, rotation, 1e-4f);
            EXPECT_EQ(transform->scale, scale);
        }
    EXPECT_EQ(block, blocks.size());
    EXPECT_FLOAT_EQ(GAME_LOGIC->chargeMax, 2.5f);
}

// The title and the overlay that the level's start shows are listed saveable for their first
// seconds. The editor's saves write the level as it ships, so they leave them out: the next
// start would show them over the level for good. The saved state keeps them.
TEST_F(SaveInEngine, TheStartsTitleAndOverlayAreLeftOutOfTheEditorsSavesAndAnEmptyLevelIsItsHeader)
{
    const std::string shipped = ReadWholeFile(Levels() / "Alpha.txt");
    LEVEL_MANAGER->GoToLevel("Alpha");
    LEVEL_MANAGER->verseRecorder.musicId = 3;
    ASSERT_NE(nullptr, engine.Find("Overlay"));
    ASSERT_NE(nullptr, engine.Find("Verse4Title"));
    (new MessageSaveLevelEdit(false))->Post();
    engine.Frame();
    (new MessageSaveLevelEdit(true))->Post();
    (new MessageSaveLevel())->Post();
    engine.Frame();
    for (const char* file : {"Alpha.txt", "AlphaCopy.txt"})
    {
        SCOPED_TRACE(file);
        std::vector<std::string> names;
        for (const DataBlock& block : ReadBlockFile((Levels() / file).string()))
            names.push_back(block.name);
        EXPECT_EQ(names, (std::vector<std::string>{"AudioInfo", "ChargeInfo", "Thing", "Thing", "Bare", "Thing"}));
    }
    EXPECT_NE(ReadWholeFile(Levels() / "Alpha.txt"), shipped) << "the save wrote nothing";

    std::vector<DataBlock> blocks = ReadBlockFile((SavedLevels() / "Alpha.txt").string());
    ASSERT_GE(blocks.size(), 4u);
    EXPECT_EQ(blocks[2].name, "Overlay");
    EXPECT_EQ(blocks[3].name, "Verse4Title");
    int space = -1;
    EXPECT_TRUE(ReadInt(&blocks[3], "Space", space));
    EXPECT_EQ(space, SpaceLayer1);  // its own Space, not that of the list it is in

    // Started again, the level shows its title and overlay only for their first seconds.
    StartAgain();
    LEVEL_MANAGER->GoToLevel("Alpha");
    engine.RunUntil(CORE->totalTime + 4.2f);
    EXPECT_EQ(nullptr, engine.Find("Overlay"));
    EXPECT_EQ(nullptr, engine.Find("Verse4Title"));

    LEVEL_MANAGER->GoToLevel("Transition");
    LEVEL_MANAGER->verseRecorder.musicId = 0;
    (new MessageSaveLevelEdit(false))->Post();
    engine.Frame();
    EXPECT_EQ(ReadWholeFile(Levels() / "Transition.txt"),
              "AudioInfo\n{\n\tAudioGroup = 0;\n}\nChargeInfo\n{\n\tChargeMax = 0.0;\n\tChargeIncrement = 0.0;\n}\n");
}

TEST_F(SaveInEngine, ACopyGoesBesideTheLevelAndTheStateToTheUsersFolder)
{
    const std::string original = ReadWholeFile(Levels() / "Alpha.txt");
    Enter("Alpha");
    (new MessageSaveLevelEdit(true))->Post();
    (new MessageSaveLevel())->Post();
    ASSERT_FALSE(std::filesystem::exists(SavedLevels()));
    engine.Frame();
    EXPECT_EQ(ReadWholeFile(Levels() / "Alpha.txt"), original);
    EXPECT_TRUE(ReadWholeFile(Levels() / "AlphaCopy.txt").starts_with("AudioInfo\n{\n\tAudioGroup = 3;"));
    EXPECT_EQ(ReadWholeFile(SavedLevels() / "Alpha.txt"), ReadWholeFile(Levels() / "AlphaCopy.txt"));

    // At the next start the copy is a level of its own and the state a saved-level resource.
    StartAgain();
    EXPECT_NE(RESOURCE_MANAGER->AcquireResource("AlphaCopy", ResourceLevel), 0);
    EXPECT_NE(RESOURCE_MANAGER->AcquireResource("Alpha", ResourceSavedLevel), 0);
}

// A number that went non-finite in play is written as the nearest finite one (no number at all
// as 0), so that the file still reads back with every key of the object.
TEST_F(SaveInEngine, ANonFiniteNumberIsSavedAsTheNearestFiniteOne)
{
    constexpr float Largest = std::numeric_limits<float>::max();
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    const float NoNumber = std::nanf("");
    struct Case
    {
        const char* label;
        float x, y, rotation, scale;  // as set, the rotation in radians
        float readX, readY, readScale;
    };
    const Case cases[] = {
        // The rotation is finite in radians and past the float range in degrees.
        {"infinite", Infinity, -Infinity, Largest / 2.0f, Infinity, Largest, -Largest, Largest},
        {"no number", NoNumber, 50.0f, -NoNumber, NoNumber, 0.0f, 50.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        StartAgain();
        Enter("Alpha");
        GameObject* edited = FACTORY->FindObjectsByName("Thing").back();
        ASSERT_EQ(edited->space, SpaceInterface);
        edited->GetTransform()->x = c.x;
        edited->GetTransform()->y = c.y;
        edited->GetTransform()->rotation = c.rotation;
        edited->GetTransform()->scale = c.scale;
        ASSERT_TRUE(LEVEL_MANAGER->SaveLevel(true, false));
        const std::string saved = ReadWholeFile(Levels() / "Alpha.txt");
        EXPECT_EQ(saved.find("inf"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;

        StartAgain();
        Enter("Alpha");
        const GameObject* read = FACTORY->FindObjectsByName("Thing").back();
        ASSERT_EQ(read->space, SpaceInterface);
        EXPECT_EQ(read->GetTransform()->x, c.readX);
        EXPECT_EQ(read->GetTransform()->y, c.readY);
        EXPECT_EQ(read->GetTransform()->scale, c.readScale);
        EXPECT_TRUE(std::isfinite(read->GetTransform()->rotation));
    }
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SaveInEngine, ASaveThatCannotBeWrittenLeavesTheOldFileWholeAndSaysSo)
{
    Enter("Alpha");
    const std::string original = ReadWholeFile(Levels() / "Alpha.txt");
    const std::vector<std::string> files = FilesIn(Levels());
    struct Case
    {
        const char* label;
        bool readOnly;  // else the disk fills up
    };
    for (const Case c : {Case{"a folder that cannot be written", true}, Case{"a disk that fills up", false}})
    {
        SCOPED_TRACE(c.label);
        const auto permissions =
            c.readOnly ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add;
        std::filesystem::permissions(Levels(), std::filesystem::perms::owner_write, permissions);
        const ChildResult child = RunInChild(
            [&]
            {
                if (c.readOnly && !BecomeNobodyIfSuperuser())
                    return 1;
                if (!c.readOnly)
                    LimitFileSize(64);
                LEVEL_MANAGER->SaveLevel(true, false);
                return 0;
            });
        std::filesystem::permissions(Levels(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        EXPECT_TRUE(child.ExitedWith(0)) << "status " << child.status;
        EXPECT_EQ(ReadWholeFile(Levels() / "Alpha.txt"), original);
        EXPECT_EQ(FilesIn(Levels()), files);
        EXPECT_NE(child.errors.find("could not be saved"), std::string::npos) << child.errors;
        EXPECT_NE(child.errors.find("Data/Levels/Alpha.txt"), std::string::npos) << child.errors;
    }

    // A missing folder is not made: nothing is written.
    std::filesystem::rename(Levels(), engine.game.path / "Data/Away");
    testing::internal::CaptureStderr();
    LEVEL_MANAGER->SaveLevel(true, false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Levels()));
}

// A child saving a large level over and over is killed at random moments; the file it leaves is
// always a whole level: the old one or one of the child's saves, never a mix.
TEST_F(SaveInEngine, ASaveKilledMidWriteLeavesTheOldOrTheNewFileNeverAMix)
{
    Enter("Big");
    GameObject* marker = engine.Find("Marker");
    ASSERT_NE(marker, nullptr);
    // Kills spread over the time of a few saves, so that some land while a save writes.
    const auto saveStart = std::chrono::steady_clock::now();
    LEVEL_MANAGER->SaveLevel(true, false);
    const auto saveTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - saveStart);
    ASSERT_GT(ReadWholeFile(Levels() / "Big.txt").size(), 500000u);
    std::mt19937 random(7);
    constexpr int Trials = 24;
    for (int trial = 0; trial < Trials; ++trial)
    {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const std::string before = ReadWholeFile(Levels() / "Big.txt");
        const pid_t child = StartChild(
            [&]
            {
                for (int save = 1; save < 100000; ++save)
                {
                    marker->GetTransform()->x = static_cast<float>(1000 + 100 * trial + save % 100);
                    LEVEL_MANAGER->SaveLevel(true, false);
                }
            });
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (4 * saveTime.count() + 1)));
        KillChild(child);

        // Whatever is there is the file from before or one whole save of the child: its marker
        // tells which, and the parent's own save of that state matches it byte for byte.
        const std::string left = ReadWholeFile(Levels() / "Big.txt");
        if (left == before)
            continue;
        const size_t line = left.find("Marker\n{\n\tPosition = ");
        ASSERT_NE(line, std::string::npos);
        marker->GetTransform()->x = std::stof(left.substr(line + 21));
        LEVEL_MANAGER->SaveLevel(false, false);
        ASSERT_EQ(left, ReadWholeFile(SavedLevels() / "Big.txt"));
    }
    // Interrupted saves may leave their unfinished files, which no scan of levels lists.
    std::vector<std::string> listed;
    ListFiles(listed, "Data/Levels", "txt", true);
    EXPECT_EQ(listed, (std::vector<std::string>{"Alpha.txt", "Big.txt", "LevelTemplate.txt"}));
}

}  // namespace
