#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <array>

using namespace soundtest;

namespace
{

constexpr uint32_t NoteLayerSwitch = 0x97dbcdd7;
constexpr uint32_t NotePitchSwitch = 0xb3bb4f02;
constexpr uint32_t NoteBlockSwitch = 0xa077fd88;
constexpr uint32_t Layers[3] = {0xc49b97e1, 0xc49b97e2, 0xc49b97e3};
constexpr uint32_t Bands[5] = {0x143f9e1e, 0x143f9e1f, 0x143f9e18, 0x143f9e19, 0x143f9e1a};  // highest first
constexpr uint32_t Splitter = 0x185a7a55;
constexpr uint32_t Plain = 0x185a7a56;

struct VerseNotes
{
    const char* name;
    uint32_t noteEvent;
    std::array<int, 5> keys;  // MIDI notes of bands 1 to 5: five notes of the verse's scale
};

const VerseNotes Verses[] = {
    {"verse 1, C major", 0xd955de53, {81, 79, 76, 74, 72}},  // A5 G5 E5 D5 C5
    {"verse 2, A minor", 0xdd8a0050, {79, 76, 74, 72, 69}},  // G5 E5 D5 C5 A4
    {"verse 3, E flat", 0x950c8c37, {79, 77, 75, 72, 70}},   // G5 F5 Eb5 C5 Bb4
    {"verse 4, G major", 0xe1f688da, {76, 74, 71, 69, 67}},  // E5 D5 B4 A4 G4
};

// One note, as the verse recorder plays it: the three switches, then the note event.
std::vector<float> PlayNote(SoundSession& session, uint32_t noteEvent, uint32_t layer, uint32_t band, uint32_t block,
                            double seconds = 0.35)
{
    sound::SetSwitch(NoteLayerSwitch, layer, Object);
    sound::SetSwitch(NotePitchSwitch, band, Object);
    sound::SetSwitch(NoteBlockSwitch, block, Object);
    sound::PostEvent(noteEvent, Object, 0, nullptr, nullptr);
    return Mono(session.Render(Seconds(seconds)));
}

std::vector<float> Window(const std::vector<float>& note)
{
    return std::vector<float>(note.begin() + Seconds(0.05), note.begin() + Seconds(0.3));
}

// What tells one instrument from another: the shares of the first eight harmonics in the note's
// power, and how its loudness rises and falls over the first 0.6 s (twelve steps of 50 ms).
struct Timbre
{
    std::array<double, 8> harmonics{};
    std::array<double, 12> envelope{};
};

Timbre TimbreOf(const std::vector<float>& note, double fundamental)
{
    Timbre timbre;
    double total = 0;
    for (int harmonic = 0; harmonic < 8; ++harmonic)
        total += timbre.harmonics[harmonic] = PowerAt(note, fundamental * (harmonic + 1));
    for (double& share : timbre.harmonics)
        share /= total;
    double loudest = 0;
    for (size_t step = 0; step < timbre.envelope.size(); ++step)
    {
        const auto begin = note.begin() + step * Seconds(0.05);
        loudest = std::max(loudest, timbre.envelope[step] = Rms(std::vector<float>(begin, begin + Seconds(0.05))));
    }
    for (double& level : timbre.envelope)
        level /= loudest;
    return timbre;
}

// 0 for the same sound; 1 for harmonics shared out quite differently, or a loudness that differs
// by half the peak all along.
double Difference(const Timbre& first, const Timbre& second)
{
    double harmonics = 0, envelope = 0;
    for (size_t i = 0; i < first.harmonics.size(); ++i)
        harmonics += std::fabs(first.harmonics[i] - second.harmonics[i]);
    for (size_t i = 0; i < first.envelope.size(); ++i)
        envelope += std::fabs(first.envelope[i] - second.envelope[i]);
    return harmonics + 2.0 * envelope / first.envelope.size();
}

TEST(NoteEvents, EachBandSoundsItsNoteOfTheVerseScaleInEveryLayer)
{
    for (const VerseNotes& verse : Verses)
        for (int layer = 0; layer < 3; ++layer)
        {
            SoundSession session;
            for (int band = 0; band < 5; ++band)
            {
                SCOPED_TRACE(std::string(verse.name) + ", layer " + std::to_string(layer + 1) + ", band " +
                             std::to_string(band + 1));
                std::vector<float> note = PlayNote(session, verse.noteEvent, Layers[layer], Bands[band], Plain);
                const double expected = MidiFrequency(verse.keys[band]);
                EXPECT_NEAR(expected, Fundamental(Window(note)), 0.01 * expected);
                session.Render(Seconds(1.2));  // let it ring out before the next one
            }
        }
}

TEST(NoteEvents, LayersPlayClearlyDifferentInstruments)
{
    for (const VerseNotes& verse : Verses)
    {
        SCOPED_TRACE(verse.name);
        std::array<Timbre, 3> timbres;
        for (int layer = 0; layer < 3; ++layer)
        {
            SoundSession session;
            timbres[layer] = TimbreOf(PlayNote(session, verse.noteEvent, Layers[layer], Bands[2], Plain, 0.6),
                                      MidiFrequency(verse.keys[2]));
        }
        for (int first = 0; first < 3; ++first)
            for (int second = first + 1; second < 3; ++second)
            {
                EXPECT_GT(Difference(timbres[first], timbres[second]), 0.3)
                    << "layers " << first + 1 << " and " << second + 1;
            }
    }
}

TEST(NoteEvents, SplitterBlockAddsTheOctaveAbove)
{
    const double fundamental = MidiFrequency(Verses[0].keys[2]);
    std::vector<float> plain, split;
    {
        SoundSession session;
        plain = Window(PlayNote(session, Verses[0].noteEvent, Layers[0], Bands[2], Plain));
    }
    {
        SoundSession session;
        split = Window(PlayNote(session, Verses[0].noteEvent, Layers[0], Bands[2], Splitter));
    }
    EXPECT_GT(PowerAt(split, 2 * fundamental), 4 * PowerAt(plain, 2 * fundamental));
    EXPECT_GT(PowerAt(split, fundamental), 0.5 * PowerAt(plain, fundamental));
}

// The switches count as they stand when the note is posted, even if they change in the same frame.
TEST(NoteEvents, SwitchesAreReadWhenTheNoteIsPosted)
{
    SoundSession session;
    sound::SetSwitch(NotePitchSwitch, Bands[0], Object);
    sound::PostEvent(Verses[0].noteEvent, Object, 0, nullptr, nullptr);
    sound::SetSwitch(NotePitchSwitch, Bands[4], Object);
    std::vector<float> note = Mono(session.Render(Seconds(0.35)));
    const double expected = MidiFrequency(Verses[0].keys[0]);
    EXPECT_NEAR(expected, Fundamental(Window(note)), 0.01 * expected);
}

// The mixer's bounded tables full: a switch they already hold still changes, and what does not
// fit is dropped without disturbing the rest.
TEST(NoteEvents, FullSwitchTablesStillUpdateWhatTheyHold)
{
    SoundSession session;
    sound::SetSwitch(NotePitchSwitch, Bands[0], Object);
    for (uint32_t group = 1; group <= 40; ++group)  // more groups than an object holds
        sound::SetSwitch(group, 1, Object);
    for (uint32_t other = Object + 1; other <= Object + 40; ++other)  // more objects than the mixer holds
    {
        sound::RegisterGameObject(other, "Other", 1);
        sound::SetSwitch(NotePitchSwitch, Bands[1], other);
    }
    for (uint32_t group = 1; group <= 40; ++group)  // more state groups than the mixer holds
        sound::SetState(group, 1);
    sound::SetSwitch(NotePitchSwitch, Bands[4], Object);
    sound::PostEvent(Verses[0].noteEvent, Object, 0, nullptr, nullptr);
    std::vector<float> note = Mono(session.Render(Seconds(0.35)));
    const double expected = MidiFrequency(Verses[0].keys[4]);
    EXPECT_NEAR(expected, Fundamental(Window(note)), 0.01 * expected);
}

TEST(NoteEvents, WithoutSwitchesTheMiddleBandSoundsOnTheFirstLayer)
{
    SoundSession session;
    sound::PostEvent(Verses[1].noteEvent, Object, 0, nullptr, nullptr);
    std::vector<float> note = Mono(session.Render(Seconds(0.35)));
    const double expected = MidiFrequency(Verses[1].keys[2]);
    EXPECT_NEAR(expected, Fundamental(Window(note)), 0.01 * expected);
}

}  // namespace
