// Reads a bank's text into the model of sound_bank.h. The format is described in Data/README.md
// and in the comments at the top of the shipped banks.
#include "platform/sound/sound.h"
#include "platform/sound/sound_bank.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace sound
{
namespace
{

using Words = std::vector<std::string_view>;

// One statement of the bank: the words of a line that has something left once its comment is cut
// off. The words are views into the text given to ParseBank, so a Line must not outlive that text.
struct Line
{
    // Counts from 1 and includes blank and comment lines, so warnings match what an editor shows.
    int number;
    Words words;
};

// Cuts the text at newlines, drops comments and splits the remainder at white space. Lines left
// without words are not returned, so callers can read words[0] without a check. A carriage return
// counts as white space, which makes files with Windows line ends read the same.
std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    int number = 0;
    size_t start = 0;
    // With "<=" a last line that lacks a newline is still read. There, end becomes text.size() and
    // start then moves one past it, which ends the loop; empty text takes one turn and yields
    // nothing.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++number;
        std::string_view line = text.substr(start, end - start);
        // A comment starts with a word that begins with '#'; F#3 is a note, not a comment.
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            {
                line = line.substr(0, i);
                break;
            }
        Words words;
        size_t position = 0;
        while (position < line.size())
        {
            // The cast matters: std::isspace is undefined for negative values, which a plain char
            // can hold for bytes outside ASCII.
            while (position < line.size() && std::isspace(static_cast<unsigned char>(line[position])))
                ++position;
            size_t wordStart = position;
            while (position < line.size() && !std::isspace(static_cast<unsigned char>(line[position])))
                ++position;
            if (position > wordStart)
                words.push_back(line.substr(wordStart, position - wordStart));
        }
        if (!words.empty())
            lines.push_back(Line{number, std::move(words)});
        start = end + 1;
    }
    return lines;
}

