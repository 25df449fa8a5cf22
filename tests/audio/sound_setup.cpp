#include "platform/sound/sound_bank.h"
#include "sound_test_support.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

using namespace soundtest;

namespace
{

constexpr uint32_t Verse1Play = 0x1e5f061c;

// Every block the engine takes through the game's hooks goes back through them by the end of
// shutdown, and the engine really does take its memory there.
TEST(SoundSetup, EveryBlockFromTheHooksIsReturnedAtShutdown)
{
    {
        SoundSession session;
        ASSERT_EQ(sound::Result::Success, session.initResult);
        ASSERT_EQ(sound::Result::Success, session.defaultBank);
        sound::PostEvent(Verse1Play, Object, sound::kAllMusicNotifications, &Record, nullptr);
        sound::PostEvent(0xd3825c02, Object, 0, nullptr, nullptr);
        session.Render(Seconds(0.5));
    }
    const HookCounts& counts = Counts();
    EXPECT_GT(counts.allocations, 100);
    EXPECT_GT(counts.pageAllocations, 1);
    EXPECT_EQ(counts.allocations, counts.frees);
    EXPECT_EQ(counts.pageAllocations, counts.pageFrees);
}

// The SoundFont is read beside the game: a shutdown that comes before it is in waits for it,
// on either output, and the next start plays in full; a SoundFont that does not load leaves a
// silent mix that still runs and shuts down.
TEST(SoundSetup, ShutdownBeforeTheSoundFontIsInAndAMissingSoundFontAreSafe)
{
    for (sound::Output output : {sound::Output::Offline, sound::Output::Device, sound::Output::Offline})
    {
        SoundSession session("Data/Audio/", output);
        ASSERT_EQ(sound::Result::Success, session.initResult);
        sound::PostEvent(Verse1Play, Object, 0, nullptr, nullptr);
        sound::RenderAudio();
    }
    {
        SoundSession session;
        sound::PostEvent(Verse1Play, Object, 0, nullptr, nullptr);
        EXPECT_GT(Peak(session.Render(Seconds(2.0))), 0.05);
    }

    sound::BlockingFileIo fileIo;
    sound::StartUpSettings settings = Framework::GameSoundSettings();
    settings.platform.output = sound::Output::Offline;
    settings.platform.soundFont = "Data/Audio/NoSuchSoundFont.sf2";
    ASSERT_EQ(sound::Result::Success, sound::StartUp(settings, fileIo));
    sound::RegisterGameObject(Object, "Human", 1);
    sound::LoadBanks(settings, fileIo);
    sound::PostEvent(Verse1Play, Object, 0, nullptr, nullptr);
    sound::RenderAudio();
    const size_t frames = Seconds(1.0);
    std::vector<float> samples(2 * frames);
    for (size_t done = 0; done < frames; done += sound::kMaxBufferFrames)
    {
        const size_t count = std::min<size_t>(sound::kMaxBufferFrames, frames - done);
        EXPECT_EQ(sound::RenderOffline(samples.data() + 2 * done, count), count);
    }
    EXPECT_LT(Peak(samples), 1e-4);  // the reverb's own offset against denormals, nothing more
    sound::ShutDown(fileIo);
}

// Each step needs the ones before it; out of order, a step fails and nothing breaks.
TEST(SoundSetup, StepsOutOfOrderFailQuietly)
{
    sound::BlockingFileIo fileIo;
    EXPECT_FALSE(sound::CreateStreamManager(sound::GetDefaultStreamSettings()));  // no memory manager yet
    EXPECT_EQ(sound::Result::NotInitialized, fileIo.Init(sound::GetDefaultDeviceSettings(), false));
    EXPECT_EQ(sound::Result::NotInitialized,
              sound::Init(sound::GetDefaultInitSettings(), sound::GetDefaultPlatformInitSettings()));
    EXPECT_EQ(sound::Result::NotInitialized, sound::InitMusic(sound::GetDefaultMusicSettings()));
    uint32_t bankId = 1;
    EXPECT_EQ(sound::Result::NotInitialized, sound::LoadBank("Init.bnk", sound::kDefaultPool, bankId));
    EXPECT_EQ(0u, bankId);
    EXPECT_EQ(0u, sound::PostEvent(Verse1Play, Object, 0, nullptr, nullptr));
    EXPECT_EQ(sound::Result::NotInitialized, sound::SetState(1, 2));
    EXPECT_EQ(sound::Result::NotInitialized, sound::RenderAudio());
    float buffer[64];
    EXPECT_EQ(0u, sound::RenderOffline(buffer, 32));
    sound::TermMusic();
    sound::Term();
    fileIo.Term();
    sound::DestroyStreamManager();
    sound::TermMemory();

    sound::MemorySettings noPools;
    noPools.hooks = sound::MemoryHooks{&CountingAllocate, &CountingFree, &CountingAllocatePages, &CountingFreePages};
    EXPECT_EQ(sound::Result::InvalidParameter, sound::InitMemory(noPools));
    sound::MemorySettings noHooks;
    noHooks.maxPools = 20;
    EXPECT_EQ(sound::Result::InvalidParameter, sound::InitMemory(noHooks));
}

// The start-up stops at the first step that fails and runs none after it; the shutdown then
// undoes what did run.
TEST(SoundSetup, StartUpStopsAtTheFirstFailingStep)
{
    sound::StartUpSettings settings = Framework::GameSoundSettings();
    settings.memory.hooks =
        sound::MemoryHooks{&CountingAllocate, &CountingFree, &CountingAllocatePages, &CountingFreePages};
    settings.platform.output = sound::Output::Offline;
    sound::BlockingFileIo fileIo;

    ASSERT_EQ(sound::Result::Success, sound::InitMemory(settings.memory));  // the memory manager already taken
    EXPECT_EQ(sound::Result::AlreadyInitialized, sound::StartUp(settings, fileIo));
    EXPECT_FALSE(sound::StreamManagerExists());
    EXPECT_FALSE(sound::IsInitialized());
    sound::ShutDown(fileIo);
    EXPECT_FALSE(sound::IsMemoryInitialized());

    Counts() = HookCounts{};
    settings.platform.bufferFrames = 0;  // the sound engine refuses its settings
    EXPECT_EQ(sound::Result::InvalidParameter, sound::StartUp(settings, fileIo));
    EXPECT_TRUE(sound::StreamManagerExists());
    EXPECT_FALSE(sound::IsInitialized());
    EXPECT_FALSE(sound::IsMusicInitialized());
    sound::ShutDown(fileIo);
    EXPECT_FALSE(sound::StreamManagerExists());
    EXPECT_FALSE(sound::IsMemoryInitialized());
    EXPECT_EQ(Counts().allocations, Counts().frees);
}

TEST(SoundSetup, BlockingFileIoRefusesAsynchronousOpening)
{
    SoundSession session("Data/Audio/", sound::Output::Offline, false);
    sound::BlockingFileIo second;
    EXPECT_EQ(sound::Result::AlreadyInitialized, second.Init(sound::GetDefaultDeviceSettings(), false));
    session.fileIo.Term();
    EXPECT_EQ(sound::Result::InvalidParameter, second.Init(sound::GetDefaultDeviceSettings(), true));
    EXPECT_EQ(sound::Result::Success, second.Init(sound::GetDefaultDeviceSettings(), false));
    second.Term();
}

TEST(SoundSetup, BanksAreFoundInTheLanguageFolderFirstThenTheBasePath)
{
    Framework::Testing::TemporaryFolder folder;
    const std::string bank = "soundbank 1\n"
                             "instrument Lead program 80\n"
                             "sound Beep instrument Lead step 0.2 notes %s\n"
                             "event 0x00000001 Beep sound Beep\n";
    auto withNote = [&](const char* note)
    {
        std::string text = bank;
        text.replace(text.find("%s"), 2, note);
        return text;
    };
    folder.Write("English(US)/Default_SoundBank.bnk", withNote("A4"));  // 440 Hz
    folder.Write("Default_SoundBank.bnk", withNote("A5"));
    folder.Write("Init.bnk", "soundbank 1\n");
    SoundSession session(folder.path.string());  // no trailing separator: one is added
    EXPECT_EQ(sound::Result::Success, session.initBank);
    ASSERT_EQ(sound::Result::Success, session.defaultBank);
    sound::PostEvent(0x1, Object, 0, nullptr, nullptr);
    std::vector<float> note = Mono(session.Render(Seconds(0.2)));
    EXPECT_NEAR(440.0, Fundamental(std::vector<float>(note.begin() + Seconds(0.05), note.end())), 4.4);
}

TEST(SoundSetup, BankErrorsAreReportedAndHarmless)
{
    Framework::Testing::TemporaryFolder folder;
    folder.Write("NotABank.bnk", "this is not a bank\n");
    folder.Write("Empty.bnk", "");
    folder.Write("Twice.bnk", "soundbank 1\n");
    SoundSession session(folder.path.string() + "/", sound::Output::Offline, false);
    uint32_t bankId = 0;
    EXPECT_EQ(sound::Result::BankReadError, sound::LoadBank("NotABank.bnk", sound::kDefaultPool, bankId));
    EXPECT_EQ(sound::Result::BankReadError, sound::LoadBank("Empty.bnk", sound::kDefaultPool, bankId));
    EXPECT_EQ(sound::Result::FileNotFound, sound::LoadBank("Missing.bnk", sound::kDefaultPool, bankId));
    EXPECT_EQ(sound::Result::FileNotFound, sound::LoadBank("../Twice.bnk", sound::kDefaultPool, bankId));
    EXPECT_EQ(sound::Result::InvalidParameter, sound::LoadBank("Twice.bnk", 3, bankId));
    EXPECT_EQ(sound::Result::Success, sound::LoadBank("Twice.bnk", sound::kDefaultPool, bankId));
    const uint32_t firstId = bankId;
    EXPECT_EQ(sound::Result::BankAlreadyLoaded, sound::LoadBank("Twice.bnk", sound::kDefaultPool, bankId));
    EXPECT_EQ(firstId, bankId);
    EXPECT_LT(Peak(session.Render(Seconds(0.1))), 1e-6);

    // Why, and where: the language folder is searched first, and a file found there is named so.
    folder.Write("English(US)/Localised.bnk", "soundbank 7\n");
    sound::BankProblem problem;
    EXPECT_EQ(sound::Result::BankReadError, sound::LoadBank("Localised.bnk", sound::kDefaultPool, bankId, &problem));
    EXPECT_EQ(folder.path.string() + "/English(US)/Localised.bnk", problem.path);
    EXPECT_EQ("not a sound bank: its first statement is not \"soundbank 1\"", problem.reason);
    EXPECT_EQ(sound::Result::FileNotFound, sound::LoadBank("Missing.bnk", sound::kDefaultPool, bankId, &problem));
    EXPECT_EQ(folder.path.string() + "/Missing.bnk", problem.path);
    EXPECT_EQ("not found", problem.reason);
}

// Either of the game's banks made a folder, or given a folder inside: the game plays on in
// silence and says why, rather than the stream's exception ending it.
TEST(SoundSetup, ABankThatIsAFolderIsSilenceWithAReason)
{
    for (const char* bank : {"Init.bnk", "Default_SoundBank.bnk"})
    {
        SCOPED_TRACE(bank);
        Framework::Testing::TemporaryFolder folder;
        folder.Write("Init.bnk", "soundbank 1\n");
        folder.Write("Default_SoundBank.bnk", "soundbank 1\n");
        std::filesystem::remove(folder.path / bank);
        std::filesystem::create_directories(folder.path / bank / "inside");
        testing::internal::CaptureStderr();
        {
            SoundSession session(folder.path.string() + "/");
            EXPECT_EQ(std::string(bank) == "Init.bnk" ? session.initBank : session.defaultBank,
                      sound::Result::FileNotFound);
            EXPECT_LT(Peak(session.Render(Seconds(0.1))), 1e-4);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "sound bank " + folder.path.string() + "/" + bank + ": a folder, not a file\n");
    }
}

// The heap running dry at any point while a bank is read: the bank is refused as a whole, and
// read again later it loads with everything it declares.
TEST(SoundSetup, BankThatRunsOutOfMemoryIsRefusedWhole)
{
    {
        SoundSession session("Data/Audio/", sound::Output::Offline, false);
        uint32_t bankId = 0;
        sound::Result result = sound::Result::Fail;
        for (long blocks = 0; result != sound::Result::Success && blocks < 10000; ++blocks)
        {
            Counts().blocksLeft = blocks;
            result = sound::LoadBank("Init.bnk", sound::kDefaultPool, bankId);
            Counts().blocksLeft = -1;
            if (result != sound::Result::Success)
            {
                ASSERT_EQ(sound::Result::InsufficientMemory, result) << blocks << " blocks";
            }
        }
        ASSERT_EQ(sound::Result::Success, result);
        ASSERT_EQ(sound::Result::Success, sound::LoadBank("Default_SoundBank.bnk", sound::kDefaultPool, bankId));

        // The states the bank declares keep their effect: muted silences, normal is heard.
        double peaks[2];
        for (uint32_t state : {0xada2bc24u, 0xa5a51926u})
        {
            sound::SetState(0x1307811b, state);
            session.Render(Seconds(0.3));
            sound::PostEvent(0xd3825c02, Object, 0, nullptr, nullptr);
            peaks[state == 0xa5a51926u] = Peak(session.Render(Seconds(0.3)));
        }
        EXPECT_LT(peaks[0], 1e-4);
        EXPECT_GT(peaks[1], 0.01);
    }
    EXPECT_EQ(Counts().allocations, Counts().frees);  // the refused banks left nothing behind
}

constexpr uint32_t AudioPauseGroup = 0x1307811b;
constexpr uint32_t NormalState = 0xa5a51926;

// Queues SetState commands until the pool is needed and refuses: afterwards the command queue
// has no room left without more memory.
void FillTheCommandQueue()
{
    sound::Result result = sound::Result::Success;
    for (int i = 0; i < 100000 && result == sound::Result::Success; ++i)
        result = sound::SetState(AudioPauseGroup, NormalState);
    ASSERT_EQ(sound::Result::InsufficientMemory, result);
}

// The pool the engine draws on at its limit: every call that would queue a command or register
// an object says so in its result instead of throwing, and works again once there is memory.
TEST(SoundSetup, CallsThatFindThePoolFullReturnInsufficientMemory)
{
    using sound::Result;
    SoundSession session("Data/Audio/", sound::Output::Offline, false);
    uint32_t bankId = 0;
    ASSERT_EQ(Result::Success, sound::LoadBank("Init.bnk", sound::kDefaultPool, bankId));
    sound::TermMusic();  // so that starting it queues a command
    uint32_t nextObject = Object + 1;
    struct Case
    {
        const char* name;
        std::function<Result()> call;
    };
    // In this order: the events need the bank, and the music engine is started last.
    const Case cases[] = {
        {"LoadBank", [&] { return sound::LoadBank("Default_SoundBank.bnk", sound::kDefaultPool, bankId); }},
        {"PostEvent",
         []
         {
             return sound::PostEvent(Verse1Play, Object, 0, nullptr, nullptr) != 0 ? Result::Success
                                                                                   : Result::InsufficientMemory;
         }},
        {"PostTrigger", [] { return sound::PostTrigger(0x1, Object); }},
        {"SetState", [] { return sound::SetState(AudioPauseGroup, NormalState); }},
        {"SetSwitch", [] { return sound::SetSwitch(0xb3bb4f02, 0x143f9e1e, Object); }},
        {"SetGameParameter",
         [] { return sound::SetGameParameter(0x8bdd39ec, 0.5f, sound::kAllGameObjects, 0, sound::Curve::Linear); }},
        {"RegisterGameObject", [&] { return sound::RegisterGameObject(nextObject++, "Other", 1); }},
        {"InitMusic", [] { return sound::InitMusic(sound::GetDefaultMusicSettings()); }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        session.Render(sound::kMaxBufferFrames);  // the queue handed over: empty, its room kept
        Counts().blocksLeft = 0;
        FillTheCommandQueue();
        Result registered = Result::Success;
        for (int i = 0; i < 100000 && registered == Result::Success; ++i)
            registered = sound::RegisterGameObject(nextObject++, "Other", 1);
        ASSERT_EQ(Result::InsufficientMemory, registered);
        Result result = Result::Success;
        EXPECT_NO_THROW(result = test.call());
        EXPECT_EQ(Result::InsufficientMemory, result);
        Counts().blocksLeft = -1;
        EXPECT_EQ(Result::Success, test.call()) << "with memory again";
    }
    EXPECT_TRUE(sound::IsMusicInitialized());
    sound::PostEvent(0xd3825c02, Object, 0, nullptr, nullptr);
    EXPECT_GT(Peak(session.Render(Seconds(0.3))), 0.01);  // and the engine still plays
}

// Shutting down with the command queue full and the pool dry: the game's AudioEngine does this
// in its destructor, where a throw would end the program. The stop of the music engine finds no
// room; the rest of the shutdown ends it, and every block still goes back.
TEST(SoundSetup, ShutdownWithThePoolDryDoesNotThrow)
{
    {
        SoundSession session;
        ASSERT_EQ(sound::Result::Success, session.defaultBank);
        for (int i = 0; i < 5000; ++i)  // more than the ring takes: some stay pending
            sound::SetState(AudioPauseGroup, NormalState);
        sound::RenderAudio();
        Counts().blocksLeft = 0;
        FillTheCommandQueue();
        EXPECT_NO_THROW(sound::TermMusic());
        EXPECT_TRUE(sound::IsMusicInitialized());
    }
    EXPECT_FALSE(sound::IsInitialized());
    EXPECT_FALSE(sound::IsMusicInitialized());
    EXPECT_FALSE(sound::IsMemoryInitialized());
    EXPECT_EQ(Counts().allocations, Counts().frees);
}

// Lines that cannot be read are skipped; everything else in the bank still plays.
TEST(SoundSetup, UnreadableStatementsAreSkippedAndTheRestLoads)
{
    Framework::Testing::TemporaryFolder folder;
    folder.Write("Init.bnk", "soundbank 1\n");
    folder.Write("Default_SoundBank.bnk", "soundbank 1\n"
                                          "instrument Lead program 999\n"
                                          "instrument Lead program 80\n"
                                          "bogus statement here\n"
                                          "segment Broken tempo fast meter 4/4 grid 1/8 bars 2\n"
                                          "  track T instrument Lead step 1/8\n"
                                          "end\n"
                                          "segment Good tempo 120 meter 4/4 grid 1/8 bars 1\n"
                                          "  track T instrument Nowhere step 1/8\n"
                                          "  track U instrument Lead step 1/3 states NoSuchState\n"
                                          "  notes C4 H9 | C4+X - . | - - - - - - - - - - - - - - - - - - - -\n"
                                          "  cue 7\n"
                                          "end\n"
                                          "segment TooFine tempo 120 meter 4/4 grid 1/128 bars 1\n"
                                          "end\n"
                                          "noteset Half length 0.5\n"
                                          "  pitch NoSuchValue C4\n"
                                          "end\n"
                                          "event 0x1 Play play Broken\n"
                                          "event 0x2 Play play Good\n"
                                          "event nothex Play play Good\n"
                                          "event 0x3 Half note Half\n"
                                          "event 0x5 Play play TooFine\n"
                                          "trigger 0x4\n");
    SoundSession session(folder.path.string() + "/");
    ASSERT_EQ(sound::Result::Success, session.defaultBank);
    EXPECT_EQ(0u, sound::PostEvent(0x1, Object, 0, nullptr, nullptr));
    EXPECT_EQ(0u, sound::PostEvent(0x3, Object, 0, nullptr, nullptr));
    EXPECT_EQ(0u, sound::PostEvent(0x5, Object, 0, nullptr,
                                   nullptr));  // finer than 1/64: a few lines, millions of grid points
    EXPECT_NE(0u, sound::PostEvent(0x2, Object, sound::kMusicBar, &Record, nullptr));
    Heard().clear();
    EXPECT_EQ(sound::Result::Success, sound::PostTrigger(0x4, Object));
    session.Render(Seconds(2.5));
    EXPECT_EQ(2u, Heard().size());  // a bar at 0 s and at 2 s
}

// A cue stands on one of the segment's bar lines: bars 1 to 8 of an 8-bar segment. Bars past
// the end are refused, however far: bar 1118482 of 3840 ticks would wrap around 32 bits to tick
// 3584, inside the first bar.
TEST(SoundSetup, CuesPastTheEndOfTheSegmentAreRefused)
{
    SoundSession session("Data/Audio/", sound::Output::Offline, false);  // banks live in the engine's memory
    struct Case
    {
        const char* bar;
        bool kept;
    };
    const Case cases[] = {{"1", true},        {"8", true},           {"9", false},          {"0", false},
                          {"1118482", false}, {"2236963", false},    {"4294967295", false}, {"4294967296", false}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.bar);
        sound::BankNames names;
        sound::Bank bank;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(sound::ParseBank(std::string("soundbank 1\n"
                                                 "segment Song tempo 120 meter 4/4 grid 1/4 bars 8\n"
                                                 "  cue ") +
                                         test.bar + "\nend\n",
                                     "cues.bnk", names, bank));
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(1u, bank.segments.size());
        std::vector<uint32_t> cues;
        for (const sound::MusicEvent& event : bank.segments[0].events)
            if (event.kind == sound::MusicEventKind::Cue)
                cues.push_back(event.tick);
        if (test.kept)
        {
            EXPECT_EQ(cues, std::vector<uint32_t>{static_cast<uint32_t>(std::stoul(test.bar)) * 3840});
            EXPECT_EQ(said, "");
        }
        else
        {
            EXPECT_TRUE(cues.empty());
            EXPECT_EQ(said, "sound bank cues.bnk:3: cue needs a bar count within the segment\n");
        }
    }
}

// Note names as a bank writes them: the octave runs from -1 (C-1 is key 0) to 9 (G9 is key 127).
// Octaves far outside it are refused before any arithmetic, even those whose key would wrap
// around into 0 to 127.
TEST(SoundSetup, NoteNamesOutsideTheKeyRangeAreRefused)
{
    SoundSession session("Data/Audio/", sound::Output::Offline, false);  // banks live in the engine's memory
    struct Case
    {
        const char* note;
        int key;  // -1: refused
    };
    const Case cases[] = {
        {"C-1", 0},          {"C#-1", 1},         {"C4", 60},           {"F#3", 54},          {"Bb5", 82},
        {"G9", 127},         {"G#9", -1},         {"Ab9", -1},          {"A9", -1},           {"B#9", -1},
        {"Cb-1", -1},        {"C-2", -1},         {"C10", -1},          {"C999999999", -1},   {"C357913941", -1},
        {"C-357913942", -1}, {"C2147483647", -1}, {"C-2147483648", -1}, {"C99999999999", -1}, {"C", -1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.note);
        sound::BankNames names;
        sound::Bank bank;
        ASSERT_TRUE(sound::ParseBank(std::string("soundbank 1\n"
                                                 "instrument Lead program 80\n"
                                                 "sound Beep instrument Lead step 0.2 notes ") +
                                         test.note + "\n",
                                     "notes.bnk", names, bank));
        ASSERT_EQ(1u, bank.sounds.size());
        const auto& notes = bank.sounds[0].notes;
        if (test.key < 0)
        {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(1u, notes.size());
        EXPECT_EQ(test.key, notes[0].key);
    }
}

// What the audio thread takes on trust in a bank it plays: actions that point inside their
// tables, events and triggers sorted for the binary search, and music events in playing order,
// never empty, with keys and channels the synthesizers have.
void ExpectPlayable(const sound::Bank& bank, size_t& actionsSeen)
{
    auto playableNote = [](uint8_t key, uint8_t channel) { return key <= 127 && channel < sound::kChannelCount; };
    for (const sound::Event& event : bank.events)
        for (const sound::Action& action : event.actions)
        {
            ++actionsSeen;
            switch (action.type)
            {
            case sound::ActionType::PlayMusic:
            case sound::ActionType::StopMusic:
                EXPECT_LT(action.index, bank.segments.size());
                break;
            case sound::ActionType::PlayNote:
                EXPECT_LT(action.index, bank.noteSets.size());
                break;
            case sound::ActionType::PlaySound:
                EXPECT_LT(action.index, bank.sounds.size());
                break;
            case sound::ActionType::PlaySting:
                break;  // a sting's key, looked up in the music that plays
            }
        }
    EXPECT_TRUE(std::adjacent_find(bank.events.begin(), bank.events.end(),
                                   [](const sound::Event& a, const sound::Event& b)
                                   { return a.id >= b.id; }) == bank.events.end());
    EXPECT_TRUE(std::is_sorted(bank.triggers.begin(), bank.triggers.end(),
                               [](const sound::Trigger& a, const sound::Trigger& b) { return a.id < b.id; }));
    for (const sound::Segment& segment : bank.segments)
    {
        ASSERT_FALSE(segment.events.empty());
        EXPECT_TRUE(std::is_sorted(segment.events.begin(), segment.events.end(),
                                   [](const sound::MusicEvent& a, const sound::MusicEvent& b)
                                   { return a.tick != b.tick ? a.tick < b.tick : a.kind < b.kind; }));
        for (const sound::MusicEvent& event : segment.events)
        {
            EXPECT_LE(event.tick, segment.lengthTicks);
            EXPECT_TRUE(playableNote(event.key, event.channel));
        }
        for (const sound::Sting& sting : segment.stings)
            for (const sound::PhraseNote& note : sting.notes)
                EXPECT_TRUE(playableNote(note.key, note.channel));
    }
    for (const sound::Sound& sound : bank.sounds)
        for (const sound::PhraseNote& note : sound.notes)
            EXPECT_TRUE(playableNote(note.key, note.channel));
}

// Whatever bytes a bank holds, reading it neither crashes nor loops, and what it reads is safe
// to play; without its header it is refused.
TEST(SoundSetup, RandomBankTextIsReadSafely)
{
    SoundSession session("Data/Audio/", sound::Output::Offline, false);  // banks live in the engine's memory
    std::mt19937 random(7);
    const std::string header = "soundbank 1\n";
    const std::string pieces[] = {header,  // a second header is only an unknown statement
                                  "segment S tempo 120 meter 4/4 grid 1/8 bars 1\n"
                                  "track T instrument I step 1/8\n"
                                  "notes C4 - E4 | G4\n"
                                  "sting T instrument I step 1/8 notes C5 D5\n"
                                  "end\n",
                                  "segment S tempo 120 meter 4/4 grid 1/8 bars 1\n",
                                  "end\n",
                                  "track",
                                  "notes",
                                  " C4",
                                  " -",
                                  " |",
                                  " .",
                                  "+",
                                  "instrument I program 1\n",
                                  " instrument I",
                                  " step 1/8",
                                  "noteset N length 1\n",
                                  "pitch",
                                  "sound B instrument I step 0.1 notes C4 E4\n",
                                  "event 0x1 E play S\n",
                                  "event 0x2 E sound B\n",
                                  "event 0x3 E note N\n",
                                  "trigger 0x4 T\n",
                                  "#",
                                  "\n",
                                  " ",
                                  "\t",
                                  "\r\n",
                                  "0x"};
    size_t actionsSeen = 0;
    for (int round = 0; round < 1000; ++round)
    {
        SCOPED_TRACE(round);
        const bool withHeader = round % 2 == 0;
        std::string text = withHeader ? header + "instrument I program 1\n" : "";
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i)
        {
            if (random() % 5 == 0)
                text += static_cast<char>(random() % 256);
            else
                text += pieces[withHeader ? random() % std::size(pieces) : 1 + random() % (std::size(pieces) - 1)];
        }
        sound::BankNames names;
        sound::Bank bank;
        const bool read = sound::ParseBank(text, "random.bnk", names, bank);
        if (!withHeader)
        {
            EXPECT_FALSE(read);
            EXPECT_TRUE(bank.events.empty() && bank.segments.empty() && bank.instruments.empty());
            continue;
        }
        EXPECT_TRUE(read);
        ExpectPlayable(bank, actionsSeen);
    }
    EXPECT_GT(actionsSeen, 40u);  // the texts do reach the tables
}

}  // namespace
