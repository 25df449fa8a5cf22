// Input logs and their replay: the lines the game writes for every key and mouse event, the
// reader's take on well-formed and broken lines, and the replay that feeds a log back into
// the running engine at its times, from start-up or as the self-playing demonstration.
#include "core/message_board.h"
#include "input_physics/input.h"
#include "input_physics/input_log.h"
#include "menus/console.h"
#include "gameplay_engine.h"
#include "input_test_support.h"
#include "player.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// A time or a coordinate as a log line writes it.
std::string Number(float value)
{
    // Default stream formatting keeps at most six significant digits and drops trailing zeros, so
    // 2.35f gives "2.35" and 1.0f gives "1". Expected log text built from this matches only while
    // the game writes its numbers with the same formatting.
    std::ostringstream text;
    text << value;
    return text.str();
}

// ---- Reading -------------------------------------------------------------------------------

struct ReadCase
{
    // Becomes part of the generated test's name, where googletest accepts letters, digits and
    // underscores, and each name once per suite.
    const char* name;
    std::string text;
    // In the order of the lines; a line that yields no event has no entry here.
    std::vector<ReplayEvent> expected;
};

// Button, position and double-click flag keep the defaults of ReplayEvent. LogReading compares
// those as well, so a keydown line must leave them untouched.
ReplayEvent Key(float time, char key)
{
    ReplayEvent event;
    event.time = time;
    event.type = ReplayEventKeyDown;
    event.key = key;
    return event;
}

// The cast narrows to a signed byte, so pass a button between -128 and 127. A number beyond that
// in a log line is expected as 127, not as its low byte.
ReplayEvent Mouse(float time, int type, int button, float x, float y, bool doubleClick = false)
{
    ReplayEvent event;
    event.time = time;
    event.type = type;
    event.button = static_cast<int8_t>(button);
    event.position = Vec2{x, y};
    event.doubleClick = doubleClick;
    return event;
}

// googletest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class LogReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P(LogReading, LinesGiveTheirEventsAndBrokenLinesAQuietResult)
{
    // The reader works on any input stream, so the cases need no file and no running engine.
    std::istringstream in(GetParam().text);
    ReplayEventList events;
    ReadLogEvents(in, events, LogSeparator);
    const std::vector<ReplayEvent>& expected = GetParam().expected;
    // Must stop the test on a mismatch: the loop below walks the linked list by the length of
    // `expected` and would follow a null pointer if the list were shorter.
    ASSERT_EQ(events.count, expected.size());
    const ReplayEvent* event = events.head;
    for (const ReplayEvent& wanted : expected)
    {
        SCOPED_TRACE(testing::Message() << "event at " << wanted.time);
        // Compared exactly, not within a tolerance: the text "2.35" has to parse to the same float
        // as the literal 2.35f.
        EXPECT_EQ(event->time, wanted.time);
        EXPECT_EQ(event->type, wanted.type);
        EXPECT_EQ(event->key, wanted.key);
        EXPECT_EQ(event->button, wanted.button);
        EXPECT_EQ(event->position.x, wanted.position.x);
        EXPECT_EQ(event->position.y, wanted.position.y);
        EXPECT_EQ(event->doubleClick, wanted.doubleClick);
        event = event->next;
    }
}

