// The real SDL output, captured by SDL's disk driver: the verse's music comes out of the
// device path, audible and in tempo, and its bars reach the board while the engine runs.
// Everything is counted in the frames the device rendered, never in wall time, so a busy
// machine changes nothing.
#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/engine.h"
#include "core/message_board.h"
#include "game/engine_builder.h"
#include "gameplay/level_manager.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "platform/sound/sound.h"
#include "sound_test_support.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

using namespace Framework;

namespace
{

std::vector<float> ReadCapture(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        samples.push_back(sample);
    return samples;
}

size_t FirstSound(const std::vector<float>& mono)
{
    for (size_t index = 0; index < mono.size(); ++index)
        if (std::fabs(mono[index]) > 1e-4f)
            return index;
    return mono.size();
}

// The normalised correlation of `length` samples of two signals, from `startA` in one and from
// `startB` in the other; 0 when either runs short.
double Similarity(const std::vector<float>& a, size_t startA, const std::vector<float>& b, size_t startB, size_t length)
{
    if (startA + length > a.size() || startB + length > b.size())
        return 0.0;
    double cross = 0.0, energyA = 0.0, energyB = 0.0;
    for (size_t index = 0; index < length; ++index)
    {
        const double x = a[startA + index];
        const double y = b[startB + index];
        cross += x * y;
        energyA += x * x;
        energyB += y * y;
    }
    return energyA > 0.0 && energyB > 0.0 ? cross / std::sqrt(energyA * energyB) : 0.0;
}

// The bars the device renders, seen on the audio thread around the game's own callback: a bar
// counts as notified before it is in the audio engine's queue, and its output frame is kept
// only once it is queued, so the board can hold no fewer than the one and no more than the other.
struct DeviceBars
{
    std::mutex mutex;
    int notified = 0;
    std::vector<uint64_t> queued;
};

DeviceBars& Bars()
{
    static DeviceBars bars;
    return bars;
}

void CountBars(uint32_t notification, const sound::CallbackInfo* info)
{
    const bool bar = notification == sound::kMusicBar;
    if (bar)
    {
        std::lock_guard<std::mutex> lock(Bars().mutex);
        ++Bars().notified;
    }
    MusicSyncCallback(notification, info);
    if (bar)
    {
        std::lock_guard<std::mutex> lock(Bars().mutex);
        Bars().queued.push_back(info->samplePosition);
    }
}

std::vector<uint64_t> QueuedBars()
{
    std::lock_guard<std::mutex> lock(Bars().mutex);
    return Bars().queued;
}

int NotifiedBars()
{
    std::lock_guard<std::mutex> lock(Bars().mutex);
    return Bars().notified;
}

class DeviceOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        capture = folder.path / "out.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        os::UseHeadless();
        os::headless::Reset();
        gfx::UseHeadless();
        BuildEngine();
        CORE->Initialize();
    }
    void TearDown() override
    {
        if (CORE)
            ShutdownEngine();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    Testing::TestHost host;
    Testing::TemporaryFolder folder;
    std::filesystem::path capture;
};

TEST_F(DeviceOutput, VerseMusicIsAudibleInTempoAndItsBarsReachTheBoard)
{
    PostSoundEvent(StartupMusicStopEvent);  // only the verse is heard, not the game's start-up music
    // Nor the music of the level the splash would open, nor the notes of the main menu's
    // falling balls, which the game thread drops on the verse's bars: no level at all.
    LEVEL_MANAGER->splashActive = false;
    LEVEL_MANAGER->currentLevel = LEVEL_MANAGER->levelOrder.size();
    LEVEL_MANAGER->verseRecorder.musicId = 1;
    {
        std::lock_guard<std::mutex> lock(Bars().mutex);
        Bars().notified = 0;
        Bars().queued.clear();
    }
    sound::PostEvent(Verse1PlayEvent, SoundGameObject, sound::kAllMusicNotifications, &CountBars, nullptr);

    // The device keeps its own time, ahead of the frames or behind them however busy the
    // machine is, and has played silence since it opened: everything is counted in the output
    // frames it rendered, from the verse's first bar.
    const uint64_t wanted = soundtest::Seconds(16.0);
    int boardBars = 0;
    auto runFrame = [&boardBars]
    {
        CORE->RunFrame();
        for (Message* bar = MESSAGING->Oldest(MessageIdMusicBar); bar; bar = bar->next)
            boardBars += bar->age == 2;  // posted by the audio system during this frame
    };
    auto rendered = [wanted]
    {
        const std::vector<uint64_t> bars = QueuedBars();
        return !bars.empty() && sound::RenderedFrames() >= bars.front() + wanted;
    };
    // The bound, over 30 s, only keeps a device that stopped from hanging the test.
    for (int attempt = 0; attempt < 30000 && !rendered(); ++attempt)
    {
        runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Every bar already queued is on the board after the next frame; the device may add more.
    const size_t queuedBefore = QueuedBars().size();
    runFrame();
    const int notifiedAfter = NotifiedBars();
    ShutdownEngine();
    EXPECT_LE(queuedBefore, static_cast<size_t>(boardBars));
    EXPECT_LE(boardBars, notifiedAfter);

    // A bar every 2.5 s, to the output frame: 0, 2.5, ... 15 s of the 16.
    const std::vector<uint64_t> bars = QueuedBars();
    ASSERT_GE(queuedBefore, 7u);
    for (size_t bar = 1; bar < bars.size(); ++bar)
        EXPECT_EQ(bar * soundtest::Seconds(2.5), bars[bar] - bars[0]) << "bar " << bar;

    // SDL writes silence of its own to the file until the device is unpaused, so the capture is
    // lined up by its first sound.
    const std::vector<float> samples = ReadCapture(capture);
    const double peak = soundtest::Peak(samples);
    EXPECT_GT(peak, 0.05);
    EXPECT_LE(peak, 1.0);
    const std::vector<float> played = soundtest::Mono(samples);
    const size_t playedStart = FirstSound(played);
    ASSERT_GE(played.size(), playedStart + soundtest::Seconds(15.0));

    // What the device played is the verse as the engine renders it offline, where its timing is
    // measured to the sample: the same music, sound for sound, for 15 s.
    std::vector<float> offline;
    {
        soundtest::SoundSession session;
        ASSERT_EQ(sound::Result::Success, session.defaultBank);
        sound::SetState(MusicLayerStateGroup, MusicLayer1State);
        sound::PostEvent(Verse1PlayEvent, SoundGameObject, 0, nullptr, nullptr);
        offline = session.Render(soundtest::Seconds(16.0));
    }
    const std::vector<float> heard = soundtest::Mono(offline);
    EXPECT_GT(Similarity(heard, FirstSound(heard), played, playedStart, soundtest::Seconds(15.0)), 0.99);
}

}  // namespace
