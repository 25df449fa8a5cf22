// The real SDL output, captured by SDL's disk driver: the verse's music comes out of the
// device path, audible and in tempo, and its bars reach the board while the engine runs.
#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/engine.h"
#include "core/engine_builder.h"
#include "core/message_board.h"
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
#include <thread>
#include <vector>

using namespace Framework;

namespace
{

constexpr int SampleRate = 48000;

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

// The best normalised correlation of two signals over shifts of up to `reach` samples,
// after lining up the first sound in each.
double BestSimilarity(const std::vector<float>& a, const std::vector<float>& b, size_t length, long reach)
{
    const long startA = static_cast<long>(FirstSound(a));
    const long startB = static_cast<long>(FirstSound(b));
    double best = 0.0;
    for (long shift = -reach; shift <= reach; ++shift)
    {
        const long fromB = startB + shift;
        if (fromB < 0 || startA + static_cast<long>(length) > static_cast<long>(a.size()) ||
            fromB + static_cast<long>(length) > static_cast<long>(b.size()))
            continue;
        double cross = 0.0, energyA = 0.0, energyB = 0.0;
        for (size_t index = 0; index < length; ++index)
        {
            const double x = a[startA + index];
            const double y = b[fromB + index];
            cross += x * y;
            energyA += x * x;
            energyB += y * y;
        }
        if (energyA > 0.0 && energyB > 0.0)
            best = std::max(best, cross / std::sqrt(energyA * energyB));
    }
    return best;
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
    // On a busy machine the frames can pass the splash's 14.5 s, whose first level would start
    // music of its own.
    LEVEL_MANAGER->splashActive = false;
    LEVEL_MANAGER->verseRecorder.musicId = 1;
    sound::PostEvent(Verse1PlayEvent, SoundGameObject, MusicNotificationFlags, &MusicSyncCallback, nullptr);

    // With no delay the disk driver renders far faster than real time; wait for 16 s of sound.
    const uintmax_t wanted = 16ull * SampleRate * 2 * sizeof(float);
    int bars = 0;
    auto runFrame = [&bars]
    {
        CORE->RunFrame();
        for (Message* bar = MESSAGING->Oldest(MessageIdMusicBar); bar; bar = bar->next)
            bars += bar->age == 2;  // posted by the audio system during this frame
    };
    std::error_code error;
    for (int attempt = 0; attempt < 6000 && std::filesystem::file_size(capture, error) < wanted; ++attempt)
    {
        runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // On a busy machine the device can run seconds ahead of the frames: the bars of the sound
    // already written are still queued for the next frame.
    runFrame();
    ShutdownEngine();

    const std::vector<float> samples = ReadCapture(capture);
    ASSERT_GE(samples.size(), wanted / sizeof(float));
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_GE(bars, 6);  // a bar every 2.5 s

    // What the device played is the verse as the engine renders it offline, where its
    // timing is measured to the sample: the same music, sound for sound.
    std::vector<float> offline;
    {
        soundtest::SoundSession session;
        ASSERT_EQ(sound::Result::Success, session.defaultBank);
        sound::SetState(MusicLayerStateGroup, MusicLayer1State);
        sound::PostEvent(Verse1PlayEvent, SoundGameObject, 0, nullptr, nullptr);
        offline = session.Render(soundtest::Seconds(16.0));
    }
    const std::vector<float> played = soundtest::Mono(samples);
    EXPECT_GT(BestSimilarity(soundtest::Mono(offline), played, soundtest::Seconds(8.0), 512), 0.95);
}

}  // namespace
