#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace Framework
{

// The music state of the level manager. So far it holds the level music id that gates the
// music notifications; recording and playback come with the level music.
class VerseRecorder
{
public:
    void LoadVerseFile(const std::string& fileName);

    // The level music id last started; written here on the game thread, read without a lock by
    // the music-sync callback on the audio thread, which drops notifications while it is 0 or less.
    std::atomic<int32_t> musicId{0};
};

}  // namespace Framework
