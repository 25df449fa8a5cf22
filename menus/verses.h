#pragma once

#include <string>

namespace Framework
{

// The names that belong to each of the four verses.
struct VerseNames
{
    const char* level;          // its level, also the name it is saved under
    const char* title;          // the title the music player shows
    const char* completedText;  // the text at its end
    const char* button;         // its button in the main menu and the music player
    const char* grayButton;     // the same button while it cannot be chosen; none for verse 1
    const char* label;          // the label of its buttons
};

constexpr int VerseCount = 4;
extern const VerseNames Verses[VerseCount];

// Whether the verse of this level has been saved: its file name is known to the verse recorder.
bool VerseSaved(const std::string& level);

// The verse whose level has this name, or -1.
int VerseOfLevel(const std::string& level);

}  // namespace Framework
