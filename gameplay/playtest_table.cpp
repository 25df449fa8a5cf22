/*
 * Writes play-test records as comma-separated rows under a header line whose columns follow the
 * same order, flushing after the header and after each row so that finished lines don't wait in
 * the stream's buffer.
 */
#include "gameplay/playtest_table.h"

#include "core/file_path.h"
#include "gameplay/level_manager.h"

namespace Framework
{

namespace
{
const char* const TableNameFormat = "DataLog_%m%d%y_%H%M.txt";
const char* const HeaderLine = "LevelName,FirstBlockPlaced,FavoriteBlock,BlocksAdded,BlocksDeleted,BlockEdits";
const char* const NoBlock = "none";
}  // namespace

void PlaytestRecord::Reset() { *this = PlaytestRecord(); }

void OpenPlaytestTable(std::ofstream& table)
{
    table.open(FilePath(FilePathLog, LocalTimeFileName(TableNameFormat)).fullPath, std::ios::trunc);
    table << HeaderLine << '\n';
    table.flush();
}

void WritePlaytestRow(std::ostream& out, const PlaytestRecord& record)
{
    // This compares text, not pointers, so the word must stay equal to the record's default, or
    // levels without a recorded block would get rows.
    if (record.firstBlockPlaced == NoBlock)
        return;
    const std::string level = LEVEL_MANAGER ? LEVEL_MANAGER->GetCurrentLevelName() : std::string();
    // A tie goes to blue.
    const char* favourite = record.blueCount >= record.greenCount ? "Blue" : "Green";
    out << level << ',' << record.firstBlockPlaced << ',' << favourite << ',' << record.blocksAdded << ','
        << record.blocksDeleted << ',' << record.blockEdits << '\n';
    out.flush();
}

}  // namespace Framework
