// The audio system inside the running engine: real frames on a fake clock, the sound engine on
// its offline output (or SDL's dummy device), and the message board as what the game sees.
#include "audio_engine_support.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace audiotest;

namespace
{

TEST_F(AudioInEngine, StartsTheSoundEngineWithItsBanks)
{
    EXPECT_EQ("AudioEngine", AUDIO->GetName());
    EXPECT_TRUE(sound::IsInitialized());
    EXPECT_TRUE(sound::IsMusicInitialized());
    EXPECT_EQ(AUDIO->incoming, &AUDIO->firstBuffer);
    EXPECT_EQ(AUDIO->spare, &AUDIO->secondBuffer);
    StopAllMusic();
    Frame();
    rendered.clear();
    EXPECT_NE(0u, PostSoundEvent(ClickEvent));
    EXPECT_EQ(0u, PostSoundEvent(0x12345678));
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    double peak = 0;
    for (float sample : rendered)
        peak = std::max(peak, double(std::fabs(sample)));
    EXPECT_GT(peak, 0.01);
}

// Several notifications between two frames all reach the board in the next one, in the order
// the callback queued them.
TEST_F(AudioInEngine, NotificationsArePostedInArrivalOrder)
{
    SetMusicId(1);
    const uint32_t arrivals[] = {sound::kMusicCue,  sound::kMusicBar,  sound::kMusicBeat,
                                 sound::kMusicGrid, sound::kMusicBeat, sound::kMusicGrid};
    for (uint32_t kind : arrivals)
        MusicSyncCallback(kind, nullptr);
    ASSERT_EQ(6u, AUDIO->incoming->size());
    const std::vector<Message*> queued = *AUDIO->incoming;
    Frame();
    EXPECT_TRUE(AUDIO->incoming->empty());
    EXPECT_EQ((std::vector<Message*>{queued[0]}), OnBoard(MessageIdMusicSegment));
    EXPECT_EQ((std::vector<Message*>{queued[1]}), OnBoard(MessageIdMusicBar));
    EXPECT_EQ((std::vector<Message*>{queued[2], queued[4]}), OnBoard(MessageIdMusicBeat));
    EXPECT_EQ((std::vector<Message*>{queued[3], queued[5]}), OnBoard(MessageIdMusicGrid));
    for (Message* message : queued)
        EXPECT_TRUE(message->owned);

    // The taken buffer becomes the spare one; the next notifications go to the other buffer.
    EXPECT_EQ(AUDIO->incoming, &AUDIO->secondBuffer);
    EXPECT_EQ(AUDIO->spare, &AUDIO->firstBuffer);
    EXPECT_TRUE(AUDIO->firstBuffer.empty());
    MusicSyncCallback(sound::kMusicBar, nullptr);
    EXPECT_EQ(1u, AUDIO->secondBuffer.size());
    Frame();
    EXPECT_EQ(AUDIO->incoming, &AUDIO->firstBuffer);
}

TEST_F(AudioInEngine, NotificationsAreDroppedWhileTheMusicIdIsNotPositive)
{
    for (int32_t musicId : {0, -1})
    {
        SCOPED_TRACE(musicId);
        SetMusicId(musicId);
        for (uint32_t kind : {sound::kMusicBeat, sound::kMusicBar, sound::kMusicGrid, sound::kMusicCue})
            MusicSyncCallback(kind, nullptr);
        EXPECT_TRUE(AUDIO->incoming->empty());
    }
    SetMusicId(1);
    for (uint32_t kind : {0x0001u, 0x0400u, 0x0800u, 0x4000u})
        MusicSyncCallback(kind, nullptr);
    EXPECT_TRUE(AUDIO->incoming->empty());

    std::vector<Message*>* incomingBefore = AUDIO->incoming;
    Frame();
    EXPECT_EQ(incomingBefore, AUDIO->incoming);  // nothing to take, nothing exchanged
    for (int id : {MessageIdMusicBeat, MessageIdMusicBar, MessageIdMusicGrid, MessageIdMusicSegment})
        EXPECT_TRUE(OnBoard(id).empty());
}

// A music event posted with the callback: its beats, bars and grid points arrive as board
// messages, frame by frame, once the level music id opens the gate, and not before.
TEST_F(AudioInEngine, MusicNotificationsBecomeBoardMessages)
{
    StopAllMusic();
    Frame();
    SetMusicId(0);
    sound::PostEvent(Verse1PlayEvent, SoundGameObject, sound::kAllMusicNotifications, &MusicSyncCallback, nullptr);
    size_t bars = 0, beats = 0, grids = 0;
    for (int frame = 0; frame < 60; ++frame)  // one second
        Frame();
    EXPECT_EQ(0u, TakeNew(MessageIdMusicBar));
    EXPECT_EQ(0u, TakeNew(MessageIdMusicBeat) + TakeNew(MessageIdMusicGrid));

    SetMusicId(1);
    // About 1.02 s to 5.17 s of verse 1 (96 beats a minute, eighth-note grid): the bars at 2.5 s
    // and 5 s, the beats from 1.25 s to 5 s every 0.625 s, the grid points every 0.3125 s.
    for (int frame = 0; frame < 250; ++frame)
    {
        Frame();
        bars += TakeNew(MessageIdMusicBar);
        beats += TakeNew(MessageIdMusicBeat);
        grids += TakeNew(MessageIdMusicGrid);
    }
    EXPECT_EQ(2u, bars);
    EXPECT_EQ(7u, beats);
    EXPECT_EQ(13u, grids);
}

// A failed start-up posts a quit on the board that nothing reads: the game runs on in silence.
TEST(AudioStartUp, FailedStartUpPostsQuitAndTheGameRunsOn)
{
    Testing::TestHost host;
    // The memory manager already taken: the first step of the start-up fails.
    sound::MemorySettings taken;
    taken.maxPools = 1;
    taken.hooks = sound::MemoryHooks{&AudioAllocHook, &AudioFreeHook, &AudioVirtualAllocHook, &AudioVirtualFreeHook};
    ASSERT_EQ(sound::Result::Success, sound::InitMemory(taken));
    StartEngine(sound::Output::Offline);
    EXPECT_FALSE(sound::IsInitialized());
    EXPECT_EQ(1u, OnBoard(MessageIdQuit).size());
    EXPECT_EQ(0u, PostSoundEvent(ClickEvent));
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(host);
    EXPECT_TRUE(CORE->active);
    ShutdownEngine();
    EXPECT_FALSE(sound::IsMemoryInitialized());
    sound::SelectOutput(sound::Output::Device);
}

// A bank missing or refused at start-up: one line on standard error for each, with its path and
// why, and the game runs on without its sounds. Shipped banks that load say nothing.
TEST(AudioStartUp, MissingOrRefusedBanksAreNamedOnStandardErrorAndTheGameRunsOn)
{
    const std::filesystem::path repository = std::filesystem::current_path();
    struct Case
    {
        const char* name;
        const char* initBank;     // the file's text; null: missing, "shipped": the game's own
        const char* defaultBank;  // likewise
        const char* initLine;     // the line expected for it, or null for none
        const char* defaultLine;
    };
    const char* const notABank = ": not a sound bank: its first statement is not \"soundbank 1\"";
    const Case cases[] = {
        {"both shipped", "shipped", "shipped", nullptr, nullptr},
        {"Init refused, Default missing", "this is not a bank\n", nullptr, notABank, ": not found"},
        {"Init missing, Default empty", nullptr, "", ": not found", notABank},
        {"Init shipped, Default of another version", "shipped", "soundbank 2\n", nullptr, notABank},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Testing::TestHost host;
        Testing::TemporaryFolder game;
        std::filesystem::create_directories(game.path / "Data/Audio");
        auto place = [&](const char* bank, const char* text)
        {
            if (text == nullptr)
                return;
            if (std::string(text) == "shipped")
                std::filesystem::copy_file(repository / "Data/Audio" / bank, game.path / "Data/Audio" / bank);
            else
                game.Write(std::string("Data/Audio/") + bank, text);
        };
        place("Init.bnk", test.initBank);
        place("Default_SoundBank.bnk", test.defaultBank);
        Testing::ScopedWorkingDirectory inGame(game.path);

        testing::internal::CaptureStderr();
        StartEngine(sound::Output::Offline);
        const std::string errors = testing::internal::GetCapturedStderr();
        auto linesAbout = [&](const std::string& path)
        {
            std::vector<std::string> found;
            std::istringstream lines(errors);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("sound bank " + path + ":", 0) == 0)
                    found.push_back(line);
            return found;
        };
        for (auto [path, expected] : {std::pair{"Data/Audio/Init.bnk", test.initLine},
                                      std::pair{"Data/Audio/Default_SoundBank.bnk", test.defaultLine}})
        {
            const std::vector<std::string> found = linesAbout(path);
            if (expected == nullptr)
                EXPECT_TRUE(found.empty()) << found.front();
            else
                EXPECT_EQ(std::vector<std::string>{std::string("sound bank ") + path + expected}, found);
        }

        EXPECT_TRUE(sound::IsInitialized());
        const bool clickHasItsBank = test.defaultBank != nullptr && std::string(test.defaultBank) == "shipped";
        EXPECT_EQ(clickHasItsBank, PostSoundEvent(ClickEvent) != 0);
        for (int frame = 0; frame < 3; ++frame)
            RunFrame(host);
        EXPECT_TRUE(CORE->active);
        ShutdownEngine();
        sound::SelectOutput(sound::Output::Device);
    }
}

// The real output: SDL's audio thread (the dummy driver) runs the music clock and calls back
// into the game while the game thread runs frames and exchanges the buffers. Under
// ThreadSanitizer this checks the one lock the two threads share.
TEST(AudioThreads, AudioThreadFeedsTheBoardWhileFramesRun)
{
    Testing::TestHost host;
    StartEngine(sound::Output::Device);
    StopAllMusic();
    SetMusicId(1);
    sound::PostEvent(Verse1PlayEvent, SoundGameObject, sound::kAllMusicNotifications, &MusicSyncCallback, nullptr);
    size_t grids = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (grids < 2 && std::chrono::steady_clock::now() < giveUp)
    {
        RunFrame(host);
        grids += TakeNew(MessageIdMusicGrid);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(grids, 2u);
    ShutdownEngine();
}

}  // namespace
