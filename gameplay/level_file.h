#pragma once

// The level-file format in both directions: a header of "AudioInfo" and "ChargeInfo", then one
// block per object named after its archetype. The reader lives with the level resource
// (core/level_reader.h); writers of levels meet here.

#include "core/level_reader.h"
#include "core/space.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace Framework
{

// One object as the save writes it: where its first Transform puts it, and its own Space.
struct LevelObject
{
    std::string name;
    bool placed = false;  // it has a Transform: position, rotation and scale are written
    float x = 0.0f;
    float y = 0.0f;
    float rotationDegrees = 0.0f;
    float scale = 1.0f;
    Space space = SpaceBackground;
};

// Numbers go out as the reader takes them back: floats with one digit after the point, so
// 7 is 7.0, 2.46 is 2.5 and -0.04 is -0.0, never infinite or not a number; integers in plain
// decimal.
void WriteLevelHeader(std::ostream& out, const LevelHeader& header);
void WriteLevelObject(std::ostream& out, const LevelObject& object);

}  // namespace Framework
