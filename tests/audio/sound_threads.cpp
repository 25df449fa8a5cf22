#include "platform/sound/sound_queue.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace soundtest;

namespace
{

// One thread pushes a numbered stream through a small ring, the other pops it: every item
// arrives once, in order, however the two interleave. Run under ThreadSanitizer this also
// checks that the ring's hand-over is free of data races.
TEST(CommandQueue, EveryItemArrivesOnceAndInOrderAcrossThreads)
{
    struct Item
    {
        uint64_t sequence;
        uint64_t check;
    };
    std::vector<Item> storage(64);
    sound::SpscQueue<Item> queue;
    queue.Reset(storage.data(), storage.size());
    constexpr uint64_t Count = 200000;
    std::atomic<bool> orderBroken{false};
    std::thread consumer(
        [&]
        {
            uint64_t expected = 0;
            Item item{};
            while (expected < Count)
            {
                if (!queue.Pop(item))
                {
                    std::this_thread::yield();
                    continue;
                }
                if (item.sequence != expected || item.check != ~expected)
                    orderBroken = true;
                ++expected;
            }
        });
    for (uint64_t sequence = 0; sequence < Count;)
    {
        if (queue.Push(Item{sequence, ~sequence}))
            ++sequence;
        else
            std::this_thread::yield();
    }
    consumer.join();
    EXPECT_FALSE(orderBroken);
    Item left{};
    EXPECT_FALSE(queue.Pop(left));
}

TEST(CommandQueue, FullRingRefusesWithoutOverwriting)
{
    std::vector<int> storage(4);
    sound::SpscQueue<int> queue;
    queue.Reset(storage.data(), storage.size());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(queue.Push(i));
    EXPECT_FALSE(queue.Push(99));
    int value = -1;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(queue.Pop(value));
        EXPECT_EQ(i, value);
    }
    EXPECT_FALSE(queue.Pop(value));
}

std::mutex heardMutex;
std::vector<uint64_t> heardSamples;

void RecordLocked(uint32_t, const sound::CallbackInfo* info)
{
    std::lock_guard<std::mutex> lock(heardMutex);
    heardSamples.push_back(info->samplePosition);
}

// The game thread keeps posting notes, switches, states and parameters frame after frame while
// SDL's audio thread (the dummy driver, no sound card needed) drains them and calls back.
TEST(CommandQueue, GameThreadAndAudioThreadRunTogether)
{
    heardSamples.clear();
    SoundSession session("Data/Audio/", sound::Output::Device);
    ASSERT_EQ(sound::Result::Success, session.initResult);
    sound::PostEvent(0x1e5f061c, Object, sound::kAllMusicNotifications, &RecordLocked, nullptr);
    const uint32_t bands[] = {0x143f9e1e, 0x143f9e1f, 0x143f9e18, 0x143f9e19, 0x143f9e1a};
    for (int frame = 0; frame < 400; ++frame)
    {
        sound::SetSwitch(0xb3bb4f02, bands[frame % 5], Object);
        sound::PostEvent(0xd955de53, Object, 0, nullptr, nullptr);
        sound::SetState(0xc49b97a3, frame % 2 ? 0xc49b97e2 : 0xc49b97e3);
        sound::SetGameParameter(0x8bdd39ec, (frame % 10) / 10.0f, sound::kAllGameObjects, 0, sound::Curve::Linear);
        sound::RenderAudio();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Wait (a bounded while) for the audio thread to render a few buffers: nothing here is timed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sound::RenderedFrames() < 16 * sound::kMaxBufferFrames && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sound::Term();
    std::lock_guard<std::mutex> lock(heardMutex);
    EXPECT_FALSE(heardSamples.empty());
    EXPECT_TRUE(std::is_sorted(heardSamples.begin(), heardSamples.end()));
}

}  // namespace
