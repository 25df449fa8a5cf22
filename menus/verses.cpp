/*
 * Holds the table of verse names and answers which verses are saved and which verse a level
 * belongs to.
 */
#include "menus/verses.h"

#include "core/level_names.h"
#include "gameplay/level_manager.h"

namespace Framework
{

// The row number is the verse index that the menus pass around, so rows must not be reordered on
// their own.
const VerseNames Verses[VerseCount] = {
    {FirstVerseLevel, "Verse1Title", "Verse1Completed", "MmButtonVerse1", nullptr, "Verse 1"},
    {SecondVerseLevel, "Verse2Title", "Verse2Completed", "MmButtonVerse2", "MmButtonVerse2Gray", "Verse 2"},
    {ThirdVerseLevel, "Verse3Title", "Verse3Completed", "MmButtonVerse3", "MmButtonVerse3Gray", "Verse 3"},
    {FourthVerseLevel, "Verse4Title", "Verse4Completed", "MmButtonVerse4", "MmButtonVerse4Gray", "Verse 4"},
};

bool VerseSaved(const std::string& level)
{
    // Without a level manager no verse counts as saved.
    return LEVEL_MANAGER && LEVEL_MANAGER->verseRecorder.savedVerses.count(level + VerseFileExtension) > 0;
}

int VerseOfLevel(const std::string& level)
{
    for (int verse = 0; verse < VerseCount; ++verse)
        if (level == Verses[verse].level)
            return verse;
    return -1;
}

}  // namespace Framework
