// The developer console in the running engine: keys typed into the game's window build the
// command line, Enter runs it, and every command answers in the history with its exact reply
// (or says nothing) and has its effect on the game.
#include "core/message_board.h"
#include "input_physics/input.h"
#include "input_physics/physics.h"
#include "menus/console.h"
#include "render/sprite.h"
#include "gameplay_engine.h"
#include "player.h"

#include <filesystem>
#include <functional>
#include <set>
#include <limits>
#include <numbers>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// The level file places the Thing here and SelectThing clicks here, so both follow a change of
// these two. The reply "(100, 50)" in the "GetPosition" case is plain text and has to be changed
// by hand.
constexpr float ThingX = 100.0f;
constexpr float ThingY = 50.0f;

// The constructor only writes files; SetUp starts the engine that reads them, so a test that needs
// other files must write them and restart the engine. The members are public because the functions
// in the command table reach them from outside the class.
class ConsoleInEngine : public testing::Test
{
public:
    // Alpha sits in the middle of the order so that both neighbours exist: from there "next level"
    // has to end on Beta and "previous level" on MainMenu.
    ConsoleInEngine() : engine({"MainMenu", "Alpha", "Beta"})
    {
        // Extents count from the centre, so 20 by 10 covers the 40 by 20 sprite. The body must
        // stay clickable, since SelectThing picks the object with the mouse.
        engine.WriteArchetype("Thing", "Transform\n{\n\tPosition = 0.0 0.0;\n}\nSprite\n{\n\tSpriteSize = 40.0 "
                                       "20.0;\n}\nBody\n{\n\tMass = 0.0;\n\tClickable = true;\n\tShape = "
                                       "Box;\n\tExtents = 20.0 10.0;\n}\n");
        // The box starts at x = -320, the left side. "console right" is expected to bring it to
        // 320, so the tests that check the sides depend on this number.
        engine.WriteArchetype("ConsoleBox", "Transform\n{\n\tPosition = -320.0 110.0;\n}\nSprite\n{\n\tSpriteSize = "
                                            "640.0 460.0;\n}\n");
        engine.WriteArchetype("Cursor", "Transform\n{\n\tPosition = 0.0 0.0;\n}\n");
        engine.WriteArchetype("Ball", "Transform\n{\n\tPosition = 0.0 0.0;\n}\n");
        WriteAlpha();
        engine.WriteLevel("Beta", LevelHeaderText(1, "0.0", "0.0"));
        engine.game.Write("Data/ReplayLogs/Demo.txt", "5=mouseposition=10,20\r\n");
    }

    // The splash is skipped and Alpha entered before the test body runs. The frame at the end
    // gives the engine one pass over the new level before a test looks for its objects.
    void SetUp() override
    {
        engine.Start();
        engine.SkipSplash();
        LEVEL_MANAGER->GoToLevel("Alpha");
        engine.Frame();
    }

    // Kept apart from the constructor because "save level" overwrites Alpha.txt, and a test that
    // saves repeatedly needs the original back. The file holds the rotation in degrees: 30 here is
    // pi / 6 in the loaded transform.
    void WriteAlpha()
    {
        engine.WriteLevel("Alpha",
                          LevelHeaderText(3, "2.0", "1.0") +
                              LevelBlock("Thing", SpaceLayer1, ThingX, ThingY, "\tRotation = 30.0;\n\tScale = 1.5;\n") +
                              LevelBlock("Ball", SpaceLayer1, 0, 200));
    }

    // Looks the object up anew on each call, so no pointer is kept across a level restart or an
    // engine restart. The result is null once the Thing has been deleted.
    GameObject* Thing() const { return engine.Find("Thing"); }
    std::string Level() const { return LEVEL_MANAGER->GetCurrentLevelName(); }
    std::filesystem::path Game() const { return engine.game.path; }
    std::filesystem::path User() const { return engine.host.documents / "Quorvel/Halvendrift"; }

    // The levels were read at start-up; a save finds no folder to write into.
    void LoseLevelsFolder() const { std::filesystem::rename(Game() / "Data/Levels", Game() / "Data/Away"); }

