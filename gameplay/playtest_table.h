#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace Framework
{

// The play-test record of the level being played.
struct PlaytestRecord
{
    void Reset();

    std::string firstBlockPlaced = "none";
    uint32_t greenCount = 0;
    uint32_t blueCount = 0;
    uint32_t blocksAdded = 0;
    uint32_t blocksDeleted = 0;
    uint32_t blockEdits = 0;
};

// Writes the row of the level being left, if it has one.
void WritePlaytestRow(std::ostream& out, const PlaytestRecord& record);

}  // namespace Framework
