// The verse recorder's own record: the level music table, the notes it records with their
// delays and switches, the playback lists it builds, and the volumes, pause and mute states
// it hands to the sound engine, heard in the offline render.
#include "verse_test_support.h"

#include <functional>

using namespace versetest;

namespace
{

std::vector<size_t> Counts(const SavedVerse& verse)
{
    std::vector<size_t> counts;
    for (const auto& space : verse.notes)
        counts.push_back(space.size());
    return counts;
}

class VerseRecording : public VerseInEngine
{
protected:
    void Drop()
    {
        host.stepPerReading = 0;
        MessageBallDrop drop;
        CORE->BroadcastMessage(&drop);
    }
    void Finish()
    {
        MessageLayerFinished finished(true);
        CORE->BroadcastMessage(&finished);
    }
};

TEST_F(VerseRecording, StartMusicTakesTheEventsOfTheLevelMusic)
{
    struct Case
    {
        int32_t id;
        uint32_t play, stop, note;
    };
    // 90 and 100 have no note event: the one before stays.
    const Case cases[] = {
        {1, Verse1PlayEvent, Verse1StopEvent, Verse1NoteEvent},
        {90, StartupMusicPlayEvent, StartupMusicStopEvent, 0},
        {3, Verse2PlayEvent, Verse2StopEvent, Verse2NoteEvent},
        {4, Verse3PlayEvent, Verse3StopEvent, Verse3NoteEvent},
        {5, Verse4PlayEvent, Verse4StopEvent, Verse4NoteEvent},
        {100, InterludeMusicPlayEvent, InterludeMusicStopEvent, 0},
        {2, 0, 0, 0},
    };
    for (const Case& music : cases)
    {
        SCOPED_TRACE(music.id);
        Recorder().savedVersePlaying = true;
        Recorder().autoPlay = true;
        Recorder().StartMusic(music.id);
        EXPECT_EQ(music.id, Recorder().musicId.load());
        EXPECT_EQ(music.play, Recorder().currentVerse.playEvent);
        EXPECT_EQ(music.stop, Recorder().currentVerse.stopEvent);
        EXPECT_EQ(music.note, Recorder().currentVerse.noteEvent);
        EXPECT_FALSE(Recorder().savedVersePlaying);
        EXPECT_FALSE(Recorder().autoPlay);
    }
}

// While no level music runs (the start-up music, music id 0) the recording and the event ids
// stay; a level music that runs is replaced with everything recorded on it.
TEST_F(VerseRecording, StartMusicKeepsTheRecordingOnlyWhenNoLevelMusicRan)
{
    StartVerse1Music();
    Recorder().StartMusic(0);
    Recorder().currentVerse.noteEvent = Verse3NoteEvent;
    Drop();
    Recorder().RecordNote(1, 0.0f, 0.0f);
    Finish();
    Recorder().StartMusic(90);
    EXPECT_EQ((std::vector<size_t>{0, 1, 0, 0, 0}), Counts(Recorder().currentVerse));
    EXPECT_EQ(Verse3NoteEvent, Recorder().currentVerse.noteEvent);
    EXPECT_EQ(2u, Recorder().layerPlayback[SpaceLayer1].count);

    Recorder().StartMusic(1);
    EXPECT_EQ((std::vector<size_t>{0, 0, 0, 0, 0}), Counts(Recorder().currentVerse));
    EXPECT_EQ(0u, Recorder().layerPlayback[SpaceLayer1].count);
    EXPECT_EQ(Verse1NoteEvent, Recorder().currentVerse.noteEvent);
}

// Music id 0 stops the music and closes the gate: no notification reaches the board.
TEST_F(VerseRecording, StartMusicWithZeroStopsTheMusicAndItsNotifications)
{
    auto notificationsOver = [&](int frames)
    {
        size_t count = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            Frame();
            for (int id : {MessageIdMusicBeat, MessageIdMusicBar, MessageIdMusicGrid, MessageIdMusicSegment})
                count += audiotest::TakeNew(id);
        }
        return count;
    };
    Recorder().StartMusic(1);
    EXPECT_GT(notificationsOver(120), 10u);
    Recorder().StartMusic(0);
    notificationsOver(2);
    rendered.clear();
    EXPECT_EQ(0u, notificationsOver(300));
    EXPECT_EQ(0u, Recorder().currentVerse.playEvent);
    // The music's last notes ring out; then silence.
    EXPECT_LT(soundtest::Peak(soundtest::Mono(rendered, FrameSamples * 180)), 1e-4);
}

