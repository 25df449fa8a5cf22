#include "gameplay/playtest_table.h"

namespace Framework
{

void PlaytestRecord::Reset() { *this = PlaytestRecord(); }

// Not built yet: no row is written so far.
void WritePlaytestRow(std::ostream& out, const PlaytestRecord& record)
{
    (void)out;
    (void)record;
}

}  // namespace Framework
