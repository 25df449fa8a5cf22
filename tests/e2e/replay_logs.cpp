// The shipped demonstration: every replay log of Data/ReplayLogs, started by "start autoplay"
// on the shipped data, plays verse 1 from the restarted game's splash to its end, finishing
// its three layers and the verse, with the replay's cursor on the screen; then the game
// starts over with a log again.
#include "../gameplay/play_test_support.h"

#include "gameplay/level_manager.h"
#include "menus/console.h"
#include "player.h"
#include "test_host.h"

#include <algorithm>
#include <filesystem>

using namespace playtest;

namespace
{

std::vector<std::string> ShippedReplayLogs()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("Data/ReplayLogs"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ShippedReplay : public testing::TestWithParam<std::string>
{
protected:
    // The shipped data with this log as the only one to choose from.
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::current_path() / "Data", game.path / "Data",
                              std::filesystem::copy_options::recursive);
        for (const std::string& other : ShippedReplayLogs())
            if (other != GetParam())
                std::filesystem::remove(game.path / "Data/ReplayLogs" / other);
        inGame.emplace(game.path);
        audiotest::StartEngine(sound::Output::Offline);
        probe = new BroadcastProbe();
        CORE->AddSystem(probe);
    }

    void TearDown() override
    {
        ShutdownEngine();
        sound::SelectOutput(sound::Output::Device);
        inGame.reset();
    }

    // A frame of the game and the sound it makes in that time, which moves the music on.
    void Frame()
    {
        audiotest::RunFrame(host);
        sound::RenderOffline(samples.data(), audiotest::FrameSamples);
    }

    size_t FinishedLayers() const
    {
        size_t count = 0;
        for (const BroadcastProbe::Heard& heard : probe->Of(MessageIdLayerFinished))
            count += heard.firstTime;
        return count;
    }

    Testing::TestHost host;
    Testing::TemporaryFolder game;
    std::optional<Testing::ScopedWorkingDirectory> inGame;
    BroadcastProbe* probe = nullptr;  // owned by the engine
    std::vector<float> samples = std::vector<float>(2 * audiotest::FrameSamples);
    Testing::Player player{[this] { Frame(); }};
};

TEST_P(ShippedReplay, AutoplayPlaysVerseOneToItsEndAndStartsOver)
{
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    player.Command("start autoplay");
    player.Type("~");
    ASSERT_TRUE(INPUT->replaying);
    ASSERT_NE(INPUT->replayEvents.tail, nullptr);
    const float length = INPUT->replayEvents.tail->time;
    const float start = INPUT->replayStartTime;
    bool cursorShown = false;
    bool verseEntered = false;
    while (CORE->totalTime - start < length + 1.0f && INPUT->replayStartTime == start)
    {
        Frame();
        cursorShown = cursorShown || FACTORY->GetObjectById(INPUT->cursorObject) != nullptr;
        verseEntered = verseEntered || LEVEL_MANAGER->GetCurrentLevelName() == "Segment0";
    }
    EXPECT_TRUE(cursorShown);
    EXPECT_TRUE(verseEntered);
    EXPECT_EQ(FinishedLayers(), 3u);
    EXPECT_EQ(probe->Count(MessageIdLevelFinished), 1u);
    // The log is over: the game has started over with it, and the demonstration goes on, as
    // far as the first layer again.
    EXPECT_TRUE(INPUT->replaying);
    EXPECT_GT(INPUT->replayStartTime, start);
    EXPECT_TRUE(LEVEL_MANAGER->splashActive);
    const float again = INPUT->replayStartTime;
    while (FinishedLayers() < 4 && CORE->totalTime - again < length)
        Frame();
    EXPECT_EQ(FinishedLayers(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedReplay, testing::ValuesIn(ShippedReplayLogs()),
                         [](const testing::TestParamInfo<std::string>& info)
                         {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

}  // namespace
