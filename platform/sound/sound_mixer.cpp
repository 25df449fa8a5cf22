/*
 * Turns queued game commands into mixed stereo sound, one block of kBlockFrames at a time. Render
 * first drains the command queue, whose commands change the shared tables of states, switches,
 * parameters and music slots, then copies blocks out and makes a new one whenever the last is used
 * up. For a block, the active music slots put their notes into one schedule, the due entries
 * switch notes on and off, and the two synthesizers are rendered and mixed through the bus gains
 * and the limiter. Musical times are absolute frame numbers on the clock kept in blockClock.
 * Create must succeed before the first Render, and Destroy must follow the last.
 */
#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace sound
{
namespace
{

// Each synthesizer's own gain keeps one note near a fifth of full scale; the mix then lifts each
// to its share of the default mix: a verse with all its layers and their notes near -18 dBFS
// RMS, the notes' peaks well above the music.
constexpr float kMusicSynthGain = 0.5f;
constexpr float kEffectsSynthGain = 0.7f;
// The two gains of a synthesizer multiply: 0.5 * 2.0 gives 1.0 for the music and 0.7 * 1.67 about
// 1.17 for the effects. Changing one factor alone shifts the balance between them.
constexpr float kMusicMixGain = 2.0f;
constexpr float kEffectsMixGain = 1.67f;

// The master bus ends in a peak limiter: a frame that would pass the ceiling (-1 dBFS) turns
// the gain down at once, and the gain comes back over about 100 ms. No setting of the three
// volumes can clip; the default mix stays below the ceiling and passes untouched.
constexpr float kLimiterCeiling = 0.891f;
// The share of the remaining distance to 1 that the gain recovers per frame. The approach is
// exponential: from 0.5 it is back at about 0.82 after 0.1 s.
constexpr float kLimiterRelease = 1.0f / (0.1f * kSampleRate);

// How the bounded tables are searched: states and switches by group, switches by game object.
auto OfGroup(uint32_t group)
{
    // The group is captured by value because the predicate outlives this function's parameter.
    return [group](const auto& entry) { return entry.group == group; };
}

auto OfObject(GameObjectId object)
{
    return [object](const auto& entry) { return entry.object == object; };
}

// Gives the smallest power of two not below the value: 100 becomes 128, 16 stays 16 and 0 becomes
// 1.
size_t RoundUpToPowerOfTwo(size_t value)
{
    size_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

}  // namespace

// After a false result the caller has nothing to undo: either no queue memory was obtained or
// Destroy has already run. True does not promise a readable SoundFont, because its loading is not
// reported back.
bool Mixer::Create(const InitSettings& settings, const PlatformInitSettings& platformSettings)
{
    // The floor of 16 comes before the rounding, so a request for 0 gives 16 slots and one for 20
    // gives 32.
    commandCapacity = RoundUpToPowerOfTwo(std::max<uint32_t>(settings.commandQueueCapacity, 16));
    commandStorage = static_cast<Command*>(memory::AllocatePages(commandCapacity * sizeof(Command)));
    if (commandStorage == nullptr)
        return false;
    commands.Reset(commandStorage, commandCapacity);
    if (!synths[MusicSynth].Create(kMusicSynthGain, kChannelCount) ||
        !synths[EffectsSynth].Create(kEffectsSynthGain, kChannelCount))
    {
        Destroy();
        return false;
    }
    for (BusGain& bus : buses)
        bus = BusGain{1.0f, 1.0f, 0.0f, 0};
    // Reading the SoundFont takes longer than all the rest of the sound's start-up: it goes on
    // beside the game's, and the output begins once it is in.
    const std::string soundFont = platformSettings.soundFont;
    try
    {
        // The path is captured as a copy because the thread may outlive this call. It also holds
        // `this`, so the mixer must stay where it is until FinishLoading has joined the thread.
        soundFontLoader = std::thread([this, soundFont] { LoadSoundFont(soundFont); });
    }
    catch (const std::system_error&)
    {
        // With no thread to be had, the font is read right here: Create takes longer, but the
        // mixer ends up in the same state.
        LoadSoundFont(soundFont);
    }
    return true;
}

void Mixer::LoadSoundFont(const std::string& soundFont)
{
    if (synths[MusicSynth].LoadSoundFont(soundFont))
        synths[EffectsSynth].ShareSoundFont(synths[MusicSynth]);
    // Set even when the font could not be read, since Render would otherwise wait forever. The
    // release store pairs with the acquire in Render and makes the loader's writes to the
    // synthesizers visible there.
    synthsReady.store(true, std::memory_order_release);
    synthsReady.notify_all();
}

void Mixer::FinishLoading()
{
    if (soundFontLoader.joinable())
        soundFontLoader.join();
}

void Mixer::Destroy()
{
    // The loader works on the synthesizers, so it has to end before they are torn down.
    FinishLoading();
    // The effects synthesizer borrows the music synthesizer's SoundFont: it goes first.
    for (auto synth = synths.rbegin(); synth != synths.rend(); ++synth)
        synth->Destroy();
    // The page hooks need the size that was allocated, so commandCapacity must not change in
    // between. Clearing the pointer afterwards keeps a second Destroy from freeing the block
    // twice.
    if (commandStorage != nullptr)
        memory::FreePages(commandStorage, commandCapacity * sizeof(Command));
    commandStorage = nullptr;
}

void Mixer::Render(float* interleaved, size_t frames)
{
    // The first buffer waits until the synthesizers are whole, so the output begins with them;
    // the commands wait in the queue meanwhile.
    synthsReady.wait(false, std::memory_order_acquire);
    // Commands take effect from the next block rendered; frames left in `block` by the previous
    // call still go out as they were mixed.
    Drain();
    size_t written = 0;
    while (written < frames)
    {
        // A request need not match the block size: with nothing left over, 100 frames take 64 from
        // one block and 36 from the next, whose other 28 wait for the following call.
        if (blockRead == kBlockFrames)
        {
            RenderBlock();
            blockRead = 0;
        }
        size_t count = std::min<size_t>(frames - written, kBlockFrames - blockRead);
        std::copy_n(block.data() + 2 * blockRead, 2 * count, interleaved + 2 * written);
        blockRead += static_cast<int>(count);
        written += count;
    }
    rendered.fetch_add(frames, std::memory_order_relaxed);
}

void Mixer::Drain()
{
    Command command;
    while (commands.Pop(command))
        Apply(command);
    // Tested only once the queue is empty, so a sting asked for just before the command that
    // starts the music survives.
    bool musicPlaying =
        std::any_of(music.begin(), music.end(), [](const MusicInstance& instance) { return instance.active; });
    if (!musicPlaying)
        pendingStings.Clear();  // a sting waits for the next bar only while music plays
}

void Mixer::Apply(const Command& command)
{
    switch (command.type)
    {
    case Command::Type::AddBank:
        AddBank(command.bank);
        break;
    case Command::Type::PostEvent:
        PostEvent(command);
        break;
    case Command::Type::PostTrigger:
        // Each bank that knows the trigger posts its sting; PostSting folds equal keys into one.
        for (const Bank* bank : banks)
            if (const Trigger* trigger = bank->FindTrigger(command.id))
                PostSting(trigger->stingKey);
        break;
    case Command::Type::SetState:
        SetState(command.id, command.value);
        break;
    case Command::Type::SetSwitch:
        SetSwitch(command.object, command.id, command.value);
        break;
    case Command::Type::SetParameter:
        SetParameter(command.id, command.parameterValue, command.rampSamples);
        break;
    case Command::Type::StartMusicEngine:
        // Clamped to the slots there are: 0 becomes 1 and 20 becomes 8. A lower limit does not
        // stop music already playing, it only holds back new starts.
        musicLimit = static_cast<int>(std::clamp<uint32_t>(command.id, 1, kMaxMusic));
        break;
    case Command::Type::StopMusicEngine:
        StopAllMusic();
        musicLimit = 0;
        break;
    }
}

void Mixer::AddBank(const Bank* bank)
{
    // The mixer keeps the pointer and never drops it, so the bank has to outlive the playback.
    // When the list is full the bank is ignored as a whole.
    if (bank == nullptr || banks.Append(bank) == nullptr)
        return;
    for (const Instrument& instrument : bank->instruments)
        for (Synth& synth : synths)
            synth.SetInstrument(instrument.channel, instrument.program, instrument.percussion);
    for (const Parameter& declared : bank->parameters)
    {
        ParameterValue* found =
            parameters.FindOrAppend([&](const ParameterValue& value) { return value.id == declared.id; },
                                    ParameterValue{declared.id, declared.defaultValue, declared.bus, false, false});
        if (found == nullptr)
            continue;
        // The game may set a parameter before its bank arrives. The declaration then supplies the
        // bus, while the game's value wins over the default: 0.5 set early stays 0.5 even if the
        // bank says 1.0.
        found->known = true;
        found->bus = declared.bus;
        if (!found->set)
            found->value = declared.defaultValue;
    }
    // State 0 counts as not set, so a bank's default never replaces a nonzero state the game has
    // already chosen.
    for (const GroupDefault& fallback : bank->stateDefaults)
        if (StateOf(fallback.group) == 0)
            SetState(fallback.group, fallback.value);
    // A fade of 0 also cuts short the ramps the defaults above have just begun, so the bank's
    // levels are reached within one frame.
    UpdateBusTargets(0);
}

void Mixer::PostEvent(const Command& command)
{
    // The first bank that holds the event carries out all its actions in order, and later banks
    // are not asked.
    for (const Bank* candidate : banks)
    {
        const Event* event = candidate->FindEvent(command.id);
        if (event == nullptr)
            continue;
        const Bank& bank = *candidate;
        for (const Action& action : event->actions)
        {
            switch (action.type)
            {
            case ActionType::PlayMusic:
                StartMusic(&bank.segments[action.index], command);
                break;
            case ActionType::StopMusic:
                StopMusic(&bank.segments[action.index]);
                break;
            case ActionType::PlayNote:
                PlayNote(bank.noteSets[action.index], command.object);
                break;
            case ActionType::PlaySound:
                PlaySound(bank.sounds[action.index]);
                break;
            case ActionType::PlaySting:
                // Here the index is the sting's key itself, not a position in a bank table. It is
                // matched against the playing segment's stings at the bar.
                PostSting(action.index);
                break;
            }
        }
        return;
    }
}

void Mixer::PostSting(uint32_t stingKey)
{
    // The same sting asked for twice before a bar plays once.
    pendingStings.FindOrAppend([stingKey](uint32_t pending) { return pending == stingKey; }, stingKey);
}

uint32_t Mixer::StateOf(uint32_t group) const
{
    const GroupValue* entry = states.Find(OfGroup(group));
    return entry != nullptr ? entry->value : 0;
}

void Mixer::SetState(uint32_t group, uint32_t state)
{
    GroupValue* entry = states.FindOrAppend(OfGroup(group), GroupValue{group, state});
    if (entry == nullptr)
        return;
    // FindOrAppend may have returned an older entry, so the value is written in either case. It
    // must be stored before the two calls below, which both read the states.
    entry->value = state;
    const StateEffect* effect = FindStateEffect(group, state);
    // The fade length belongs to the state being entered. A state without an effect gives 0, so
    // gains left over from the previous state end at once.
    UpdateBusTargets(effect != nullptr ? effect->fadeSamples : 0);
    SilenceMutedTracks();
}

// Looks for the object's own value first, then for the first bank default of the group, and ends
// with 0.
uint32_t Mixer::SwitchOf(GameObjectId object, uint32_t group) const
{
    if (const ObjectSwitches* switches = objects.Find(OfObject(object)))
        if (const GroupValue* entry = switches->switches.Find(OfGroup(group)))
            return entry->value;
    for (const Bank* bank : banks)
        for (const GroupDefault& fallback : bank->switchDefaults)
            if (fallback.group == group)
                return fallback.value;
    return 0;
}

void Mixer::SetSwitch(GameObjectId object, uint32_t group, uint32_t value)
{
    // Nothing removes an object from this table. Once it is full, a new object's switches are not
    // stored and SwitchOf answers with the defaults.
    ObjectSwitches* switches = objects.FindOrAppend(OfObject(object), ObjectSwitches{object, {}});
    if (switches == nullptr)
        return;
    if (GroupValue* entry = switches->switches.FindOrAppend(OfGroup(group), GroupValue{group, value}))
        entry->value = value;
}

void Mixer::SetParameter(uint32_t parameter, float value, uint32_t rampSamples)
{
    // An undeclared parameter is stored under Master only as a placeholder; `known` is false, so
    // it changes no gain until a bank names its bus.
    ParameterValue* found = parameters.FindOrAppend([&](const ParameterValue& entry) { return entry.id == parameter; },
                                                    ParameterValue{parameter, value, Bus::Master, false, true});
    if (found == nullptr)
        return;
    found->value = value;
    found->set = true;
    UpdateBusTargets(rampSamples);
}

const StateEffect* Mixer::FindStateEffect(uint32_t group, uint32_t state) const
{
    for (const Bank* bank : banks)
        for (const StateEffect& effect : bank->stateEffects)
            if (effect.group == group && effect.state == state)
                return &effect;
    return nullptr;
}

// Recomputes each bus target from scratch as a product, so the order of changes does not matter: a
// music parameter of 0.8 and a state gain of 0.5 give 0.4. A negative effect gain leaves that bus
// alone.
void Mixer::UpdateBusTargets(uint32_t fadeSamples)
{
    std::array<float, kBusCount> targets;
    targets.fill(1.0f);
    for (const ParameterValue& parameter : parameters)
        if (parameter.known)
            targets[static_cast<int>(parameter.bus)] *= parameter.value;
    for (const GroupValue& state : states)
        if (const StateEffect* effect = FindStateEffect(state.group, state.value))
            for (int bus = 0; bus < kBusCount; ++bus)
                if (effect->gain[bus] >= 0.0f)
                    targets[bus] *= effect->gain[bus];
    for (int bus = 0; bus < kBusCount; ++bus)
    {
        BusGain& gain = buses[bus];
        // A bus at rest on its target is skipped. One still fading is given the new length, even
        // if its target is unchanged.
        if (gain.target == targets[bus] && gain.remaining == 0)
            continue;
        gain.target = targets[bus];
        // At least one frame, which also avoids dividing by zero. Going from 1.0 to 0.4 over 4800
        // frames gives a step of -0.000125.
        gain.remaining = std::max<uint32_t>(fadeSamples, 1);
        gain.step = (gain.target - gain.current) / static_cast<float>(gain.remaining);
    }
}

// ---- Music ---------------------------------------------------------------------------------

void Mixer::StartMusic(const Segment* segment, const Command& command)
{
    if (musicLimit == 0)
        return;
    int slot = -1;
    int active = 0;
    for (int i = 0; i < kMaxMusic; ++i)
    {
        if (music[i].active)
            ++active;
        else if (slot < 0)
            slot = i;
    }
    // A start beyond the limit is dropped; music that is playing is never cut off to make room.
    if (slot < 0 || active >= musicLimit)
        return;
    // Starting at blockClock puts tick 0 on the first frame of the next block. The growing order
    // number lets PlayPendingStings find the newest instance.
    music[slot] = MusicInstance{.active = true,
                                .segment = segment,
                                .playingId = command.playingId,
                                .eventId = command.id,
                                .flags = command.flags,
                                .callback = command.callback,
                                .cookie = command.cookie,
                                .startSample = blockClock,
                                .pass = 0,
                                .cursor = 0,
                                .samplesPerTick = segment->SamplesPerTick(),
                                .order = ++musicOrder};
}

// Stops every instance of the segment and ends its notes, including those of its stings.
void Mixer::StopMusic(const Segment* segment)
{
    for (int slot = 0; slot < kMaxMusic; ++slot)
    {
        if (!music[slot].active || music[slot].segment != segment)
            continue;
        music[slot].active = false;
        ReleaseOwners(Owner(slot, 0), Owner(slot, kStingTrack));
    }
}

void Mixer::StopAllMusic()
{
    for (int slot = 0; slot < kMaxMusic; ++slot)
        if (music[slot].active)
            StopMusic(music[slot].segment);
}

// A track without a state group always sounds. Otherwise its list must hold the current state,
// which is 0 for a group never set.
bool Mixer::TrackSounds(const Track& track) const
{
    if (track.stateGroup == 0)
        return true;
    uint32_t state = StateOf(track.stateGroup);
    return std::find(track.states.begin(), track.states.end(), state) != track.states.end();
}

// Ends what muted tracks have sounding or waiting. Their later notes are held back in AdvanceMusic
// while the cursor moves on, so a track that returns comes in at the right place.
void Mixer::SilenceMutedTracks()
{
    for (int slot = 0; slot < kMaxMusic; ++slot)
    {
        if (!music[slot].active)
            continue;
        const auto& tracks = music[slot].segment->tracks;
        for (size_t track = 0; track < tracks.size() && track < kStingTrack; ++track)
            if (!TrackSounds(tracks[track]))
                ReleaseOwners(Owner(slot, static_cast<int>(track)), Owner(slot, static_cast<int>(track)));
    }
}

void Mixer::Notify(const MusicInstance& instance, uint32_t kind, uint64_t sample) const
{
    if (instance.callback == nullptr || (instance.flags & kind) == 0)
        return;
    // The info lives on this stack, so the callback may use the pointer only until it returns. It
    // runs inside Render and holds up the audio for as long as it takes.
    CallbackInfo info{instance.playingId, instance.eventId, instance.cookie, sample};
    instance.callback(kind, &info);
}

// Handles the events that fall before blockEnd and leaves the cursor on the first later one. The
// segment needs at least one event, events sorted by tick and a length above zero, or the loop
// would misread, delay or never end.
void Mixer::AdvanceMusic(int slot, uint64_t blockEnd)
{
    MusicInstance& instance = music[slot];
    const Segment& segment = *instance.segment;
    const auto& events = segment.events;
    while (instance.active)
    {
        const MusicEvent& event = events[instance.cursor];
        // Counted from the start of the music each time, so rounding errors do not add up over the
        // passes. With 1920 ticks per pass, tick 480 of pass 2 is tick 4320, or 108000 frames at
        // 25 samples per tick.
        const double tick = static_cast<double>(instance.pass * segment.lengthTicks + event.tick);
        const uint64_t sample =
            instance.startSample + static_cast<uint64_t>(std::llround(tick * instance.samplesPerTick));
        if (sample >= blockEnd)
            return;
        switch (event.kind)
        {
        case MusicEventKind::Cue:
            Notify(instance, kMusicCue, sample);
            break;
        case MusicEventKind::Bar:
            Notify(instance, kMusicBar, sample);
            PlayPendingStings(slot, sample);
            break;
        case MusicEventKind::Beat:
            Notify(instance, kMusicBeat, sample);
            break;
        case MusicEventKind::Grid:
            Notify(instance, kMusicGrid, sample);
            break;
        case MusicEventKind::Note:
            if (event.track < segment.tracks.size() && TrackSounds(segment.tracks[event.track]))
            {
                const auto length = static_cast<uint32_t>(std::llround(event.lengthTicks * instance.samplesPerTick));
                // The track number is capped at 62 because 63 marks stings, which muting a track
                // must not silence.
                Schedule(ScheduledNote{.sample = sample,
                                       .lengthSamples = length,
                                       .owner = Owner(slot, std::min<int>(event.track, kStingTrack - 1)),
                                       .synth = MusicSynth,
                                       .channel = event.channel,
                                       .key = event.key,
                                       .velocity = event.velocity});
            }
            break;
        }
        if (++instance.cursor == events.size())
        {
            instance.cursor = 0;
            ++instance.pass;
        }
    }
}

void Mixer::PlayPendingStings(int slot, uint64_t barSample)
{
    if (pendingStings.Size() == 0)
        return;
    // Returning here leaves the list as it is, for the newest music's own next bar.
    for (int other = 0; other < kMaxMusic; ++other)
        if (music[other].active && music[other].order > music[slot].order)
            return;  // the newest music plays the stings, in its own key and tempo
    const MusicInstance& instance = music[slot];
    for (uint32_t pending : pendingStings)
    {
        for (const Sting& sting : instance.segment->stings)
        {
            if (sting.key != pending)
                continue;
            // With 120 ticks per step and 25 samples per tick a step is 3000 frames, so a note at
            // step 3 sounds 9000 frames after the bar.
            const double samplesPerStep = sting.stepTicks * instance.samplesPerTick;
            for (const PhraseNote& note : sting.notes)
                Schedule(ScheduledNote{
                    .sample = barSample + static_cast<uint64_t>(std::llround(note.start * samplesPerStep)),
                    .lengthSamples = static_cast<uint32_t>(std::llround(note.length * samplesPerStep)),
                    .owner = Owner(slot, kStingTrack),
                    .synth = MusicSynth,
                    .channel = note.channel,
                    .key = note.key,
                    .velocity = note.velocity});
            break;
        }
    }
    // Also drops keys this segment has no sting for; they do not wait for other music.
    pendingStings.Clear();
}

// ---- Notes and one-shots --------------------------------------------------------------------

void Mixer::PlayNote(const NoteSet& noteSet, GameObjectId object)
{
    // A switch value the set does not list falls back to the given choice, or to `none`.
    auto choose = [&](const memory::PoolVector<SwitchChoice>& choices, uint32_t group, int fallback, uint8_t none)
    {
        const uint32_t value = SwitchOf(object, group);
        for (const SwitchChoice& choice : choices)
            if (choice.value == value)
                return choice.data;
        return fallback >= 0 && fallback < static_cast<int>(choices.size()) ? choices[fallback].data : none;
    };
    const uint8_t channel = choose(noteSet.layers, noteSet.layerGroup, 0, 0);
    // An unlisted value takes the middle pitch, index 2 of 5, and an empty list gives key 60.
    const uint8_t key = choose(noteSet.pitches, noteSet.pitchGroup, static_cast<int>(noteSet.pitches.size() / 2), 60);
    // The fallback of -1 means an unlisted value adds no second note.
    const uint8_t interval = choose(noteSet.variants, noteSet.blockGroup, -1, 0);
    Schedule(ScheduledNote{.sample = blockClock,
                           .lengthSamples = noteSet.lengthSamples,
                           .synth = EffectsSynth,
                           .channel = channel,
                           .key = key,
                           .velocity = noteSet.velocity});
    // The second note is left out when it would pass the top key 127: 120 + 12 does not sound. It
    // plays at four fifths of the velocity, so 100 becomes 80.
    if (interval > 0 && key + interval <= 127)
        Schedule(ScheduledNote{.sample = blockClock,
                               .lengthSamples = noteSet.lengthSamples,
                               .synth = EffectsSynth,
                               .channel = channel,
                               .key = static_cast<uint8_t>(key + interval),
                               .velocity = static_cast<uint8_t>(noteSet.velocity * 4 / 5)});
}

void Mixer::PlaySound(const Sound& sound)
{
    // The start is widened to 64 bits before multiplying. These notes keep owner 0, which no music
    // slot uses, so stopping music leaves them alone.
    for (const PhraseNote& note : sound.notes)
        Schedule(ScheduledNote{.sample = blockClock + static_cast<uint64_t>(note.start) * sound.stepSamples,
                               .lengthSamples = note.length * sound.stepSamples,
                               .synth = EffectsSynth,
                               .channel = note.channel,
                               .key = note.key,
                               .velocity = note.velocity});
}

// ---- Scheduling -----------------------------------------------------------------------------

void Mixer::Schedule(const ScheduledNote& note)
{
    // Entries are kept unsorted. With no room a note-on is simply lost, but a note-off is carried
    // out early.
    if (schedule.Append(note) == nullptr && note.velocity == 0)
        Finish(note);  // never leave a note hanging for want of room
}

void Mixer::Start(const ScheduledNote& note)
{
    // One counter per synthesizer, channel and key: for synthesizer 0, channel 2 and key 60 the
    // index is 2 * 128 + 60 = 316.
    const size_t index = (static_cast<size_t>(note.synth) * kChannelCount + note.channel) * 128 + note.key;
    const uint16_t generation = ++generations[index];
    synths[note.synth].NoteOn(note.channel, note.key, note.velocity);
    // The note-off carries this note-on's generation. If the key is struck again first, the
    // counter has moved on and Finish ignores the older note-off. A length of 0 is raised to one
    // frame.
    Schedule(ScheduledNote{.sample = note.sample + std::max<uint32_t>(note.lengthSamples, 1),
                           .lengthSamples = 0,
                           .owner = note.owner,
                           .generation = generation,
                           .synth = note.synth,
                           .channel = note.channel,
                           .key = note.key,
                           .velocity = 0});
}

void Mixer::Finish(const ScheduledNote& note)
{
    const size_t index = (static_cast<size_t>(note.synth) * kChannelCount + note.channel) * 128 + note.key;
    // A later note on the same key has taken over the voice; leave it sounding.
    if (generations[index] == note.generation)
        synths[note.synth].NoteOff(note.channel, note.key);
}

void Mixer::RunSchedule(uint64_t blockEnd)
{
    size_t index = 0;
    while (index < schedule.Size())
    {
        if (schedule[index].sample >= blockEnd)
        {
            ++index;
            continue;
        }
        // Copied before the removal, which frees the place the note-off from Start will need. The
        // index stays put so that the entry now standing there is looked at too, and the size is
        // read again each turn.
        const ScheduledNote due = schedule[index];
        schedule.RemoveAt(index);
        if (due.velocity == 0)
            Finish(due);
        else
            Start(due);
    }
}

// Takes an inclusive range of owners. Waiting note-ons vanish unheard, while a waiting note-off
// means its note is already sounding, so it is carried out now.
void Mixer::ReleaseOwners(uint16_t firstOwner, uint16_t lastOwner)
{
    size_t index = 0;
    while (index < schedule.Size())
    {
        const ScheduledNote note = schedule[index];
        if (note.owner < firstOwner || note.owner > lastOwner)
        {
            ++index;
            continue;
        }
        schedule.RemoveAt(index);
        if (note.velocity == 0)
            Finish(note);
    }
}

// ---- Mixing ---------------------------------------------------------------------------------

void Mixer::RenderBlock()
{
    const uint64_t blockEnd = blockClock + kBlockFrames;
    for (int slot = 0; slot < kMaxMusic; ++slot)
        if (music[slot].active)
            AdvanceMusic(slot, blockEnd);
    // Must come after the music has scheduled its notes and before the synthesizers render, or
    // notes due in this block would start a block late.
    RunSchedule(blockEnd);
    for (int synth = 0; synth < SynthCount; ++synth)
        synths[synth].Render(left[synth].data(), right[synth].data(), kBlockFrames);

    BusGain& master = buses[static_cast<int>(Bus::Master)];
    BusGain& musicBus = buses[static_cast<int>(Bus::Music)];
    BusGain& effectsBus = buses[static_cast<int>(Bus::Effects)];
    auto advance = [](BusGain& gain)
    {
        if (gain.remaining == 0)
            return gain.current;
        // The last step lands on the target itself, so rounding in the added steps leaves no
        // residue.
        if (--gain.remaining == 0)
            gain.current = gain.target;
        else
            gain.current += gain.step;
        return gain.current;
    };
    for (int frame = 0; frame < kBlockFrames; ++frame)
    {
        const float masterGain = advance(master);
        const float musicGain = advance(musicBus) * masterGain * kMusicMixGain;
        const float effectsGain = advance(effectsBus) * masterGain * kEffectsMixGain;
        const float mixedLeft = musicGain * left[MusicSynth][frame] + effectsGain * left[EffectsSynth][frame];
        const float mixedRight = musicGain * right[MusicSynth][frame] + effectsGain * right[EffectsSynth][frame];
        limiterGain += (1.0f - limiterGain) * kLimiterRelease;
        const float peak = std::max(std::fabs(mixedLeft), std::fabs(mixedRight));
        // One gain for both channels keeps the stereo image in place. A peak of 1.782 sets it to
        // 0.5, which brings that very frame down to the ceiling.
        if (peak * limiterGain > kLimiterCeiling)
            limiterGain = kLimiterCeiling / peak;
        block[2 * frame] = mixedLeft * limiterGain;
        block[2 * frame + 1] = mixedRight * limiterGain;
    }
    blockClock = blockEnd;
}

}  // namespace sound
