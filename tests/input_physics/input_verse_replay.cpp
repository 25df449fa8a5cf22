// A verse played with the mouse and logged by the game from start-up, then replayed from the
// log at another start: the board holds the same messages in the same frames, and the verse
// saved at the end is the same file.
#include "play_test_support.h"

#include "audio/saved_verse.h"
#include "core/message_board.h"
#include "gameplay/level_manager.h"
#include "menus/console.h"
#include "player.h"
#include "test_host.h"

#include <filesystem>
#include <sstream>

using namespace playtest;

namespace
{

// What a message says, with objects by name: the replay's cursor takes an id of its own, so
// the objects created after it have other ids than in the play.
std::string NameOf(int64_t objectId)
{
    const GameObject* object = objectId >= 0 ? FACTORY->GetObjectById(static_cast<uint32_t>(objectId)) : nullptr;
    return object ? object->name : "none";
}

std::string Describe(const Message& message)
{
    std::ostringstream text;
    text << message.id;
    switch (message.id)
    {
    case MessageIdKeyTriggered:
        text << " key " << static_cast<int>(static_cast<const MessageKeyTriggered&>(message).key);
        break;
    case MessageIdMouseMove:
    {
        const auto& move = static_cast<const MessageMouseMove&>(message);
        text << " at " << move.x << ", " << move.y;
        break;
    }
    case MessageIdMouseTriggered:
    case MessageIdMouseHeld:
    case MessageIdMouseDoubleClick:
    case MessageIdMouseReleased:
    {
        const auto& button = static_cast<const MouseButtonMessage&>(message);
        text << " button " << button.button << " at " << button.x << ", " << button.y << " on "
             << NameOf(button.objectId);
        break;
    }
    case MessageIdMouseDragStart:
    case MessageIdMouseDragEnd:
    {
        // Two types of the same layout: each is read as what it is.
        const auto describe = [&text](const auto& drag)
        { text << " at " << drag.x << ", " << drag.y << " on " << NameOf(drag.objectId); };
        if (message.id == MessageIdMouseDragStart)
            describe(static_cast<const MessageMouseDragStart&>(message));
        else
            describe(static_cast<const MessageMouseDragEnd&>(message));
        break;
    }
    case MessageIdCollision:
    {
        const auto& collision = static_cast<const MessageCollision&>(message);
        text << " " << NameOf(collision.objectIdA) << " and " << NameOf(collision.objectIdB) << " at "
             << collision.pointX << ", " << collision.pointY;
        break;
    }
    case MessageIdBallBounce:
    {
        const auto& bounce = static_cast<const MessageBallBounce&>(message);
        text << " at " << bounce.x << ", " << bounce.y;
        break;
    }
    default:
        break;
    }
    return text.str();
}

class VerseLogged : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::current_path() / "Data", game.path / "Data",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(game.path / "Files/Logs");
        shippedConfig = Testing::ReadWholeFile(game.path / "Data/ConfigFile.txt");
        // Without the tutorials in the order, Begin leads straight to verse 1.
        for (const char* tutorial : {"\tLevel1 = TutorialBasics;\n", "\tLevel2 = TutorialBlocks;\n"})
            shippedConfig.erase(shippedConfig.find(tutorial), std::string(tutorial).size());
    }

    void TearDown() override { Stop(); }

    // The shipped settings with the "Input" block's lines replaced.
    void Start(const std::string& from, const std::string& to)
    {
        std::string config = shippedConfig;
        config.replace(config.find(from), from.size(), to);
        game.Write("Data/ConfigFile.txt", config);
        // Each start begins on the same clock, so the random generator gets the same seed.
        host.now = 0;
        inGame.emplace(game.path);
        audiotest::StartEngine(sound::Output::Offline);
        started = true;
        frame = 0;
        seen.clear();
    }

    void Stop()
    {
        if (!started)
            return;
        ShutdownEngine();
        sound::SelectOutput(sound::Output::Device);
        inGame.reset();
        started = false;
    }

    // A frame, the sound of it, and what it posted.
    void Frame()
    {
        audiotest::RunFrame(host);
        sound::RenderOffline(samples.data(), audiotest::FrameSamples);
        ++frame;
        for (int id = 0; id < MessageIdCount; ++id)
            for (const Message* message = MESSAGING->Oldest(id); message; message = message->next)
                if (message->age <= CORE->systems.size())
                    seen.push_back("frame " + std::to_string(frame) + ": " + Describe(*message));
    }

    void Frames(int count)
    {
        for (int index = 0; index < count; ++index)
            Frame();
    }

    void AwayAndWait(int frames)
    {
        player.MoveTo(600.0f, 330.0f);
        Frames(frames);
    }

    // Verse 1 as a player plays it: past the splash, "Begin", a drop on layer 1, a block
    // carried into the charged ball's fall on layer 2, the splitter carried under the ball and
    // a block turned on layer 3.
    void PlayVerseOne()
    {
        Frames(30);
        player.Click(0.0f, 0.0f);
        Frames(240);
        player.Click(0.0f, -150.0f);
        Frames(300);
        player.Click(-250.0f, 280.0f);
        AwayAndWait(400);
        player.Click(-415.0f, 40.0f);
        AwayAndWait(60);
        player.Drag(-450.0f, -250.0f, 100.0f, 80.0f);
        AwayAndWait(10);
        player.Click(-300.0f, 280.0f);
        AwayAndWait(500);
        player.Click(-415.0f, 40.0f);
        AwayAndWait(60);
        player.Drag(420.0f, -260.0f, -120.0f, 100.0f);
        AwayAndWait(10);
        player.Drag(203.5f, 89.7f, 308.5f, 130.9f);
        AwayAndWait(10);
        player.Click(-120.0f, 280.0f);
        AwayAndWait(600);
        player.Type("~save music\r~");
        Frames(10);
    }

    // What was posted up to and including a frame.
    std::vector<std::string> Until(int last) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : seen)
            if (std::stoi(line.substr(std::string("frame ").size())) <= last)
                lines.push_back(line);
        return lines;
    }

    std::filesystem::path SavedVerse() const { return host.documents / "Quorvel/Halvendrift/SavedMusic/Segment0.txt"; }

    Testing::TestHost host;
    Testing::TemporaryFolder game;
    std::optional<Testing::ScopedWorkingDirectory> inGame;
    std::string shippedConfig;
    bool started = false;
    int frame = 0;
    std::vector<std::string> seen;
    std::vector<float> samples = std::vector<float>(2 * audiotest::FrameSamples);
    Testing::Player player{[this] { Frame(); }};
};

