// Feeds arbitrary text to the saved-verse reader as the start-up reads a verse file. Whatever
// it keeps must write out as a file that reads back to the same verse: a verse once saved
// always loads again whole.
//
// Fuzz sources: audio/saved_verse.cpp
// Fuzz seeds: tests/fuzz/saved_verse_seeds/*.txt
#include "audio/saved_verse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

// The reader only stores notes; their replay belongs to the running game.
void Framework::AudioPlayNoteAction::Update(float) {}

namespace
{

std::string Written(const Framework::SavedVerse& verse)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    verse.Write(out);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    in.imbue(std::locale::classic());
    Framework::SavedVerse verse;
    if (!verse.Read(in))
        return 0;
    const std::string first = Written(verse);
    std::istringstream again(first);
    again.imbue(std::locale::classic());
    Framework::SavedVerse reread;
    if (!reread.Read(again) || Written(reread) != first)
        std::abort();
    return 0;
}
