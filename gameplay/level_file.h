#pragma once

// The level-file format in both directions: a header of "AudioInfo" and "ChargeInfo", then one
// block per object named after its archetype. Readers and writers of levels meet only here.

#include "core/data_file.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace Framework
{

struct LevelHeader
{
    int32_t audioGroup = 0;  // the level's music id
    float chargeMax = 0.0f;
    float chargeIncrement = 0.0f;
};

// One object as the save writes it: where its first Transform puts it, and its own Space.
struct LevelObject
{
    std::string name;
    bool placed = false;  // it has a Transform: position, rotation and scale are written
    float x = 0.0f;
    float y = 0.0f;
    float rotationDegrees = 0.0f;
    float scale = 1.0f;
    uint32_t space = 0;
};

// A level is one screen of objects, a few dozen; every object is updated and collided each
// frame, so a file of far more would stall every frame and is refused whole by its reader.
constexpr size_t MostLevelObjects = 16384;

// Sorts a level file's blocks, in file order, into the header's values and the object blocks.
void ReadLevelBlocks(std::vector<DataBlock>&& blocks, LevelHeader& header, std::vector<DataBlock>& objectBlocks);

// Numbers go out as the reader takes them back: floats with one digit after the point, so
// 7 is 7.0, 2.46 is 2.5 and -0.04 is -0.0, never infinite or not a number; integers in plain
// decimal.
void WriteLevelHeader(std::ostream& out, const LevelHeader& header);
void WriteLevelObject(std::ostream& out, const LevelObject& object);

}  // namespace Framework
