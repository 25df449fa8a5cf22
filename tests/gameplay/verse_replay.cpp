// A finished layer's notes replayed by the running engine: the game's frames on a fake clock,
// the music clock of the offline render, and the notes found in the mixed samples. The music bus
// is silenced (its clock runs on), so every sound heard is a note.
#include "verse_test_support.h"

using namespace versetest;

namespace
{

// Sees every broadcast after the thirteen systems: the replayed notes as the staff would.
class NoteProbe : public System
{
public:
    void Update(float) override { ++frame; }
    std::string GetName() override { return "NoteProbe"; }
    void SendMessage(Message* message) override
    {
        if (message->id != MessageIdNotePlayed)
            return;
        played.push_back(*static_cast<MessageNotePlayed*>(message));
        frames.push_back(frame);
        samples.push_back(sound::RenderedFrames());
    }
    // The replayed notes per layer switch, in the frames they played.
    std::vector<int> FramesOf(uint32_t layerSwitch) const
    {
        std::vector<int> of;
        for (size_t note = 0; note < played.size(); ++note)
            if (played[note].layerSwitch == layerSwitch)
                of.push_back(frames[note]);
        return of;
    }
    int frame = 0;
    std::vector<MessageNotePlayed> played;
    std::vector<int> frames;
    std::vector<uint64_t> samples;  // where each note's sound starts: the next block rendered
};

class VerseReplay : public VerseInEngine
{
protected:
    void SetUp() override
    {
        VerseInEngine::SetUp();
        probe = new NoteProbe();
        CORE->AddSystem(probe);
        Recorder().SetMusicVolume(0.0f);
        musicStart = StartVerse1Music();
    }

    // The sample frame of grid point `index` of the music, counted from its start.
    size_t Grid(size_t index) const { return musicStart + index * Verse1GridSamples; }

    // The notes heard from sample frame `from` to the end of the render.
    std::vector<size_t> OnsetsFrom(size_t from, double floor = 0.01) const
    {
        std::vector<float> part(rendered.begin() + 2 * from, rendered.end());
        std::vector<size_t> onsets = Onsets(part, floor);
        for (size_t& onset : onsets)
            onset += from;
        return onsets;
    }