TEST(VersePitchBands, FiveBandsByTheHeightOfTheContactTestedStrictly)
{
    const std::pair<float, uint32_t> cases[] = {
        {400.0f, PitchBand1Switch},  {125.01f, PitchBand1Switch}, {125.0f, PitchBand2Switch},
        {43.01f, PitchBand2Switch},  {43.0f, PitchBand3Switch},   {0.0f, PitchBand3Switch},
        {-40.99f, PitchBand3Switch}, {-41.0f, PitchBand4Switch},  {-124.99f, PitchBand4Switch},
        {-125.0f, PitchBand5Switch}, {-900.0f, PitchBand5Switch},
    };
    for (const auto& [y, band] : cases)
        EXPECT_EQ(band, PitchBandOf(y)) << y;
}

// Each note carries the milliseconds since the drop or the note before it, the switches of
// its layer, block and band, and the verse's note event.
TEST_F(VerseRecording, NotesAreRecordedWithTheirDelaysAndSwitches)
{
    StartVerse1Music();
    host.now = 10000;
    Drop();
    host.now += 1250;
    Recorder().RecordNote(1, -3.0f, 130.0f);
    Recorder().RecordNote(2, 4.0f, 50.0f);  // the same millisecond
    host.now += 7;
    Recorder().RecordNote(3, 5.0f, -300.0f);
    const auto& notes = Recorder().currentVerse.notes[SpaceLayer1];
    ASSERT_EQ(3u, notes.size());
    const float delays[] = {1.25f, 0.0f, 0.007f};
    const uint32_t bands[] = {PitchBand1Switch, PitchBand2Switch, PitchBand5Switch};
    const uint32_t blocks[] = {PlainBlockSwitch, PlainBlockSwitch, SplitterBlockSwitch};
    for (size_t note = 0; note < notes.size(); ++note)
    {
        SCOPED_TRACE(note);
        EXPECT_FLOAT_EQ(delays[note], notes[note].delay);
        EXPECT_EQ(NoteLayer1Switch, notes[note].layerSwitch);
        EXPECT_EQ(bands[note], notes[note].pitchSwitch);
        EXPECT_EQ(blocks[note], notes[note].blockSwitch);
        EXPECT_EQ(Verse1NoteEvent, notes[note].eventId);
        EXPECT_TRUE(notes[note].repeat);
        EXPECT_EQ(ActionKindAudioPlayNote, notes[note].kind);
        EXPECT_TRUE(notes[note].blocking);
    }
    EXPECT_EQ(-3.0f, notes[0].x);
    EXPECT_EQ(-300.0f, notes[2].y);

    // Each layer records into its own list with its own switch; Spaces 0 and 4 sound as layer 1.
    const std::pair<uint32_t, uint32_t> layers[] = {{SpaceLayer2, NoteLayer2Switch},
                                                    {SpaceLayer3, NoteLayer3Switch},
                                                    {SpaceBackground, NoteLayer1Switch},
                                                    {SpaceInterface, NoteLayer1Switch}};
    for (const auto& [layer, layerSwitch] : layers)
    {
        LEVEL_MANAGER->currentLayer = layer;
        Drop();
        host.now += 40;
        Recorder().RecordNote(1, 0.0f, 0.0f);
        ASSERT_EQ(1u, Recorder().currentVerse.notes[layer].size());
        EXPECT_EQ(layerSwitch, Recorder().currentVerse.notes[layer][0].layerSwitch);
        EXPECT_FLOAT_EQ(0.04f, Recorder().currentVerse.notes[layer][0].delay);
    }
    EXPECT_EQ(3u, Recorder().currentVerse.notes[SpaceLayer1].size());
}

