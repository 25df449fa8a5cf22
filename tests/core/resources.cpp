/*
 * Checks how resources are found, numbered, loaded and counted, using a small data tree in a
 * temporary folder. Constructing the manager reads the configuration; Initialize then scans the
 * folders and registers what it finds. AcquireResource turns a name and a kind into an id, or 0 if
 * there is none; it loads on the first reference, and ReleaseResource unloads on the last. The
 * final test maps file names to paths without a manager.
 */
#include "core/file_path.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "test_host.h"

#include <gtest/gtest.h>

using namespace Framework;

namespace
{

// A data tree of its own in a temporary folder, entered as the working directory.
class Resources : public testing::Test
{
protected:
    void SetUp() override
    {
        folder.Write("Data/ConfigFile.txt", "Graphics\n{\nDebugFontColor = 1.0 0.0 0.0 1.0;\n}\n");
        folder.Write("Data/Shaders/Basic.fx", "");
        // Four files share the stem Ball, so only the kind can tell them apart. This one has no
        // picture beside it, which the texture test relies on.
        folder.Write("Data/Images/Ball.txt", "Size = 64.0 64.0;\n");
        folder.Write("Data/Archetypes/Ball.txt", "Transform\n{\nScale = 2;\n}\n");
        // ChargeInfo comes twice, and only the first block has a ChargeIncrement, so the test can
        // see how repeated blocks combine.
        folder.Write("Data/Levels/Ball.txt",
                     "AudioInfo\n{\nAudioGroup = 3;\n}\nChargeInfo\n{\nChargeMax = 5;\nChargeIncrement = 0.5;\n}\n"
                     "Ball\n{\nPosition = 1.0 2.0;\n}\nChargeInfo\n{\nChargeMax = 7.0;\n}\n");
        folder.Write("SavedLevels/Ball.txt", "Block\n{\nPosition = 3.0 4.0;\n}\n");
        folder.Write("Data/ReplayLogs/Demo.txt", "");
        // Must stay out of the replay names, which take in the .txt file beside it.
        folder.Write("Data/ReplayLogs/Notes.md", "");
    }

