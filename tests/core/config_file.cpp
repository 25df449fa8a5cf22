// The shipped Data/ConfigFile.txt: every setting a system reads is there, with the value type
// its reader takes (a value of another type would silently leave the reader's default).
#include "core/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Framework;

namespace
{

class ShippedConfig : public testing::Test
{
protected:
    void SetUp() override { blocks = ReadBlockFile("Data/ConfigFile.txt"); }

    std::vector<DataBlock> blocks;
};

struct Setting
{
    const char* block;
    const char* key;
    DataValueType type;
    DataValueType alsoTaken = DataValueType::None;  // a second type the reader converts
};

TEST_F(ShippedConfig, EverySettingIsGivenWithTheTypeItsReaderTakes)
{
    const Setting settings[] = {
        {"WindowsSystem", "InternalWindowSize", DataValueType::Vec2},
        {"WindowsSystem", "WindowTitle", DataValueType::String},
        {"WindowsSystem", "Fullscreen", DataValueType::Bool},
        {"Input", "HoldWait", DataValueType::Int},
        {"Input", "Log", DataValueType::Bool},
        {"Input", "PlayFromFile", DataValueType::Bool},
        {"Input", "FileName", DataValueType::String},
        {"Input", "PlayRandomFiles", DataValueType::Bool},
        {"Menus", "PauseMenuLocation", DataValueType::Vec2},
        {"Menus", "PauseMenuSize", DataValueType::Vec2},
        {"Menus", "MainMenuLocation", DataValueType::Vec2},
        {"Menus", "MainMenuSize", DataValueType::Vec2},
        {"Menus", "MainMenu2Location", DataValueType::Vec2},
        {"Menus", "MainMenu2Size", DataValueType::Vec2},
        {"Menus", "ConfirmMenuLocation", DataValueType::Vec2},
        {"Menus", "ConfirmMenuSize", DataValueType::Vec2},
        {"Menus", "OptionsMenuLocation", DataValueType::Vec2},
        {"Menus", "OptionsMenuSize", DataValueType::Vec2},
        {"Menus", "EndLevelLocation", DataValueType::Vec2},
        {"Menus", "EndLevelSize", DataValueType::Vec2},
        {"Physics", "Gravity", DataValueType::Vec2},
        {"Physics", "MaxVelocity", DataValueType::Float, DataValueType::Int},
        {"Physics", "AdvanceStep", DataValueType::Bool},
        {"Physics", "StepModeActive", DataValueType::Bool},
        {"Physics", "DebugDrawingActive", DataValueType::Bool},
        {"Logic", "LogPlaytestData", DataValueType::Bool},
        {"Graphics", "DebugFontColor", DataValueType::Vec4},
    };
    for (const Setting& setting : settings)
    {
        DataValue* value = FindDataValue(FindDataBlock(blocks, setting.block), setting.key);
        ASSERT_NE(value, nullptr) << setting.block << " " << setting.key;
        EXPECT_TRUE(value->type == setting.type || value->type == setting.alsoTaken)
            << setting.block << " " << setting.key;
    }

    // The replay log is named without its extension: ".txt" is added when it is opened.
    const std::string logName = FindDataValue(FindDataBlock(blocks, "Input"), "FileName")->text;
    EXPECT_TRUE(logName.find('.') == std::string::npos) << logName;
}

TEST_F(ShippedConfig, LevelOrderHoldsEveryLevelTheGameGoesToByName)
{
    DataBlock* block = FindDataBlock(blocks, "LevelOrder");
    ASSERT_NE(block, nullptr);
    std::vector<std::string> order;
    for (const DataValue& value : block->values)
        order.push_back(value.text);

    // The splash leads to the first entry and Begin to the second; each tutorial's Continue goes
    // on to the next entry, so a new player meets both tutorials, then the verses in turn.
    const std::vector<std::string> playOrder = {"MainMenu", "TutorialBasics", "TutorialBlocks", "Segment0",
                                                "Segment1", "Segment2",       "Segment3"};
    ASSERT_GE(order.size(), playOrder.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 7), playOrder);

    // Levels reached only by name: a name missing from the order makes the change of level do nothing.
    for (const char* name : {"Transition", "EndLevel", "MusicPlayer"})
        EXPECT_TRUE(std::find(order.begin(), order.end(), name) != order.end()) << name;
    // The template is added to every level and never played itself.
    EXPECT_TRUE(std::find(order.begin(), order.end(), "LevelTemplate") == order.end());
}

}  // namespace
