#pragma once

#include "audio/saved_verse.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Framework
{

class Message;

// The music state of the level manager. So far it holds the level music id that gates the
// music notifications and the verse whose stop event ends the music that plays; recording and
// playback come with the level music.
class VerseRecorder
{
public:
    void Update(float dt);
    void OnMessage(Message* message);
    void StartMusic(int32_t id);
    bool PlaySavedVerse(const std::string& name);
    void LoadVerseFile(const std::string& fileName);

    // The level music id last started; written here on the game thread, read without a lock by
    // the music-sync callback on the audio thread, which drops notifications while it is 0 or less.
    std::atomic<int32_t> musicId{0};
    SavedVerse currentVerse;
};

}  // namespace Framework