TEST_F(VerseLogged, AReplayOfTheLogHasTheSameBoardInTheSameFramesAndSavesTheSameVerse)
{
    Start("Log = false;", "Log = true;");
    PlayVerseOne();
    ASSERT_TRUE(std::filesystem::exists(SavedVerse())) << "the play did not save its verse";
    const std::string verse = Testing::ReadWholeFile(SavedVerse());
    // The replay goes on with another log in the frame of the last event; a last move marks
    // where the two runs are compared to.
    const int frames = frame;
    player.MoveTo(0.0f, 0.0f);
    const std::vector<std::string> played = Until(frames);
    Stop();
    // The play finished the verse: every layer's notes are in it.
    std::istringstream verseText(verse);
    Framework::SavedVerse saved;
    ASSERT_TRUE(saved.Read(verseText));
    EXPECT_EQ(saved.notes[SpaceLayer1].size(), 2u);
    EXPECT_EQ(saved.notes[SpaceLayer2].size(), 3u);
    EXPECT_EQ(saved.notes[SpaceLayer3].size(), 4u);
    size_t collisions = 0;
    for (const std::string& line : played)
        collisions += line.find(": " + std::to_string(MessageIdCollision) + " ") != std::string::npos;
    EXPECT_GE(collisions, 9u);  // every note is a hit on the board

    // The log goes back in as the start-up replay; no verse is saved before it plays.
    std::filesystem::path log;
    for (const auto& entry : std::filesystem::directory_iterator(game.path / "Files/Logs"))
        log = entry.path();
    ASSERT_FALSE(log.empty());
    std::filesystem::rename(log, game.path / "Files/Logs/Recorded.txt");
    std::filesystem::remove_all(SavedVerse().parent_path());
    Start("PlayFromFile = false;\n\tFileName = Demo;", "PlayFromFile = true;\n\tFileName = Recorded;");
    ASSERT_TRUE(INPUT->replaying);
    Frames(frames + 1);
    EXPECT_EQ(Until(frames), played);
    EXPECT_EQ(Testing::ReadWholeFile(SavedVerse()), verse);
}

}  // namespace