    NoteProbe* probe = nullptr;
    size_t musicStart = 0;
};

// The longest a replayed note may trail its grid point: the callback's message is posted in the
// next frame, read by the level manager in the one after, and sounds at the start of that
// frame's audio; the rest is the note's attack.
constexpr size_t ReplayLatency = 2 * FrameSamples + sound::kSampleRate / 100;

TEST_F(VerseReplay, AFinishedLayerReplaysFromTheNextBarEachNoteOnTheGridPointAfterItsDelay)
{
    RenderUntil(Grid(2));
    // Hits 0.1 s after the drop, then 0.5 s and 0.7 s after the hit before.
    PlayLayer({100, 500, 700}, {BandHeights[0], BandHeights[2], BandHeights[4]});
    RenderUntil(Grid(8 * 3));

    // Bar 1 (grid point 8) starts the loop: 0.1 s runs out before grid point 9, 0.5 s after it
    // before 11, 0.7 s after that before 14; then the loop waits for bar 2 and goes round again.
    const size_t expected[] = {9, 11, 14, 17, 19, 22};
    const std::vector<size_t> onsets = OnsetsFrom(Grid(8) - FrameSamples);
    ASSERT_EQ(std::size(expected), onsets.size());
    for (size_t note = 0; note < onsets.size(); ++note)
    {
        SCOPED_TRACE(note);
        EXPECT_GE(onsets[note], Grid(expected[note]));
        EXPECT_LT(onsets[note], Grid(expected[note]) + ReplayLatency);
    }
    ASSERT_EQ(6u, probe->played.size());
    const float heights[] = {BandHeights[0], BandHeights[2], BandHeights[4]};
    for (size_t note = 0; note < probe->played.size(); ++note)
    {
        EXPECT_EQ(NoteLayer1Switch, probe->played[note].layerSwitch);
        EXPECT_EQ(heights[note % 3], probe->played[note].y);
    }
}

// Each band sounds its own note of the verse's scale, from the highest band to the lowest.
TEST_F(VerseReplay, EveryPitchBandSoundsItsNote)
{
    RenderUntil(Grid(2));
    PlayLayer({700, 700, 700, 700, 700}, std::vector<float>(std::begin(BandHeights), std::end(BandHeights)));
    RenderUntil(Grid(8 + 16));

    const std::vector<size_t> onsets = OnsetsFrom(Grid(8) - FrameSamples);
    ASSERT_EQ(5u, onsets.size());
    for (size_t band = 0; band < onsets.size(); ++band)
    {
        SCOPED_TRACE(band);
        EXPECT_GE(onsets[band], Grid(11 + 3 * band));
        const double expected = soundtest::MidiFrequency(Verse1BandKeys[band]);
        const std::vector<float> note = soundtest::Mono(rendered, onsets[band] + 2400, 9600);
        EXPECT_NEAR(expected, soundtest::Fundamental(note), expected * 0.02);
    }
}

// A splitter's note adds the octave above its band's note; a plain block's does not.
TEST_F(VerseReplay, ASplitterNoteAddsTheOctave)
{
    RenderUntil(Grid(2));
    host.stepPerReading = 0;
    MessageBallDrop drop;
    CORE->BroadcastMessage(&drop);
    host.now += 100;
    Recorder().RecordNote(1, 0.0f, BandHeights[2]);
    host.now += 700;
    Recorder().RecordNote(3, 0.0f, BandHeights[2]);
    MessageLayerFinished finished(true);
    CORE->BroadcastMessage(&finished);
    RenderUntil(Grid(8 + 6));

    const std::vector<size_t> onsets = OnsetsFrom(Grid(8) - FrameSamples);
    ASSERT_EQ(2u, onsets.size());
    const double key = soundtest::MidiFrequency(Verse1BandKeys[2]);
    double octaveShare[2];
    for (int note = 0; note < 2; ++note)
    {
        const std::vector<float> window = soundtest::Mono(rendered, onsets[note] + 480, 9600);
        octaveShare[note] = soundtest::PowerAt(window, 2 * key) / soundtest::PowerAt(window, key);
    }
    EXPECT_GT(octaveShare[1], 4 * octaveShare[0]);
}

// The best normalised correlation of two stretches of sound, either shifted by up to a block.
double Likeness(const std::vector<float>& first, const std::vector<float>& second)
{
    constexpr int Shift = 64;
    double best = 0;
    for (int lag = -Shift; lag <= Shift; ++lag)
    {
        double product = 0, firstEnergy = 0, secondEnergy = 0;
        for (size_t i = Shift; i + Shift < first.size() && i + Shift < second.size(); ++i)
        {
            const float a = first[i], b = second[i + lag];
            product += double(a) * b;
            firstEnergy += double(a) * a;
            secondEnergy += double(b) * b;
        }
        if (firstEnergy > 0 && secondEnergy > 0)
            best = std::max(best, product / std::sqrt(firstEnergy * secondEnergy));
    }
    return best;
}

// A replayed note sounds as the hit that recorded it, sample for sample: the instrument of its
// layer on the key of its band. The same band on another layer's instrument does not.
TEST_F(VerseReplay, AReplayedNoteSoundsAsTheHitThatRecordedIt)
{
    // One hit on each layer within the first bar, 0.7 s apart; the loops start at bar 1 and
    // play them on grid points 9, 11 and 13.
    const int delays[] = {100, 700, 1400};
    std::vector<size_t> hits;
    for (uint32_t layer : {SpaceLayer1, SpaceLayer2, SpaceLayer3})
    {
        RenderUntil(Grid(1) + (layer - 1) * soundtest::Seconds(0.7));
        LEVEL_MANAGER->currentLayer = layer;
        hits.push_back(RenderedFrames());
        PlayLayer({delays[layer - 1]}, {BandHeights[2]});
    }
    RenderUntil(Grid(15));
    ASSERT_EQ(3u, probe->samples.size());
    constexpr size_t Compared = sound::kSampleRate / 25;
    std::vector<std::vector<float>> heard, replayed;
    for (size_t layer = 0; layer < 3; ++layer)
    {
        EXPECT_GE(probe->samples[layer], Grid(9 + 2 * layer));
        EXPECT_LT(probe->samples[layer], Grid(9 + 2 * layer) + ReplayLatency);
        heard.push_back(soundtest::Mono(rendered, hits[layer], Compared));
        replayed.push_back(soundtest::Mono(rendered, probe->samples[layer], Compared));
    }
    for (size_t layer = 0; layer < 3; ++layer)
        for (size_t other = 0; other < 3; ++other)
        {
            SCOPED_TRACE(testing::Message() << "layer " << layer + 1 << " against " << other + 1);
            const double likeness = Likeness(heard[layer], replayed[other]);
            if (layer == other)
                EXPECT_GT(likeness, 0.98);
            else
                EXPECT_LT(likeness, 0.8);
        }
}

// Hits in the very millisecond of the drop: the whole loop falls due on the bar's own grid
// point. It plays once there and waits for the next bar instead of going round again at once.
TEST_F(VerseReplay, ALoopWhoseNotesAllFallDueAtOnceWaitsForTheNextBar)
{
    RenderUntil(Grid(2));
    PlayLayer({0, 0}, {BandHeights[1]});
    RenderUntil(Grid(8 * 4) - FrameSamples);

    const std::vector<size_t> onsets = OnsetsFrom(Grid(8) - FrameSamples);
    ASSERT_EQ(3u, onsets.size());
    for (size_t bar = 0; bar < onsets.size(); ++bar)
    {
        EXPECT_GE(onsets[bar], Grid(8 * (bar + 1)));
        EXPECT_LT(onsets[bar], Grid(8 * (bar + 1)) + ReplayLatency);
    }
    const std::vector<int> frames = probe->FramesOf(NoteLayer1Switch);
    ASSERT_EQ(6u, frames.size());
    for (size_t bar = 0; bar < 3; ++bar)
        EXPECT_EQ(frames[2 * bar], frames[2 * bar + 1]);
}

// One bar starts every layer's loop and one grid point plays every layer's due notes.
TEST_F(VerseReplay, TheLayersLoopOnTheSameBarsAndGridPoints)
{
    RenderUntil(Grid(2));
    for (uint32_t layer : {SpaceLayer1, SpaceLayer2, SpaceLayer3})
    {
        LEVEL_MANAGER->currentLayer = layer;
        PlayLayer({400, 300}, {BandHeights[layer - 1]});
    }
    RenderUntil(Grid(8 * 3));
    const std::vector<int> first = probe->FramesOf(NoteLayer1Switch);
    EXPECT_EQ(4u, first.size());
    EXPECT_EQ(first, probe->FramesOf(NoteLayer2Switch));
    EXPECT_EQ(first, probe->FramesOf(NoteLayer3Switch));
}

// While the game is paused the loops play on, ducked with everything else.
TEST_F(VerseReplay, TheLoopsPlayOnWhileTheGameIsPaused)
{
    RenderUntil(Grid(2));
    PlayLayer({100}, {BandHeights[2]});
    RenderUntil(Grid(8 + 4));
    const std::vector<size_t> loud = OnsetsFrom(Grid(8) - FrameSamples);
    ASSERT_EQ(1u, loud.size());
    const double loudPeak = soundtest::Peak(soundtest::Mono(rendered, loud[0], 4800));

    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    RenderUntil(Grid(16 + 4));
    EXPECT_TRUE(CORE->paused);
    const std::vector<size_t> ducked = OnsetsFrom(Grid(16) - FrameSamples, 0.002);
    ASSERT_EQ(1u, ducked.size());
    EXPECT_NEAR(0.3, soundtest::Peak(soundtest::Mono(rendered, ducked[0], 4800)) / loudPeak, 0.05);
    EXPECT_EQ(2u, probe->played.size());
}

// A saved verse replaces the music and the loops: its own music starts, and its notes loop on
// that music's bars and grid points on every layer.
TEST_F(VerseReplay, ASavedVerseLoopsItsNotesOnItsOwnMusic)
{
    RenderUntil(Grid(2));
    PlayLayer({100, 500}, {BandHeights[0]});
    LEVEL_MANAGER->currentLayer = SpaceLayer3;
    PlayLayer({700}, {BandHeights[4]});
    Recorder().SaveVerse("Segment0");
    Recorder().StartMusic(3);
    EXPECT_EQ(0u, Recorder().layerPlayback[SpaceLayer1].count);
    RenderUntil(Grid(8 * 2));

    ASSERT_TRUE(Recorder().PlaySavedVerse("Segment0"));
    EXPECT_TRUE(Recorder().savedVersePlaying);
    EXPECT_EQ(Verse1PlayEvent, Recorder().currentVerse.playEvent);
    EXPECT_EQ(3, Recorder().musicId.load());
    const size_t verseStart = RenderedFrames();
    RenderUntil(verseStart + 8 * Verse1GridSamples + FrameSamples);
    probe->played.clear();

    // The verse's music starts at the render after the call: its bar 0 starts the loops.
    const std::vector<size_t> onsets = OnsetsFrom(verseStart + FrameSamples);
    const size_t expected[] = {1, 3};
    ASSERT_EQ(2u, onsets.size());
    for (size_t note = 0; note < 2; ++note)
    {
        EXPECT_GE(onsets[note], verseStart + expected[note] * Verse1GridSamples);
        EXPECT_LT(onsets[note], verseStart + expected[note] * Verse1GridSamples + ReplayLatency);
    }
    EXPECT_FALSE(Recorder().PlaySavedVerse("Segment3"));
    EXPECT_EQ(Verse1PlayEvent, Recorder().currentVerse.playEvent);
    EXPECT_EQ(3u, Recorder().layerPlayback[SpaceLayer1].count);
    EXPECT_EQ(2u, Recorder().layerPlayback[SpaceLayer3].count);
}

// Without a positive level music id the music's notifications are dropped: the loops wait,
// silent, and play from the first bar that comes through.
TEST_F(VerseReplay, LoopsWaitSilentlyForABarThatDoesNotCome)
{
    RenderUntil(Grid(2));
    PlayLayer({100}, {BandHeights[2]});
    Recorder().SaveVerse("Segment1");
    Recorder().StartMusic(0);
    RenderUntil(Grid(8));  // the hit itself dies away
    ASSERT_TRUE(Recorder().PlaySavedVerse("Segment1"));
    const size_t verseStart = RenderedFrames();
    RenderUntil(verseStart + 2 * Verse1BarSamples + Verse1GridSamples);
    EXPECT_TRUE(OnsetsFrom(verseStart + FrameSamples).empty());
    EXPECT_TRUE(probe->played.empty());

    audiotest::SetMusicId(1);
    RenderUntil(verseStart + 3 * Verse1BarSamples + 4 * Verse1GridSamples);
    const std::vector<size_t> onsets = OnsetsFrom(verseStart + 2 * Verse1BarSamples);
    ASSERT_EQ(1u, onsets.size());
    EXPECT_GE(onsets[0], verseStart + 3 * Verse1BarSamples + Verse1GridSamples);
    EXPECT_LT(onsets[0], verseStart + 3 * Verse1BarSamples + Verse1GridSamples + ReplayLatency);
}

}  // namespace
