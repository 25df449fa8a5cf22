#pragma once

#include "audio/audio_actions.h"
#include "core/space.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Framework
{

// A recorded verse: the notes of each Space in recorded order and the three events of its
// music. Its file is plain decimal text, one value a line, CR LF after each:
//   play event, stop event, note event
//   then for each Space 0 to 4: six lines per note (layer, block and pitch switch, delay in
//   seconds, x, y) and a line "999" closing the Space.
class SavedVerse
{
public:
    void Write(std::ostream& out) const;
    // Reading stops at the end of the file or at the first value that cannot be read, keeping
    // the notes read whole before it; false when not even the three event ids could be read.
    bool Read(std::istream& in);
    void Clear();

    std::vector<AudioPlayNoteAction> notes[SpaceCount];
    uint32_t playEvent = 0;
    uint32_t stopEvent = 0;
    uint32_t noteEvent = 0;
};

// The file text of one value, as the verse file writes it.
std::string FormatVerseFloat(float value);

}  // namespace Framework
