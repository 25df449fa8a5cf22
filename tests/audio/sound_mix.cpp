/*
 * Checks how states and parameters shape the mix, by rendering the same music in separate sessions
 * and comparing the samples. The renders repeat exactly, so a difference between two of them comes
 * from the change made in one. Samples are interleaved stereo: a frame count is doubled before it
 * indexes a buffer, and a sample index halved to give a frame. Comparisons made after a change
 * skip its ramp or fade plus 64 frames, so that the transition itself is not measured.
 */
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace soundtest;

namespace
{

constexpr uint32_t MusicLayerStateGroup = 0xc49b97a3;
constexpr uint32_t Layer1 = 0xc49b97e1, Layer2 = 0xc49b97e2, Layer3 = 0xc49b97e3, Finished = 0xcb753d5e;
constexpr uint32_t AudioPauseStateGroup = 0x1307811b;
constexpr uint32_t Normal = 0xa5a51926, Paused = 0x91a9578f, Muted = 0xada2bc24;
constexpr uint32_t MainVolume = 0x8ffebe43, MusicVolume = 0x8bdd39ec, EffectsVolume = 0x40cfb424;
constexpr uint32_t Verse1Note = 0xd955de53;

struct Verse
{
    const char* name;
    uint32_t playEvent;
    double barSeconds;
};

// The length of a bar is beats times 60 over the tempo: verse 1 has 4 beats at 96 a minute, 2.5 s;
// verse 2 has 3 at 120, 1.5 s; verse 3 has 4 at 80, 3 s; verse 4 has 6 at 144, 2.5 s.
const Verse Verses[] = {
    {"verse 1", 0x1e5f061c, 4 * 60.0 / 96},
    {"verse 2", 0x6ccb43e5, 3 * 60.0 / 120},
    {"verse 3", 0xafe53b14, 4 * 60.0 / 80},
    {"verse 4", 0xbf72c44b, 6 * 60.0 / 144},
};

// Renders the same stretch of music twice from the same start: once as it is, once after
// `change` is made at `changeAt` frames.
std::pair<std::vector<float>, std::vector<float>> RenderBothWays(uint32_t playEvent, size_t changeAt, size_t frames,
                                                                 const std::function<void()>& change,
                                                                 uint32_t noteEvent = 0)
{
    std::vector<float> results[2];
    for (int changed = 0; changed < 2; ++changed)
    {
        // A new session for each pass, so both start from the same state and the second inherits
        // nothing from the first.
        SoundSession session;
        // An event id of 0 stands for none, which lets a caller render the music alone or a note
        // alone.
        if (playEvent != 0)
            sound::PostEvent(playEvent, Object, 0, nullptr, nullptr);
        if (noteEvent != 0)
            sound::PostEvent(noteEvent, Object, 0, nullptr, nullptr);
        // Both passes stop at `changeAt`, even the one that changes nothing, so the rendering is
        // split alike and `change` is the sole difference.
        results[changed] = session.Render(changeAt);
        if (changed)
            change();
        std::vector<float> rest = session.Render(frames - changeAt);
        results[changed].insert(results[changed].end(), rest.begin(), rest.end());
    }
    return {std::move(results[0]), std::move(results[1])};
}

// Sized by `first`, so `second` must be at least as long.
std::vector<float> Difference(const std::vector<float>& first, const std::vector<float>& second)
{
    std::vector<float> difference(first.size());
    for (size_t i = 0; i < first.size(); ++i)
        difference[i] = second[i] - first[i];
    return difference;
}

// The largest |changed - gain * plain| over the frames from `from` on.
double LargestDeviation(const std::vector<float>& plain, const std::vector<float>& changed, double gain, size_t from)
{
    double largest = 0;
    for (size_t i = 2 * from; i < plain.size(); ++i)
        largest = std::max(largest, std::fabs(double(changed[i]) - gain * plain[i]));
    return largest;
}

// Each layer state brings in its own tracks: the music under the new state is the old music plus
// the added instruments, which carry real energy.
TEST(MusicStates, EachLayerStateAddsTheTracksItEnables)
{
    // In rising order, because each state is compared with the one before it.
    const uint32_t states[] = {Layer1, Layer2, Layer3, Finished};
    for (const Verse& verse : Verses)
    {
        std::vector<float> music[4];
        for (int state = 0; state < 4; ++state)
        {
            SoundSession session;
            sound::SetState(MusicLayerStateGroup, states[state]);
            sound::PostEvent(verse.playEvent, Object, 0, nullptr, nullptr);
            music[state] = session.Render(Seconds(2 * verse.barSeconds));
        }
        for (int state = 1; state < 4; ++state)
        {
            SCOPED_TRACE(std::string(verse.name) + ", state " + std::to_string(state + 1));
            const double base = Rms(Mono(music[state - 1]));
            // The difference of the two renders is what the new state added. Its level must exceed
            // a fifth of the old music's, so a barely audible change does not pass.
            EXPECT_GT(Rms(Mono(Difference(music[state - 1], music[state]))), 0.2 * base);
            if (states[state] != Finished)  // the finished verse has its own mix
            {
                EXPECT_GT(Rms(Mono(music[state])), base);
            }
        }
    }
}

TEST(MusicStates, StateChangeTakesEffectFromTheNextBlock)
{
    const size_t changeAt = Seconds(1.1);
    auto [plain, changed] = RenderBothWays(Verses[0].playEvent, changeAt, Seconds(3),
                                           [] { sound::SetState(MusicLayerStateGroup, Layer3); });
    size_t firstDifference = 0;
    // Exact comparison is intended: up to the change, the two renders must agree bit for bit.
    while (firstDifference < plain.size() && plain[firstDifference] == changed[firstDifference])
        ++firstDifference;
    EXPECT_GE(firstDifference / 2, changeAt);
    // Needed beside the check above, which would also hold if the renders never differed: the
    // index would then be the buffer's end, well past `changeAt`.
    EXPECT_LT(Rms(Mono(plain, changeAt)), Rms(Mono(changed, changeAt)));
}

struct VolumeCase
{
    const char* name;
    uint32_t parameter;
    bool music;   // the music plays (else one note)
    double gain;  // the level after the parameter goes from its default 0.8 to 0.4
};

TEST(Volumes, EachParameterScalesItsBus)
{
    // Halving a parameter from 0.8 to 0.4 gives 0.4 / 0.8 = 0.5 on the sounds it governs. The two
    // cases with gain 1.0 show that the music volume leaves notes alone and the effects volume
    // leaves music alone.
    const VolumeCase cases[] = {
        {"main volume on music", MainVolume, true, 0.5},         {"main volume on a note", MainVolume, false, 0.5},
        {"music volume on music", MusicVolume, true, 0.5},       {"music volume on a note", MusicVolume, false, 1.0},
        {"effects volume on a note", EffectsVolume, false, 0.5}, {"effects volume on music", EffectsVolume, true, 1.0},
    };
    for (const VolumeCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const size_t changeAt = Seconds(0.1);
        // Either the music or the note is started, never both, so that the measured level belongs
        // to one bus.
        auto [plain, changed] = RenderBothWays(
            test.music ? Verses[0].playEvent : 0, changeAt, Seconds(0.6),
            [&] { sound::SetGameParameter(test.parameter, 0.4f, sound::kAllGameObjects, 0, sound::Curve::Linear); },
            test.music ? 0 : Verse1Note);
        // Guards the next check, which silence would pass with any gain.
        ASSERT_GT(Rms(Mono(plain, changeAt + 64)), 1e-3);
        EXPECT_LT(LargestDeviation(plain, changed, test.gain, changeAt + 64), 1e-6);
    }
}

TEST(Volumes, ParameterRampReachesItsValueAfterTheRampTime)
{
    // From the default 0.8 to 0.2 is a gain of 0.25. The ramp starts at 0.2 s and lasts 300 ms, so
    // it is over at 0.5 s, where the second check begins.
    auto [plain, changed] = RenderBothWays(
        Verses[0].playEvent, Seconds(0.2), Seconds(1.0),
        [] { sound::SetGameParameter(MusicVolume, 0.2f, sound::kAllGameObjects, 300, sound::Curve::Linear); });
    EXPECT_GT(LargestDeviation(plain, changed, 0.25, Seconds(0.2) + 64), 1e-3);  // still on its way
    EXPECT_LT(LargestDeviation(plain, changed, 0.25, Seconds(0.5) + 64), 1e-6);
}

TEST(Volumes, ParametersOnlyTakeAllObjects)
{
    SoundSession session;
    // Valid in all but its target: a single object is refused, as is a value that is not a number
    // in the next call.
    EXPECT_EQ(sound::Result::InvalidParameter,
              sound::SetGameParameter(MainVolume, 0.5f, Object, 0, sound::Curve::Linear));
    EXPECT_EQ(sound::Result::InvalidParameter,
              sound::SetGameParameter(MainVolume, NAN, sound::kAllGameObjects, 0, sound::Curve::Linear));
}

// Pausing ducks everything to 0.3 and muting silences it, while the music clock goes on; going back
// to normal brings the very same music back.
TEST(PauseStates, PauseDucksMuteSilencesAndTheClockRunsOn)
{
    struct Case
    {
        const char* name;
        uint32_t state;
        double gain;
        // How long after the change to wait before the level is measured.
        double fadeSeconds;
    };
    const Case cases[] = {{"paused", Paused, 0.3, 0.25}, {"muted", Muted, 0.0, 0.02}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Heard().clear();
        // Three stretches: 0.5 s as normal, 1.5 s in the tested state, then 1 s back to normal.
        const size_t changeAt = Seconds(0.5), frames = Seconds(3.0);
        std::vector<float> reference, changed;
        size_t notificationsWhileChanged = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            SoundSession session;
            sound::PostEvent(Verses[0].playEvent, Object, sound::kAllMusicNotifications, &Record, nullptr);
            std::vector<float> samples = session.Render(changeAt);
            const size_t heardBefore = Heard().size();
            if (pass == 1)
                sound::SetState(AudioPauseStateGroup, test.state);
            std::vector<float> during = session.Render(Seconds(1.5));
            // Each pass overwrites this, so the count checked below is that of the second pass,
            // the one with the state changed.
            notificationsWhileChanged = Heard().size() - heardBefore;
            if (pass == 1)
                sound::SetState(AudioPauseStateGroup, Normal);
            std::vector<float> rest = session.Render(frames - changeAt - Seconds(1.5));
            samples.insert(samples.end(), during.begin(), during.end());
            samples.insert(samples.end(), rest.begin(), rest.end());
            (pass == 0 ? reference : changed) = std::move(samples);
            // The record of notifications outlives the session, so it is emptied before the next
            // pass.
            Heard().clear();
        }
        // The part in which the state has settled. For the pause it runs from 0.75 s plus 64
        // frames to 2.0 s, and for the mute from 0.52 s plus 64 frames to 2.0 s.
        std::vector<float> heldPart(changed.begin() + 2 * (changeAt + Seconds(test.fadeSeconds) + 64),
                                    changed.begin() + 2 * (changeAt + Seconds(1.5)));
        std::vector<float> referencePart(reference.begin() + 2 * (changeAt + Seconds(test.fadeSeconds) + 64),
                                         reference.begin() + 2 * (changeAt + Seconds(1.5)));
        EXPECT_LT(LargestDeviation(referencePart, heldPart, test.gain, 0), 1e-6);
        if (test.gain == 0.0)
        {
            // Muting must give true zeros, not merely something below the tolerance above.
            EXPECT_EQ(0.0, Peak(heldPart));
        }
        EXPECT_GE(notificationsWhileChanged, 7u);  // 1.5 s of verse 1: two beats or more and their grid points
        // From 2.25 s plus 64 frames the music must equal the undisturbed render at the same
        // positions. Had the clock stopped during the pause, it would lag by up to 1.5 s and fail.
        EXPECT_LT(LargestDeviation(reference, changed, 1.0, changeAt + Seconds(1.5) + Seconds(0.25) + 64), 1e-6);
    }
}

}  // namespace
