/*
 * Turns a recorded verse into lines of decimal text and back. Write puts the three event ids first
 * and then the notes Space by Space, and Read relies on that same order, since the values carry no
 * labels.
 */
#include "audio/saved_verse.h"

#include <cstdio>
#include <istream>
#include <ostream>

namespace Framework
{

namespace
{

// Stands where a note's layer switch would, so no note may have 999 as its layer switch.
constexpr uint32_t SpaceEnd = 999;
constexpr const char* LineEnd = "\r\n";
constexpr int ExponentDigits = 3;

}  // namespace

std::string FormatVerseFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    std::string formatted = text;
    // The exponent always has three digits in these files: 1e-005, 1.5e+006.
    const size_t exponent = formatted.find('e');
    if (exponent != std::string::npos)
    {
        // Skips the 'e' and its sign. For "1e-05" the digits start at index 3 and count is 2, so
        // one zero goes in and gives "1e-005".
        const size_t digits = exponent + 2;
        const size_t count = formatted.size() - digits;
        if (count < ExponentDigits)
            formatted.insert(digits, ExponentDigits - count, '0');
    }
    return formatted;
}

void SavedVerse::Write(std::ostream& out) const
{
    out << playEvent << LineEnd << stopEvent << LineEnd << noteEvent << LineEnd;
    for (const std::vector<AudioPlayNoteAction>& space : notes)
    {
        for (const AudioPlayNoteAction& note : space)
        {
            out << note.layerSwitch << LineEnd << note.blockSwitch << LineEnd << note.pitchSwitch << LineEnd;
            out << FormatVerseFloat(note.delay) << LineEnd << FormatVerseFloat(note.x) << LineEnd
                << FormatVerseFloat(note.y) << LineEnd;
        }
        out << SpaceEnd << LineEnd;
    }
}

// Adds to the notes already held, so start from a new or cleared verse.
bool SavedVerse::Read(std::istream& in)
{
    if (!(in >> playEvent >> stopEvent >> noteEvent))
        return false;
    Space space = SpaceBackground;
    while (space < SpaceCount)
    {
        uint32_t layerSwitch = 0;
        if (!(in >> layerSwitch))
            return true;
        if (layerSwitch == SpaceEnd)
        {
            ++space;
            continue;
        }
        uint32_t blockSwitch = 0, pitchSwitch = 0;
        float delay = 0.0f, x = 0.0f, y = 0.0f;
        // A note cut short is dropped whole; those before it stay.
        if (!(in >> blockSwitch >> pitchSwitch >> delay >> x >> y))
            return true;
        // The file holds neither the event nor the repeat flag per note: the header's note event
        // and true are filled in.
        notes[space].emplace_back(delay, layerSwitch, blockSwitch, pitchSwitch, noteEvent, true, x, y);
    }
    return true;
}

void SavedVerse::Clear()
{
    for (std::vector<AudioPlayNoteAction>& space : notes)
        space.clear();
    playEvent = 0;
    stopEvent = 0;
    noteEvent = 0;
}

}  // namespace Framework
