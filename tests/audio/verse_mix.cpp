// The mix a player hears: each verse with all its layers looping at the default volumes, the
// notes struck over the music, and a master bus that no setting of the three volumes can clip.
#include "verse_test_support.h"

#include <algorithm>
#include <string>

using namespace versetest;

namespace
{

double Decibels(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

struct VerseLevel
{
    const char* level;
    size_t barSamples;
};

const VerseLevel VerseLevels[] = {
    {"Segment0", sound::kSampleRate * 4 * 60 / 96},
    {"Segment1", sound::kSampleRate * 3 * 60 / 120},
    {"Segment2", sound::kSampleRate * 4 * 60 / 80},
    {"Segment3", sound::kSampleRate * 6 * 60 / 144},
};

class VerseMix : public VerseInEngine
{
protected:
    // The verse played through as a player plays it: a drop and four hits on each layer, each
    // layer finished, then the level; returns the first sample frame of the full mix.
    size_t PlayWholeVerse(const VerseLevel& verse)
    {
        LEVEL_MANAGER->GoToLevel(verse.level);
        const std::vector<int> hits[] = {{300, 450, 200, 600}, {500, 300, 700, 350}, {150, 900, 400, 250}};
        for (uint32_t layer : {SpaceLayer1, SpaceLayer2, SpaceLayer3})
        {
            LEVEL_MANAGER->currentLayer = layer;
            PlayLayer(hits[layer - 1], {BandHeights[layer - 1], BandHeights[layer + 1], BandHeights[layer]});
        }
        MessageLevelFinished finished;
        CORE->BroadcastMessage(&finished);
        const size_t start = RenderedFrames() + verse.barSamples;
        RenderUntil(start + 8 * verse.barSamples);
        return start;
    }
};

// At the default volumes, each verse played through with all its layers looping sits near
// -18 dBFS RMS, and its peaks stay below -1 dBFS without the limiter ever acting (it would hold
// them at exactly -1 dBFS).
TEST_F(VerseMix, EachVerseSitsNearMinus18DbfsWithPeaksBelowMinus1)
{
    for (const VerseLevel& verse : VerseLevels)
    {
        SCOPED_TRACE(verse.level);
        rendered.clear();
        const size_t start = PlayWholeVerse(verse);
        const std::vector<float> mix(rendered.begin() + 2 * start, rendered.end());
        const double rms = Decibels(soundtest::Rms(mix));
        const double peak = Decibels(soundtest::Peak(mix));
        RecordProperty(std::string(verse.level) + "_rms_dbfs", std::to_string(rms));
        RecordProperty(std::string(verse.level) + "_peak_dbfs", std::to_string(peak));
        EXPECT_NEAR(-18.0, rms, 1.5);
        EXPECT_LT(peak, -1.1);
    }
}

// Sixteen notes struck at once over the music, with all three volumes at 1: on their own they
// would pass full scale; the limiter holds the master bus at -1 dBFS.
TEST_F(VerseMix, SixteenNotesAtFullVolumeNeverClip)
{
    LEVEL_MANAGER->GoToLevel("Segment2");
    auto strikeSixteen = [&]
    {
        for (uint32_t layer : {SpaceLayer1, SpaceLayer2, SpaceLayer3})
        {
            LEVEL_MANAGER->currentLayer = layer;
            for (float y : BandHeights)
                Recorder().RecordNote(1, 0.0f, y);
        }
        Recorder().RecordNote(3, 0.0f, BandHeights[0]);
        const size_t from = RenderedFrames();
        RenderUntil(from + soundtest::Seconds(1.0));
        return std::vector<float>(rendered.begin() + 2 * from, rendered.end());
    };
    // Alone, at a quarter of full volume: the limiter stays out of the way.
    Recorder().SetMainVolume(0.25f);
    Recorder().SetMusicVolume(0.0f);
    Recorder().SetEffectsVolume(1.0f);
    RenderUntil(RenderedFrames() + soundtest::Seconds(0.5));
    const double unlimited = 4 * soundtest::Peak(strikeSixteen());
    RecordProperty("sixteen_notes_unlimited_peak_dbfs", std::to_string(Decibels(unlimited)));
    EXPECT_GT(unlimited, 1.0);

    const float settings[][3] = {{1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.5f}};
    for (const auto& volumes : settings)
    {
        SCOPED_TRACE(volumes[2]);
        Recorder().SetMainVolume(volumes[0]);
        Recorder().SetMusicVolume(volumes[1]);
        Recorder().SetEffectsVolume(volumes[2]);
        RenderUntil(RenderedFrames() + soundtest::Seconds(1.0));
        const std::vector<float> struck = strikeSixteen();
        EXPECT_LE(soundtest::Peak(struck), 0.8913);
        EXPECT_GT(soundtest::Peak(struck), 0.5);
    }
}

}  // namespace

namespace
{

// The envelope of a mono signal: RMS over 2.5 ms windows, every 0.5 ms.
constexpr double EnvelopeHopMilliseconds = 0.5;

std::vector<double> Envelope(const std::vector<float>& mono)
{
    constexpr size_t Window = sound::kSampleRate / 400;
    constexpr size_t Hop = sound::kSampleRate / 2000;
    std::vector<double> envelope;
    for (size_t start = 0; start + Window <= mono.size(); start += Hop)
        envelope.push_back(soundtest::Rms(std::vector<float>(mono.begin() + start, mono.begin() + start + Window)));
    return envelope;
}

struct NoteSet
{
    const char* name;
    uint32_t noteEvent;
    uint32_t playEvent;  // its verse's music, 0 for none
    std::vector<uint32_t> layers;
};

// Every note a block can play, in every verse's instruments, on every layer and band (and the
// splitter's octave on the highest band): struck or plucked, it reaches its peak within 20 ms
// of its onset, and that peak stands at least 4 dB above the music's usual level (the median
// of its 50 ms RMS) at the default volumes.
TEST(VerseNotes, EveryNoteInstrumentPeaksWithin20MsAboveTheMusic)
{
    const NoteSet sets[] = {
        {"verse 1", Verse1NoteEvent, Verse1PlayEvent, {NoteLayer1Switch, NoteLayer2Switch, NoteLayer3Switch}},
        {"verse 2", Verse2NoteEvent, Verse2PlayEvent, {NoteLayer1Switch, NoteLayer2Switch, NoteLayer3Switch}},
        {"verse 3", Verse3NoteEvent, Verse3PlayEvent, {NoteLayer1Switch, NoteLayer2Switch, NoteLayer3Switch}},
        {"verse 4", Verse4NoteEvent, Verse4PlayEvent, {NoteLayer1Switch, NoteLayer2Switch, NoteLayer3Switch}},
        {"main menu", MainMenuNoteEvent, StartupMusicPlayEvent, {NoteLayer1Switch}},
    };
    const uint32_t bands[] = {PitchBand1Switch, PitchBand2Switch, PitchBand3Switch, PitchBand4Switch, PitchBand5Switch};
    soundtest::SoundSession session;
    double slowest = 0, closest = 100;
    for (const NoteSet& set : sets)
    {
        // The music alone, as a saved verse plays it, for its usual level.
        sound::SetState(MusicLayerStateGroup, MusicVerseFinishedState);
        sound::PostEvent(set.playEvent, soundtest::Object, 0, nullptr, nullptr);
        const std::vector<float> music = soundtest::Mono(session.Render(soundtest::Seconds(8)));
        for (const LevelMusicEvent& stop : LevelMusicEvents)
            sound::PostEvent(stop.stopEvent, soundtest::Object, 0, nullptr, nullptr);
        session.Render(soundtest::Seconds(3));
        std::vector<double> levels;
        constexpr size_t Window = sound::kSampleRate / 20;
        for (size_t start = 0; start + Window <= music.size(); start += Window / 2)
            levels.push_back(soundtest::Rms(std::vector<float>(music.begin() + start, music.begin() + start + Window)));
        std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
        const double usual = Decibels(levels[levels.size() / 2]);

        for (uint32_t layer : set.layers)
            for (uint32_t band : bands)
                for (uint32_t block : {PlainBlockSwitch, SplitterBlockSwitch})
                {
                    if (block == SplitterBlockSwitch && band != PitchBand1Switch)
                        continue;
                    SCOPED_TRACE(testing::Message() << set.name << std::hex << " layer " << layer << " band " << band
                                                    << " block " << block);
                    sound::SetSwitch(NoteLayerSwitch, layer, soundtest::Object);
                    sound::SetSwitch(NotePitchSwitch, band, soundtest::Object);
                    sound::SetSwitch(NoteBlockSwitch, block, soundtest::Object);
                    sound::PostEvent(set.noteEvent, soundtest::Object, 0, nullptr, nullptr);
                    const std::vector<double> note = Envelope(soundtest::Mono(session.Render(soundtest::Seconds(0.3))));
                    session.Render(soundtest::Seconds(1.0));  // rings out before the next
                    const double top = *std::max_element(note.begin(), note.end());
                    // From 10% of the peak to within 1 dB of it.
                    size_t onset = 0;
                    while (note[onset] < 0.1 * top)
                        ++onset;
                    size_t peak = onset;
                    while (note[peak] < 0.891 * top)
                        ++peak;
                    const double rise = (peak - onset) * EnvelopeHopMilliseconds;
                    EXPECT_LE(rise, 20.0);
                    EXPECT_GE(Decibels(top) - usual, 4.0);
                    slowest = std::max(slowest, rise);
                    closest = std::min(closest, Decibels(top) - usual);
                }
    }
    RecordProperty("slowest_rise_ms", std::to_string(slowest));
    RecordProperty("least_db_above_music", std::to_string(closest));
}

}  // namespace
