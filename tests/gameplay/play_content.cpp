// What play needs from the shipped data: every object the ball, the blocks and the game logic
// make exists as an archetype, and every block the player can carry has its ghost.
#include "core/data_file.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Framework;

namespace
{

namespace fs = std::filesystem;

// Kept by hand: a name newly made by play code has to be added here, or its missing file goes
// unnoticed. The names are file names without folder or extension.
const char* const MadeInPlay[] = {"Ball",
                                  "MoveArrows",
                                  "RotateArrows",
                                  "Sparkle",
                                  "LayerFinishBlockParticles",
                                  "ChargeMaxParticles",
                                  "LayerFinishParticles",
                                  "LevelFinishParticles",
                                  "Layer2Particles",
                                  "Layer3Particles",
                                  "MenuBox",
                                  "MenuBall",
                                  "Verse1Title",
                                  "CreditsText",
                                  "BlackOverlay",
                                  "NextButton",
                                  "BackButton",
                                  "Droplet1",
                                  "Droplet2",
                                  "Droplet3"};

// Compares only the text of each value, whatever its key, so the behaviour may stand at any
// number. A file without a LogicComponent block has none.
bool HasBehavior(std::vector<DataBlock>& blocks, const std::string& behavior)
{
    DataBlock* logic = FindDataBlock(blocks, "LogicComponent");
    if (!logic)
        return false;
    for (const DataValue& value : logic->values)
        if (value.text == behavior)
            return true;
    return false;
}

// Looks through every MouseInteraction block, as a file may hold several; one labelled Move is
// enough.
bool HasMoveArea(const std::vector<DataBlock>& blocks)
{
    for (const DataBlock& block : blocks)
        if (block.name == "MouseInteraction")
            for (const DataValue& value : block.values)
                if (value.key == "Label" && value.text == "Move")
                    return true;
    return false;
}

// The paths are relative, so the tests must run from the folder that holds Data.
TEST(PlayContent, EveryObjectThatPlayMakesIsShipped)
{
    for (const char* name : MadeInPlay)
        EXPECT_TRUE(fs::exists(std::string("Data/Archetypes/") + name + ".txt")) << name;
}

// A block counts as carried when it has both BlockBehavior and a Move area. Its ghost is found by
// name alone: Uniblock.txt would need UniblockDrag.txt beside it.
TEST(PlayContent, EveryBlockThePlayerCarriesHasItsGhostAndTheBallCanBeClicked)
{
    int carried = 0;
    for (const auto& entry : fs::directory_iterator("Data/Archetypes"))
    {
        std::vector<DataBlock> blocks = ReadBlockFile(entry.path().string());
        const std::string name = entry.path().stem().string();
        if (!HasBehavior(blocks, "BlockBehavior") || !HasMoveArea(blocks))
            continue;
        ++carried;
        EXPECT_TRUE(fs::exists("Data/Archetypes/" + name + "Drag.txt")) << name;
    }
    // Without this the test would pass having checked nothing, should a renamed behaviour or label
    // make the filter skip every file.
    EXPECT_GT(carried, 0);
    std::vector<DataBlock> ball = ReadBlockFile("Data/Archetypes/Ball.txt");
    EXPECT_NE(nullptr, FindDataBlock(ball, "MouseInteraction"));
    EXPECT_TRUE(HasBehavior(ball, "BallBehavior"));
}

}  // namespace
