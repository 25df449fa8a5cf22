#include "sound_test_support.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace soundtest;

namespace
{

struct Metre
{
    const char* name;
    uint32_t playEvent;
    uint32_t stopEvent;
    double tempo;  // beats a minute
    int beatsPerBar;
    int beatUnit;         // 4: quarter-note beats
    int gridDenominator;  // grid points are 1/n notes
    int bars;             // a cue after every pass of this many bars
};

// The music of the game's bank, by its tempo and metre.
const Metre GameMusic[] = {
    {"verse 1", 0x1e5f061c, 0x6634460e, 96, 4, 4, 8, 8},        {"verse 2", 0x6ccb43e5, 0xaa80767f, 120, 3, 4, 8, 8},
    {"verse 3", 0xafe53b14, 0x6cc1c5aa, 80, 4, 4, 16, 8},       {"verse 4", 0xbf72c44b, 0x09e0c241, 144, 6, 8, 8, 8},
    {"start-up music", 0xf5087962, 0xb1f9cb88, 72, 4, 4, 8, 8}, {"music 100", 0x992fb800, 0xa41a89c6, 90, 4, 4, 8, 8},
};

// What the tempo and metre imply from the first bar at `start` up to `end`, in the order of one
// instant: the cue that ends a pass, then the bar, the beat and the grid point.
std::vector<Notification> Expected(const Metre& metre, uint64_t start, uint64_t end)
{
    const int gridPerBeat = metre.gridDenominator / metre.beatUnit;
    const int gridPerBar = gridPerBeat * metre.beatsPerBar;
    const double gridSamples = sound::kSampleRate * 60.0 / metre.tempo / gridPerBeat;
    std::vector<Notification> expected;
    for (int64_t grid = 0;; ++grid)
    {
        const uint64_t sample = start + static_cast<uint64_t>(std::llround(grid * gridSamples));
        if (sample >= end)
            return expected;
        if (grid > 0 && grid % (gridPerBar * metre.bars) == 0)
            expected.push_back({sound::kMusicCue, sample, 0});
        if (grid % gridPerBar == 0)
            expected.push_back({sound::kMusicBar, sample, 0});
        if (grid % gridPerBeat == 0)
            expected.push_back({sound::kMusicBeat, sample, 0});
        expected.push_back({sound::kMusicGrid, sample, 0});
    }
}

// The engine renders whole blocks of 64 frames, so a buffer's notifications reach to the end of
// the block that holds its last frame.
uint64_t RenderedEnd(uint64_t frames) { return (frames + 63) / 64 * 64; }

void ExpectSameNotifications(const std::vector<Notification>& expected, const std::vector<Notification>& heard)
{
    ASSERT_EQ(expected.size(), heard.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].kind, heard[i].kind) << "notification " << i;
        EXPECT_EQ(expected[i].sample, heard[i].sample) << "notification " << i;
    }
}

class MusicClock : public testing::Test
{
protected:
    void SetUp() override { Heard().clear(); }
};

TEST_F(MusicClock, NotificationsFallOnTheSamplesOfTempoAndMetreOverMoreThanOnePass)
{
    for (const Metre& metre : GameMusic)
    {
        SCOPED_TRACE(metre.name);
        SoundSession session;
        ASSERT_EQ(sound::Result::Success, session.defaultBank);
        session.Render(1000);  // the music starts with the next block, not at frame 0
        Heard().clear();
        const sound::PlayingId playing =
            sound::PostEvent(metre.playEvent, Object, sound::kAllMusicNotifications, &Record, nullptr);
        ASSERT_NE(0u, playing);

        const double passSeconds = metre.bars * metre.beatsPerBar * 60.0 / metre.tempo;
        const size_t frames = Seconds(passSeconds) + Seconds(60.0 / metre.tempo * metre.beatsPerBar) + 100;
        session.Render(frames);

        ASSERT_FALSE(Heard().empty());
        const uint64_t start = Heard().front().sample;
        EXPECT_GE(start, 1000u);
        EXPECT_LT(start, 1000u + 64u);
        ExpectSameNotifications(Expected(metre, start, RenderedEnd(1000 + frames)), Heard());
        for (const Notification& notification : Heard())
            EXPECT_EQ(playing, notification.playingId);
    }
}

