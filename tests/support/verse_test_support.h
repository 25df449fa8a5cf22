#pragma once

// The verse recorder inside the running engine: the game's music on the offline output, the
// fake clock that RecordNote reads, the saved-verse folder of the temporary Documents, and
// ways to read what the replay played.

#include "audio_engine_support.h"
#include "audio/saved_verse.h"
#include "audio/verse_recorder.h"
#include "core/file_path.h"
#include "sound_test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace versetest
{

using namespace Framework;
using audiotest::FrameSamples;

// Verse 1 (music 1): 96 beats a minute in 4/4, an eighth-note grid.
constexpr size_t Verse1GridSamples = sound::kSampleRate * 60 / 96 / 2;
constexpr size_t Verse1BarSamples = 8 * Verse1GridSamples;

inline VerseRecorder& Recorder() { return LEVEL_MANAGER->verseRecorder; }

inline std::filesystem::path SavedMusicFolder() { return FilePath(FilePathSavedMusic, "").directory; }

inline std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string FileText(const SavedVerse& verse)
{
    std::ostringstream text;
    verse.Write(text);
    return text.str();
}

inline AudioPlayNoteAction Note(float delay, uint32_t pitchSwitch, float x = 0.0f, float y = 0.0f,
                                uint32_t layerSwitch = NoteLayer1Switch, uint32_t blockSwitch = PlainBlockSwitch)
{
    return AudioPlayNoteAction(delay, layerSwitch, blockSwitch, pitchSwitch, Verse1NoteEvent, true, x, y);
}

// A contact height inside each pitch band, highest band first, and the key each band plays in
// verse 1 (A5 G5 E5 D5 C5).
constexpr float BandHeights[] = {200.0f, 80.0f, 0.0f, -80.0f, -200.0f};
constexpr int Verse1BandKeys[] = {81, 79, 76, 74, 72};

// The engine in a game folder of the test's own: the shipped configuration and sound banks,
// and the four verse levels with their music (1, 3, 4 and 5). The splash is skipped; tests
// enter levels themselves.
class VerseInEngine : public audiotest::AudioInEngine
{
protected:
    VerseInEngine() { engineSetup.fromGameFolder = true; }

    void SetUp() override
    {
        const std::filesystem::path repository = std::filesystem::current_path();
        std::filesystem::create_directories(game.path / "Data");
        std::filesystem::copy(repository / "Data" / "Audio", game.path / "Data" / "Audio");
        std::filesystem::copy_file(repository / "Data" / "ConfigFile.txt", game.path / "Data" / "ConfigFile.txt");
        const int musicIds[] = {1, 3, 4, 5};
        for (int verse = 0; verse < VerseRecorder::SavedSlotCount; ++verse)
            game.Write("Data/Levels/Segment" + std::to_string(verse) + ".txt",
                       "AudioInfo\n{\n\tAudioGroup = " + std::to_string(musicIds[verse]) + ";\n}\n");
        AudioInEngine::SetUp();
        LEVEL_MANAGER->splashActive = false;
        audiotest::StopAllMusic();
        Frame();
    }

    // Frames of the game until the render holds at least this many sample frames.
    void RenderUntil(size_t frames)
    {
        while (rendered.size() / 2 < frames)
            Frame();
    }

    size_t RenderedFrames() const { return rendered.size() / 2; }

    // The first verse's level entered, its music started; returns the sample frame at which the
    // music's first bar falls.
    size_t StartVerse1Music()
    {
        LEVEL_MANAGER->GoToLevel("Segment0");
        const size_t start = RenderedFrames();
        Frame();
        return start;
    }

    // A ball drop and the hits of one layer, `delays` in milliseconds after the drop and after
    // each other, at the given contact heights; then the layer is finished.
    void PlayLayer(const std::vector<int>& delays, const std::vector<float>& heights, int blockKind = 1)
    {
        host.stepPerReading = 0;
        MessageBallDrop drop;
        CORE->BroadcastMessage(&drop);
        for (size_t note = 0; note < delays.size(); ++note)
        {
            host.now += delays[note];
            Recorder().RecordNote(blockKind, 0.0f, heights[note % heights.size()]);
        }
        MessageLayerFinished finished(true);
        CORE->BroadcastMessage(&finished);
    }
};

// Sample frames at which a sound starts out of (near) silence or over the tail of an earlier
// one: 64-frame blocks whose peak is above `floor` and twice the loudest of the 4 ms before
// it, which a dying note never is; one onset per 100 ms at most. The first 4 ms only serve as
// what came before.
inline std::vector<size_t> Onsets(const std::vector<float>& interleaved, double floor = 0.01)
{
    constexpr size_t Block = 64;
    constexpr size_t Lookback = 3;
    constexpr size_t Refractory = sound::kSampleRate / 10;
    const std::vector<float> mono = soundtest::Mono(interleaved);
    std::vector<double> peaks;
    for (size_t start = 0; start + Block <= mono.size(); start += Block)
    {
        double peak = 0;
        for (size_t i = start; i < start + Block; ++i)
            peak = std::max(peak, double(std::fabs(mono[i])));
        peaks.push_back(peak);
    }
    std::vector<size_t> onsets;
    for (size_t block = Lookback; block < peaks.size(); ++block)
    {
        double before = 0;
        for (size_t back = 1; back <= Lookback; ++back)
            before = std::max(before, peaks[block - back]);
        if (peaks[block] < floor || peaks[block] < 2 * before)
            continue;
        if (!onsets.empty() && block * Block < onsets.back() + Refractory)
            continue;
        // The first sample of the block that stands out from what came before.
        size_t sample = block * Block;
        while (sample + 1 < (block + 1) * Block && std::fabs(mono[sample]) < std::max(floor / 4, before))
            ++sample;
        onsets.push_back(sample);
    }
    return onsets;
}

}  // namespace versetest