    // The editor has to be on before the click, or nothing is selected. The click lands on the
    // Thing's centre, which its 30 degree turn and its scale leave in place. ASSERT_EQ needs a
    // function that returns void, so callers fetch the object through Thing() or Selected().
    void SelectThing()
    {
        player.Command("start editor");
        player.Click(ThingX, ThingY);
        ASSERT_EQ(LEVEL_MANAGER->editor.GetSelectedObject(), Thing());
    }

    GameplayEngine engine;
    // The console takes one key a frame, so the player is handed the frame function to let the
    // engine run as it types. It refers to the engine and is declared after it, so it is also
    // destroyed first.
    Player player{[this] { engine.Frame(); }};
};

// What a command needs before it runs.
enum class Needs
{
    Nothing,
    Editor,     // the level editor is on
    Selection,  // the editor is on and the Thing is selected
};

// One row of the table. The test brings about what the row needs, calls prepare, types the
// command, compares the reply and calls check last. The reply is written without the running
// number that the console puts in front of it.
struct CommandCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* command;
    Needs needs;
    const char* reply;  // null: the command writes nothing
    // Runs after the editor and the selection are set up but before the line number is noted, so
    // it may run commands of its own, as "ConsoleLeft" does, without their replies being counted.
    std::function<void(ConsoleInEngine&)> prepare;
    std::function<void(ConsoleInEngine&)> check;
};

// GoogleTest finds this by argument type and prints the command for a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const CommandCase& commandCase, std::ostream* out) { *out << '"' << commandCase.command << '"'; }

class ConsoleCommand : public ConsoleInEngine, public testing::WithParamInterface<CommandCase>
{
};

// Fills the prepare and check slots that have no work. They are called without a test for
// emptiness, and calling an empty std::function throws, so a row must not leave either one out.
const auto Nothing = [](ConsoleInEngine&) {};

// For checks in rows that need a selection: the result is used without a null check, so the
// command must leave the object selected.
GameObject* Selected() { return LEVEL_MANAGER->editor.GetSelectedObject(); }