// Reads "0x" and one to eight hex digits. The upper limit of 10 characters keeps the number within
// 32 bits, and the prefix is skipped by hand because from_chars does not accept it in base 16.
bool ParseHex(std::string_view word, uint32_t& value)
{
    if (word.size() < 3 || word.size() > 10 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X'))
        return false;
    auto result = std::from_chars(word.data() + 2, word.data() + word.size(), value, 16);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// The whole word must be a decimal number. from_chars refuses signs, an empty word and values past
// 32 bits, and the pointer test refuses trailing characters. "12x" returns false but has already
// stored 12, so value must not be used after a failure. An option missing from the line arrives
// here as an empty word and fails the same way.
bool ParseUnsigned(std::string_view word, uint32_t& value)
{
    auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

// from_chars always takes '.' as the decimal point, whatever the locale. It also accepts "inf" and
// "nan", which would slip through or confuse the range checks of the callers, hence the isfinite
// test.
bool ParseNumber(std::string_view word, double& value)
{
    auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size() && std::isfinite(value);
}

// Finer grids mean nothing to the music and would cost millions of grid points per segment.
constexpr uint32_t kFinestGridTicks = kTicksPerWhole / 64;

// "1/8": an eighth note, as ticks.
bool ParseNoteValue(std::string_view word, uint32_t& ticks)
{
    // The division must come out whole, so that steps add up without rounding: "1/8" gives 3840 /
    // 8 = 480 ticks and "1/3" gives 1280, while "1/7" would leave 4 ticks over and is refused.
    // Zero is tested first because the remainder would divide by it.
    uint32_t denominator = 0;
    if (word.size() < 3 || word.substr(0, 2) != "1/" || !ParseUnsigned(word.substr(2), denominator))
        return false;
    if (denominator == 0 || kTicksPerWhole % denominator != 0)
        return false;
    ticks = kTicksPerWhole / denominator;
    return true;
}

// "6/8" gives beats 6 and unit 8. The units allowed all divide kTicksPerWhole, so a beat is a
// whole number of ticks, and the limit of 32 beats helps keep the segment's length in ticks well
// inside 32 bits.
bool ParseMeter(std::string_view word, uint32_t& beats, uint32_t& unit)
{
    size_t slash = word.find('/');
    if (slash == std::string_view::npos)
        return false;
    if (!ParseUnsigned(word.substr(0, slash), beats) || !ParseUnsigned(word.substr(slash + 1), unit))
        return false;
    return beats >= 1 && beats <= 32 && (unit == 1 || unit == 2 || unit == 4 || unit == 8 || unit == 16);
}

// The octaves that hold MIDI keys: C-1 is key 0, G9 key 127.
constexpr int kLowestOctave = -1;
// With the offset of one octave, C in this octave is 120, so the keys from G#9 upward pass 127 and
// are refused by the last test in ParseKey.
constexpr int kHighestOctave = 9;

// "C4" is middle C (key 60); "F#3", "Bb5".
bool ParseKey(std::string_view word, int& key)
{
    // Semitones above C, indexed by letter from A. The octave number changes at C, not at A, which
    // is why A and B have the highest values.
    static const int pitchClasses[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G')
        return false;
    int pitch = pitchClasses[word[0] - 'A'];
    size_t position = 1;
    // Reading word[1] is covered by the length test above. An accidental may carry the pitch out
    // of its octave and still give the right key: "Cb4" is 60 - 1 = 59.
    if (word[position] == '#')
        ++pitch, ++position;
    else if (word[position] == 'b')
        --pitch, ++position;
    int octave = 0;
    auto result = std::from_chars(word.data() + position, word.data() + word.size(), octave);
    // Bounded first: a huge octave would overflow the key, and could wrap into range.
    if (result.ec != std::errc() || result.ptr != word.data() + word.size() || octave < kLowestOctave ||
        octave > kHighestOctave)
        return false;
    // "F#3" is (3 + 1) * 12 + 6 = 54. The range test is still needed at both ends: "Cb-1" comes to
    // -1 and "G#9" to 128. The key is written even when false is returned.
    key = (octave + 1) * 12 + pitch;
    return key >= 0 && key <= 127;
}

// Finds "name value" among the words after the first `from`; the value or empty.
std::string_view Option(const Words& words, size_t from, std::string_view name)
{
    // The caller passes a `from` past the statement's own name, so that a track called "step" is
    // not taken for the option. The first match wins, and a name that is the last word has no
    // value and gives the empty result.
    for (size_t i = from; i + 1 < words.size(); ++i)
        if (words[i] == name)
            return words[i + 1];
    return {};
}

// The words after "name" up to the end of the line.
Words Rest(const Words& words, size_t from, std::string_view name)
{
    // Takes everything to the end of the line, so the list it reads ("states" or "notes") has to
    // be the last option of its statement. The result is empty both when the name is absent and
    // when nothing follows it.
    for (size_t i = from; i < words.size(); ++i)
        if (words[i] == name)
            return Words(words.begin() + i + 1, words.end());
    return {};
}

bool HasWord(const Words& words, size_t from, std::string_view name)
{
    // `from` may lie past the end of a short line; the min keeps the start iterator within the
    // vector.
    return std::find(words.begin() + std::min(from, words.size()), words.end(), name) != words.end();
}

// Lays out phrase tokens one step each: a note or chord ("C4", "C4+E4+G4", "C4!" accented,
// "C4?" soft), "-" holds the notes before it a step longer, "." rests, "|" marks a bar line.
class PhraseWriter
{
public:
    // Keeps a reference to the caller's notes and appends to them, so the vector must stay where
    // it is for as long as Write is called. A stepsPerBar of 0 means that bar lines are accepted
    // anywhere. "C4 - . E4" gives C4 at step 0 with length 2, E4 at step 3 with length 1, and four
    // steps in all.
    PhraseWriter(memory::PoolVector<PhraseNote>& notes, uint8_t channel, uint8_t velocity, uint32_t stepsPerBar)
        : notes(notes), channel(channel), velocity(velocity), stepsPerBar(stepsPerBar)
    {
    }

    // False when the token could not be read; it then counts as a rest.
    bool Write(std::string_view token)
    {
        // A bar line takes no step and leaves the sounding notes alone, so "C4 | -" holds the note
        // across the bar.
        if (token == "|")
            return stepsPerBar == 0 || position % stepsPerBar == 0;
        if (token == "-")
        {
            // Lengthens the whole chord written last. After a rest, or at the start of a phrase,
            // sounding is empty and the hold just lets a step pass.
            for (size_t index : sounding)
                ++notes[index].length;
            ++position;
            return true;
        }
        // Anything but a bar line or a hold ends the notes before it, so a later "-" cannot
        // lengthen them.
        sounding.clear();
        if (token == ".")
        {
            ++position;
            return true;
        }
        bool readable = true;
        size_t start = 0;
        // Takes the chord apart at '+'. The "<=" lets "C4+" yield an empty last part, which fails
        // as a key and is reported. Parts that can be read are kept even when another part of the
        // same chord cannot.
        while (start <= token.size())
        {
            size_t end = token.find('+', start);
            if (end == std::string_view::npos)
                end = token.size();
            std::string_view part = token.substr(start, end - start);
            int noteVelocity = velocity;
            // The mark belongs to one part, not to the chord: "C4!+E4" accents C4 alone. From
            // velocity 90 an accent gives 114 and a soft note 54; from 120 an accent stops at 127.
            if (!part.empty() && part.back() == '!')
                noteVelocity = std::min(127, noteVelocity + 24), part.remove_suffix(1);
            else if (!part.empty() && part.back() == '?')
                noteVelocity = noteVelocity * 3 / 5, part.remove_suffix(1);
            int key = 0;
            if (ParseKey(part, key))
            {
                // An index, not a pointer, because the push_back on the next line may move the
                // notes.
                sounding.push_back(notes.size());
                // The soft mark can round down to 0 (1 * 3 / 5), and in MIDI a note-on with
                // velocity 0 means note-off, so the velocity is kept at 1 or more.
                notes.push_back(PhraseNote{position, 1, static_cast<uint8_t>(key),
                                           static_cast<uint8_t>(std::max(1, noteVelocity)), channel});
            }
            else
                readable = false;
            start = end + 1;
        }
        // The step passes even when the token was unreadable, which keeps the rest of the phrase
        // in time.
        ++position;
        return readable;
    }

    // Counts rests and holds as well as notes, so it is the full length of the phrase and can lie
    // beyond the end of its last note.
    uint32_t Steps() const { return position; }

private:
    memory::PoolVector<PhraseNote>& notes;
    uint8_t channel;
    uint8_t velocity;
    uint32_t stepsPerBar;
    uint32_t position = 0;
    // Indices into notes of the note or chord that a following "-" lengthens.
    std::vector<size_t> sounding;
};

// A track of the open segment while its "notes" lines are being read. Its notes are counted in
// steps; FinishSegment turns them into events in ticks.
struct PendingTrack
{
    uint32_t stepTicks = 0;
    memory::PoolVector<PhraseNote> notes;
    // Refers to the notes of this same element. When the vector of tracks grows, elements may move
    // and the writers of earlier tracks no longer refer to live notes. Writing therefore goes to
    // the last track alone, and FinishSegment asks earlier writers just for Steps(), which does
    // not touch the notes.
    std::unique_ptr<PhraseWriter> writer;
};

// Reads the statements in one pass, in file order. A segment or note set stays open from its
// header to "end" and takes all lines in between. Names are resolved as they are met, so whatever
// a statement refers to must be declared above it, either in this bank or, for instruments, groups
// and their values, in one read earlier with the same names.
class BankReader
{
public:
    BankReader(const std::string& fileName, BankNames& names, Bank& bank) : fileName(fileName), names(names), bank(bank)
    {
    }

    bool Read(std::string_view text, std::string_view* refusal)
    {
        std::vector<Line> lines = SplitLines(text);
        // Tested before anything is stored, so a refused text leaves both the bank and the names
        // as they were. Comments and blank lines may come before this statement, since SplitLines
        // has dropped them.
        if (lines.empty() || lines[0].words.size() != 2 || lines[0].words[0] != "soundbank" || lines[0].words[1] != "1")
        {
            if (refusal != nullptr)
                *refusal = "not a sound bank: its first statement is not \"soundbank 1\"";
            return false;
        }
        for (size_t i = 1; i < lines.size(); ++i)
            Statement(lines[i]);
        if (segment != nullptr)
        {
            Warn(lines.back().number, "segment without \"end\"");
            // A segment left open at the end of the text is closed here, so that its bar, beat,
            // grid and note events are still built from what was read.
            FinishSegment();
        }
        if (noteSet != nullptr)
            Warn(lines.back().number, "note set without \"end\"");
        FinishEvents();
        return true;
    }

private:
    void Warn(int line, const char* what) const
    {
        std::fprintf(stderr, "sound bank %s:%d: %s\n", fileName.c_str(), line, what);
    }

    void Statement(const Line& line)
    {
        const Words& words = line.words;
        std::string_view command = words[0];
        // An open block comes first: without these two tests its lines would be looked up among
        // the top-level commands. It also means that after a forgotten "end" the following
        // statements are read as part of the block.
        if (segment != nullptr)
            return SegmentStatement(line);
        if (noteSet != nullptr)
            return NoteSetStatement(line);
        if (command == "instrument")
            return InstrumentStatement(line);
        if (command == "parameter")
            return ParameterStatement(line);
        if (command == "stategroup" || command == "switchgroup")
            return GroupStatement(line);
        if (command == "state" || command == "switch")
            return GroupValueStatement(line);
        if (command == "segment")
            return SegmentHeader(line);
        if (command == "sound")
            return SoundStatement(line);
        if (command == "noteset")
            return NoteSetHeader(line);
        if (command == "event")
            return EventStatement(line);
        if (command == "trigger")
            return TriggerStatement(line);
        Warn(line.number, "unknown statement");
    }

    // Returns null after warning, so callers just leave. In an entry of this kind, id is the
    // instrument's channel.
    const BankNames::Entry* FindInstrument(const Line& line, size_t from)
    {
        std::string_view name = Option(line.words, from, "instrument");
        const BankNames::Entry* entry = names.Find(BankNames::Entry::Instrument, name);
        if (entry == nullptr)
            Warn(line.number, "unknown instrument");
        return entry;
    }

    // A missing velocity gives the fallback silently, an unreadable or out-of-range one gives it
    // with a warning; the statement is kept in both cases.
    uint8_t ReadVelocity(const Line& line, size_t from, uint8_t fallback)
    {
        std::string_view word = Option(line.words, from, "velocity");
        uint32_t velocity = 0;
        if (word.empty())
            return fallback;
        if (!ParseUnsigned(word, velocity) || velocity < 1 || velocity > 127)
        {
            Warn(line.number, "velocity must be 1 to 127");
            return fallback;
        }
        return static_cast<uint8_t>(velocity);
    }

    void WriteTokens(const Line& line, const Words& tokens, PhraseWriter& writer)
    {
        for (std::string_view token : tokens)
            if (!writer.Write(token))
                Warn(line.number, token == "|" ? "bar line out of place" : "unreadable note");
    }

    // instrument <name> program <0-127> [percussion]
    void InstrumentStatement(const Line& line)
    {
        uint32_t program = 0;
        if (line.words.size() < 4 || !ParseUnsigned(Option(line.words, 2, "program"), program) || program > 127)
            return Warn(line.number, "instrument needs a name and a program 0 to 127");
        bool percussion = HasWord(line.words, 2, "percussion");
        if (names.Find(BankNames::Entry::Instrument, line.words[1]) != nullptr)
            return Warn(line.number, "instrument already defined");
        // Taken after all the checks, so that a refused line does not use up one of the
        // kChannelCount channels. The count lives in names, so banks read with the same names get
        // distinct channels until names is cleared.
        int channel = names.TakeChannel();
        if (channel < 0)
            return Warn(line.number, "too many instruments");
        names.Add(line.words[1],
                  BankNames::Entry{BankNames::Entry::Instrument, static_cast<uint32_t>(channel), program, percussion});
        bank.instruments.push_back(
            Instrument{static_cast<uint8_t>(channel), static_cast<uint8_t>(program), percussion});
    }

    static bool ParseBus(std::string_view word, Bus& bus)
    {
        if (word == "master")
            bus = Bus::Master;
        else if (word == "music")
            bus = Bus::Music;
        else if (word == "effects")
            bus = Bus::Effects;
        else
            return false;
        return true;
    }

    // parameter <id> <name> default <value> bus <master|music|effects>
    void ParameterStatement(const Line& line)
    {
        uint32_t id = 0;
        double value = 0;
        Bus bus = Bus::Master;
        // Option and the parsers fail on missing words, so this one condition also covers a line
        // that is too short. The name at words[2] is required but not stored; the parameter is
        // known by its id.
        if (line.words.size() < 3 || !ParseHex(line.words[1], id) ||
            !ParseNumber(Option(line.words, 3, "default"), value) || value < 0 ||
            !ParseBus(Option(line.words, 3, "bus"), bus))
            return Warn(line.number, "parameter needs an id, a name, a default of 0 or more and a bus");
        bank.parameters.push_back(Parameter{id, static_cast<float>(value), bus});
    }

    // stategroup <id> <name> | switchgroup <id> <name>
    void GroupStatement(const Line& line)
    {
        uint32_t id = 0;
        if (line.words.size() != 3 || !ParseHex(line.words[1], id))
            return Warn(line.number, "group needs an id and a name");
        auto kind = line.words[0] == "stategroup" ? BankNames::Entry::StateGroup : BankNames::Entry::SwitchGroup;
        if (!names.Add(line.words[2], BankNames::Entry{kind, id, 0, false}))
            Warn(line.number, "group already defined");
    }

    // state <group> <id> <name> [default] [bus <bus> <gain>]... [fade <ms>]
    // switch <group> <id> <name> [default]
    void GroupValueStatement(const Line& line)
    {
        const Words& words = line.words;
        bool isState = words[0] == "state";
        uint32_t id = 0;
        if (words.size() < 4 || !ParseHex(words[2], id))
            return Warn(line.number, "state or switch needs a group, an id and a name");
        const BankNames::Entry* group =
            names.Find(isState ? BankNames::Entry::StateGroup : BankNames::Entry::SwitchGroup, words[1]);
        if (group == nullptr)
            return Warn(line.number, "unknown group");
        // Copied out before Add changes the names, so nothing below depends on the pointer that
        // Find returned.
        const uint32_t groupId = group->id;
        if (!names.Add(words[3], BankNames::Entry{isState ? BankNames::Entry::State : BankNames::Entry::SwitchValue, id,
                                                  groupId, false}))
            return Warn(line.number, "name already used in this kind");
        // Recorded before the bus and fade options are read: a mistake in those drops the effect,
        // but the state keeps its name and its place as default.
        if (HasWord(words, 4, "default"))
            (isState ? bank.stateDefaults : bank.switchDefaults).push_back(GroupDefault{groupId, id});
        if (!isState)
            return;
        // Starts with a negative gain on each bus, meaning the bus is left alone. "bus music 0.5"
        // changes just the middle one, giving {-1, 0.5, -1}.
        StateEffect effect{groupId, id, {-1.0f, -1.0f, -1.0f}, 0};
        bool touchesBus = false;
        // Walks the words instead of calling Option because "bus" may occur several times. Words
        // it does not know, such as "default", are passed over. Each branch moves i to its last
        // value and the loop steps beyond it.
        for (size_t i = 4; i < words.size(); ++i)
        {
            if (words[i] == "bus")
            {
                Bus bus = Bus::Master;
                double gain = 0;
                if (i + 2 >= words.size() || !ParseBus(words[i + 1], bus) || !ParseNumber(words[i + 2], gain) ||
                    gain < 0)
                    return Warn(line.number, "bus needs a name and a gain of 0 or more");
                effect.gain[static_cast<int>(bus)] = static_cast<float>(gain);
                touchesBus = true;
                i += 2;
            }
            else if (words[i] == "fade")
            {
                double milliseconds = 0;
                if (i + 1 >= words.size() || !ParseNumber(words[i + 1], milliseconds) || milliseconds < 0 ||
                    milliseconds > 60000)
                    return Warn(line.number, "fade needs milliseconds");
                // One fade serves all buses of the state, wherever it stands on the line; "fade
                // 100" is a tenth of kSampleRate in samples.
                effect.fadeSamples = static_cast<uint32_t>(std::lround(milliseconds * kSampleRate / 1000.0));
                ++i;
            }
        }
        // A state without a bus has nothing to apply, so a fade on its own stores no effect.
        if (touchesBus)
            bank.stateEffects.push_back(effect);
    }

    // segment <name> tempo <bpm> meter <n>/<d> grid 1/<n> bars <n>
    void SegmentHeader(const Line& line)
    {
        const Words& words = line.words;
        double tempo = 0;
        uint32_t beats = 0, unit = 0, gridTicks = 0, bars = 0;
        // The limits also bound the sums below: the longest segment, 256 bars of 32 whole-note
        // beats, has 256 * 32 * 3840 = 31,457,280 ticks, which fits in 32 bits. A grid of 1/64 is
        // just allowed, at 60 ticks.
        bool valid = words.size() >= 2 && ParseNumber(Option(words, 2, "tempo"), tempo) && tempo >= 10 &&
                     tempo <= 400 && ParseMeter(Option(words, 2, "meter"), beats, unit) &&
                     ParseNoteValue(Option(words, 2, "grid"), gridTicks) && gridTicks >= kFinestGridTicks &&
                     ParseUnsigned(Option(words, 2, "bars"), bars) && bars >= 1 && bars <= 256;
        // Opened even when the header is wrong, so that the lines up to "end" are swallowed with
        // it instead of each being reported as an unknown statement. The pointer stays good
        // because no other segment can be added before this one is closed.
        segment = &bank.segments.emplace_back();
        segmentValid = valid;
        if (!valid)
            return Warn(line.number, "segment needs a name, tempo, meter, grid (1/1 to 1/64) and bars");
        segment->nameKey = HashName(words[1]);
        segment->tempo = tempo;
        segment->beatsPerBar = beats;
        segment->beatUnit = unit;
        // For meter 3/4, grid 1/8 and 4 bars: 960 ticks a beat, 2880 a bar, 480 a grid step and
        // 11520 in all.
        segment->ticksPerBeat = kTicksPerWhole / unit;
        segment->ticksPerBar = beats * segment->ticksPerBeat;
        segment->ticksPerGrid = gridTicks;
        segment->lengthTicks = bars * segment->ticksPerBar;
        // Entered for valid segments alone, so an event cannot find one that FinishSegment
        // removes. A repeated name points to the later segment from here on.
        segmentNames[std::string(words[1])] = static_cast<uint32_t>(bank.segments.size() - 1);
    }

    void SegmentStatement(const Line& line)
    {
        const Words& words = line.words;
        std::string_view command = words[0];
        if (command == "end")
            return FinishSegment();
        if (!segmentValid)
            return;
        if (command == "cue")
        {
            uint32_t bar = 0;
            // Compared in bars: the bar's tick would overflow for a bar far past the end.
            if (words.size() != 2 || !ParseUnsigned(words[1], bar) || bar < 1 ||
                bar > segment->lengthTicks / segment->ticksPerBar)
                return Warn(line.number, "cue needs a bar count within the segment");
            // The cue lies at the end of the bar it names: "cue 2" in 3/4 is tick 5760, and a cue
            // on the last bar falls exactly on lengthTicks, where no other kind of event is
            // placed. It is appended out of order; the sort in FinishSegment puts it in place.
            segment->events.push_back(MusicEvent{.tick = bar * segment->ticksPerBar, .kind = MusicEventKind::Cue});
        }
        else if (command == "track")
            TrackHeader(line);
        else if (command == "notes")
        {
            if (tracks.empty())
                return Warn(line.number, "notes before any track");
            // Several "notes" lines under one track continue the same phrase, because the writer
            // keeps its position between them.
            WriteTokens(line, Words(words.begin() + 1, words.end()), *tracks.back().writer);
        }
        else if (command == "sting")
            StingStatement(line);
        else
            Warn(line.number, "unknown statement in segment");
    }

    // track <name> instrument <name> step 1/<n> [velocity <v>] [states <state>...]
    void TrackHeader(const Line& line)
    {
        const Words& words = line.words;
        const BankNames::Entry* instrument = FindInstrument(line, 2);
        uint32_t stepTicks = 0;
        if (instrument == nullptr)
            return;
        if (!ParseNoteValue(Option(words, 2, "step"), stepTicks))
            return Warn(line.number, "track needs a step such as 1/8");
        // Added after the checks and together with the entry in tracks below. The two lists must
        // stay in step, since FinishSegment uses the index in one as the track number in the
        // other.
        Track& track = segment->tracks.emplace_back();
        track.stateGroup = 0;
        for (std::string_view stateName : Rest(words, 2, "states"))
        {
            const BankNames::Entry* state = names.Find(BankNames::Entry::State, stateName);
            // The first state that is found fixes the group, since a Track holds one group; states
            // of another group are skipped with a warning. Without a "states" list the group stays
            // 0.
            if (state == nullptr || (track.stateGroup != 0 && state->group != track.stateGroup))
            {
                Warn(line.number, "unknown state, or one of another group");
                continue;
            }
            track.stateGroup = state->group;
            track.states.push_back(state->id);
        }
        PendingTrack& pending = tracks.emplace_back();
        pending.stepTicks = stepTicks;
        // The last argument is the steps in a bar, for checking bar lines: 2880 / 480 = 6 for
        // eighths in 3/4. A step longer than the bar gives 0, which turns the check off.
        pending.writer = std::make_unique<PhraseWriter>(pending.notes, static_cast<uint8_t>(instrument->id),
                                                        ReadVelocity(line, 2, 90), segment->ticksPerBar / stepTicks);
    }

    // sting <name> instrument <name> step 1/<n> [velocity <v>] notes <tokens>
    void StingStatement(const Line& line)
    {
        const Words& words = line.words;
        const BankNames::Entry* instrument = FindInstrument(line, 2);
        uint32_t stepTicks = 0;
        if (instrument == nullptr || words.size() < 2)
            return;
        if (!ParseNoteValue(Option(words, 2, "step"), stepTicks))
            return Warn(line.number, "sting needs a step such as 1/8");
        Sting& sting = segment->stings.emplace_back();
        sting.key = HashName(words[1]);
        sting.stepTicks = stepTicks;
        // A sting is not tied to the bars of the segment, so bar lines in it are not checked. Its
        // notes stay in steps, with stepTicks beside them, and do not become events of the pass.
        PhraseWriter writer(sting.notes, static_cast<uint8_t>(instrument->id), ReadVelocity(line, 2, 90), 0);
        WriteTokens(line, Rest(words, 2, "notes"), writer);
    }

    void FinishSegment()
    {
        Segment& finished = *segment;
        // Cleared first, so that on every way out the next line is read as a top-level statement.
        // The reference still names the last element of bank.segments.
        segment = nullptr;
        if (!segmentValid)
        {
            bank.segments.pop_back();
            tracks.clear();
            return;
        }
        // May already hold cues. The three loops below stop short of lengthTicks, as that tick is
        // the start of the next pass; tick 0 gets a bar, a beat and a grid event.
        auto& events = finished.events;
        for (uint32_t tick = 0; tick < finished.lengthTicks; tick += finished.ticksPerBar)
            events.push_back(MusicEvent{.tick = tick, .kind = MusicEventKind::Bar});
        for (uint32_t tick = 0; tick < finished.lengthTicks; tick += finished.ticksPerBeat)
            events.push_back(MusicEvent{.tick = tick, .kind = MusicEventKind::Beat});
        for (uint32_t tick = 0; tick < finished.lengthTicks; tick += finished.ticksPerGrid)
            events.push_back(MusicEvent{.tick = tick, .kind = MusicEventKind::Grid});
        for (size_t trackIndex = 0; trackIndex < tracks.size(); ++trackIndex)
        {
            const PendingTrack& track = tracks[trackIndex];
            bool clipped = false;
            for (const PhraseNote& note : track.notes)
            {
                uint32_t start = note.start * track.stepTicks;
                if (start >= finished.lengthTicks)
                {
                    clipped = true;
                    continue;
                }
                // Cuts a held note at the end of the pass. With 11520 ticks and a step of 480, a
                // note at step 22 with length 4 starts at 10560 and keeps 960 of its 1920 ticks.
                // The subtraction cannot wrap, because later starts were skipped above.
                uint32_t length = std::min(note.length * track.stepTicks, finished.lengthTicks - start);
                events.push_back(MusicEvent{.tick = start,
                                            .kind = MusicEventKind::Note,
                                            .key = note.key,
                                            .velocity = note.velocity,
                                            .channel = note.channel,
                                            .track = static_cast<uint16_t>(trackIndex),
                                            .lengthTicks = length});
            }
            // Steps() also catches holds and rests that run over. A phrase that fills the segment
            // exactly, such as 24 steps of 480 in 11520 ticks, gives no message.
            if (clipped || track.writer->Steps() * track.stepTicks > finished.lengthTicks)
                std::fprintf(stderr, "sound bank %s: a track runs past the end of its segment\n", fileName.c_str());
        }
        // Stable, so notes on the same tick keep the order of their tracks and, within a track, of
        // the phrase.
        std::stable_sort(events.begin(), events.end(),
                         [](const MusicEvent& a, const MusicEvent& b)
                         { return a.tick != b.tick ? a.tick < b.tick : a.kind < b.kind; });
        tracks.clear();
    }

    // sound <name> instrument <name> step <seconds> [velocity <v>] notes <tokens>
    void SoundStatement(const Line& line)
    {
        const Words& words = line.words;
        const BankNames::Entry* instrument = FindInstrument(line, 2);
        double step = 0;
        if (instrument == nullptr || words.size() < 2)
            return;
        if (!ParseNumber(Option(words, 2, "step"), step) || step <= 0 || step > 10)
            return Warn(line.number, "sound needs a step in seconds");
        Sound& sound = bank.sounds.emplace_back();
        sound.nameKey = HashName(words[1]);
        sound.stepSamples = static_cast<uint32_t>(std::lround(step * kSampleRate));
        // A sound is timed in samples and has no meter, so bar lines are accepted anywhere.
        PhraseWriter writer(sound.notes, static_cast<uint8_t>(instrument->id), ReadVelocity(line, 2, 90), 0);
        WriteTokens(line, Rest(words, 2, "notes"), writer);
        soundNames[std::string(words[1])] = static_cast<uint32_t>(bank.sounds.size() - 1);
    }

    // noteset <name> length <seconds> [velocity <v>] ... end
    void NoteSetHeader(const Line& line)
    {
        const Words& words = line.words;
        double length = 0;
        // Opened even when the header is wrong, as with segments, so that its lines up to "end"
        // are passed over quietly.
        noteSet = &bank.noteSets.emplace_back();
        noteSetValid =
            words.size() >= 2 && ParseNumber(Option(words, 2, "length"), length) && length > 0 && length <= 10;
        if (!noteSetValid)
            return Warn(line.number, "note set needs a name and a length in seconds");
        noteSet->nameKey = HashName(words[1]);
        // 0 marks a group not yet known; the first line of each kind sets it.
        noteSet->layerGroup = noteSet->pitchGroup = noteSet->blockGroup = 0;
        noteSet->lengthSamples = static_cast<uint32_t>(std::lround(length * kSampleRate));
        noteSet->velocity = ReadVelocity(line, 2, 100);
        // Kept until "end", where the set is known to be complete and the name may be entered for
        // events to find.
        noteSetName = std::string(words[1]);
    }

    // pitch <switch value> <key> | layer <switch value> <instrument> | variant <switch value> <interval>
    void NoteSetStatement(const Line& line)
    {
        const Words& words = line.words;
        if (words[0] == "end")
        {
            NoteSet* finished = noteSet;
            noteSet = nullptr;
            // The fallback pitch is the middle of the list, so the count has to be exactly five.
            // Variants may be left out.
            if (noteSetValid && (finished->layers.empty() || finished->pitches.size() != 5))
            {
                Warn(line.number, "note set needs at least one layer and five pitches");
                noteSetValid = false;
            }
            // The set is still the last element, since none can be added while one is open, so
            // size() - 1 is its index and pop_back removes the right one.
            if (noteSetValid)
                noteSetNames[noteSetName] = static_cast<uint32_t>(bank.noteSets.size() - 1);
            else
                bank.noteSets.pop_back();
            return;
        }
        if (!noteSetValid)
            return;
        if (words.size() != 3)
            return Warn(line.number, "note set lines are: pitch, layer or variant, a switch value and its choice");
        const BankNames::Entry* value = names.Find(BankNames::Entry::SwitchValue, words[1]);
        if (value == nullptr)
            return Warn(line.number, "unknown switch value");
        // Each branch below picks the group and list for its kind and reads the choice into data;
        // the shared tail then checks the group and stores it.
        uint32_t* group = nullptr;
        memory::PoolVector<SwitchChoice>* choices = nullptr;
        int data = 0;
        if (words[0] == "pitch")
        {
            group = &noteSet->pitchGroup, choices = &noteSet->pitches;
            if (!ParseKey(words[2], data))
                return Warn(line.number, "unreadable note");
        }
        else if (words[0] == "layer")
        {
            group = &noteSet->layerGroup, choices = &noteSet->layers;
            const BankNames::Entry* instrument = names.Find(BankNames::Entry::Instrument, words[2]);
            if (instrument == nullptr)
                return Warn(line.number, "unknown instrument");
            data = static_cast<int>(instrument->id);
        }
        else if (words[0] == "variant")
        {
            uint32_t interval = 0;
            group = &noteSet->blockGroup, choices = &noteSet->variants;
            if (!ParseUnsigned(words[2], interval) || interval > 24)
                return Warn(line.number, "variant needs an interval of 0 to 24 semitones");
            data = static_cast<int>(interval);
        }
        else
            return Warn(line.number, "unknown statement in note set");
        // All lines of one kind must draw on the same switch group, because the set stores one
        // group per kind. For example, after a first "layer" line every other layer needs a value
        // of that group.
        if (*group != 0 && *group != value->group)
            return Warn(line.number, "switch value of another group");
        *group = value->group;
        // The cast loses nothing: channels are below 64, keys at most 127 and intervals at most
        // 24.
        choices->push_back(SwitchChoice{value->id, static_cast<uint8_t>(data)});
    }

    // event <id> <name> <play|stop|note|sound|sting> <target>
    void EventStatement(const Line& line)
    {
        const Words& words = line.words;
        uint32_t id = 0;
        if (words.size() != 5 || !ParseHex(words[1], id))
            return Warn(line.number, "event needs an id, a name, an action and its target");
        // The maps are keyed by std::string, and their find does not take a string_view.
        std::string target(words[4]);
        Action action{};
        auto findIn = [&](const std::map<std::string, uint32_t>& table, ActionType type)
        {
            auto found = table.find(target);
            if (found == table.end())
                return false;
            action = Action{type, found->second};
            return true;
        };
        std::string_view verb = words[3];
        bool known = false;
        if (verb == "play")
            known = findIn(segmentNames, ActionType::PlayMusic);
        else if (verb == "stop")
            known = findIn(segmentNames, ActionType::StopMusic);
        else if (verb == "note")
            known = findIn(noteSetNames, ActionType::PlayNote);
        else if (verb == "sound")
            known = findIn(soundNames, ActionType::PlaySound);
        else if (verb == "sting")
            action = Action{ActionType::PlaySting, HashName(target)}, known = true;
        if (!known)
            return Warn(line.number, "unknown action or target");
        // Lines that repeat an id add actions to one event, in file order. The search is linear
        // because the events are not sorted until FinishEvents.
        auto existing =
            std::find_if(bank.events.begin(), bank.events.end(), [id](const Event& event) { return event.id == id; });
        Event& event = existing != bank.events.end() ? *existing : bank.events.emplace_back();
        event.id = id;
        event.actions.push_back(action);
    }

    // trigger <id> <name>: the sting of that name in the segment that is playing
    void TriggerStatement(const Line& line)
    {
        uint32_t id = 0;
        if (line.words.size() != 3 || !ParseHex(line.words[1], id))
            return Warn(line.number, "trigger needs an id and a name");
        bank.triggers.push_back(Trigger{id, HashName(line.words[2])});
    }

    // Puts both lists in the id order that the Bank promises. Ids of events are unique after the
    // merging above, so a plain sort will do; triggers may share an id, and the stable sort keeps
    // those in file order.
    void FinishEvents()
    {
        std::sort(bank.events.begin(), bank.events.end(), [](const Event& a, const Event& b) { return a.id < b.id; });
        std::stable_sort(bank.triggers.begin(), bank.triggers.end(),
                         [](const Trigger& a, const Trigger& b) { return a.id < b.id; });
    }

    const std::string& fileName;
    BankNames& names;
    Bank& bank;
    // Points into bank.segments while a segment is open and is null otherwise; noteSet below works
    // the same way. At most one of the two is set, because neither kind of block accepts the
    // header of the other.
    Segment* segment = nullptr;
    bool segmentValid = false;
    std::vector<PendingTrack> tracks;
    NoteSet* noteSet = nullptr;
    bool noteSetValid = false;
    std::string noteSetName;
    // These three maps give the index in the bank for each name an event can target. They last as
    // long as the reader, so events cannot refer to segments, sounds or note sets of another bank.
    std::map<std::string, uint32_t> segmentNames;
    std::map<std::string, uint32_t> soundNames;
    std::map<std::string, uint32_t> noteSetNames;
};

}  // namespace

bool ParseBank(std::string_view text, const std::string& fileName, BankNames& names, Bank& bank,
               std::string_view* refusal)
{
    // A new reader for each bank, while names comes from the caller and carries over. The reader
    // appends to the bank without clearing it and does not set its id.
    BankReader reader(fileName, names, bank);
    return reader.Read(text, refusal);
}

}  // namespace sound
