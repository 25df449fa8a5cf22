// The audio callback's cost: one 512-frame buffer of a verse with every track playing (the
// finished mix) and 16 notes sounding on top, as a fraction of the buffer's own 10.7 ms.
#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "platform/sound/sound.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Framework;

namespace
{

constexpr size_t BufferFrames = sound::kMaxBufferFrames;
constexpr double BufferSeconds = double(BufferFrames) / sound::kSampleRate;

// The sound engine as the game starts it, on the offline output, playing a verse in its finished mix.
class VerseSession
{
public:
    VerseSession()
    {
        sound::SelectOutput(sound::Output::Offline);
        engine = std::make_unique<AudioEngine>();
        sound::SetState(MusicLayerStateGroup, MusicVerseFinishedState);
        sound::PostEvent(Verse1PlayEvent, SoundGameObject, sound::kAllMusicNotifications, &CountNotification, nullptr);
        sound::RenderAudio();
    }

    // Sixteen notes over the three layers and five bands, splitters among them.
    static void PostSixteenNotes()
    {
        const uint32_t layers[] = {NoteLayer1Switch, NoteLayer2Switch, NoteLayer3Switch};
        const uint32_t bands[] = {PitchBand1Switch, PitchBand2Switch, PitchBand3Switch, PitchBand4Switch,
                                  PitchBand5Switch};
        for (int note = 0; note < 16; ++note)
        {
            sound::SetSwitch(NoteLayerSwitch, layers[note % 3], SoundGameObject);
            sound::SetSwitch(NotePitchSwitch, bands[note % 5], SoundGameObject);
            sound::SetSwitch(NoteBlockSwitch, note % 4 == 0 ? SplitterBlockSwitch : PlainBlockSwitch, SoundGameObject);
            sound::PostEvent(Verse1NoteEvent, SoundGameObject, 0, nullptr, nullptr);
        }
        sound::RenderAudio();
    }

    static void CountNotification(uint32_t, const sound::CallbackInfo*) { ++notifications; }
    static inline long notifications = 0;

private:
    std::unique_ptr<AudioEngine> engine;
};

void AudioCallbackWithVerseAndSixteenNotes(benchmark::State& state)
{
    VerseSession session;
    std::vector<float> buffer(2 * BufferFrames);
    size_t buffers = 0;
    for (auto _ : state)
    {
        // The notes last 0.6 s; new ones every 48 buffers (0.51 s) keep 16 or more sounding.
        if (buffers++ % 48 == 0)
            VerseSession::PostSixteenNotes();
        sound::RenderOffline(buffer.data(), BufferFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["fraction_of_real_time"] = benchmark::Counter(
        double(state.iterations()) * BufferSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(AudioCallbackWithVerseAndSixteenNotes)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
