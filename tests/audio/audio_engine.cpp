// The audio system inside the running engine: real frames on a fake clock, the sound engine on
// its offline output (or SDL's dummy device), and the message board as what the game sees.
#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/engine.h"
#include "core/engine_builder.h"
#include "core/message.h"
#include "core/message_board.h"
#include "gameplay/level_manager.h"
#include "platform/gfx.h"
#include "platform/os.h"
#include "platform/os_headless.h"
#include "platform/sound.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

// Watches for the deletion of chosen blocks, to see that shutdown frees the queued messages.
namespace
{
std::atomic<void*> watched[4];
std::atomic<bool> deletedWatched[4];

void NoteDeletion(void* block)
{
    for (int i = 0; i < 4; ++i)
        if (block != nullptr && watched[i].load() == block)
            deletedWatched[i] = true;
}
}  // namespace

void* operator new(size_t size)
{
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept
{
    NoteDeletion(block);
    std::free(block);
}
void operator delete(void* block, size_t) noexcept
{
    NoteDeletion(block);
    std::free(block);
}

using namespace Framework;

namespace
{

constexpr size_t FrameSamples = sound::kSampleRate / 60;

void StartEngine(sound::Output output)
{
    os::UseHeadless();
    gfx::UseHeadless();
    os::headless::Reset();
    sound::SelectOutput(output);
    BuildEngine();
    CORE->Initialize();
}

void SetMusicId(int32_t id)
{
    LEVEL_MANAGER->verseRecorder.musicId.store(id, std::memory_order_relaxed);
}

// Whatever music the game itself started stops, so a test hears only its own.
void StopAllMusic()
{
    for (const LevelMusicEvent& music : LevelMusicEvents)
        PostSoundEvent(music.stopEvent);
}

// Messages of an id on the board that no earlier look has seen; marks them seen.
size_t TakeNew(int messageId)
{
    size_t count = 0;
    for (Message* message = MESSAGING->Oldest(messageId); message; message = message->next)
        if (!message->handled)
        {
            message->handled = true;
            ++count;
        }
    return count;
}

std::vector<Message*> OnBoard(int messageId)
{
    std::vector<Message*> messages;
    for (Message* message = MESSAGING->Oldest(messageId); message; message = message->next)
        messages.push_back(message);
    return messages;
}

class AudioInEngine : public testing::Test
{
protected:
    void SetUp() override { StartEngine(sound::Output::Offline); }
    void TearDown() override
    {
        ShutdownEngine();
        sound::SelectOutput(sound::Output::Device);
    }

    // One frame of the game, then the sound the audio thread would make in that time.
    void Frame()
    {
        host.stepPerReading = 0;
        host.now = CORE->lastClock + 16;
        CORE->RunFrame();
        std::vector<float> samples(2 * FrameSamples);
        sound::RenderOffline(samples.data(), FrameSamples);
        rendered.insert(rendered.end(), samples.begin(), samples.end());
    }

    Testing::TestHost host;
    std::vector<float> rendered;
};

TEST_F(AudioInEngine, StartsTheSoundEngineWithItsBanks)
{
    EXPECT_EQ("AudioEngine", AUDIO->GetName());
    EXPECT_TRUE(sound::IsInitialized());
    EXPECT_TRUE(sound::IsMusicInitialized());
    EXPECT_EQ(AUDIO->incoming, &AUDIO->firstBuffer);
    EXPECT_EQ(AUDIO->spare, &AUDIO->secondBuffer);
    StopAllMusic();
    Frame();
    rendered.clear();
    EXPECT_NE(0u, PostSoundEvent(ClickEvent));
    EXPECT_EQ(0u, PostSoundEvent(0x12345678));
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    double peak = 0;
    for (float sample : rendered)
        peak = std::max(peak, double(std::fabs(sample)));
    EXPECT_GT(peak, 0.01);
}

// Several notifications between two frames all reach the board in the next one, in the order
// the callback queued them.
TEST_F(AudioInEngine, NotificationsArePostedInArrivalOrder)
{
    SetMusicId(1);
    const uint32_t arrivals[] = {MusicCueNotification, MusicBarNotification, MusicBeatNotification, MusicGridNotification,
                                 MusicBeatNotification, MusicGridNotification};
    for (uint32_t kind : arrivals)
        MusicSyncCallback(kind, nullptr);
    ASSERT_EQ(6u, AUDIO->incoming->size());
    const std::vector<Message*> queued = *AUDIO->incoming;
    Frame();
    EXPECT_TRUE(AUDIO->incoming->empty());
    EXPECT_EQ((std::vector<Message*>{queued[0]}), OnBoard(MessageIdMusicSegment));
    EXPECT_EQ((std::vector<Message*>{queued[1]}), OnBoard(MessageIdMusicBar));
    EXPECT_EQ((std::vector<Message*>{queued[2], queued[4]}), OnBoard(MessageIdMusicBeat));
    EXPECT_EQ((std::vector<Message*>{queued[3], queued[5]}), OnBoard(MessageIdMusicGrid));
    for (Message* message : queued)
        EXPECT_TRUE(message->owned);

    // The taken buffer becomes the spare one; the next notifications go to the other buffer.
    EXPECT_EQ(AUDIO->incoming, &AUDIO->secondBuffer);
    EXPECT_EQ(AUDIO->spare, &AUDIO->firstBuffer);
    EXPECT_TRUE(AUDIO->firstBuffer.empty());
    MusicSyncCallback(MusicBarNotification, nullptr);
    EXPECT_EQ(1u, AUDIO->secondBuffer.size());
    Frame();
    EXPECT_EQ(AUDIO->incoming, &AUDIO->firstBuffer);
}

TEST_F(AudioInEngine, NotificationsAreDroppedWhileTheMusicIdIsNotPositive)
{
    for (int32_t musicId : {0, -1})
    {
        SCOPED_TRACE(musicId);
        SetMusicId(musicId);
        for (uint32_t kind : {MusicBeatNotification, MusicBarNotification, MusicGridNotification, MusicCueNotification})
            MusicSyncCallback(kind, nullptr);
        EXPECT_TRUE(AUDIO->incoming->empty());
    }
    SetMusicId(1);
    for (uint32_t kind : {0x0001u, 0x0400u, 0x0800u, 0x4000u})
        MusicSyncCallback(kind, nullptr);
    EXPECT_TRUE(AUDIO->incoming->empty());

    std::vector<Message*>* incomingBefore = AUDIO->incoming;
    Frame();
    EXPECT_EQ(incomingBefore, AUDIO->incoming);  // nothing to take, nothing exchanged
    for (int id : {MessageIdMusicBeat, MessageIdMusicBar, MessageIdMusicGrid, MessageIdMusicSegment})
        EXPECT_TRUE(OnBoard(id).empty());
}

// A music event posted with the callback: its beats, bars and grid points arrive as board
// messages, frame by frame, once the level music id opens the gate, and not before.
TEST_F(AudioInEngine, MusicNotificationsBecomeBoardMessages)
{
    StopAllMusic();
    Frame();
    SetMusicId(0);
    sound::PostEvent(Verse1PlayEvent, SoundGameObject, MusicNotificationFlags, &MusicSyncCallback, nullptr);
    size_t bars = 0, beats = 0, grids = 0;
    for (int frame = 0; frame < 60; ++frame)  // one second
        Frame();
    EXPECT_EQ(0u, TakeNew(MessageIdMusicBar));
    EXPECT_EQ(0u, TakeNew(MessageIdMusicBeat) + TakeNew(MessageIdMusicGrid));

    SetMusicId(1);
    // About 1.02 s to 5.17 s of verse 1 (96 beats a minute, eighth-note grid): the bars at 2.5 s
    // and 5 s, the beats from 1.25 s to 5 s every 0.625 s, the grid points every 0.3125 s.
    for (int frame = 0; frame < 250; ++frame)
    {
        Frame();
        bars += TakeNew(MessageIdMusicBar);
        beats += TakeNew(MessageIdMusicBeat);
        grids += TakeNew(MessageIdMusicGrid);
    }
    EXPECT_EQ(2u, bars);
    EXPECT_EQ(7u, beats);
    EXPECT_EQ(13u, grids);
}

TEST_F(AudioInEngine, MessagesStillQueuedAtShutdownAreDeleted)
{
    SetMusicId(3);
    MusicSyncCallback(MusicBarNotification, nullptr);
    MusicSyncCallback(MusicGridNotification, nullptr);
    Frame();
    MusicSyncCallback(MusicBeatNotification, nullptr);
    MusicSyncCallback(MusicCueNotification, nullptr);
    ASSERT_EQ(2u, AUDIO->incoming->size());
    for (int i = 0; i < 2; ++i)
    {
        watched[i] = (*AUDIO->incoming)[i];
        deletedWatched[i] = false;
    }
    ShutdownEngine();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(deletedWatched[i]);
        watched[i] = nullptr;
    }
    StartEngine(sound::Output::Offline);  // for TearDown
}

// A failed start-up posts a quit on the board that nothing reads: the game runs on in silence.
TEST(AudioStartUp, FailedStartUpPostsQuitAndTheGameRunsOn)
{
    Testing::TestHost host;
    // The memory manager already taken: the first step of the start-up fails.
    sound::MemorySettings taken;
    taken.maxPools = 1;
    taken.hooks = sound::MemoryHooks{&AudioAllocHook, &AudioFreeHook, &AudioVirtualAllocHook, &AudioVirtualFreeHook};
    ASSERT_EQ(sound::Result::Success, sound::InitMemory(taken));
    StartEngine(sound::Output::Offline);
    EXPECT_FALSE(sound::IsInitialized());
    EXPECT_EQ(1u, OnBoard(MessageIdQuit).size());
    EXPECT_EQ(0u, PostSoundEvent(ClickEvent));
    for (int frame = 0; frame < 3; ++frame)
    {
        host.stepPerReading = 0;
        host.now = CORE->lastClock + 16;
        CORE->RunFrame();
    }
    EXPECT_TRUE(CORE->active);
    ShutdownEngine();
    EXPECT_FALSE(sound::IsMemoryInitialized());
    sound::SelectOutput(sound::Output::Device);
}

// The real output: SDL's audio thread (the dummy driver) runs the music clock and calls back
// into the game while the game thread runs frames and exchanges the buffers. Under
// ThreadSanitizer this checks the one lock the two threads share.
TEST(AudioThreads, AudioThreadFeedsTheBoardWhileFramesRun)
{
    Testing::TestHost host;
    StartEngine(sound::Output::Device);
    StopAllMusic();
    SetMusicId(1);
    sound::PostEvent(Verse1PlayEvent, SoundGameObject, MusicNotificationFlags, &MusicSyncCallback, nullptr);
    size_t grids = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (grids < 2 && std::chrono::steady_clock::now() < giveUp)
    {
        host.stepPerReading = 0;
        host.now = CORE->lastClock + 16;
        CORE->RunFrame();
        grids += TakeNew(MessageIdMusicGrid);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(grids, 2u);
    ShutdownEngine();
}

}  // namespace
