/*
 * Runs the sound engine for the game and carries its music notifications from the audio thread to
 * the game thread. MusicSyncCallback turns a notification into a board message and appends it to
 * `incoming` under audioQueueMutex; once a frame Update swaps the two buffers under the same lock
 * and posts what it took after letting the lock go. The constructor sets AUDIO before it starts
 * the engine, because the callback finds the queue through that pointer. The destructor shuts the
 * engine down before it deletes messages still queued.
 */
#include "audio/audio_engine.h"

#include "audio/sound_ids.h"
#include "core/diagnostics.h"
#include "core/message.h"
#include "core/message_board.h"
#include "gameplay/level_manager.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_startup.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace Framework
{

AudioEngine* AUDIO = nullptr;
std::mutex audioQueueMutex;

namespace
{

constexpr uint32_t MaxMemoryPools = 20;
constexpr const char* SoundBasePath = "Data/Audio/";
constexpr const char* SoundLanguage = "English(US)";

// One object serves start-up, bank loading and shutdown, so it has to outlive the AudioEngine that
// uses it.
sound::BlockingFileIo fileIo;

// Turns a failed growth of the vector into false, so that no exception leaves the callback into
// the sound engine. On false the message still belongs to the caller.
bool Append(std::vector<Message*>& buffer, Message* message)
{
    try
    {
        buffer.push_back(message);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

}  // namespace

void* AudioAllocHook(size_t size) { return std::malloc(size); }

void AudioFreeHook(void* block) { std::free(block); }

void* AudioVirtualAllocHook(void* address, size_t size, uint32_t allocationType, uint32_t protection)
{
    // Only a request that reserves and commits in one go is served; any other type gets null.
    if (allocationType != sound::kReserveAndCommit)
        return nullptr;
    const int access = protection == sound::kReadWrite ? PROT_READ | PROT_WRITE : PROT_NONE;
    void* block = mmap(address, size, access, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null, so it is translated for a caller that
    // expects null.
    return block == MAP_FAILED ? nullptr : block;
}

void AudioVirtualFreeHook(void* address, size_t size, uint32_t freeType)
{
    (void)freeType;  // pages are only ever released whole
    munmap(address, size);
}

sound::StartUpSettings GameSoundSettings()
{
    sound::StartUpSettings settings;
    settings.memory.maxPools = MaxMemoryPools;
    settings.memory.hooks =
        sound::MemoryHooks{&AudioAllocHook, &AudioFreeHook, &AudioVirtualAllocHook, &AudioVirtualFreeHook};
    settings.platform = sound::GetDefaultPlatformInitSettings();
    settings.basePath = SoundBasePath;
    settings.language = SoundLanguage;
    settings.banks = {"Init.bnk", "Default_SoundBank.bnk"};  // Init first: the other uses its names
    return settings;
}

bool InitSoundEngine()
{
    if (sound::StartUp(GameSoundSettings(), fileIo) != sound::Result::Success)
        return false;
    sound::RegisterGameObject(SoundGameObject, SoundGameObjectName, SoundListenerMask);
    sound::SetState(MusicLayerStateGroup, MusicLayer1State);
    return true;
}

AudioEngine::AudioEngine() : incoming(&firstBuffer), spare(&secondBuffer)
{
    AUDIO = this;
    if (!InitSoundEngine())
    {
        // Nothing reads the board's quit list, so the game plays on in silence; the line on
        // stderr is the only trace.
        if (MESSAGING != nullptr)
            (new MessageQuit())->Post();
        ReportProblem("sound engine initialization failed");
    }
    sound::LoadBanks(GameSoundSettings(), fileIo);
}

AudioEngine::~AudioEngine()
{
    sound::ShutDown(fileIo);

    // No callback can come any more; the messages never posted are still ours.
    {
        std::lock_guard<std::mutex> lock(audioQueueMutex);
        for (std::vector<Message*>* buffer : {&firstBuffer, &secondBuffer})
            for (Message* message : *buffer)
                delete message;
        incoming = &firstBuffer;
    }
    // Swapping with an empty temporary gives back the capacity as well, which clear() would keep.
    // Only pointers go here; the messages were deleted above.
    std::vector<Message*>().swap(secondBuffer);
    std::vector<Message*>().swap(firstBuffer);
    if (AUDIO == this)
        AUDIO = nullptr;
}

void AudioEngine::Update(float dt)
{
    (void)dt;
    sound::RenderAudio();

    std::vector<Message*>* taken = nullptr;
    {
        std::lock_guard<std::mutex> lock(audioQueueMutex);
        if (!incoming->empty())
        {
            // Only pointers move under the lock, so the audio thread waits briefly at most. With
            // three messages in firstBuffer, `incoming` becomes secondBuffer, emptied by an
            // earlier pass, and firstBuffer is posted below.
            taken = incoming;
            incoming = spare;
        }
    }
    if (taken == nullptr)
        return;
    spare = taken;
    for (Message* message : *taken)
        message->Post();
    // The posted pointers are dropped without a delete. The buffer keeps its capacity, so later
    // appends in the callback seldom need to allocate.
    taken->clear();
}

void MusicSyncCallback(uint32_t notification, const sound::CallbackInfo* info)
{
    (void)info;
    // Relaxed order is enough: the id only opens or closes this gate, and no other data is read on
    // the strength of it.
    const int32_t musicId =
        LEVEL_MANAGER != nullptr ? LEVEL_MANAGER->verseRecorder.musicId.load(std::memory_order_relaxed) : 0;
    if (musicId <= 0)
        return;
    Message* message = nullptr;
    switch (notification)
    {
    case sound::kMusicBeat:
        message = new (std::nothrow) MessageMusicBeat();
        break;
    case sound::kMusicBar:
        message = new (std::nothrow) MessageMusicBar();
        break;
    case sound::kMusicGrid:
        message = new (std::nothrow) MessageMusicGrid();
        break;
    // A cue becomes the segment message, which VerseRecorder::Update waits for to move the
    // auto-play on.
    case sound::kMusicCue:
        message = new (std::nothrow) MessageMusicSegment();
        break;
    default:
        return;
    }
    if (message == nullptr)
        return;
    std::lock_guard<std::mutex> lock(audioQueueMutex);
    if (AUDIO == nullptr || !Append(*AUDIO->incoming, message))
        delete message;  // nowhere to queue it: the notification is dropped
}

uint32_t PostSoundEvent(uint32_t eventId) { return sound::PostEvent(eventId, SoundGameObject, 0, nullptr, nullptr); }

uint32_t PostMusicEvent(uint32_t eventId)
{
    return sound::PostEvent(eventId, SoundGameObject, sound::kAllMusicNotifications, &MusicSyncCallback, nullptr);
}

}  // namespace Framework
