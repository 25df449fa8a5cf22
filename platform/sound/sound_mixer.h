#pragma once

// The audio thread's half of the engine: it drains the commands of each frame at the start
// of a buffer, runs the music clocks, schedules notes sample by sample, renders the two
// synthesizers and mixes them through the bus gains. It never allocates, and it waits only
// once, before its first buffer, for the SoundFont being read.

#include "platform/sound/sound.h"
#include "platform/sound/sound_bank.h"
#include "platform/sound/sound_fixed_list.h"
#include "platform/sound/sound_queue.h"
#include "platform/sound/sound_synth.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace sound
{

struct Command
{
    enum class Type : uint8_t
    {
        AddBank,
        PostEvent,
        PostTrigger,
        SetState,
        SetSwitch,
        SetParameter,
        StartMusicEngine,
        StopMusicEngine,
    };
    Type type;
    uint32_t id;     // event, trigger, group or parameter; the segment limit to start music
    uint32_t value;  // state or switch value
    GameObjectId object;
    float parameterValue;
    uint32_t rampSamples;
    PlayingId playingId;
    uint32_t flags;
    EventCallback callback;
    void* cookie;
    const Bank* bank;
};

class Mixer
{
public:
    static constexpr int kBlockFrames = 64;  // the synthesizers' own block; events start on one
    static constexpr int kMaxMusic = 8;

    // On the game thread before any output runs. The SoundFont is read on a thread of its own
    // from then on; the first Render waits for it, the commands queued meanwhile.
    bool Create(const InitSettings& settings, const PlatformInitSettings& platformSettings);
    void Destroy();

    // Game thread.
    bool Enqueue(const Command& command) { return commands.Push(command); }
    uint64_t RenderedFrames() const { return rendered.load(std::memory_order_relaxed); }

    // Audio thread.
    void Render(float* interleaved, size_t frames);

private:
    enum SynthIndex : uint8_t
    {
        MusicSynth,
        EffectsSynth,
        SynthCount
    };

    struct GroupValue
    {
        uint32_t group;
        uint32_t value;
    };

    struct ObjectSwitches
    {
        GameObjectId object;
        FixedList<GroupValue, 16> switches;
    };

    struct ParameterValue
    {
        uint32_t id;
        float value;
        Bus bus;
        bool known;  // a bank has declared it, so its bus is set
        bool set;    // the game has given it a value
    };

    struct BusGain
    {
        float current;
        float target;
        float step;
        uint32_t remaining;
    };

    // A note waiting for its sample; a note-on schedules its own note-off when it starts.
    struct ScheduledNote
    {
        uint64_t sample;
        uint32_t lengthSamples;
        uint16_t owner = 0;       // music instance and track it belongs to, 0 for none
        uint16_t generation = 0;  // for a note-off: the note-on it ends
        uint8_t synth;
        uint8_t channel;
        uint8_t key;
        uint8_t velocity;  // 0: a note-off
    };

    struct MusicInstance
    {
        bool active;
        const Segment* segment;
        PlayingId playingId;
        uint32_t eventId;
        uint32_t flags;
        EventCallback callback;
        void* cookie;
        uint64_t startSample;
        uint64_t pass;
        uint32_t cursor;
        double samplesPerTick;
        uint64_t order;
    };

    void Drain();
    void Apply(const Command& command);
    void AddBank(const Bank* bank);
    void PostEvent(const Command& command);
    void PostSting(uint32_t stingKey);
    void SetState(uint32_t group, uint32_t state);
    void SetSwitch(GameObjectId object, uint32_t group, uint32_t value);
    void SetParameter(uint32_t parameter, float value, uint32_t rampSamples);

    void StartMusic(const Segment* segment, const Command& command);
    void StopMusic(const Segment* segment);
    void StopAllMusic();
    void AdvanceMusic(int slot, uint64_t blockEnd);
    void Notify(const MusicInstance& instance, uint32_t kind, uint64_t sample) const;
    void PlayPendingStings(int slot, uint64_t barSample);
    bool TrackSounds(const Track& track) const;
    void SilenceMutedTracks();

    void PlayNote(const NoteSet& noteSet, GameObjectId object);
    void PlaySound(const Sound& sound);

    void Schedule(const ScheduledNote& note);
    void RunSchedule(uint64_t blockEnd);
    void Start(const ScheduledNote& note);
    void Finish(const ScheduledNote& note);
    void ReleaseOwners(uint16_t firstOwner, uint16_t lastOwner);

    uint32_t StateOf(uint32_t group) const;
    uint32_t SwitchOf(GameObjectId object, uint32_t group) const;
    const StateEffect* FindStateEffect(uint32_t group, uint32_t state) const;
    void UpdateBusTargets(uint32_t fadeSamples);
    void RenderBlock();
    void LoadSoundFont(const std::string& soundFont);
    void FinishLoading();  // game thread: waits until the loader is done

    static uint16_t Owner(int slot, int track) { return static_cast<uint16_t>(1 + slot * 64 + track); }
    static constexpr int kStingTrack = 63;

    SpscQueue<Command> commands;
    Command* commandStorage = nullptr;
    size_t commandCapacity = 0;

    std::array<Synth, SynthCount> synths;
    std::thread soundFontLoader;
    std::atomic<bool> synthsReady{false};  // set once the loader has done with the synthesizers
    FixedList<const Bank*, 16> banks;

    FixedList<GroupValue, 32> states;
    FixedList<ObjectSwitches, 16> objects;
    FixedList<ParameterValue, 32> parameters;
    std::array<BusGain, kBusCount> buses{};

    FixedList<ScheduledNote, 2048> schedule;
    std::array<uint16_t, SynthCount * kChannelCount * 128> generations{};

    std::array<MusicInstance, kMaxMusic> music{};
    int musicLimit = 0;  // 0 while the music engine is off
    uint64_t musicOrder = 0;
    FixedList<uint32_t, 8> pendingStings;

    std::array<std::array<float, kBlockFrames>, SynthCount> left{};
    std::array<std::array<float, kBlockFrames>, SynthCount> right{};
    std::array<float, 2 * kBlockFrames> block{};
    float limiterGain = 1.0f;      // the master bus limiter's gain; 1 while the mix stays below its ceiling
    int blockRead = kBlockFrames;  // frames of `block` already handed out
    uint64_t blockClock = 0;       // first frame of the next block to render
    std::atomic<uint64_t> rendered{0};
};

}  // namespace sound