// The table is built before an engine exists. Its functions therefore read CORE, PHYSICS and the
// other globals when they are called, and nothing in a row may read them while the table is being
// set up.
const CommandCase Cases[] = {
    {"StartEditor", "start editor", Needs::Nothing, "Level editor started", Nothing,
     [](ConsoleInEngine&)
     {
         // Starting the editor has three effects: besides its own flag it pauses the game and
         // switches on the physics debug view.
         EXPECT_TRUE(LEVEL_MANAGER->editor.active);
         EXPECT_TRUE(CORE->paused);
         EXPECT_TRUE(PHYSICS->debugDrawingActive);
     }},
    {"StopEditor", "stop editor", Needs::Editor, "Level editor stopped", Nothing,
     [](ConsoleInEngine&)
     {
         EXPECT_FALSE(LEVEL_MANAGER->editor.active);
         EXPECT_FALSE(CORE->paused);
     }},
    {"SaveLevel", "save level", Needs::Editor, "Level saved", Nothing,
     [](ConsoleInEngine& test) { EXPECT_TRUE(std::filesystem::exists(test.Game() / "Data/Levels/Alpha.txt")); }},
    {"SaveLevelCopy", "save level copy", Needs::Editor, "Copy of level saved", Nothing,
     [](ConsoleInEngine& test) { EXPECT_TRUE(std::filesystem::exists(test.Game() / "Data/Levels/AlphaCopy.txt")); }},
    {"SaveLevelState", "save level state", Needs::Nothing, "Level state saved", Nothing,
     [](ConsoleInEngine& test) { EXPECT_TRUE(std::filesystem::exists(test.User() / "SavedLevels/Alpha.txt")); }},
    {"NextLevel", "next level", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine& test) { EXPECT_EQ(test.Level(), "Beta"); }},
    {"PreviousLevel", "previous level", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine& test) { EXPECT_EQ(test.Level(), "MainMenu"); }},
    {"Quit", "quit", Needs::Nothing, nullptr, Nothing, [](ConsoleInEngine&) { EXPECT_FALSE(CORE->active); }},
    {"StartDebugDraw", "start debug draw", Needs::Nothing, "Debug drawing started", Nothing,
     [](ConsoleInEngine&) { EXPECT_TRUE(PHYSICS->debugDrawingActive); }},
    {"StopDebugDraw", "stop debug draw", Needs::Nothing, "Debug drawing stopped",
     [](ConsoleInEngine&) { PHYSICS->debugDrawingActive = true; },
     [](ConsoleInEngine&) { EXPECT_FALSE(PHYSICS->debugDrawingActive); }},
    {"GetPosition", "get position", Needs::Selection, "Selected object's position is (100, 50)", Nothing, Nothing},
    {"GetRotation", "get rotation", Needs::Selection, "Selected object's rotation is 30", Nothing, Nothing},
    {"GetScale", "get scale", Needs::Selection, "Selected object's scale is 1.5", Nothing, Nothing},
    {"DeleteObject", "delete object", Needs::Selection, "Removed Thing", Nothing,
     [](ConsoleInEngine& test)
     {
         // The selection must go together with the object: -1 means nothing is selected, and an id
         // left behind would name an object that no longer exists.
         EXPECT_EQ(test.Thing(), nullptr);
         EXPECT_EQ(LEVEL_MANAGER->editor.selectedId, -1);
     }},
    {"RestartLevel", "restart level", Needs::Nothing, nullptr,
     [](ConsoleInEngine& test) { test.Thing()->GetTransform()->x = 0.0f; },
     [](ConsoleInEngine& test) { EXPECT_EQ(test.Thing()->GetTransform()->x, ThingX); }},
    {"ConsoleRight", "console right", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine& test)
     {
         // The flag and the box are separate state and are both checked: the flag alone would also
         // flip if the box stayed where it was.
         EXPECT_FALSE(CONSOLE->onLeft);
         EXPECT_EQ(test.engine.Find("ConsoleBox")->GetTransform()->x, 320.0f);
     }},
    {"ConsoleLeft", "console left", Needs::Nothing, nullptr,
     [](ConsoleInEngine& test) { test.player.Command("console right"); },
     [](ConsoleInEngine& test)
     {
         EXPECT_TRUE(CONSOLE->onLeft);
         EXPECT_EQ(test.engine.Find("ConsoleBox")->GetTransform()->x, -320.0f);
     }},
    {"ShowMouseover", "show mouseover", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine&) { EXPECT_TRUE(INPUT->showMouseover); }},
    {"HideMouseover", "hide mouseover", Needs::Nothing, nullptr, [](ConsoleInEngine&) { INPUT->showMouseover = true; },
     [](ConsoleInEngine&) { EXPECT_FALSE(INPUT->showMouseover); }},
    {"SwitchFullscreen", "switch fullscreen", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine&) { EXPECT_TRUE(WINDOWS->fullscreen); }},
    // The layer's ball goes below the view, where it is reported gone with every required hit counted.
    {"WinLayer", "win layer", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine& test)
     {
         EXPECT_LT(test.engine.Find("Ball")->GetTransform()->y, -360.0f);
         EXPECT_EQ(GAME_LOGIC->requiredHitsThisDrop, LEVEL_MANAGER->layers[SpaceLayer1].requiredCount);
     }},
    {"SaveMusic", "save music", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine& test) { EXPECT_TRUE(std::filesystem::exists(test.User() / "SavedMusic/Alpha.txt")); }},
    {"RestartGame", "restart game", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine& test)
     {
         EXPECT_TRUE(LEVEL_MANAGER->splashActive);
         EXPECT_EQ(test.Level(), "MainMenu");
     }},
    {"StartAutoplay", "start autoplay", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine&)
     {
         // Autoplay begins from the splash, although SetUp had already skipped it and entered
         // Alpha.
         EXPECT_TRUE(INPUT->replaying);
         EXPECT_TRUE(LEVEL_MANAGER->splashActive);
     }},
    {"StopAutoplay", "stop autoplay", Needs::Nothing, nullptr,
     [](ConsoleInEngine& test) { test.player.Command("start autoplay"); },
     [](ConsoleInEngine& test)
     {
         // Stopping does not lead back to Alpha, where the test stood before autoplay; the game is
         // left in the main menu.
         EXPECT_FALSE(INPUT->replaying);
         EXPECT_EQ(test.Level(), "MainMenu");
     }},
    {"SetRotation", "set rotation 90", Needs::Selection, "Set object rotation to 90", Nothing,
     [](ConsoleInEngine&) { EXPECT_FLOAT_EQ(Selected()->GetTransform()->rotation, std::numbers::pi_v<float> / 2); }},
    {"SetZOrder", "set zorder 7", Needs::Selection, "Set object ZOrder to 7", Nothing,
     [](ConsoleInEngine&) { EXPECT_EQ(Selected()->GetSprite()->ZOrder, 7); }},
    {"SetScale", "set scale 1.25", Needs::Selection, "Set object scale to 1.25", Nothing,
     [](ConsoleInEngine&) { EXPECT_EQ(Selected()->GetTransform()->scale, 1.25f); }},
    {"GoLevel", "go level Beta", Needs::Nothing, "Changed to level Beta", Nothing,
     [](ConsoleInEngine& test) { EXPECT_EQ(test.Level(), "Beta"); }},
    {"GoLevelThatIsNotInTheOrder", "go level Nowhere", Needs::Nothing, "Changed to level Nowhere", Nothing,
     [](ConsoleInEngine& test) { EXPECT_EQ(test.Level(), "Alpha"); }},
    {"GoLayer", "go layer 2", Needs::Nothing, "Changed to layer 2", Nothing,
     [](ConsoleInEngine&) { EXPECT_EQ(LEVEL_MANAGER->currentLayer, 2u); }},
    {"GoLayerOutOfRange", "go layer 9", Needs::Nothing, "Changed to layer 9", Nothing,
     [](ConsoleInEngine&) { EXPECT_EQ(LEVEL_MANAGER->currentLayer, 1u); }},
    {"SetPosition", "set position 12.5 -3", Needs::Selection, "Set object position to (12.5, -3)", Nothing,
     [](ConsoleInEngine&)
     {
         // Exact comparison works because 12.5 and -3 have exact binary forms.
         EXPECT_EQ(Selected()->GetTransform()->x, 12.5f);
         EXPECT_EQ(Selected()->GetTransform()->y, -3.0f);
     }},
    {"NumbersAreTheirWordsLongestDecimalPrefix", "set position 2.5e1abc up", Needs::Selection,
     "Set object position to (25, 0)", Nothing, Nothing},
    {"Create", "create Thing at 10 20", Needs::Editor, "Created Thing at (10, 20)", Nothing,
     [](ConsoleInEngine& test)
     {
         // The level already has one Thing, so two are found now; the last in the list is the one
         // just created.
         const GameObject* created = FACTORY->FindObjectsByName("Thing").back();
         // The command names no layer: the object goes to the one the level is on, which is layer
         // 1 after SetUp.
         EXPECT_EQ(created->space, SpaceLayer1);
         EXPECT_EQ(created->GetTransform()->x, 10.0f);
         EXPECT_EQ(created->GetTransform()->y, 20.0f);
         EXPECT_EQ(test.engine.ListedIn(SpaceLayer1).back(), (Listed{"Thing", true}));
     }},
    {"CreateWithoutArchetype", "create Nothing at 1 2", Needs::Editor, "Couldn't find archetype for Nothing", Nothing,
     [](ConsoleInEngine&) { EXPECT_EQ(FACTORY->FindObjectsByName("Thing").size(), 1u); }},
    // What does nothing and says nothing.
    {"CreateWithoutEditor", "create Thing at 10 20", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine&) { EXPECT_EQ(FACTORY->FindObjectsByName("Thing").size(), 1u); }},
    {"CreateWithoutArchetypeOrEditor", "create Nothing at 1 2", Needs::Nothing, nullptr, Nothing, Nothing},
    {"SaveLevelWithoutEditor", "save level", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine& test) { EXPECT_FALSE(std::filesystem::exists(test.Game() / "Data/Levels/Alpha.txt.tmp")); }},
    {"GetPositionWithoutSelection", "get position", Needs::Editor, nullptr, Nothing, Nothing},
    {"DeleteWithoutSelection", "delete object", Needs::Editor, nullptr, Nothing,
     [](ConsoleInEngine& test) { EXPECT_NE(test.Thing(), nullptr); }},
    {"OtherCase", "Start Editor", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine&) { EXPECT_FALSE(LEVEL_MANAGER->editor.active); }},
    {"TrailingSpace", "start editor ", Needs::Nothing, nullptr, Nothing,
     [](ConsoleInEngine&) { EXPECT_FALSE(LEVEL_MANAGER->editor.active); }},
    {"WrongNumberOfWords", "set rotation", Needs::Selection, nullptr, Nothing,
     [](ConsoleInEngine&) { EXPECT_FLOAT_EQ(Selected()->GetTransform()->rotation, std::numbers::pi_v<float> / 6); }},
    {"TwoSpacesMakeAnEmptyWord", "set  rotation 90", Needs::Selection, nullptr, Nothing, Nothing},
    {"Unknown", "fly", Needs::Nothing, nullptr, Nothing, Nothing},
    // A save that cannot be written says so instead of confirming it.
    {"SaveLevelFails", "save level", Needs::Editor, "Level could not be saved",
     [](ConsoleInEngine& test) { test.LoseLevelsFolder(); }, Nothing},
    {"SaveLevelCopyFails", "save level copy", Needs::Editor, "Copy of level could not be saved",
     [](ConsoleInEngine& test) { test.LoseLevelsFolder(); }, Nothing},
    {"SaveLevelStateFails", "save level state", Needs::Nothing, "Level state could not be saved",
     [](ConsoleInEngine& test) { std::ofstream(test.User() / "SavedLevels") << "a file in the folder's place"; },
     Nothing},
    {"SaveMusicFails", "save music", Needs::Nothing, "Music could not be saved",
     [](ConsoleInEngine& test) { std::filesystem::create_directories(test.User() / "SavedMusic/Alpha.txt/in"); },
     Nothing},
};

