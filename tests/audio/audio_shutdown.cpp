// Messages the music callback queued after the last frame are never posted; shutdown deletes
// them. Seen through a replaced global delete, so this test has its own program, and it is left
// out where a sanitizer brings its own allocator.
#include "audio_engine_support.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZER_ALLOCATOR 1
#endif
#endif

namespace
{
std::atomic<void*> watched[2];
std::atomic<bool> deletedWatched[2];

[[maybe_unused]] void NoteDeletion(void* block)
{
    for (int i = 0; i < 2; ++i)
        if (block != nullptr && watched[i].load() == block)
            deletedWatched[i] = true;
}
}  // namespace

#ifndef SANITIZER_ALLOCATOR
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
#endif

namespace audiotest
{
namespace
{

TEST_F(AudioInEngine, MessagesStillQueuedAtShutdownAreDeleted)
{
#ifdef SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizer owns the allocator";
#endif
    SetMusicId(3);
    MusicSyncCallback(sound::kMusicBar, nullptr);
    MusicSyncCallback(sound::kMusicGrid, nullptr);
    Frame();
    MusicSyncCallback(sound::kMusicBeat, nullptr);
    MusicSyncCallback(sound::kMusicCue, nullptr);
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

}  // namespace
}  // namespace audiotest
