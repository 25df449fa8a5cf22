#pragma once

#include "core/system.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sound
{
struct CallbackInfo;
struct StartUpSettings;
}  // namespace sound

namespace Framework
{

class Message;

// Starts the sound engine with its banks, gives it its per-frame call, and brings the music's
// beat, bar, grid and cue notifications onto the message board (ids 32 to 35).
class AudioEngine : public System
{
public:
    AudioEngine();
    ~AudioEngine() override;

    void Update(float dt) override;
    std::string GetName() override { return "AudioEngine"; }
    void Initialize() override {}
    void SendMessage(Message* message) override { (void)message; }

    // The music message queue: the callback appends to `incoming`; once a frame Update takes
    // that buffer and points `incoming` at the other one, `spare`.
    std::vector<Message*>* incoming;
    std::vector<Message*> firstBuffer;
    std::vector<Message*> secondBuffer;
    std::vector<Message*>* spare;
};

extern AudioEngine* AUDIO;

// Guards `incoming` and the buffer it points at; the only lock the game shares with the audio thread.
extern std::mutex audioQueueMutex;

// What the game starts the sound engine with: its memory hooks, output, base path, language and banks.
sound::StartUpSettings GameSoundSettings();

// The start-up sequence; true only if every step succeeded.
bool InitSoundEngine();

// Called by the sound engine on its audio thread for each notification of a music event posted
// with it; queues a board message while the level music id is positive.
void MusicSyncCallback(uint32_t notification, const sound::CallbackInfo* info);

// A one-shot event on the sound game object, without notifications; returns the playing id.
uint32_t PostSoundEvent(uint32_t eventId);
// A music event on the sound game object whose beat, bar, grid and cue notifications go to
// MusicSyncCallback; returns the playing id.
uint32_t PostMusicEvent(uint32_t eventId);

// The memory the sound engine asks for: heap blocks, and whole pages for its large buffers.
void* AudioAllocHook(size_t size);
void AudioFreeHook(void* block);
void* AudioVirtualAllocHook(void* address, size_t size, uint32_t allocationType, uint32_t protection);
void AudioVirtualFreeHook(void* address, size_t size, uint32_t freeType);

}  // namespace Framework