TEST_P(ConsoleCommand, RepliesExactlyAndHasItsEffect)
{
    const CommandCase& commandCase = GetParam();
    if (commandCase.needs == Needs::Editor)
        player.Command("start editor");
    if (commandCase.needs == Needs::Selection)
        SelectThing();
    commandCase.prepare(*this);
    // The tilde toggles the console, and the steps above may have left it open. Typed then, it
    // would close the console and the command's keys would be ignored.
    if (!CONSOLE->open)
        player.Type("~");
    const uint32_t before = CONSOLE->nextNumber;
    player.Type(commandCase.command);
    // Shows that each key arrived, trailing and double spaces included. A row that expects no
    // effect thus proves that the command was turned down, not that it was mistyped.
    EXPECT_EQ(CONSOLE->input, std::string(">> ") + commandCase.command);
    player.Type("\r");
    // The level manager saves in the frame after the command and answers then.
    engine.Frame();
    // Enter clears the line back to the prompt for unknown commands too.
    EXPECT_EQ(CONSOLE->input, ">> ");
    if (commandCase.reply)
    {
        // Exactly one line was added; a second reply would move the number on by two.
        EXPECT_EQ(CONSOLE->nextNumber, before + 1);
        EXPECT_EQ(CONSOLE->lines[0].text, std::to_string(before) + ": " + commandCase.reply);
        EXPECT_EQ(CONSOLE->lines[0].number, static_cast<int32_t>(before));
    }
    else
    {
        // A silent command must not use up a number. On failure the newest line is printed to show
        // what was said.
        EXPECT_EQ(CONSOLE->nextNumber, before) << CONSOLE->lines[0].text;
    }
    // Comes after the extra frame, so effects that are carried out a frame later are in place.
    commandCase.check(*this);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, ConsoleCommand, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

TEST_F(ConsoleInEngine, HistoryCountsFromOneForTheWholeRunAndKeepsTwelveLines)
{
    player.Type("~");
    // The layers run 2, 3, 1, 2 and so on, which ties each line's text to its number: command 13
    // gives 13 % 3 + 1 = 2, and command 2 gives 2 % 3 + 1 = 3.
    for (int command = 1; command <= 13; ++command)
        player.Type("go layer " + std::to_string(command % 3 + 1) + "\r");
    // Index 0 is the newest line and index 11 the oldest of the twelve.
    EXPECT_EQ(CONSOLE->lines[0].text, "13: Changed to layer 2");
    EXPECT_EQ(CONSOLE->lines[0].number, 13);
    // The thirteenth line pushed the first one out.
    EXPECT_EQ(CONSOLE->lines[11].text, "2: Changed to layer 3");
    EXPECT_EQ(CONSOLE->nextNumber, 14u);

    // Closed and open again, the history and its count go on.
    player.Type("~~");
    player.Type("go level Beta\r");
    EXPECT_EQ(CONSOLE->lines[0].text, "14: Changed to level Beta");
    EXPECT_EQ(CONSOLE->lines[1].text, "13: Changed to layer 2");
}

TEST_F(ConsoleInEngine, BackspaceStopsAtThePromptAndEscapeIsTypedAsACharacter)
{
    player.Type("~");
    EXPECT_EQ(CONSOLE->input, ">> ");
    player.Type("\b\b");
    EXPECT_EQ(CONSOLE->input, ">> ");
    // The "b" is taken away by the backspace before "c" arrives, which leaves "ac".
    player.Type("ab\bc");
    EXPECT_EQ(CONSOLE->input, ">> ac");
    // A hex escape takes in all hex digits that follow it, so this one must stay at the end of its
    // literal.
    player.Type("\x1b");
    EXPECT_EQ(CONSOLE->input, ">> ac\x1b");
}

TEST_F(ConsoleInEngine, TakesOneKeyAFrameAndOnlyWhileOpen)
{
    // Keys typed while the console is closed are not kept for later: once it opens, the line holds
    // just the prompt. The tilde that opens it is not entered either.
    player.Type("ab");
    EXPECT_FALSE(CONSOLE->open);
    player.Type("~");
    EXPECT_EQ(CONSOLE->input, ">> ");
    // Two keys in one frame: the console takes the first, and the other has aged off the
    // board before the console looks again.
    os::headless::Type(WINDOWS->window, 'x');
    // Both keys go straight to the window, since the player would run frames between them. The
    // second of the two frames below would take the "y" if it were still waiting.
    os::headless::Type(WINDOWS->window, 'y');
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(CONSOLE->input, ">> x");
    // A key the console took is gone from the board for the systems after it.
    os::headless::Type(WINDOWS->window, 'z');
    engine.Frame();
    EXPECT_EQ(MESSAGING->Oldest(MessageIdKeyTriggered), nullptr);
}

TEST_F(ConsoleInEngine, TheBoxComesAndGoesWithTheConsoleAndANewBoxStartsOnTheLeft)
{
    player.Type("~");
    ASSERT_NE(engine.Find("ConsoleBox"), nullptr);
    EXPECT_EQ(engine.Find("ConsoleBox")->space, SpaceBackground);
    // The box is not the level's: it stays when the level changes.
    player.Type("go level Beta\r");
    engine.Frame();
    ASSERT_NE(engine.Find("ConsoleBox"), nullptr);
    player.Type("console right\r");
    EXPECT_EQ(engine.Find("ConsoleBox")->GetTransform()->x, 320.0f);
    player.Type("~");
    EXPECT_EQ(engine.Find("ConsoleBox"), nullptr);
    EXPECT_FALSE(CONSOLE->open);

    // Open again: the text stays on the right while the new box is where its archetype puts it.
    player.Type("~");
    EXPECT_FALSE(CONSOLE->onLeft);
    EXPECT_EQ(engine.Find("ConsoleBox")->GetTransform()->x, -320.0f);
    // The flag already says right, so the command changes nothing and the box stays at -320. The
    // box moves when the side changes, not each time the command is given.
    player.Type("console right\r");
    EXPECT_EQ(engine.Find("ConsoleBox")->GetTransform()->x, -320.0f);
}

TEST_F(ConsoleInEngine, ConsoleSidesWithoutABoxOnlyFlipTheFlag)
{
    player.Type("~");
    // Destroy only marks the object. The frames that run while the command is typed delete it, so
    // the command finds no box when Enter arrives.
    engine.Find("ConsoleBox")->Destroy();
    player.Type("console right\r");
    EXPECT_FALSE(CONSOLE->onLeft);
    player.Type("console left\r");
    EXPECT_TRUE(CONSOLE->onLeft);
}

TEST_F(ConsoleInEngine, RotationSetInDegreesReadsBackWithinFloatPrecision)
{
    SelectThing();
    player.Command("set rotation -45.5");
    // The text is compared from the colon on, because the number before it depends on how many
    // replies the selection has already caused.
    EXPECT_EQ(CONSOLE->lines[0].text.substr(CONSOLE->lines[0].text.find(':')), ": Set object rotation to -45.5");
    player.Command("get rotation");
    // The angle is stored in radians, so -45.5 degrees is converted there and back. The search
    // accepts further digits after "-45.5", which an exact comparison would refuse.
    EXPECT_NE(CONSOLE->lines[0].text.find("Selected object's rotation is -45.5"), std::string::npos)
        << CONSOLE->lines[0].text;
}

// A number beyond the float range saturates at the largest float, as an integer saturates, and
// the level saved with it keeps the place at the next start. "nan" and "inf" are no numbers.
TEST_F(ConsoleInEngine, ANumberBeyondTheFloatRangeSaturatesAndTheSavedLevelKeepsIt)
{
    constexpr float Largest = std::numeric_limits<float>::max();
    struct Case
    {
        const char* numbers;
        const char* reply;
        float x, y;
    };
    // 1e40 fits a double but not a float, while 1e400 fits neither, and the long row of digits
    // overflows without an exponent. "nan" and "inf" count as 0, as other words without a leading
    // number do. The replies show six digits, so the exact values are compared after loading.
    const Case cases[] = {
        {"1e40 5", "(3.40282e+38, 5)", Largest, 5.0f},
        {"-1e40 5", "(-3.40282e+38, 5)", -Largest, 5.0f},
        {"7 -1e400", "(7, -3.40282e+38)", 7.0f, -Largest},
        {"1000000000000000000000000000000000000000000000000000.5 5", "(3.40282e+38, 5)", Largest, 5.0f},
        {"nan inf", "(0, 0)", 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.numbers);
        // The previous pass saved the Thing far away, where the click of SelectThing would miss
        // it. Levels are read at start-up, so the restored file takes effect only through the
        // restart that follows.
        WriteAlpha();
        engine.Stop();
        engine.Start();
        engine.SkipSplash();
        LEVEL_MANAGER->GoToLevel("Alpha");
        engine.Frame();
        SelectThing();
        player.Command(std::string("set position ") + c.numbers);
        EXPECT_EQ(CONSOLE->lines[0].text.substr(CONSOLE->lines[0].text.find(':')),
                  std::string(": Set object position to ") + c.reply);
        player.Command("save level");
        EXPECT_NE(CONSOLE->lines[0].text.find("Level saved"), std::string::npos) << CONSOLE->lines[0].text;

        // The second restart drops the values in memory, so what is compared below has come from
        // the saved file.
        engine.Stop();
        engine.Start();
        engine.SkipSplash();
        LEVEL_MANAGER->GoToLevel("Alpha");
        engine.Frame();
        ASSERT_NE(Thing(), nullptr);
        const Transform* transform = Thing()->GetTransform();
        // Exact on purpose: the file must carry enough digits to give back the same float. The six
        // digits of the reply, 3.40282e+38, would read back as a smaller number than the largest
        // float.
        EXPECT_EQ(transform->x, c.x);
        EXPECT_EQ(transform->y, c.y);
        // Saving must leave the rest of the object as it was. The rotation passes through degrees
        // in the file, so it is compared with a float tolerance.
        EXPECT_FLOAT_EQ(transform->scale, 1.5f);
        EXPECT_FLOAT_EQ(transform->rotation, std::numbers::pi_v<float> / 6);
    }
}

// Every file under a folder, by its path from there.
std::set<std::string> FilesUnder(const std::filesystem::path& folder)
{
    // Folders are left out, so two of these sets, taken before and after, differ only by files
    // that were added or removed.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.insert(std::filesystem::relative(entry.path(), folder).string());
    return files;
}

// A level's name becomes a file name in the game's folders when the level or its verse is
// saved: one that is no plain file name is refused with a line, and nothing is written.
TEST(ConsoleLevelNames, ANameThatIsNoPlainFileNameIsNotSavedAnywhere)
{
    struct Case
    {
        const char* name;
        bool saved;
        bool inOrder;  // else the order's entry is replaced in memory: the files give no such name
    };
    const Case cases[] = {
        {"Plain", true, true},
        {"\\..\\..\\escaped", false, true},
        {"Up/../../escaped", false, true},
        {"Sub\\Level", false, true},
        {"Sub/Level", false, true},
        {"", false, true},
        {".", false, false},
        {"..", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameplayEngine engine({"MainMenu", c.inOrder ? c.name : "Stand-in"});
        engine.WriteLevel("Plain", LevelHeaderText(1, "0.0", "0.0"));
        engine.Start();
        engine.SkipSplash();
        if (!c.inOrder)
            LEVEL_MANAGER->levelOrder[1] = c.name;
        LEVEL_MANAGER->GoToLevel(c.name);
        // The name has to be the current one before saving. Otherwise the saves would run under
        // another name and the case would show nothing.
        ASSERT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), c.name);
        // With both "Sub" folders in place, writing "Sub/Level" could succeed, so the case depends
        // on the name being refused and not on a folder that does not exist.
        std::filesystem::create_directories(engine.host.documents / "Quorvel/Halvendrift/SavedMusic/Sub");
        std::filesystem::create_directories(engine.game.path / "Data/Levels/Sub");
        // Taken after the level files and folders are made and before the first command, so
        // whatever is new later was written by the commands.
        const std::set<std::string> gameBefore = FilesUnder(engine.game.path);
        const std::set<std::string> hostBefore = FilesUnder(engine.host.folder.path);

        Player player{[&] { engine.Frame(); }};
        // Starts after start-up, so its output is not counted. GoogleTest allows one capture of a
        // stream at a time, so each pass must fetch the text before the next one begins.
        testing::internal::CaptureStderr();
        player.Command("start editor");
        // Saving music says nothing when it works, hence the null reply. The other three confirm
        // success.
        const std::vector<std::pair<const char*, const char*>> saves = {
            {"save music", c.saved ? nullptr : "Music could not be saved"},
            {"save level", c.saved ? "Level saved" : "Level could not be saved"},
            {"save level copy", c.saved ? "Copy of level saved" : "Copy of level could not be saved"},
            {"save level state", c.saved ? "Level state saved" : "Level state could not be saved"},
        };
        for (const auto& [command, reply] : saves)
        {
            const uint32_t before = CONSOLE->nextNumber;
            player.Command(command);
            if (reply)
                EXPECT_EQ(CONSOLE->lines[0].text, std::to_string(before) + ": " + reply) << command;
            else
                EXPECT_EQ(CONSOLE->nextNumber, before) << command;
        }
        const std::string errors = testing::internal::GetCapturedStderr();

        std::set<std::string> gameAdded, hostAdded;
        for (const std::string& file : FilesUnder(engine.game.path))
            if (!gameBefore.contains(file))
                gameAdded.insert(file);
        for (const std::string& file : FilesUnder(engine.host.folder.path))
            if (!hostBefore.contains(file))
                hostAdded.insert(file);
        if (c.saved)
        {
            // Plain.txt was there from the start, so saving over it adds no file and only the copy
            // is new.
            EXPECT_EQ(gameAdded, std::set<std::string>{"Data/Levels/PlainCopy.txt"});
            EXPECT_EQ(hostAdded, (std::set<std::string>{"Documents/Quorvel/Halvendrift/SavedLevels/Plain.txt",
                                                        "Documents/Quorvel/Halvendrift/SavedMusic/Plain.txt"}));
            continue;
        }
        EXPECT_EQ(gameAdded, std::set<std::string>());
        EXPECT_EQ(hostAdded, std::set<std::string>());
        // One line for each refused save, naming the level.
        const std::string quoted = std::string("\"") + c.name + "\"";
        size_t lines = 0;
        // The quotes belong to the search text. For the name "." they keep ordinary full stops in
        // the messages from being counted.
        for (size_t at = errors.find(quoted); at != std::string::npos; at = errors.find(quoted, at + 1))
            ++lines;
        EXPECT_EQ(lines, saves.size()) << errors;
    }
}

}  // namespace
