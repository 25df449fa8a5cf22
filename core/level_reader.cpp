/*
 * Splits a level file's parsed blocks into header values and object blocks by block name.
 */
#include "core/level_reader.h"

namespace Framework
{

void ReadLevelBlocks(std::vector<DataBlock>&& blocks, LevelHeader& header, std::vector<DataBlock>& objectBlocks)
{
    for (DataBlock& block : blocks)
    {
        // A missing or wrongly typed key leaves the header's value as it was, and a repeated
        // header block overwrites the earlier one.
        if (block.name == "AudioInfo")
            ReadInt(&block, "AudioGroup", header.audioGroup);
        else if (block.name == "ChargeInfo")
        {
            ReadIntOrFloat(&block, "ChargeMax", header.chargeMax);
            ReadIntOrFloat(&block, "ChargeIncrement", header.chargeIncrement);
        }
        else
            objectBlocks.push_back(std::move(block));
    }
}

}  // namespace Framework