// A tempo whose beats fall between samples: each one rounds to its nearest sample, counted
// from the start, so nothing drifts from pass to pass.
TEST_F(MusicClock, FractionalBeatLengthsDoNotDrift)
{
    Framework::Testing::TemporaryFolder folder;
    folder.Write("Init.bnk", "soundbank 1\n");
    folder.Write("Default_SoundBank.bnk", "soundbank 1\n"
                                          "segment Odd tempo 97 meter 5/4 grid 1/16 bars 2\n"
                                          "  cue 2\n"
                                          "end\n"
                                          "event 0x00000001 OddPlay play Odd\n");
    SoundSession session(folder.path.string() + "/");
    ASSERT_EQ(sound::Result::Success, session.defaultBank);
    sound::PostEvent(0x1, Object, sound::kAllMusicNotifications, &Record, nullptr);
    const size_t frames = Seconds(3 * 2 * 5 * 60.0 / 97) + 10;
    session.Render(frames);
    ASSERT_FALSE(Heard().empty());
    ExpectSameNotifications(Expected({"odd", 1, 0, 97, 5, 4, 16, 2}, Heard().front().sample, RenderedEnd(frames)),
                            Heard());
}

TEST_F(MusicClock, OnlyTheAskedForKindsReachTheCallback)
{
    struct Case
    {
        uint32_t flags;
        sound::EventCallback callback;
        size_t bars, beats, grids;
    };
    // Verse 1 for a little less than 2.5 bars of 4/4: 3 bars, 10 beats, 20 grid points.
    const Case cases[] = {
        {sound::kMusicBar, &Record, 3, 0, 0},
        {sound::kMusicBeat | sound::kMusicGrid, &Record, 0, 10, 20},
        {sound::kAllMusicNotifications, nullptr, 0, 0, 0},
        {0, &Record, 0, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.flags);
        Heard().clear();
        SoundSession session;
        sound::PostEvent(0x1e5f061c, Object, test.flags, test.callback, nullptr);
        session.Render(Seconds(2.5 * 4 * 60.0 / 96) - 1000);
        auto count = [](uint32_t kind)
        {
            return static_cast<size_t>(std::count_if(Heard().begin(), Heard().end(),
                                                     [kind](const Notification& n) { return n.kind == kind; }));
        };
        EXPECT_EQ(test.bars, count(sound::kMusicBar));
        EXPECT_EQ(test.beats, count(sound::kMusicBeat));
        EXPECT_EQ(test.grids, count(sound::kMusicGrid));
    }
}

TEST_F(MusicClock, StopEventEndsTheNotificationsAtOnce)
{
    SoundSession session;
    sound::PostEvent(0x6ccb43e5, Object, sound::kAllMusicNotifications, &Record, nullptr);
    session.Render(Seconds(1.3));
    const size_t heardBeforeStop = Heard().size();
    ASSERT_GT(heardBeforeStop, 0u);
    sound::PostEvent(0xaa80767f, Object, 0, nullptr, nullptr);
    std::vector<float> after = session.Render(Seconds(3));
    EXPECT_EQ(heardBeforeStop, Heard().size());
    // The notes ring out and then the music is silent.
    EXPECT_LT(Peak(Mono(after, Seconds(2.5))), 1e-3);
}

TEST_F(MusicClock, UnknownEventsAndObjectsStartNothing)
{
    SoundSession session;
    EXPECT_EQ(0u, sound::PostEvent(0x12345678, Object, sound::kAllMusicNotifications, &Record, nullptr));
    EXPECT_EQ(0u, sound::PostEvent(0x1e5f061c, 7, sound::kAllMusicNotifications, &Record, nullptr));
    std::vector<float> samples = session.Render(Seconds(1));
    EXPECT_TRUE(Heard().empty());
    EXPECT_LT(Peak(samples), 1e-6);
}

// A trigger's sting waits for the next bar: until then the music is exactly what it would be
// without it, and from that bar on it is not.
TEST_F(MusicClock, TriggerPlaysItsStingFromTheNextBar)
{
    const size_t barFrames = Seconds(4 * 60.0 / 96);
    const size_t triggerAt = barFrames + barFrames / 3;
    std::vector<float> plain, stung;
    for (bool trigger : {false, true})
    {
        SoundSession session;
        sound::PostEvent(0x1e5f061c, Object, 0, nullptr, nullptr);
        std::vector<float> first = session.Render(triggerAt);
        if (trigger)
            sound::PostTrigger(0x96710a1d, Object);
        std::vector<float> rest = session.Render(2 * barFrames);
        first.insert(first.end(), rest.begin(), rest.end());
        (trigger ? stung : plain) = std::move(first);
    }
    const size_t nextBar = 2 * barFrames;
    size_t firstDifference = 0;
    while (firstDifference < plain.size() / 2 && plain[2 * firstDifference] == stung[2 * firstDifference] &&
           plain[2 * firstDifference + 1] == stung[2 * firstDifference + 1])
        ++firstDifference;
    EXPECT_GE(firstDifference + 64, nextBar);
    EXPECT_LT(firstDifference, nextBar + 64);
    EXPECT_GT(Rms(Mono(stung, nextBar, barFrames / 2)), Rms(Mono(plain, nextBar, barFrames / 2)));
}

}  // namespace
