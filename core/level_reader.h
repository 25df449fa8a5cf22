#pragma once

// The reading half of the level-file format: a header of "AudioInfo" and "ChargeInfo", then one
// block per object named after its archetype. The level resource reads with it; the level
// save writes the same format back (gameplay/level_file.h).

#include "core/data_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Framework
{

struct LevelHeader
{
    int32_t audioGroup = 0;  // the level's music id
    float chargeMax = 0.0f;
    float chargeIncrement = 0.0f;
};

// A level is one screen of objects, a few dozen; every object is updated and collided each
// frame, so a file of far more would stall every frame and is refused whole by its reader.
constexpr size_t MostLevelObjects = 16384;

// Sorts a level file's blocks, in file order, into the header's values and the object blocks.
void ReadLevelBlocks(std::vector<DataBlock>&& blocks, LevelHeader& header, std::vector<DataBlock>& objectBlocks);

}  // namespace Framework