// In the main menu a hit plays the menu's own note and records nothing; while a saved verse
// plays there, a hit is silent.
TEST_F(VerseRecording, InTheMainMenuAHitPlaysTheMenuNoteAndRecordsNothing)
{
    LEVEL_MANAGER->GoToLevel("MainMenu");
    ASSERT_EQ("MainMenu", LEVEL_MANAGER->GetCurrentLevelName());
    Recorder().SetMusicVolume(0.0f);
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    Drop();
    Recorder().RecordNote(1, 0.0f, 0.0f);
    size_t from = RenderedFrames() - 2 * FrameSamples;
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    ASSERT_EQ(1u, Onsets(std::vector<float>(rendered.begin() + 2 * from, rendered.end())).size());
    // The menu's notes are a music box an octave above the verse: its third band is A5.
    EXPECT_NEAR(soundtest::MidiFrequency(81),
                soundtest::Fundamental(soundtest::Mono(rendered, from + 2 * FrameSamples + 2400, 9600)),
                soundtest::MidiFrequency(81) * 0.02);
    EXPECT_EQ((std::vector<size_t>{0, 0, 0, 0, 0}), Counts(Recorder().currentVerse));

    Recorder().savedVersePlaying = true;
    Recorder().RecordNote(1, 0.0f, 0.0f);
    from = RenderedFrames() - 2 * FrameSamples;
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_TRUE(Onsets(std::vector<float>(rendered.begin() + 2 * from, rendered.end())).empty());
    EXPECT_EQ((std::vector<size_t>{0, 0, 0, 0, 0}), Counts(Recorder().currentVerse));
}

// A finished layer's list: a bar action, then its notes in recorded order with the verse's
// note event of the moment; a layer without notes gets nothing at all.
TEST_F(VerseRecording, AFinishedLayerBecomesABarActionAndItsNotes)
{
    StartVerse1Music();
    Drop();
    Finish();
    EXPECT_EQ(0u, Recorder().layerPlayback[SpaceLayer1].count);

    Drop();
    for (float y : BandHeights)
    {
        host.now += 100;
        Recorder().RecordNote(1, 0.0f, y);
    }
    Recorder().currentVerse.noteEvent = Verse4NoteEvent;
    Finish();
    const ActionList& playback = Recorder().layerPlayback[SpaceLayer1];
    ASSERT_EQ(6u, playback.count);
    ASSERT_EQ(ActionKindAudioBarSync, playback.head->kind);
    EXPECT_TRUE(static_cast<AudioBarSyncAction*>(playback.head)->repeat);
    size_t band = 0;
    for (Action* action = playback.head->next; action; action = action->next, ++band)
    {
        ASSERT_EQ(ActionKindAudioPlayNote, action->kind);
        const auto* note = static_cast<AudioPlayNoteAction*>(action);
        EXPECT_EQ(PitchBandOf(BandHeights[band]), note->pitchSwitch);
        EXPECT_EQ(Verse4NoteEvent, note->eventId);
        EXPECT_FLOAT_EQ(0.1f, note->delay);
        EXPECT_EQ(&playback, note->owner);
    }
    EXPECT_EQ(Verse1NoteEvent, Recorder().currentVerse.notes[SpaceLayer1][0].eventId);
}

// A new drop on a layer that loops starts that layer afresh; the other layers loop on.
TEST_F(VerseRecording, ADropRestartsOnlyTheCurrentLayer)
{
    StartVerse1Music();
    for (uint32_t layer : {SpaceLayer1, SpaceLayer2})
    {
        LEVEL_MANAGER->currentLayer = layer;
        Drop();
        Recorder().RecordNote(1, 0.0f, 0.0f);
        Finish();
    }
    Drop();
    EXPECT_EQ((std::vector<size_t>{0, 1, 0, 0, 0}), Counts(Recorder().currentVerse));
    EXPECT_EQ(0u, Recorder().layerPlayback[SpaceLayer2].count);
    EXPECT_EQ(2u, Recorder().layerPlayback[SpaceLayer1].count);
}

