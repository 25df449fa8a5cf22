// The play-test table: switched on in the configuration, opened with its header at start-up,
// and given a row when a level with a recorded first block is left.
#include "play_test_support.h"

#include "gameplay/level_manager.h"
#include "test_host.h"

#include <filesystem>
#include <fstream>

using namespace playtest;

namespace
{

// Each test edits the copied configuration with Switch, builds and enters Segment0 with
// StartWithABlock, then leaves the level through GoToLevel and compares the whole file text from
// Table. Switch has to come first, since the table is opened when the engine starts. Block edits
// come from real mouse drags, while the first block and the other counts are set directly in
// GAME_LOGIC->playtest.
constexpr const char* Header = "LevelName,FirstBlockPlaced,FavoriteBlock,BlocksAdded,BlocksDeleted,BlockEdits\n";

class PlaytestTable : public PlayInEngine
{
protected:
    void SetUp() override
    {
        PlayInEngine::SetUp();
        std::filesystem::create_directories(game.path / "Files/Logs");
    }

    // The shipped configuration with the table switched on or off.
    void Switch(bool on)
    {
        std::string config = Testing::ReadWholeFile(game.path / "Data/ConfigFile.txt");
        const std::string off = "LogPlaytestData = false;";
        // If the configuration lacks this exact text, find returns npos and replace throws
        // std::out_of_range, so a test cannot run on with the switch unset.
        config.replace(config.find(off), off.size(), on ? "LogPlaytestData = true;" : off);
        game.Write("Data/ConfigFile.txt", config);
    }

    void StartWithABlock() { StartLevel(Placed("Uniblock", 0.0f, 0.0f, SpaceLayer1)); }

    std::vector<std::filesystem::path> Tables() const
    {
        std::vector<std::filesystem::path> tables;
        if (std::filesystem::exists(game.path / "Files/Logs"))
            for (const auto& entry : std::filesystem::directory_iterator(game.path / "Files/Logs"))
                tables.push_back(entry.path());
        return tables;
    }

    std::string Table() const
    {
        const std::vector<std::filesystem::path> tables = Tables();
        // With no file or several, the returned text equals no table, so each comparison also
        // checks that exactly one file exists.
        return tables.size() == 1 ? Testing::ReadWholeFile(tables[0]) : "no single table";
    }
};

TEST_F(PlaytestTable, APlayedLevelCountsItsEditsAndWritesNoRowWithoutAFirstBlock)
{
    Switch(true);
    StartWithABlock();
    ASSERT_EQ(Tables().size(), 1u);
    const std::string name = Tables()[0].filename().string();
    EXPECT_EQ(name.rfind("DataLog_", 0), 0u) << name;
    // Only the length is compared, 23 characters, so the digits are free to differ.
    EXPECT_EQ(name.size(), std::string("DataLog_122126_2359.txt").size()) << name;
    EXPECT_EQ(Table(), Header);

    // The nudge in Grab and the carry in DragTo belong to one held drag and count as one edit.
    Grab(0.0f, 0.0f);
    DragTo(100.0f, 50.0f);
    EXPECT_EQ(GAME_LOGIC->playtest.blockEdits, 1u);
    // No part of the game records a first block, so in play the table keeps its header alone.
    LEVEL_MANAGER->GoToLevel("MainMenu");
    EXPECT_EQ(Table(), Header);
    EXPECT_EQ(GAME_LOGIC->playtest.blockEdits, 0u);
}

TEST_F(PlaytestTable, ALevelLeftWithAFirstBlockGetsItsRowAndATieGoesToBlue)
{
    Switch(true);
    StartWithABlock();
    // A reference to the live record, so the checks after GoToLevel see its reset.
    PlaytestRecord& record = GAME_LOGIC->playtest;
    record.firstBlockPlaced = "Uniblock";
    record.greenCount = 2;
    record.blueCount = 2;
    record.blocksAdded = 3;
    record.blocksDeleted = 1;
    Grab(0.0f, 0.0f);
    DragTo(100.0f, 50.0f);
    LEVEL_MANAGER->GoToLevel("MainMenu");
    EXPECT_EQ(Table(), std::string(Header) + "Segment0,Uniblock,Blue,3,1,1\n");
    // The record starts over with the next level.
    EXPECT_EQ(record.firstBlockPlaced, "none");
    EXPECT_EQ(record.blocksAdded, 0u);

    LEVEL_MANAGER->GoToLevel("Segment0");
    record.firstBlockPlaced = "BlueBox";
    record.greenCount = 3;
    record.blueCount = 2;
    LEVEL_MANAGER->GoToLevel("MainMenu");
    // The second visit has no drag and sets no counts, so its zeros show that nothing carried
    // over; 3 green against 2 blue gives Green.
    EXPECT_EQ(Table(), std::string(Header) + "Segment0,Uniblock,Blue,3,1,1\nSegment0,BlueBox,Green,0,0,0\n");
}

TEST_F(PlaytestTable, SwitchedOffThereIsNoTableAndNothingIsCounted)
{
    Switch(false);
    StartWithABlock();
    Grab(0.0f, 0.0f);
    DragTo(100.0f, 50.0f);
    EXPECT_EQ(GAME_LOGIC->playtest.blockEdits, 0u);
    // With a first block set, only the switch can be what keeps the row away.
    GAME_LOGIC->playtest.firstBlockPlaced = "Uniblock";
    LEVEL_MANAGER->GoToLevel("MainMenu");
    EXPECT_TRUE(Tables().empty());
}

TEST_F(PlaytestTable, WithoutTheLogFolderNothingIsWrittenAndTheGameRunsOn)
{
    std::filesystem::remove_all(game.path / "Files");
    Switch(true);
    StartWithABlock();
    GAME_LOGIC->playtest.firstBlockPlaced = "Uniblock";
    LEVEL_MANAGER->GoToLevel("MainMenu");
    Frames(3);
    EXPECT_FALSE(std::filesystem::exists(game.path / "Files"));
}

}  // namespace