    Testing::TemporaryFolder folder;
    // Declared after `folder` because it needs the path. Members are destroyed in reverse order,
    // so this one goes before the folder does.
    Testing::ScopedWorkingDirectory inside{folder.path};
};

TEST_F(Resources, ConfigurationIsReadAtConstructionUnderIdOne)
{
    ResourceManager manager;
    EXPECT_EQ(manager.resources.size(), 1u);
    EXPECT_EQ(manager.AcquireResource("ConfigFile", ResourceConfig), 1);
    EXPECT_EQ(manager.AcquireResource("ConfigFile", ResourceConfig), 1);
    // Two acquisitions, two references: reading the file at construction took none.
    EXPECT_EQ(manager.GetResource(1)->refCount, 2);
    // The manager knows the configuration as 1, but the resource's own id field is not filled in,
    // unlike those of scanned files.
    EXPECT_EQ(manager.GetResource(1)->id, -1);
    Vec4 color;
    EXPECT_TRUE(ReadVec4(manager.ConfigBlock("Graphics"), "DebugFontColor", color));
    EXPECT_FLOAT_EQ(color.x, 1.0f);
    EXPECT_EQ(manager.ConfigBlock("Missing"), nullptr);
}

TEST_F(Resources, ScanRegistersEachFolderInOrderAndKeepsKindsApart)
{
    ResourceManager manager;
    manager.Initialize();

    struct Expected
    {
        int32_t id;
        const char* name;
        ResourceType type;
    };
    // Ids follow the scan order of the folders and start at 2, as the configuration holds 1. A
    // shader keeps its extension in its name; the others lose theirs.
    const Expected expected[] = {{2, "Basic.fx", ResourceShader},
                                 {3, "Ball", ResourceTexture},
                                 {4, "Ball", ResourceArchetype},
                                 {5, "Ball", ResourceLevel},
                                 {6, "Ball", ResourceSavedLevel}};
    for (const Expected& entry : expected)
    {
        Resource* resource = manager.GetResource(entry.id);
        ASSERT_NE(resource, nullptr) << entry.id;
        EXPECT_EQ(resource->name, entry.name);
        EXPECT_EQ(resource->type, entry.type);
        EXPECT_EQ(resource->id, entry.id);
        // Takes one reference on each resource, which the count of 1 at the end of this test
        // depends on.
        EXPECT_EQ(manager.AcquireResource(entry.name, entry.type), entry.id);
    }
    EXPECT_EQ(manager.nextId, 7);
    EXPECT_EQ(manager.replayLogNames, std::vector<std::string>{"Demo.txt"});

    auto* shader = static_cast<ShaderResource*>(manager.GetResource(2));
    EXPECT_EQ(shader->path.fullPath, "Data/Shaders/Basic.fx");
    auto* level = static_cast<LevelResource*>(manager.GetResource(5));
    EXPECT_EQ(level->audioGroup, 3);
    EXPECT_FLOAT_EQ(level->chargeMax, 7.0f);  // the last usable value wins
    // The second ChargeInfo does not mention this key, so the value from the first block stays.
    EXPECT_FLOAT_EQ(level->chargeIncrement, 0.5f);
    // AudioInfo and both ChargeInfo blocks set fields of the level, which leaves Ball as the one
    // object to build.
    ASSERT_EQ(level->objectBlocks.size(), 1u);
    EXPECT_EQ(level->objectBlocks[0].name, "Ball");
    auto* saved = static_cast<LevelResource*>(manager.GetResource(6));
    ASSERT_EQ(saved->objectBlocks.size(), 1u);
    EXPECT_EQ(saved->objectBlocks[0].name, "Block");
    EXPECT_EQ(manager.FindArchetype("Ball"), manager.GetResource(4));
    EXPECT_EQ(manager.GetResource(4)->refCount, 1);  // finding does not acquire
}

TEST_F(Resources, UnknownNamesAndIdsFindNothing)
{
    ResourceManager manager;
    manager.Initialize();
    EXPECT_EQ(manager.AcquireResource("Nothing", ResourceTexture), 0);
    // Ball exists under four other kinds, but a match needs both name and kind.
    EXPECT_EQ(manager.AcquireResource("Ball", ResourceShader), 0);
    EXPECT_EQ(manager.GetResource(0), nullptr);
    EXPECT_EQ(manager.GetResource(99), nullptr);
    EXPECT_EQ(manager.FindArchetype("Nothing"), nullptr);
    // Releasing an unknown id has to be harmless; there is nothing to compare, the call just has
    // to return.
    manager.ReleaseResource(99);
}

// Counts loads and unloads, standing in for a texture.
class CountingResource : public Resource
{
public:
    CountingResource() : Resource("Counted", ResourceTexture) {}
    void Load() override { ++loads; }
    void Unload() override { ++unloads; }
    int loads = 0;
    int unloads = 0;
};

TEST_F(Resources, LoadRunsOnlyFromCountZeroAndReleaseStopsAtZero)
{
    ResourceManager manager;
    auto* counted = new CountingResource();
    // Registered by hand under a chosen id, with no scan, so the lookup must return the map's key.
    manager.resources[50] = counted;

    EXPECT_EQ(manager.AcquireResource("Counted", ResourceTexture), 50);
    manager.AcquireResource("Counted", ResourceTexture);
    EXPECT_EQ(counted->loads, 1);
    manager.ReleaseResource(50);
    manager.ReleaseResource(50);
    // One release more than there were acquisitions. The count goes 2, 1, 0 and stays at 0; going
    // below would upset the next acquisition, which loads only from zero.
    manager.ReleaseResource(50);
    EXPECT_EQ(counted->refCount, 0);
    EXPECT_EQ(counted->unloads, 1);
    manager.AcquireResource("Counted", ResourceTexture);
    EXPECT_EQ(counted->loads, 2);
}

TEST_F(Resources, TextureWithoutAnImageStaysEmpty)
{
    ResourceManager manager;
    manager.Initialize();
    // The id is still valid without a picture: the texture pointer stays null, but the
    // descriptor's text has been read.
    const int32_t id = manager.AcquireResource("Ball", ResourceTexture);
    auto* texture = static_cast<TextureResource*>(manager.GetResource(id));
    EXPECT_EQ(texture->texture, nullptr);
    ASSERT_EQ(texture->descriptor.values.size(), 1u);
    EXPECT_EQ(texture->descriptor.values[0].key, "Size");
}

TEST(FilePaths, NamesResolveAgainstTheirFolder)
{
    struct Case
    {
        int kind;
        const char* name;
        const char* stem;
        const char* extension;
        const char* fullPath;
    };
    // The stem ends at the last dot, so a.b.txt gives a.b and .txt, and a name without a dot has
    // an empty extension. Kind 42 matches no folder and leaves the name as the full path.
    const Case cases[] = {
        {FilePathLevel, "Level1.txt", "Level1", ".txt", "Data/Levels/Level1.txt"},
        {FilePathArchetype, "a.b.txt", "a.b", ".txt", "Data/Archetypes/a.b.txt"},
        {FilePathImage, "Ball", "Ball", "", "Data/Images/Ball"},
        {FilePathLog, "x.txt", "x", ".txt", "Files/Logs/x.txt"},
        {FilePathReplayLog, "r.txt", "r", ".txt", "Data/ReplayLogs/r.txt"},
        {FilePathAudio, "Init.bnk", "Init", ".bnk", "Data/Audio/Init.bnk"},
        {FilePathData, "ConfigFile.txt", "ConfigFile", ".txt", "Data/ConfigFile.txt"},
        {FilePathShader, "Basic.fx", "Basic", ".fx", "Data/Shaders/Basic.fx"},
        {42, "loose.txt", "loose", ".txt", "loose.txt"},
    };
    for (const Case& example : cases)
    {
        const FilePath path(example.kind, example.name);
        EXPECT_EQ(path.stem, example.stem) << example.name;
        EXPECT_EQ(path.extension, example.extension) << example.name;
        EXPECT_EQ(path.fullPath, example.fullPath) << example.name;
    }
    const FilePath music(FilePathSavedMusic, "Segment0.txt");
    // The user's folder differs between machines, so the expectation asks for it at run time. It
    // is joined with no separator in between.
    EXPECT_EQ(music.fullPath, UserFolder() + "SavedMusic/Segment0.txt");
}

}  // namespace
