#pragma once

#include "audio/saved_verse.h"
#include "core/action_list.h"
#include "core/space.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace Framework
{

class Message;

// The music state of the level manager: each level's music, the notes the balls play and
// their looped replay on the bar and grid of the music, the saved verses, the end-of-game
// auto-play and the three volumes.
class VerseRecorder
{
public:
    static constexpr float DefaultVolume = 0.8f;
    static constexpr int SavedSlotCount = 4;

    void Update(float dt);
    void OnMessage(Message* message);
    void StartMusic(int32_t id);

    // A block's first hit: kind 3 is a splitter, any other kind a plain note.
    void RecordNote(int32_t blockKind, float x, float y);
    void BuildLayerPlayback(Space layer);
    void BuildAllPlayback();

    void SetMainVolume(float volume);
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);

    // Keeps the verse and writes its file; false when the file could not be written.
    bool SaveVerse(const std::string& name);
    void LoadVerseFile(const std::string& fileName);
    bool PlaySavedVerse(const std::string& name);
    void PlaySavedSlot(int32_t slot);
    void DeleteSavedVerses();

    // The level music id last started; written here on the game thread, read without a lock by
    // the music-sync callback on the audio thread, which drops notifications while it is 0 or less.
    std::atomic<int32_t> musicId{0};
    int32_t lastNoteTime = 0;      // process clock, ms: the latest note, or the ball drop
    int32_t previousNoteTime = 0;  // the note (or drop) before it
    float mainVolume = DefaultVolume;
    float musicVolume = DefaultVolume;
    float effectsVolume = DefaultVolume;
    bool savedVersePlaying = false;
    bool autoPlay = false;  // the end-of-game tour of the saved verses runs
    int32_t autoPlayIndex = 0;
    SavedVerse savedSlots[SavedSlotCount];          // "Segment0" to "Segment3"
    SavedVerse currentVerse;                        // being recorded or played
    int32_t autoPlayCount = 0;                      // music cues the auto-play has counted
    std::map<std::string, SavedVerse> savedVerses;  // by file name, "Segment0.txt"
    ActionList layerPlayback[SpaceCount];

private:
    void PlayVerse(const SavedVerse& verse, uint32_t musicState);
    void ShowClosingScreen();
};

// The NotePitch switch of a contact at height y: five bands, the highest first.
uint32_t PitchBandOf(float y);

}  // namespace Framework