// The bare 2 and 3 among the cases are the event types of mousedown and mouseup. One carriage
// return before the line feed belongs to the line end: "keydown=\r\r\n" therefore leaves '\r' as
// the key, while "keydown=\r\n" leaves nothing and gives key 0. Coordinates are cut towards zero,
// so -3.9 becomes -3, and text that is no number becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, LogReading,
    testing::Values(
        ReadCase{"fourKinds",
                 "0.5=keydown=a\r\n1=mouseposition=10,20\r\n1.5=mousedown=0=10,20=0\r\n2.35=mouseup=2=5,30\r\n",
                 {Key(0.5f, 'a'), Mouse(1, ReplayEventMouseMove, 0, 10, 20),
                  Mouse(1.5f, ReplayEventMouseDown, 0, 10, 20), Mouse(2.35f, ReplayEventMouseUp, 2, 5, 30)}},
        ReadCase{"lineFeedsAloneAndNoLastLineEnd",
                 "1=keydown=b\n2=mousedown=0=1,2=1",
                 {Key(1, 'b'), Mouse(2, ReplayEventMouseDown, 0, 1, 2, true)}},
        ReadCase{"anyDoubleClickFlagButZeroSetsIt", "1=mousedown=0=1,2=7\r\n", {Mouse(1, 2, 0, 1, 2, true)}},
        ReadCase{"separatorsAsKeys", "3=keydown==\r\n4=keydown=,\r\n", {Key(3, '='), Key(4, ',')}},
        ReadCase{
            "enterAndEndOfLineKeys", "1=keydown=\r\r\n2=keydown=\r\n3=keydown", {Key(1, '\r'), Key(2, 0), Key(3, 0)}},
        ReadCase{"fractionalPositionsDropTheirFraction",
                 "2=mouseposition=10.7,5.2\r\n3=mouseposition=-3.9,x\r\n",
                 {Mouse(2, ReplayEventMouseMove, 0, 10, 5), Mouse(3, ReplayEventMouseMove, 0, -3, 0)}},
        ReadCase{"unknownEventsAndEmptyLinesGiveNone", "4=zoom=2\r\n\r\n\r\nkeydown\r\n=\r\n", {}},
        ReadCase{"noTimeIsZero", "=keydown=q\r\nsoon=keydown=r\r\n", {Key(0, 'q'), Key(0, 'r')}},
        ReadCase{"missingFieldsAreZero",
                 "1=mousedown\r\n2=mouseup=1\r\n",
                 {Mouse(1, ReplayEventMouseDown, 0, 0, 0), Mouse(2, ReplayEventMouseUp, 1, 0, 0)}},
        // A button beyond a signed byte stays beyond the three buttons.
        ReadCase{"badButtonIndexes",
                 "1=mousedown=7=1,2=0\r\n2=mouseup=-1=1,2\r\n3=mousedown=256=1,2=0\r\n",
                 {Mouse(1, 2, 7, 1, 2), Mouse(2, 3, -1, 1, 2), Mouse(3, 2, 127, 1, 2)}},
        ReadCase{"empty", "", {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(LogLines, AreWrittenInTheLogFormatWithCrLf)
{
    std::ostringstream out;
    WriteMouseDownLine(out, LogSeparator, 2.35f, 0, Vec2{5, 30}, false);
    WriteMouseDownLine(out, LogSeparator, 0.0f, 0, Vec2{5, 30}, true);
    WriteMouseUpLine(out, LogSeparator, 12.5f, 1, Vec2{-4, 1280});
    WriteMousePositionLine(out, LogSeparator, 100.125f, Vec2{640, 360});
    WriteKeyDownLine(out, LogSeparator, 3.0f, '=');
    // Only mousedown ends in a double-click flag. Whole values lose their decimal point, 3.0f
    // becoming "3", and 100.125f survives complete because it has exactly six significant digits.
    EXPECT_EQ(out.str(), "2.35=mousedown=0=5,30=0\r\n0=mousedown=0=5,30=1\r\n12.5=mouseup=1=-4,1280\r\n"
                         "100.125=mouseposition=640,360\r\n3=keydown==\r\n");
}

// ---- In the engine -------------------------------------------------------------------------

// The "Input" block of the configuration.
struct InputSettings
{
    // The setters return the object itself so that calls chain, as in
    // InputSettings().Logging().FromFile("Recorded"). The temporary lives to the end of the full
    // expression, which covers the call to Start that receives it.
    InputSettings& Logging()
    {
        log = true;
        return *this;
    }
    // An empty name leaves "FileName" out.
    InputSettings& FromFile(const std::string& name)
    {
        playFromFile = true;
        fileName = name;
        return *this;
    }
    InputSettings& RandomFiles()
    {
        playRandomFiles = true;
        return *this;
    }

    // Everything is off by default, so a plain InputSettings() starts the game with neither a log
    // nor a replay.
    bool log = false;
    bool playFromFile = false;
    std::string fileName;
    bool playRandomFiles = false;
};

// Runs the real engine on a small game folder. A test writes its log files, calls Start, then
// drives frames directly or through `player`; each frame's board messages gather in `posted` and
// the deliveries to objects in `sent`. The engine is not started by the constructor, because the
// configuration and the logs to replay have to be on disk first.
class LogsInEngine : public testing::Test
{
protected:
    LogsInEngine() : engine({"MainMenu", "Alpha"})
    {
        engine.WriteArchetype("Cursor", "Transform\n{\n\tPosition = 0.0 0.0;\n}\n");
        engine.WriteArchetype("Pad", "Transform\n{\n\tPosition = 0.0 0.0;\n}\nMouseInteraction\n{\n\tLabel = "
                                     "Move;\n\tExtents = 40.0 40.0;\n}\nInputProbe\n{\n}\n");
        engine.WriteLevel("Alpha", LevelHeaderText(0, "0.0", "0.0") + LevelBlock("Pad", SpaceLayer1, 0, 0));
        // The game does not create this folder itself; without it logging writes nothing, which
        // one of the tests relies on.
        std::filesystem::create_directories(engine.game.path / "Files/Logs");
        deliveries = &sent;
    }

    ~LogsInEngine() override
    {
        // The engine has to stop while `sent` is still alive: `sent` is declared after `engine`
        // and would be destroyed before it. Clearing `deliveries` afterwards keeps the pointer
        // from dangling into a dead fixture.
        engine.Stop();
        deliveries = nullptr;
    }

    void Configure(const InputSettings& settings)
    {
        // The std::string around the conditional is needed, since two character pointers cannot be
        // joined with +.
        std::string input = "Input\n{\n\tHoldWait = 10;\n\tLog = " + std::string(settings.log ? "true" : "false") +
                            ";\n\tPlayFromFile = " + (settings.playFromFile ? "true" : "false") + ";\n";
        if (!settings.fileName.empty())
            input += "\tFileName = " + settings.fileName + ";\n";
        input += "\tPlayRandomFiles = " + std::string(settings.playRandomFiles ? "true" : "false") + ";\n}\n";
        engine.game.Write("Data/ConfigFile.txt",
                          "WindowsSystem\n{\n\tInternalWindowSize = 1280.0 720.0;\n\tWindowTitle = Logs;\n}\n" + input +
                              "LevelOrder\n{\n\tLevel0 = MainMenu;\n\tLevel1 = Alpha;\n}\n");
    }

    // Starts in the level with the pad, past the splash, before the first frame.
    void Start(const InputSettings& settings)
    {
        // The order matters: the configuration is written before the engine starts, and the
        // InputProbe creator is registered before Alpha is loaded, because the pad in that level
        // has such a component. Only the frame counter is reset; a test that starts twice and
        // compares messages has to clear `posted` and `sent` itself.
        Configure(settings);
        engine.Start();
        FACTORY->RegisterCreator("InputProbe", new ComponentCreatorType<Probe>(ProbeTypeId));
        engine.SkipSplash();
        LEVEL_MANAGER->GoToLevel("Alpha");
        frame = 0;
    }

    void WriteLog(const std::string& relativePath, const std::string& text) { engine.game.Write(relativePath, text); }

    // One frame; what it posted joins `posted`, keyed by frame.
    void Frame()
    {
        // Counting up before the engine runs makes the first frame number 1 and gives
        // `currentFrame` the same number for whatever is noted during the frame.
        ++frame;
        currentFrame = frame;
        engine.Frame();
        // Relies on the input message ids being consecutive from MessageIdKeyTriggered to
        // MessageIdToggleConsole; an id placed outside that range would not be recorded. Messages
        // can stay on the board beyond their frame, so the age limit, one round of the systems,
        // keeps older ones from being recorded again.
        for (int id = MessageIdKeyTriggered; id <= MessageIdToggleConsole; ++id)
            for (Message* message = MESSAGING->List(id).head; message; message = message->next)
                if (message->age <= CORE->systems.size())
                {
                    Seen seen = Describe(frame, message);
                    // A key message's character is stored in the `button` field, which is why
                    // tests compare `button` with 'a' or '='.
                    if (id == MessageIdKeyTriggered)
                        seen.button = static_cast<MessageKeyTriggered*>(message)->key;
                    posted.push_back(seen);
                }
    }

    void Frames(int count)
    {
        for (int index = 0; index < count; ++index)
            Frame();
    }

    // Frames until a message of the id has been posted, at most the limit; its frame or -1.
    int FrameOf(int id, int limit = 600)
    {
        for (int index = 0; index < limit; ++index)
        {
            // Only messages posted by the frame about to run are searched, so earlier ones never
            // satisfy the wait and repeated calls find successive occurrences. At least one frame
            // runs whenever the limit is above zero.
            const size_t before = posted.size();
            Frame();
            for (size_t seen = before; seen < posted.size(); ++seen)
                if (posted[seen].id == id)
                    return frame;
        }
        return -1;
    }

    std::vector<Seen> PostedOf(int id) const
    {
        std::vector<Seen> found;
        for (const Seen& seen : posted)
            if (seen.id == id)
                found.push_back(seen);
        return found;
    }

    std::vector<std::filesystem::path> Logs() const
    {
        std::vector<std::filesystem::path> logs;
        // The prefix separates logs written by the game from those a test puts in the same folder,
        // such as Demo.txt or Recorded.txt.
        for (const auto& entry : std::filesystem::directory_iterator(engine.game.path / "Files/Logs"))
            if (entry.path().filename().string().rfind("InputLog_", 0) == 0)
                logs.push_back(entry.path());
        // Directory iteration has no specified order; sorting by name makes Logs().back() well
        // defined.
        std::sort(logs.begin(), logs.end());
        return logs;
    }

    // INPUT holds the cursor as an object id, with 0 for none, so the object is looked up afresh
    // on each call.
    GameObject* Cursor() const { return INPUT->cursorObject ? FACTORY->GetObjectById(INPUT->cursorObject) : nullptr; }

    // Messages as comparable lines.
    static std::vector<std::string> Described(const std::vector<Seen>& seen)
    {
        // Plain strings make a failed comparison of two runs readable, and the frame number in
        // each line means that timing is compared along with content.
        std::vector<std::string> lines;
        for (const Seen& message : seen)
        {
            std::ostringstream line;
            line << "frame " << message.frame << " id " << message.id << " to " << message.receiverId << " object "
                 << message.objectId << " " << message.label << " button " << message.button << " at " << message.x
                 << ", " << message.y;
            lines.push_back(line.str());
        }
        return lines;
    }

    GameplayEngine engine;
    // The player advances the game through this fixture's Frame rather than the engine's, so
    // messages caused by its actions are recorded and numbered too.
    Player player{[this] { Frame(); }};
    int frame = 0;
    std::vector<Seen> posted;
    std::vector<Seen> sent;
};

TEST_F(LogsInEngine, LoggingFromStartUpWritesEveryEventFirstWithTheEnginesTime)
{
    Start(InputSettings().Logging());
    ASSERT_TRUE(INPUT->logging);
    ASSERT_EQ(Logs().size(), 1u);
    const std::string name = Logs()[0].filename().string();
    // The name depends on the clock at the time of the run, so just its length is compared.
    EXPECT_EQ(name.size(), std::string("InputLog_1221_2359.txt").size()) << name;

    std::string expected;
    // Call this right after the player's action: it reads the engine's time of the frame in which
    // that event was handled.
    const auto logged = [&](const std::string& rest) { expected += Number(CORE->totalTime) + "=" + rest + "\r\n"; };
    // The player speaks in world coordinates, the log in window pixels. In the 1280 by 720 window
    // the origin is at (640, 360) with y pointing up, so world (10, 20) is logged as 640 + 10 =
    // 650 and 360 - 20 = 340.
    player.MoveTo(10, 20);
    logged("mouseposition=650,340");
    player.Press(10, 20);
    logged("mousedown=0=650,340=0");
    player.Release(10, 20);
    logged("mouseup=0=650,340");
    player.Type("=");
    logged("keydown==");
    player.Type("~");  // the console's key is logged too
    logged("keydown=~");
    player.Press(-100, 0, 2);
    logged("mousedown=2=540,360=0");
    // Each line is on disk as soon as its event happened.
    EXPECT_EQ(ReadWholeFile(Logs()[0]), expected);
}

TEST_F(LogsInEngine, BangStopsTheLogAndStartsANewOneTimedFromThatMoment)
{
    Start(InputSettings().Logging());
    Frames(30);
    player.MoveTo(1, 1);
    const std::string first = ReadWholeFile(Logs().back());
    player.Type("!");  // the key itself is never logged
    EXPECT_FALSE(INPUT->logging);
    player.MoveTo(2, 2);
    // Unchanged although the mouse moved again: nothing is written while logging is off.
    EXPECT_EQ(ReadWholeFile(Logs().back()), first);

    Frames(5);
    player.Type("!");
    ASSERT_TRUE(INPUT->logging);
    EXPECT_EQ(INPUT->logStartTime, CORE->totalTime);
    player.MoveTo(3, 3);
    // Within the same minute the new log replaces the old one under its name.
    EXPECT_LE(Logs().size(), 2u);
    // The time is the same float subtraction as the log's, taken from the moment of the second
    // "!", not from the start of the engine. World (3, 3) is pixel (643, 357).
    EXPECT_EQ(ReadWholeFile(Logs().back()),
              Number(CORE->totalTime - INPUT->logStartTime) + "=mouseposition=643,357\r\n");
}

TEST_F(LogsInEngine, WithoutTheLogFolderNothingIsWrittenAndTheGameRunsOn)
{
    // Must precede Start, because with logging configured the log is opened during start-up.
    std::filesystem::remove_all(engine.game.path / "Files");
    Start(InputSettings().Logging());
    // The flag says that logging is switched on, not that a file could be opened.
    EXPECT_TRUE(INPUT->logging);
    player.MoveTo(5, 5);
    // The two bangs switch logging off and on again, so opening a log without the folder is tried
    // a second time while running; the "a" is then an event to be written.
    player.Type("!!a");
    player.Click(0, 0);
    EXPECT_FALSE(std::filesystem::exists(engine.game.path / "Files"));
    EXPECT_EQ(PostedOf(MessageIdMouseTriggered).size(), 1u);
}

TEST_F(LogsInEngine, ALogFromStartUpReplaysEachEventInTheFirstFrameAfterItsTime)
{
    WriteLog("Files/Logs/Demo.txt", "0.5=keydown=a\r\n1=mouseposition=10,20\r\n1.5=mousedown=0=10,20=0\r\n");
    Start(InputSettings().FromFile("Demo"));
    ASSERT_TRUE(INPUT->replaying);
    struct Expected
    {
        int id;
        float time;
    };
    for (const Expected wanted : {Expected{MessageIdKeyTriggered, 0.5f}, Expected{MessageIdMouseMove, 1.0f},
                                  Expected{MessageIdMouseTriggered, 1.5f}})
    {
        SCOPED_TRACE(wanted.time);
        ASSERT_NE(FrameOf(wanted.id), -1);
        // Together these two checks pin the exact frame: its time is past the event's, while the
        // time one frame earlier was not.
        EXPECT_GT(CORE->totalTime, wanted.time);
        EXPECT_LE(CORE->totalTime - GameplayEngine::FrameSeconds, wanted.time);
    }
    EXPECT_EQ(PostedOf(MessageIdKeyTriggered)[0].button, 'a');
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.y, 20.0f);
}

TEST_F(LogsInEngine, TenEventsAtOneTimeReplayInTenFramesOneAfterAnother)
{
    std::string log;
    for (char key = 'a'; key < 'a' + 10; ++key)
        log += std::string("0.2=keydown=") + key + "\r\n";
    // The "=keydown==" line has no time and so counts as time 0, yet it stands after the ten
    // letters and is played after them: events go out in the order of the file, not sorted by
    // time.
    WriteLog("Files/Logs/Burst.txt", log + "=keydown==\r\n2=mouseposition=10.7,5.2\r\n4=zoom=2\r\n");
    Start(InputSettings().FromFile("Burst"));
    // Ten letters, the '=' key and the mouse move make 12; the zoom line gives no event.
    EXPECT_EQ(INPUT->replayEvents.count, 12u);
    const int first = FrameOf(MessageIdKeyTriggered);
    Frames(12);
    const std::vector<Seen> keys = PostedOf(MessageIdKeyTriggered);
    ASSERT_EQ(keys.size(), 11u);
    for (int index = 0; index < 10; ++index)
    {
        // One event goes out per frame even when several are due, so the letter at index 3 appears
        // three frames after the first.
        EXPECT_EQ(keys[index].frame, first + index);
        EXPECT_EQ(keys[index].button, 'a' + index);
    }
    // The logged '=' comes as itself, the fractional move as whole pixels, and the zoom as nothing.
    EXPECT_EQ(keys[10].button, '=');
    ASSERT_NE(FrameOf(MessageIdMouseMove), -1);
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(INPUT->mouse.screenPosition.y, 5.0f);
}

TEST_F(LogsInEngine, BadButtonIndexesChangeNothingAndTheReplayGoesOn)
{
    WriteLog("Files/Logs/Buttons.txt",
             "0.1=mousedown=7=10,10=0\r\n0.1=mousedown=-1=10,10=1\r\n0.1=mouseup=300=10,10\r\n0.1=mousedown=256=10,10="
             "0\r\n0.5=keydown=k\r\n");
    Start(InputSettings().FromFile("Buttons"));
    // The key stands behind the four bad lines, so its arrival shows that the replay got past
    // them. A button of 256 must not wrap to its low byte, which would be 0, a real button.
    ASSERT_NE(FrameOf(MessageIdKeyTriggered), -1);
    for (const ButtonState& button : INPUT->mouse.buttons)
        EXPECT_FALSE(button.down);
    EXPECT_TRUE(PostedOf(MessageIdMouseTriggered).empty());
    EXPECT_TRUE(PostedOf(MessageIdMouseDoubleClick).empty());
    EXPECT_EQ(CONSOLE->nextNumber, 1u);  // no press reached the console line either
}

TEST_F(LogsInEngine, AMissingOrEmptyLogStartsNoReplayAndRealInputCounts)
{
    WriteLog("Files/Logs/Nothing.txt", "4=zoom=2\r\n\r\n");
    for (const char* name : {"Missing", "Nothing"})
    {
        SCOPED_TRACE(name);
        // Each name gets its own engine run, ended by the Stop at the bottom of the loop.
        Start(InputSettings().FromFile(name));
        EXPECT_FALSE(INPUT->replaying);
        player.MoveTo(50, 60);
        EXPECT_FLOAT_EQ(INPUT->mouse.worldPosition.x, 50.0f);
        Frames(3);
        EXPECT_EQ(Cursor(), nullptr);
        engine.Stop();
    }
    // Without a file name there is nothing to play, and random logs are not tried instead.
    WriteLog("Data/ReplayLogs/Demo.txt", "0.1=keydown=d\r\n");
    // Playing from a file takes precedence over random logs even when the file name is absent, so
    // the Demo log just written stays unplayed.
    Start(InputSettings().FromFile("").RandomFiles());
    EXPECT_FALSE(INPUT->replaying);
}

TEST_F(LogsInEngine, RandomLogsPlayFromStartUpWithTheCursorThatOutlivesLevelChanges)
{
    // The key at 5 seconds keeps the replay going during the checks; a log ends with its last
    // event, and the move alone would end it at once.
    WriteLog("Data/ReplayLogs/Demo.txt", "0.1=mouseposition=100,200\r\n5=keydown=d\r\n");
    Start(InputSettings().RandomFiles());
    ASSERT_TRUE(INPUT->replaying);
    Frame();
    GameObject* cursor = Cursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->space, SpaceInterface);
    ASSERT_NE(FrameOf(MessageIdMouseMove), -1);
    Frame();
    // Placed beside the replayed mouse from the frame after it moved.
    EXPECT_FLOAT_EQ(cursor->GetTransform()->x, INPUT->mouse.worldPosition.x + 10.0f);
    EXPECT_FLOAT_EQ(cursor->GetTransform()->y, INPUT->mouse.worldPosition.y - 10.0f);
    LEVEL_MANAGER->GoToLevel("MainMenu");
    Frames(2);
    // The same object, not a new one made for the new level.
    EXPECT_EQ(Cursor(), cursor);
    // The real mouse is not heard while a log plays.
    player.MoveTo(-300, -300);
    EXPECT_NE(INPUT->mouse.worldPosition.x, -300.0f);
}

TEST_F(LogsInEngine, AtTheEndOfALogTheGameRestartsWithTheNextRandomLog)
{
    WriteLog("Files/Logs/First.txt", "0.1=keydown=f\r\n");
    WriteLog("Data/ReplayLogs/Next.txt", "0.3=keydown=n\r\n");
    Start(InputSettings().FromFile("First"));
    ASSERT_NE(FrameOf(MessageIdKeyTriggered), -1);
    // The last event is out: the next log is read, its clock starts now, the game starts over.
    EXPECT_TRUE(INPUT->replaying);
    EXPECT_TRUE(LEVEL_MANAGER->splashActive);
    EXPECT_EQ(LEVEL_MANAGER->currentLayer, 0u);
    const float restart = CORE->totalTime;
    ASSERT_NE(FrameOf(MessageIdKeyTriggered), -1);
    EXPECT_EQ(PostedOf(MessageIdKeyTriggered).back().button, 'n');
    // The second log's times count from the restart, so its key at 0.3 comes 0.3 seconds after it,
    // give or take one frame.
    EXPECT_NEAR(CORE->totalTime - restart, 0.3f, GameplayEngine::FrameSeconds);
    // And again: the only log plays from its beginning.
    ASSERT_NE(FrameOf(MessageIdKeyTriggered), -1);
    // One 'f' from the first log, then 'n' twice from the log that was played two times.
    EXPECT_EQ(PostedOf(MessageIdKeyTriggered).size(), 3u);
    EXPECT_TRUE(INPUT->replaying);
}

struct EndCase
{
    const char* name;
    const char* nextLog;  // the only random log; null: none at all
    // Deletes the next log after start-up but before the first log runs out, so it is gone by the
    // time it is needed.
    bool removeAfterStart;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

// LogsInEngine already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ReplayEnd : public LogsInEngine, public testing::WithParamInterface<EndCase>
{
};

// With no log to go on with, the replay ends as "stop autoplay" ends it, instead of waiting
// for an event it does not have.
TEST_P(ReplayEnd, WithoutANextLogToPlayTheReplayEndsAndRealInputComesBack)
{
    WriteLog("Files/Logs/First.txt", "0.1=mouseposition=1,1\r\n");
    if (GetParam().nextLog)
        WriteLog("Data/ReplayLogs/Next.txt", GetParam().nextLog);
    // Random files are not enabled here; reaching the end of a log looks for a next one regardless
    // of that setting.
    Start(InputSettings().FromFile("First"));
    if (GetParam().removeAfterStart)
        std::filesystem::remove(engine.game.path / "Data/ReplayLogs/Next.txt");
    ASSERT_NE(FrameOf(MessageIdMouseMove), -1);
    EXPECT_FALSE(INPUT->replaying);
    EXPECT_EQ(Cursor(), nullptr);
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "MainMenu");
    EXPECT_TRUE(INPUT->playInputEnabled);
    Frames(2);
    player.MoveTo(70, 80);
    EXPECT_FLOAT_EQ(INPUT->mouse.worldPosition.x, 70.0f);
}

INSTANTIATE_TEST_SUITE_P(Logs, ReplayEnd,
                         testing::Values(EndCase{"noReplayLogs", nullptr, false},
                                         EndCase{"onlyAnEmptyLog", "nothing=here\r\n", false},
                                         EndCase{"logGoneSinceStartUp", "0.1=keydown=n\r\n", true}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(LogsInEngine, AutoplayOfAnEmptyLogChangesNothing)
{
    WriteLog("Data/ReplayLogs/Empty.txt", "\r\n");
    Start(InputSettings());
    Frame();
    INPUT->StartRandomReplay();
    EXPECT_FALSE(INPUT->replaying);
    // Finding no event in the log has to come before any restart: the splash stays away and the
    // level stays as it was.
    EXPECT_FALSE(LEVEL_MANAGER->splashActive);
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "Alpha");
}

TEST_F(LogsInEngine, StopAutoplayGoesToTheMainMenuWithoutTheCursorAndWithTheRealMouse)
{
    // The event at 60 seconds lies far beyond the few frames run here, so the replay is stopped by
    // the command and not by reaching its end.
    WriteLog("Data/ReplayLogs/Demo.txt", "0.1=mouseposition=1,1\r\n60=keydown=z\r\n");
    Start(InputSettings());
    Frame();
    player.Command("start autoplay");
    ASSERT_TRUE(INPUT->replaying);
    EXPECT_TRUE(LEVEL_MANAGER->splashActive);
    Frames(3);
    ASSERT_NE(Cursor(), nullptr);
    player.Command("stop autoplay");
    EXPECT_FALSE(INPUT->replaying);
    EXPECT_EQ(INPUT->cursorObject, 0u);
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "MainMenu");
    player.MoveTo(-20, 30);
    EXPECT_FLOAT_EQ(INPUT->mouse.worldPosition.x, -20.0f);
}

// What a player did, logged by the game, played back from another start: the same messages on
// the board and to the objects in the same frames, and the replay logged again is the same log.
TEST_F(LogsInEngine, ALoggedPlayReplaysFrameForFrame)
{
    Start(InputSettings().Logging());
    Frames(3);
    player.MoveTo(-100, 0);
    player.MoveTo(0, 0);  // onto the pad
    player.Press(0, 0);
    Frames(12);  // held
    // Twelve moves, one for each step of 5, ending at (60, 30), the point where the button is
    // released.
    for (float x = 5; x <= 60; x += 5)
        player.MoveTo(x, x / 2);  // dragged off it
    player.Release(60, 30);
    Frames(4);
    player.Type("q=");
    player.Press(10, 10, 1);
    player.Release(10, 10, 1);
    // A double click: the second press follows the first closely on the event clock.
    os::headless::Press(WINDOWS->window, 0, 650, 350, player.eventTime + 5000);
    Frame();
    os::headless::Release(WINDOWS->window, 0, 650, 350);
    Frame();
    // Pressed 100 units after the first press on the event clock, at the same pixel, which is
    // world (10, 10).
    os::headless::Press(WINDOWS->window, 0, 650, 350, player.eventTime + 5100);
    Frame();
    os::headless::Release(WINDOWS->window, 0, 650, 350);
    Frame();
    player.Type("~ab");
    Frames(20);
    // Saved now because the next Start sets the counter back to 0; the replay has to run for
    // exactly as many frames.
    const int frames = frame;
    const std::vector<std::string> recordedPosted = Described(posted);
    const std::vector<std::string> recordedSent = Described(sent);
    ASSERT_EQ(Logs().size(), 1u);
    const std::string log = ReadWholeFile(Logs()[0]);
    EXPECT_EQ(PostedOf(MessageIdMouseDoubleClick).size(), 1u);
    EXPECT_EQ(PostedOf(MessageIdMouseDragStart).size(), 1u);
    engine.Stop();

    // The text is kept in `log` and goes back under a name without the InputLog_ prefix. The log
    // written by the second run is then the one file that Logs() finds.
    std::filesystem::remove(Logs()[0]);
    WriteLog("Files/Logs/Recorded.txt", log);
    // Start does not empty these lists, and what is left of the first run would mix with the
    // replay's messages.
    posted.clear();
    sent.clear();
    Start(InputSettings().Logging().FromFile("Recorded"));
    ASSERT_TRUE(INPUT->replaying);
    Frames(frames);
    EXPECT_EQ(Described(posted), recordedPosted);
    EXPECT_EQ(Described(sent), recordedSent);
    // The "~" opened the console and the letters after it went to its line, so replayed keys reach
    // the console as typed ones do.
    EXPECT_EQ(CONSOLE->input, ">> ab");
    const std::vector<std::filesystem::path> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    // Replayed events pass through the same logging as real ones. Equal text means equal order,
    // positions and times, since every event was handled at the same engine time in both runs.
    EXPECT_EQ(ReadWholeFile(logs[0]), log);
}

}  // namespace
