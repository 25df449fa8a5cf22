// The shipped demonstration: every replay log of Data/ReplayLogs, started by "start autoplay"
// on the shipped data with nothing saved, goes from the restarted game's splash with the mouse
// alone through Begin and the two tutorials to verse 1 and plays it to its end, finishing the
// three layers of each level, with the replay's cursor on the screen; then the game starts
// over with a log again, and this time the tutorials saved by the first round ask before they
// are saved over, which the demonstration answers and goes on.
#include "play_test_support.h"

#include "gameplay/level_manager.h"
#include "menus/console.h"
#include "player.h"
#include "test_host.h"

#include <algorithm>
#include <filesystem>
#include <map>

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

    // A frame, with what it broadcast put down to the level it happened in.
    void Watch()
    {
        Frame();
        const std::string level = LEVEL_MANAGER->GetCurrentLevelName();
        if (levels.empty() || levels.back() != level)
            levels.push_back(level);
        for (; heard < probe->heard.size(); ++heard)
        {
            const BroadcastProbe::Heard& message = probe->heard[heard];
            finishedLayers[level] += message.id == MessageIdLayerFinished && message.firstTime;
            finishedLevels[level] += message.id == MessageIdLevelFinished;
        }
        asked = asked || FACTORY->FindObjectByName("ButtonNo") != nullptr;
    }

    Testing::TestHost host;
    Testing::TemporaryFolder game;
    std::optional<Testing::ScopedWorkingDirectory> inGame;
    BroadcastProbe* probe = nullptr;  // owned by the engine
    size_t heard = 0;
    std::vector<std::string> levels;  // in the order they were entered
    std::map<std::string, int> finishedLayers;
    std::map<std::string, int> finishedLevels;
    bool asked = false;  // a question with its "No" button was shown
    std::vector<float> samples = std::vector<float>(2 * audiotest::FrameSamples);
    Testing::Player player{[this] { Frame(); }};
};

TEST_P(ShippedReplay, AutoplayPlaysThroughTheTutorialsAndVerseOneToItsEndAndStartsOver)
{
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    player.Command("start autoplay");
    player.Type("~");
    ASSERT_TRUE(INPUT->replaying);
    ASSERT_NE(INPUT->replayEvents.tail, nullptr);
    for (const ReplayEvent* event = INPUT->replayEvents.head; event; event = event->next)
        ASSERT_NE(event->type, ReplayEventKeyDown) << "the demonstration plays with the mouse alone";
    const float length = INPUT->replayEvents.tail->time;
    const float start = INPUT->replayStartTime;
    bool cursorShown = false;
    levels.clear();
    while (CORE->totalTime - start < length + 1.0f && INPUT->replayStartTime == start)
    {
        Watch();
        cursorShown = cursorShown || FACTORY->GetObjectById(INPUT->cursorObject) != nullptr;
    }
    EXPECT_TRUE(cursorShown);
    // The last is the restarted game's, entered in the frame in which the log ran out.
    const std::vector<std::string> path = {"MainMenu", "TutorialBasics", "TutorialBlocks", "Segment0", "MainMenu"};
    EXPECT_EQ(levels, path);
    for (const char* level : {"TutorialBasics", "TutorialBlocks", "Segment0"})
    {
        EXPECT_EQ(finishedLayers[level], 3) << level;
        EXPECT_EQ(finishedLevels[level], 1) << level;
    }
    EXPECT_FALSE(asked) << "nothing was saved before the first round";

    // The log is over: the game has started over with it, clear of the verse's end, and the
    // demonstration goes on into the second tutorial, as far as its first layer; the log's click
    // where a question about saving would stand finds nothing, as in the first round.
    EXPECT_TRUE(INPUT->replaying);
    EXPECT_GT(INPUT->replayStartTime, start);
    EXPECT_TRUE(LEVEL_MANAGER->splashActive);
    const float again = INPUT->replayStartTime;
    Watch();
    EXPECT_EQ(FACTORY->FindObjectByName("Verse1Completed"), nullptr) << "the verse's end stays over the new round";
    finishedLayers.clear();
    while (finishedLayers["TutorialBlocks"] < 1 && CORE->totalTime - again < length)
        Watch();
    EXPECT_FALSE(asked);
    EXPECT_EQ(finishedLayers["TutorialBasics"], 3);
    EXPECT_EQ(finishedLayers["TutorialBlocks"], 1);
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