// The whole game run twice from verse 1's start, the second time with `change` called before
// every frame: the two renders, sample for sample.
std::pair<std::vector<float>, std::vector<float>> RenderBothWays(int frames, const std::function<void(int)>& change)
{
    std::vector<float> renders[2];
    for (int changed = 0; changed < 2; ++changed)
    {
        Testing::TestHost host;
        audiotest::StartEngine(sound::Output::Offline);
        audiotest::StopAllMusic();
        Recorder().StartMusic(1);
        for (int frame = 0; frame < frames; ++frame)
        {
            if (changed)
                change(frame);
            host.stepPerReading = 0;
            host.now = CORE->lastClock + 16;
            CORE->RunFrame();
            std::vector<float> samples(2 * FrameSamples);
            sound::RenderOffline(samples.data(), FrameSamples);
            renders[changed].insert(renders[changed].end(), samples.begin(), samples.end());
        }
        ShutdownEngine();
        sound::SelectOutput(sound::Output::Device);
    }
    return {std::move(renders[0]), std::move(renders[1])};
}

// The gain of the changed render against the plain one over frames [from, from + count).
double GainOver(const std::pair<std::vector<float>, std::vector<float>>& renders, int from, int count)
{
    const auto plain = soundtest::Mono(renders.first, from * FrameSamples, count * FrameSamples);
    const auto changed = soundtest::Mono(renders.second, from * FrameSamples, count * FrameSamples);
    return soundtest::Rms(changed) / soundtest::Rms(plain);
}

// Out-of-range volumes are clamped before they are stored and sent: 1.3 sounds as 1, -0.2 as
// silence; the bank's 0.8 holds until a volume is set.
TEST(VerseVolumes, VolumesAreClampedStoredAndSent)
{
    struct Case
    {
        const char* what;
        std::function<void()> set;
        std::function<float()> stored;
        float expectedVolume;
        double expectedGain;  // against the bank's 0.8
    };
    const Case cases[] = {
        {"main -0.2", [] { Recorder().SetMainVolume(-0.2f); }, [] { return Recorder().mainVolume; }, 0.0f, 0.0},
        {"music 0.4", [] { Recorder().SetMusicVolume(0.4f); }, [] { return Recorder().musicVolume; }, 0.4f, 0.5},
        {"music 1.3", [] { Recorder().SetMusicVolume(1.3f); }, [] { return Recorder().musicVolume; }, 1.0f, 1.25},
        {"effects 0", [] { Recorder().SetEffectsVolume(0.0f); }, [] { return Recorder().effectsVolume; }, 0.0f, 1.0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        float stored = -1.0f;
        const auto renders = RenderBothWays(120,
                                            [&](int frame)
                                            {
                                                if (frame != 30)
                                                    return;
                                                EXPECT_FLOAT_EQ(VerseRecorder::DefaultVolume, test.stored());
                                                test.set();
                                                stored = test.stored();
                                            });
        EXPECT_FLOAT_EQ(test.expectedVolume, stored);
        EXPECT_NEAR(test.expectedGain, GainOver(renders, 40, 80), 0.01);
    }
}

// Pausing ducks the whole mix, losing the window mutes it, and coming back restores the state
// of the moment: paused if the game still is.
TEST(VersePauseStates, PauseAndMuteSetTheSoundEnginesPauseState)
{
    auto broadcastPause = [](bool paused)
    {
        MessageSetGamePaused message(paused);
        CORE->BroadcastMessage(&message);
    };
    auto broadcastMute = [](bool mute)
    {
        MessageMuteAudio message(mute);
        CORE->BroadcastMessage(&message);
    };
    struct Step
    {
        int frame;
        std::function<void()> act;
        double gain;  // measured from 30 frames after the step for 20 frames
    };
    const Step steps[] = {
        {30, [&] { broadcastPause(true); }, 0.3},  {80, [&] { broadcastMute(true); }, 0.0},
        {130, [&] { broadcastMute(false); }, 0.3}, {180, [&] { broadcastPause(false); }, 1.0},
        {230, [&] { broadcastMute(true); }, 0.0},  {280, [&] { broadcastMute(false); }, 1.0},
    };
    const auto renders = RenderBothWays(330,
                                        [&](int frame)
                                        {
                                            for (const Step& step : steps)
                                                if (step.frame == frame)
                                                    step.act();
                                        });
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.frame);
        EXPECT_NEAR(step.gain, GainOver(renders, step.frame + 30, 20), 0.01);
    }
}

}  // namespace
