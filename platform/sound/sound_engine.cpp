/*
 * The game thread's calls become Command records in the session's pending list, RenderAudio moves
 * them into the mixer's ring, and the mixer applies them while it renders. With a device output,
 * rendering runs on the output's own thread; offline, the caller of RenderOffline drives it. Init
 * needs the memory and stream managers first, and an object must be registered before events,
 * triggers or switches can name it. The session and its banks belong to the game thread's side,
 * but the mixer holds pointers into those banks, so Term takes the engine down from the output
 * inwards.
 */
#include "platform/sound/sound.h"
#include "platform/sound/sound_bank.h"
#include "platform/sound/sound_memory.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_output.h"
#include "platform/sound/sound_stream.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace sound
{
namespace
{

// What the game thread keeps between Init and Term; all of it lives in the engine's pool.
struct Session
{
    memory::PoolVector<Command> pending;  // this frame's commands, handed over by RenderAudio
    // Registered ids without duplicates; they stay until Term.
    memory::PoolVector<GameObjectId> objects;
    // Owned here and freed by ReleaseSession; the mixer gets the same banks as const pointers.
    memory::PoolVector<Bank*> banks;
    // Names gathered from the banks loaded so far. LoadBank replaces the whole set once a bank is
    // accepted.
    BankNames names;
    PlayingId lastPlayingId = 0;
};

struct Engine
{
    // Feeds the default platform settings and survives Term.
    Output selectedOutput = Output::Device;
    bool musicInitialized = false;
    // The output Init was actually given, which may differ from selectedOutput.
    Output output = Output::Device;
    Session* session = nullptr;
    Mixer* mixer = nullptr;
    // Stays null for offline output.
    OutputDevice* device = nullptr;
};

Engine& TheEngine()
{
    // Engine holds raw pointers and has no destructor to release them, so that work falls to Term.
    static Engine engine;
    return engine;
}

void RenderToOutput(void* context, float* interleaved, size_t frames)
{
    // The context is the mixer that Init passed to Start, so it must outlive the device's last
    // callback.
    static_cast<Mixer*>(context)->Render(interleaved, frames);
}

bool IsRegistered(const Session& session, GameObjectId object)
{
    return std::find(session.objects.begin(), session.objects.end(), object) != session.objects.end();
}

// Success means the command waits in pending; the mixer sees it after a later RenderAudio. Callers
// check that the session exists first, as it is dereferenced here.
Result Queue(const Command& command)
{
    return memory::TryAppend(TheEngine().session->pending, command) ? Result::Success : Result::InsufficientMemory;
}

Command MakeCommand(Command::Type type)
{
    // The braces zero every field, so whatever a command type does not fill in reaches the mixer
    // as zero or null.
    Command command{};
    command.type = type;
    return command;
}

void ReleaseSession(Engine& engine)
{
    // The banks go first because the list that names them lives inside the session.
    if (engine.session != nullptr)
        for (Bank* bank : engine.session->banks)
            memory::Delete(bank);
    memory::Delete(engine.session);
    engine.session = nullptr;
}

}  // namespace

InitSettings GetDefaultInitSettings() { return InitSettings{}; }

PlatformInitSettings GetDefaultPlatformInitSettings()
{
    PlatformInitSettings settings;
    settings.output = TheEngine().selectedOutput;
    return settings;
}

// A running engine keeps its output; the choice counts when default platform settings are next
// fetched and passed to Init.
void SelectOutput(Output output) { TheEngine().selectedOutput = output; }

Result Init(const InitSettings& settings, const PlatformInitSettings& platformSettings)
{
    Engine& engine = TheEngine();
    if (engine.mixer != nullptr)
        return Result::AlreadyInitialized;
    if (!IsMemoryInitialized() || !StreamManagerExists())
        return Result::NotInitialized;
    if (platformSettings.bufferFrames == 0 || platformSettings.bufferFrames > kMaxBufferFrames)
        return Result::InvalidParameter;
    engine.session = memory::New<Session>();
    engine.mixer = memory::NewOnPages<Mixer>();
    // Create runs only if both allocations worked. The cleanup accepts nulls, so one path covers
    // all three failures and leaves the engine ready for another Init.
    if (engine.session == nullptr || engine.mixer == nullptr || !engine.mixer->Create(settings, platformSettings))
    {
        memory::DeleteOnPages(engine.mixer);
        engine.mixer = nullptr;
        ReleaseSession(engine);
        return Result::InsufficientMemory;
    }
    engine.output = platformSettings.output;
    if (engine.output == Output::Device)
    {
        // Something has to keep calling Render, because commands are drained there. The clock
        // output takes over when the SDL one cannot be created or started, its dummy driver
        // included.
        engine.device = CreateSdlOutput();
        if (engine.device == nullptr ||
            !engine.device->Start(&RenderToOutput, engine.mixer, platformSettings.bufferFrames))
        {
            memory::Delete(engine.device);
            engine.device = CreateClockOutput();
            if (engine.device != nullptr)
                engine.device->Start(&RenderToOutput, engine.mixer, platformSettings.bufferFrames);
        }
    }
    return Result::Success;
}

bool IsInitialized() { return TheEngine().mixer != nullptr; }

void Term()
{
    Engine& engine = TheEngine();
    // Stop returns once no callback can run, which makes it possible to destroy the mixer; the
    // banks follow, since the mixer points at them. A second Term finds only nulls.
    if (engine.device != nullptr)
        engine.device->Stop();
    memory::Delete(engine.device);
    engine.device = nullptr;
    if (engine.mixer != nullptr)
        engine.mixer->Destroy();
    memory::DeleteOnPages(engine.mixer);
    engine.mixer = nullptr;
    ReleaseSession(engine);
    engine.musicInitialized = false;
}

Result RegisterGameObject(GameObjectId object, const char* name, uint32_t listenerMask)
{
    (void)name;
    (void)listenerMask;  // one listener hears every object
    Engine& engine = TheEngine();
    if (engine.session == nullptr)
        return Result::NotInitialized;
    if (object == kAllGameObjects)
        return Result::InvalidParameter;
    // Registering an object twice succeeds and adds nothing.
    if (!IsRegistered(*engine.session, object) && !memory::TryAppend(engine.session->objects, object))
        return Result::InsufficientMemory;
    return Result::Success;
}

Result LoadBank(const char* fileName, int32_t poolId, uint32_t& bankId, BankProblem* problem)
{
    Engine& engine = TheEngine();
    // Every refusal leaves 0 here except a bank already loaded, which reports its id.
    bankId = 0;
    if (engine.session == nullptr)
        return Result::NotInitialized;
    if (fileName == nullptr || poolId != kDefaultPool)
        return Result::InvalidParameter;
    const uint32_t id = HashName(fileName);
    Session& session = *engine.session;
    if (std::any_of(session.banks.begin(), session.banks.end(), [id](const Bank* bank) { return bank->id == id; }))
    {
        bankId = id;
        return Result::BankAlreadyLoaded;
    }
    Bank* bank = nullptr;
    std::string_view reason;
    auto refuse = [&](Result result, std::string_view why)
    {
        memory::Delete(bank);
        if (problem != nullptr)
            problem->reason = why;
        return result;
    };
    constexpr std::string_view kOutOfMemory = "refused: out of memory while reading it";
    // A bank that runs out of memory while it is read is refused whole: the names it declared
    // so far are dropped with it, and the game goes on without its sounds.
    try
    {
        std::vector<char> text;
        std::string_view unread;
        if (!stream::ReadWholeFile(fileName, text, problem != nullptr ? &problem->path : nullptr, &unread))
            return refuse(Result::FileNotFound, unread);
        bank = memory::New<Bank>();
        if (bank == nullptr)
            return refuse(Result::InsufficientMemory, kOutOfMemory);
        bank->id = id;
        // Parsing adds to a copy, so a refused bank leaves the session's names untouched.
        BankNames names = session.names;
        if (!ParseBank(std::string_view(text.data(), text.size()), fileName, names, *bank, &reason))
            return refuse(Result::BankReadError, reason);
        // Both reservations can throw, so they come before the first change to the session. After
        // them the bank and its command are appended without allocating.
        session.banks.reserve(session.banks.size() + 1);
        session.pending.reserve(session.pending.size() + 1);
        session.names = std::move(names);
    }
    catch (const std::bad_alloc&)
    {
        return refuse(Result::InsufficientMemory, kOutOfMemory);
    }
    session.banks.push_back(bank);  // room reserved above, as for its command
    // Pending keeps its order, so the mixer receives the bank ahead of any event posted after this
    // call.
    Command command = MakeCommand(Command::Type::AddBank);
    command.bank = bank;
    Queue(command);
    bankId = id;
    return Result::Success;
}

PlayingId PostEvent(uint32_t eventId, GameObjectId object, uint32_t flags, EventCallback callback, void* cookie)
{
    Engine& engine = TheEngine();
    if (engine.session == nullptr || !IsRegistered(*engine.session, object))
        return 0;
    Session& session = *engine.session;
    // The session's own list is searched, so an event can be posted right after LoadBank, before
    // the mixer has taken the bank in.
    if (std::none_of(session.banks.begin(), session.banks.end(),
                     [eventId](const Bank* bank) { return bank->FindEvent(eventId) != nullptr; }))
        return 0;
    Command command = MakeCommand(Command::Type::PostEvent);
    command.id = eventId;
    command.object = object;
    command.flags = flags;
    command.callback = callback;
    command.cookie = cookie;
    // 0 means failure to the caller, so an id that wraps to 0 becomes 1.
    command.playingId = session.lastPlayingId + 1 == 0 ? 1 : session.lastPlayingId + 1;
    if (Queue(command) != Result::Success)
        return 0;
    // Stored after queueing succeeds, so a failed post uses up no id.
    session.lastPlayingId = command.playingId;
    return command.playingId;
}

// Unlike PostEvent, this does not look the id up in the banks; Success says only that the trigger
// was queued.
Result PostTrigger(uint32_t triggerId, GameObjectId object)
{
    Engine& engine = TheEngine();
    if (engine.session == nullptr)
        return Result::NotInitialized;
    if (!IsRegistered(*engine.session, object))
        return Result::UnknownGameObject;
    Command command = MakeCommand(Command::Type::PostTrigger);
    command.id = triggerId;
    command.object = object;
    return Queue(command);
}

Result SetState(uint32_t stateGroup, uint32_t state)
{
    if (TheEngine().session == nullptr)
        return Result::NotInitialized;
    Command command = MakeCommand(Command::Type::SetState);
    command.id = stateGroup;
    command.value = state;
    return Queue(command);
}

Result SetSwitch(uint32_t switchGroup, uint32_t value, GameObjectId object)
{
    Engine& engine = TheEngine();
    if (engine.session == nullptr)
        return Result::NotInitialized;
    if (!IsRegistered(*engine.session, object))
        return Result::UnknownGameObject;
    Command command = MakeCommand(Command::Type::SetSwitch);
    command.id = switchGroup;
    command.value = value;
    command.object = object;
    return Queue(command);
}

Result SetGameParameter(uint32_t parameter, float value, GameObjectId object, int32_t rampMilliseconds, Curve curve)
{
    (void)curve;  // the only curve there is: linear in time
    if (TheEngine().session == nullptr)
        return Result::NotInitialized;
    // Parameters are global here, so kAllGameObjects is the one object accepted. NaN must be
    // refused before the clamp below, because std::max would let it through.
    if (object != kAllGameObjects || !std::isfinite(value) || rampMilliseconds < 0)
        return Result::InvalidParameter;
    Command command = MakeCommand(Command::Type::SetParameter);
    command.id = parameter;
    command.parameterValue = std::max(value, 0.0f);
    // Milliseconds become samples, capped at one minute: at 48 kHz, 250 ms gives 12000. The
    // product is 64-bit because 60000 ms times 48000 already exceeds a signed 32-bit integer.
    command.rampSamples =
        static_cast<uint32_t>(std::min<int64_t>(int64_t(rampMilliseconds) * kSampleRate / 1000, 60 * kSampleRate));
    return Queue(command);
}

Result RenderAudio()
{
    Engine& engine = TheEngine();
    if (engine.session == nullptr)
        return Result::NotInitialized;
    auto& pending = engine.session->pending;
    size_t handed = 0;
    // A full queue keeps the rest for the next frame; the game never waits on the audio thread.
    while (handed < pending.size() && engine.mixer->Enqueue(pending[handed]))
        ++handed;
    // Only what the ring took is removed, in order: if 7 of 10 commands fit, the last 3 lead the
    // next call. Erasing keeps the vector's capacity, which TermMusic relies on.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(handed));
    return Result::Success;
}

MusicSettings GetDefaultMusicSettings() { return MusicSettings{}; }

Result InitMusic(const MusicSettings& settings)
{
    Engine& engine = TheEngine();
    if (engine.session == nullptr)
        return Result::NotInitialized;
    if (engine.musicInitialized)
        return Result::AlreadyInitialized;
    // The mixer uses a limit of 0 to mean that music is off.
    if (settings.maxSegments == 0)
        return Result::InvalidParameter;
    Command command = MakeCommand(Command::Type::StartMusicEngine);
    command.id = settings.maxSegments;
    const Result queued = Queue(command);
    // The flag follows the queueing, not the mixer's actual start; a failed attempt can be
    // repeated.
    engine.musicInitialized = queued == Result::Success;
    return queued;
}

bool IsMusicInitialized() { return TheEngine().musicInitialized; }

void TermMusic()
{
    Engine& engine = TheEngine();
    if (engine.session == nullptr || !engine.musicInitialized)
        return;
    // What is pending goes first, so the stop fits in room the queue already has. Should even
    // that fail, the music engine stays on; Term ends it with everything else.
    RenderAudio();
    if (Queue(MakeCommand(Command::Type::StopMusicEngine)) != Result::Success)
        return;
    // Hands the stop over at once. If the ring is full, it stays pending for a later RenderAudio.
    RenderAudio();
    engine.musicInitialized = false;
}

size_t RenderOffline(float* interleaved, size_t frames)
{
    Engine& engine = TheEngine();
    // With a device output its thread already calls Render, and the command ring allows a single
    // consumer, so this renders nothing and returns 0.
    if (engine.mixer == nullptr || engine.output != Output::Offline)
        return 0;
    engine.mixer->Render(interleaved, frames);
    return frames;
}

uint64_t RenderedFrames()
{
    // The mixer's counter is atomic, so the game thread can read it while audio renders.
    const Mixer* mixer = TheEngine().mixer;
    return mixer == nullptr ? 0 : mixer->RenderedFrames();
}

}  // namespace sound
