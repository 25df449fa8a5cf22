#pragma once

// The play-test table: a comma-separated file in Files/Logs/ with one row per level left, kept
// when the configuration's "Logic" block has "LogPlaytestData" true.

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

namespace Framework
{

// The play-test record of the level being played.
struct PlaytestRecord
{
    void Reset();

    std::string firstBlockPlaced = "none";  // "none" until one is recorded
    uint32_t greenCount = 0;
    uint32_t blueCount = 0;
    uint32_t blocksAdded = 0;
    uint32_t blocksDeleted = 0;
    uint32_t blockEdits = 0;  // finished moves and rotations of blocks
};

// Opens a new table named by the local time, "DataLog_%m%d%y_%H%M.txt", and writes its header
// line; the earlier table of the same minute is replaced. Without the folder nothing is written.
void OpenPlaytestTable(std::ofstream& table);

// Writes the row of the level being left, if it has one.
void WritePlaytestRow(std::ostream& out, const PlaytestRecord& record);

}  // namespace Framework
