#pragma once

#include <cstdint>

namespace Framework
{

// A recorded verse. So far it holds the three event ids of its music.
class SavedVerse
{
public:
    uint32_t playEvent = 0;  // starts the verse's music, posted with the music notifications
    uint32_t stopEvent = 0;  // stops it
    uint32_t noteEvent = 0;  // the note event of the verse's instrument set
};

}  // namespace Framework
