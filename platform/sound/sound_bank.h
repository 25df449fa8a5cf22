#pragma once

// What a loaded bank holds, in the form the audio thread plays it: ids resolved, notes laid
// out in music ticks or samples, channels assigned. Banks are read on the game thread and
// then handed to the audio thread, which only reads them.

#include "platform/sound/sound_memory.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sound
{

enum class Bus : uint8_t
{
    Master,
    Music,
    Effects,
};
constexpr int kBusCount = 3;

constexpr int kChannelCount = 64;          // MIDI channels per synthesizer
constexpr uint32_t kTicksPerWhole = 3840;  // music ticks in a whole note

uint32_t HashName(std::string_view name);

struct Instrument
{
    uint8_t channel;
    uint8_t program;
    bool percussion;
};

// One note of a phrase: start and length in steps of the phrase.
struct PhraseNote
{
    uint32_t start;
    uint32_t length;
    uint8_t key;
    uint8_t velocity;
    uint8_t channel;
};

// Within one tick the kinds come in this order: a cue ends a pass before the next bar begins.
enum class MusicEventKind : uint8_t
{
    Cue,
    Bar,
    Beat,
    Grid,
    Note,
};

struct MusicEvent
{
    uint32_t tick;
    MusicEventKind kind;
    uint8_t key = 0;  // the note fields are 0 for the other kinds
    uint8_t velocity = 0;
    uint8_t channel = 0;
    uint16_t track = 0;
    uint32_t lengthTicks = 0;
};

struct Track
{
    uint32_t stateGroup;                  // 0: sounds in every state
    memory::PoolVector<uint32_t> states;  // states of that group in which the track sounds
};

struct Sting
{
    uint32_t key;  // HashName of the trigger or sting name
    uint32_t stepTicks;
    memory::PoolVector<PhraseNote> notes;
};

struct Segment
{
    uint32_t nameKey;
    double tempo;  // beats a minute
    uint32_t beatsPerBar;
    uint32_t beatUnit;  // 4: the beat is a quarter note
    uint32_t ticksPerBeat;
    uint32_t ticksPerBar;
    uint32_t ticksPerGrid;
    uint32_t lengthTicks;
    memory::PoolVector<Track> tracks;
    memory::PoolVector<MusicEvent> events;  // one pass, by tick then kind
    memory::PoolVector<Sting> stings;

    double SamplesPerTick() const;
};

struct Sound
{
    uint32_t nameKey;
    uint32_t stepSamples;
    memory::PoolVector<PhraseNote> notes;
};

struct SwitchChoice
{
    uint32_t value;
    uint8_t data;  // channel, key or interval, by the list it is in
};

// A note whose instrument, pitch and variant follow the object's switches when it is posted.
struct NoteSet
{
    uint32_t nameKey;
    uint32_t layerGroup;
    uint32_t pitchGroup;
    uint32_t blockGroup;
    memory::PoolVector<SwitchChoice> layers;    // value -> channel; the first is the fallback
    memory::PoolVector<SwitchChoice> pitches;   // value -> key; the middle one is the fallback
    memory::PoolVector<SwitchChoice> variants;  // value -> interval of an added note, 0 for none
    uint32_t lengthSamples;
    uint8_t velocity;
};

enum class ActionType : uint8_t
{
    PlayMusic,
    StopMusic,
    PlayNote,
    PlaySound,
    PlaySting,
};

struct Action
{
    ActionType type;
    uint32_t index;  // segment, note set or sound of the same bank; sting key for PlaySting
};

struct Event
{
    uint32_t id;
    memory::PoolVector<Action> actions;
};

struct Trigger
{
    uint32_t id;
    uint32_t stingKey;
};

struct Parameter
{
    uint32_t id;
    float defaultValue;
    Bus bus;  // the parameter's value is a linear gain on this bus
};

struct StateEffect
{
    uint32_t group;
    uint32_t state;
    std::array<float, kBusCount> gain;  // negative: the state leaves that bus alone
    uint32_t fadeSamples;
};

struct GroupDefault
{
    uint32_t group;
    uint32_t value;
};

struct Bank
{
    uint32_t id = 0;
    memory::PoolVector<Instrument> instruments;
    memory::PoolVector<Segment> segments;
    memory::PoolVector<Sound> sounds;
    memory::PoolVector<NoteSet> noteSets;
    memory::PoolVector<Event> events;      // sorted by id
    memory::PoolVector<Trigger> triggers;  // sorted by id
    memory::PoolVector<Parameter> parameters;
    memory::PoolVector<StateEffect> stateEffects;
    memory::PoolVector<GroupDefault> stateDefaults;
    memory::PoolVector<GroupDefault> switchDefaults;

    const Event* FindEvent(uint32_t eventId) const;
    const Trigger* FindTrigger(uint32_t triggerId) const;
};

// Names that one bank declares and a later one uses: state and switch groups and values,
// and instruments with the channels they were given.
class BankNames
{
public:
    struct Entry
    {
        enum Kind : uint8_t
        {
            StateGroup,
            State,
            SwitchGroup,
            SwitchValue,
            Instrument
        } kind;
        uint32_t id;     // the id, or the instrument's channel
        uint32_t group;  // for states and switch values; program for instruments
        bool percussion;
    };

    // Each kind has its own names: a state and a switch value may share one.
    const Entry* Find(Entry::Kind kind, std::string_view name) const;
    bool Add(std::string_view name, const Entry& entry);
    int TakeChannel() { return nextChannel < kChannelCount ? nextChannel++ : -1; }
    void Clear();

private:
    memory::PoolMap<memory::PoolString, Entry> entries;
    int nextChannel = 0;
};

// Reads a bank from its text. False when the text is not a bank at all, and then `refusal`, when
// given, says why (static text); statements that cannot be read are skipped with a warning
// naming the file and line.
bool ParseBank(std::string_view text, const std::string& fileName, BankNames& names, Bank& bank,
               std::string_view* refusal = nullptr);

}  // namespace sound
