// Leaving a level leaves nothing behind. Verse 1 on the shipped data, played with the mouse
// and the keys, is left in the middle of what a player does: nothing of it may act on the level
// that follows, and what is alive afterwards is what that level shows when it is entered from
// a verse left untouched by the same way.
#include "play_test_support.h"

#include "audio/saved_verse.h"
#include "core/message_board.h"
#include "gameplay/change_level_action.h"
#include "input_physics/input.h"
#include "menus/console.h"
#include "menus/menu_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace playtest;
using Framework::Testing::ReadWholeFile;

namespace
{

const Verse& VerseOne() { return ShippedVerses[0]; }

// The log the game turns to when a replay ends: the mouse moved to a spot clear of every
// button, 30 s in, long after the checks are over.
constexpr const char* CalmReplayLog = "30=mouseposition=1240,30\r\n";

class LevelLeave : public PlayerInEngine
{
protected:
    // The shipped data in a folder of the test's own, whose only replay log is a calm one.
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::current_path() / "Data", game.path / "Data",
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(game.path / "Data/ReplayLogs");
        game.Write("Data/ReplayLogs/Calm.txt", CalmReplayLog);
        directory.emplace(game.path);
        WriteGoodRecording();
    }

    std::filesystem::path SavedMusic() const { return host.documents / "Quorvel/Halvendrift/SavedMusic"; }
    std::filesystem::path SavedVerse1() const { return SavedMusic() / "Segment0.txt"; }

    // An earlier, good recording of verse 1, there before the game starts.
    void WriteGoodRecording() const
    {
        SavedVerse verse;
        verse.playEvent = LevelMusicEvents[0].playEvent;
        verse.stopEvent = LevelMusicEvents[0].stopEvent;
        verse.noteEvent = LevelMusicEvents[0].noteEvent;
        for (int space = SpaceLayer1; space <= SpaceLayer3; ++space)
            verse.notes[space].emplace_back(0.25f * static_cast<float>(space), NoteLayer1Switch, 0u, 0u, 0u, true,
                                            10.0f * static_cast<float>(space), 40.0f);
        std::filesystem::create_directories(SavedMusic());
        std::ofstream file(SavedVerse1(), std::ios::binary);
        verse.Write(file);
    }

    void PressKey(char key)
    {
        os::headless::Type(window, key);
        Frame();
    }
    void PressEscape() { PressKey(static_cast<char>(EscapeKey)); }

    // The console's command typed as the developer types it, a key a frame.
    void Command(const std::string& command)
    {
        if (!CONSOLE->open)
            PressKey('~');
        for (char key : command + "\r")
            PressKey(key);
    }

    static GameObject* MenuButtonOf(MenuSlot slot, const std::string& archetype)
    {
        for (const MenuButton* button = MENUS->menus[slot].buttons.head; button; button = button->next)
        {
            GameObject* object = LiveMenuObject(button->objectId);
            if (object && object->name == archetype)
                return object;
        }
        return nullptr;
    }

    // Clicks a menu's button once it has flown in to its rest, then takes the mouse off it.
    void ClickButton(MenuSlot slot, const std::string& archetype)
    {
        const MenuButton* found = nullptr;
        for (const MenuButton* button = MENUS->menus[slot].buttons.head; button; button = button->next)
            if (const GameObject* object = LiveMenuObject(button->objectId); object && object->name == archetype)
                found = button;
        ASSERT_NE(nullptr, found) << archetype;
        const Vec2 rest = found->restPosition;
        GameObject* object = LiveMenuObject(found->objectId);
        ASSERT_TRUE(FramesUntil(
            [&] { return std::abs(Place(object).x - rest.x) < 0.5f && std::abs(Place(object).y - rest.y) < 0.5f; },
            120))
            << archetype;
        Click(rest.x, rest.y);
        MoveTo(600.0f, 330.0f);
        Frame();
    }

    bool EndOfVerseShows() const
    {
        return MENUS->menus[LevelEndMenuSlot].buttons.count > 0 || Named("VerseCompleteOverlay") ||
               Named("Verse1Completed");
    }

    // The moves of a layer, then the drop that finishes it; the ball is left falling when
    // `settle` is false, just after its first required block is hit.
    void PlayLayer(int layer, bool settle = true)
    {
        const int space = SpaceLayer1 + layer;
        ASSERT_EQ(static_cast<uint32_t>(space), LEVEL_MANAGER->currentLayer);
        for (const Move& move : VerseOne().layers[static_cast<size_t>(layer)])
            ASSERT_NO_FATAL_FAILURE(PlayMove(move, space));
        if (settle)
        {
            ASSERT_TRUE(DropFinishes(space)) << "layer " << layer + 1;
            return;
        }
        GameObject* ball = OnLayer("Ball", space);
        Click(Place(ball).x, Place(ball).y);
        ASSERT_TRUE(FramesUntil([] { return GAME_LOGIC->requiredHitsThisDrop > 0; }, 300));
    }

    // The three layers of verse 1 finished: its end is due in two seconds of play.
    void PlayToVerseEnd()
    {
        for (int layer = 0; layer < 3; ++layer)
        {
            ASSERT_NO_FATAL_FAILURE(PlayLayer(layer));
            if (layer < 2)
            {
                ASSERT_NO_FATAL_FAILURE(ClickNext());
            }
        }
        ASSERT_TRUE(GAME_LOGIC->levelFinishPending);
    }
};

// Leaving verse 1 by its pause menu: Reset Level, or Main Menu and Yes.
class LeaveByPauseMenu : public LevelLeave, public testing::WithParamInterface<bool>
{
protected:
    void Leave(bool toMainMenu)
    {
        PressEscape();
        ASSERT_TRUE(MENUS->pauseMenuOpen);
        if (toMainMenu)
        {
            ASSERT_NO_FATAL_FAILURE(ClickButton(PauseMenuSlot, "PmButtonMainMenu"));
            ASSERT_NO_FATAL_FAILURE(ClickButton(ConfirmMenuSlot, "ButtonYes"));
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE(ClickButton(PauseMenuSlot, "PmButtonRestart"));
        }
        ASSERT_EQ(toMainMenu ? "MainMenu" : "Segment0", LEVEL_MANAGER->GetCurrentLevelName());
    }
};

// The verse's end was due when the player paused and left: the level that follows shows no end
// of a verse, Escape pauses it as ever, and the good recording saved before stays as it was,
// whatever the player then clicks.
TEST_P(LeaveByPauseMenu, APendingVerseEndGoesWithTheVerseAndSavesNothing)
{
    const bool toMainMenu = GetParam();
    const std::string recording = ReadWholeFile(SavedVerse1());
    ASSERT_FALSE(recording.empty());
    Enter("Segment0");
    ASSERT_NO_FATAL_FAILURE(PlayToVerseEnd());
    Frames(30);
    ASSERT_NO_FATAL_FAILURE(Leave(toMainMenu));
    const size_t finished = probe->Count(MessageIdLevelFinished);

    Frames(180);
    EXPECT_EQ(finished, probe->Count(MessageIdLevelFinished));
    EXPECT_FALSE(GAME_LOGIC->levelFinishPending);
    EXPECT_FALSE(EndOfVerseShows()) << "the end of the verse left shows over the next level";
    if (MenuButtonOf(LevelEndMenuSlot, "ButtonToMainMenu"))
    {
        // What a player does with the end that should not be there: it saves the verse as it
        // now stands, asking first because a recording is there.
        ClickButton(LevelEndMenuSlot, "ButtonToMainMenu");
        if (MenuButtonOf(ConfirmMenuSlot, "ButtonYes"))
            ClickButton(ConfirmMenuSlot, "ButtonYes");
    }
    else
    {
        PressEscape();
        EXPECT_TRUE(MENUS->pauseMenuOpen) << "Escape is refused";
    }
    EXPECT_EQ(recording, ReadWholeFile(SavedVerse1())) << "the good recording was saved over";
}

// A required block's sparkle belongs to its level: leaving mid-drop takes it along.
TEST_P(LeaveByPauseMenu, ARequiredBlocksSparkleGoesWithTheVerse)
{
    const bool toMainMenu = GetParam();
    Enter("Segment0");
    ASSERT_NO_FATAL_FAILURE(PlayLayer(0, false));
    ASSERT_NE(nullptr, Named("Sparkle"));
    ASSERT_TRUE(OnLayer("Ball", SpaceLayer1)->GetBody()->hasGravity) << "the ball is still falling";
    ASSERT_NO_FATAL_FAILURE(Leave(toMainMenu));
    Frames(2);
    EXPECT_EQ(nullptr, Named("Sparkle"));
    EXPECT_EQ(0u, FACTORY->FindObjectsByName("Sparkle").size());
}

INSTANTIATE_TEST_SUITE_P(LevelLeave, LeaveByPauseMenu, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("MainMenuThenYes") : std::string("ResetLevel"); });

// Restarting the game from a verse stops the verse's music and the loops of its finished layer:
// the splash has the start-up music alone. With the notifications of every playing music let
// through, its beats come evenly, one music's, and no note of the verse plays.
TEST_F(LevelLeave, RestartingTheGameStopsTheVersesMusicAndLoops)
{
    Enter("Segment0");
    ASSERT_NO_FATAL_FAILURE(PlayLayer(0));
    ASSERT_GT(LEVEL_MANAGER->verseRecorder.layerPlayback[SpaceLayer1].count, 0u);
    Command("restart game");
    ASSERT_TRUE(LEVEL_MANAGER->splashActive);
    const size_t notes = probe->Count(MessageIdNotePlayed);
    // Without a level music id the notifications are dropped; with one, every music's show.
    audiotest::SetMusicId(1);
    std::vector<int> beats;
    for (int frame = 0; frame < 360; ++frame)
    {
        Frame();
        for (Message* beat = MESSAGING->Oldest(MessageIdMusicBeat); beat; beat = beat->next)
            beats.push_back(frame);
    }
    ASSERT_TRUE(LEVEL_MANAGER->splashActive);
    EXPECT_EQ(notes, probe->Count(MessageIdNotePlayed)) << "the verse's loop plays over the splash";
    ASSERT_GE(beats.size(), 4u);
    for (size_t beat = 2; beat < beats.size(); ++beat)
        EXPECT_NEAR(beats[1] - beats[0], beats[beat] - beats[beat - 1], 1) << "beats of two pieces of music";
}

// The ways out of a level.
enum class Way
{
    NextLevel,      // the console's "next level"
    PauseMainMenu,  // Main Menu on the pause menu, then Yes
    ResetLevel,     // Reset Level on the pause menu
    GoLevel,        // the console's "go level" to a tutorial
    RestartGame,    // the console's "restart game"
    ReplayEnd,      // the end of a replay, which restarts the game with the next log
};

// Where the player is in verse 1 when it is left.
enum class Moment
{
    Untouched,        // just entered; what the others are compared with
    UntouchedPaused,  // just entered and paused
    BeforeTheDrop,    // layer 1 finished, layer 2's block carried, its ball not yet dropped
    MidDrop,          // the ball still falling after it hit a required block
    VerseEndDue,      // the third layer finished, the verse's end due in two seconds
    VerseComplete,    // the verse-complete screen and its three buttons
    SaveQuestion,     // its Main Menu asking whether to save over the recording
    Paused,           // layer 1 finished, then the pause menu
    Dragging,         // layer 2's block held by the mouse, its ghost following
};

const char* NameOf(Way way)
{
    switch (way)
    {
    case Way::NextLevel:
        return "NextLevel";
    case Way::PauseMainMenu:
        return "PauseMainMenu";
    case Way::ResetLevel:
        return "ResetLevel";
    case Way::GoLevel:
        return "GoLevel";
    case Way::RestartGame:
        return "RestartGame";
    case Way::ReplayEnd:
        return "ReplayEnd";
    }
    return "";
}

const char* NameOf(Moment moment)
{
    switch (moment)
    {
    case Moment::Untouched:
        return "Untouched";
    case Moment::UntouchedPaused:
        return "UntouchedPaused";
    case Moment::BeforeTheDrop:
        return "BeforeTheDrop";
    case Moment::MidDrop:
        return "MidDrop";
    case Moment::VerseEndDue:
        return "VerseEndDue";
    case Moment::VerseComplete:
        return "VerseComplete";
    case Moment::SaveQuestion:
        return "SaveQuestion";
    case Moment::Paused:
        return "Paused";
    case Moment::Dragging:
        return "Dragging";
    }
    return "";
}

bool ByPauseMenu(Way way) { return way == Way::PauseMainMenu || way == Way::ResetLevel; }

// The combinations a player can reach.
bool Possible(Way way, Moment moment)
{
    if (!ByPauseMenu(way))
        return true;
    switch (moment)
    {
    // The end of a verse waits for its own buttons: Escape does not open the pause menu.
    case Moment::VerseComplete:
    case Moment::SaveQuestion:
        return false;
    // One mouse: clicking a button of the pause menu lets go of the block first.
    case Moment::Dragging:
        return false;
    // These ways always leave from the pause menu, so each of their moments is one while paused.
    case Moment::Paused:
        return false;
    default:
        return true;
    }
}

// A verse left at a moment is compared with a verse left untouched by the same way. The pause
// menu is the player's, not the level's: the console's level commands keep it open and the game
// paused, so a verse paused and left by them is compared with one paused and left so.
Moment BaselineOf(Moment moment) { return moment == Moment::Paused ? Moment::UntouchedPaused : Moment::Untouched; }

using Case = std::tuple<Way, Moment>;

std::vector<Case> PossibleCases()
{
    std::vector<Case> cases;
    for (Way way : {Way::NextLevel, Way::PauseMainMenu, Way::ResetLevel, Way::GoLevel, Way::RestartGame,
                    Way::ReplayEnd})
        for (Moment moment : {Moment::BeforeTheDrop, Moment::MidDrop, Moment::VerseEndDue, Moment::VerseComplete,
                              Moment::SaveQuestion, Moment::Paused, Moment::Dragging})
            if (Possible(way, moment))
                cases.emplace_back(way, moment);
    return cases;
}

// What is there after the level is left: every live object, told by its name, its Space, the
// level list that holds it and the menu it is a button of; and the state that decides what the
// game does next. Two runs are compared line for line.
struct Observation
{
    std::vector<std::string> afterLeaving;  // when the leaving's menus have gone and a verse's end was due
    std::vector<std::string> afterEscape;   // Escape pressed after that
    std::vector<std::string> survivors;     // objects from before the leaving still alive after it
    std::string savedBefore;                // the saved verses before the level is left
    std::string savedAfter;                 // and at the end
};

// The lines of `left` that `fresh` lacks (+) and those it has that `left` lacks (-).
std::string Difference(std::vector<std::string> fresh, std::vector<std::string> left)
{
    std::sort(fresh.begin(), fresh.end());
    std::sort(left.begin(), left.end());
    std::vector<std::string> extra, missing;
    std::set_difference(left.begin(), left.end(), fresh.begin(), fresh.end(), std::back_inserter(extra));
    std::set_difference(fresh.begin(), fresh.end(), left.begin(), left.end(), std::back_inserter(missing));
    std::string text;
    for (const std::string& line : extra)
        text += "  + " + line + "\n";
    for (const std::string& line : missing)
        text += "  - " + line + "\n";
    return text;
}

class LeavingAnyWay : public LevelLeave, public testing::WithParamInterface<Case>
{
protected:
    // What lives for the whole game is there before the first level: the camera, the
    // letterbox's bars.
    void BeforeLevel() override
    {
        wholeGame.clear();
        for (const auto& [id, object] : FACTORY->objects)
            wholeGame.insert(id);
    }

    // The objects made before `mark` and still alive, less the whole game's and the pause
    // menu's that the player opened, with their letters.
    std::vector<std::string> Survivors(ObjectId mark) const
    {
        std::set<ObjectId> pauseMenu;
        for (const MenuButton* button = MENUS->menus[PauseMenuSlot].buttons.head; button; button = button->next)
            pauseMenu.insert(button->objectId);
        std::vector<std::string> survivors;
        for (const auto& [id, object] : FACTORY->objects)
        {
            if (object->destroyed || id > mark || wholeGame.count(id) || pauseMenu.count(id))
                continue;
            const auto attached = GAME_LOGIC->attachments.find(id);
            if (attached != GAME_LOGIC->attachments.end() && pauseMenu.count(attached->second.parentId))
                continue;
            survivors.push_back(object->name + " on space " + std::to_string(object->space));
        }
        return survivors;
    }

    std::set<ObjectId> wholeGame;

    // 2.5 s: past the fly-out of the menus closed on the way and past a verse end that was due.
    static constexpr int SettleFrames = 150;
    static constexpr float NeutralX = 600.0f;
    static constexpr float NeutralY = 330.0f;

    // The main menu's boxes come at random times, and the particles draw from the same
    // generator: both runs draw alike from here on.
    static void DrawDecorationsAlike()
    {
        std::srand(1);
        GAME_LOGIC->boxTimer = 0.0f;
        GAME_LOGIC->boxInterval = 0.0f;
        GAME_LOGIC->lastBoxX = 0.0f;
        GAME_LOGIC->lastBoxY = 0.0f;
    }

    std::string SavedVerses() const
    {
        std::map<std::string, std::string> files;
        if (std::filesystem::exists(SavedMusic()))
            for (const auto& entry : std::filesystem::directory_iterator(SavedMusic()))
                files[entry.path().filename().string()] = ReadWholeFile(entry.path());
        std::string text;
        for (const auto& [name, bytes] : files)
            text += name + ":\n" + bytes + "\n";
        return text;
    }

    void BringTo(Moment moment)
    {
        switch (moment)
        {
        case Moment::Untouched:
            Frames(30);
            break;
        case Moment::UntouchedPaused:
            Frames(30);
            PressEscape();
            Frames(60);
            break;
        case Moment::BeforeTheDrop:
            ASSERT_NO_FATAL_FAILURE(PlayLayer(0));
            ASSERT_NO_FATAL_FAILURE(ClickNext());
            for (const Move& move : VerseOne().layers[1])
                ASSERT_NO_FATAL_FAILURE(PlayMove(move, SpaceLayer2));
            break;
        case Moment::MidDrop:
            ASSERT_NO_FATAL_FAILURE(PlayLayer(0, false));
            ASSERT_NE(nullptr, Named("Sparkle"));
            ASSERT_TRUE(OnLayer("Ball", SpaceLayer1)->GetBody()->hasGravity);
            break;
        case Moment::VerseEndDue:
            ASSERT_NO_FATAL_FAILURE(PlayToVerseEnd());
            Frames(30);
            break;
        case Moment::VerseComplete:
        case Moment::SaveQuestion:
            ASSERT_NO_FATAL_FAILURE(PlayToVerseEnd());
            ASSERT_TRUE(FramesUntil([this] { return probe->Count(MessageIdLevelFinished) == 1; }, 200));
            Frames(60);
            ASSERT_NE(nullptr, MenuButtonOf(LevelEndMenuSlot, "ButtonToMainMenu"));
            if (moment == Moment::SaveQuestion)
            {
                ASSERT_NO_FATAL_FAILURE(ClickButton(LevelEndMenuSlot, "ButtonToMainMenu"));
                ASSERT_NE(nullptr, Named("ConfirmSaveTextBox"));
                Frames(60);
            }
            break;
        case Moment::Paused:
            ASSERT_NO_FATAL_FAILURE(PlayLayer(0));
            PressEscape();
            Frames(60);
            ASSERT_TRUE(CORE->paused);
            break;
        case Moment::Dragging:
        {
            ASSERT_NO_FATAL_FAILURE(PlayLayer(0));
            ASSERT_NO_FATAL_FAILURE(ClickNext());
            GameObject* block = OnLayer("Uniblock", SpaceLayer2);
            ASSERT_NE(nullptr, block);
            Grab(Place(block).x, Place(block).y);
            MoveTo(Place(block).x + 60.0f, Place(block).y + 40.0f);
            Frame();
            ASSERT_TRUE(GAME_LOGIC->blockMoving);
            ASSERT_NE(nullptr, Named("UniblockDrag"));
            break;
        }
        }
    }

    // The mouse goes out of the way first (a held block's ghost with it) and is let go of
    // afterwards, in every run alike.
    void TakeWay(Way way)
    {
        MoveTo(NeutralX, NeutralY);
        Frame();
        switch (way)
        {
        case Way::NextLevel:
            Command("next level");
            break;
        case Way::GoLevel:
            Command("go level TutorialBasics");
            break;
        case Way::RestartGame:
            Command("restart game");
            break;
        case Way::PauseMainMenu:
            if (!MENUS->pauseMenuOpen)
                PressEscape();
            ASSERT_NO_FATAL_FAILURE(ClickButton(PauseMenuSlot, "PmButtonMainMenu"));
            ASSERT_NO_FATAL_FAILURE(ClickButton(ConfirmMenuSlot, "ButtonYes"));
            break;
        case Way::ResetLevel:
            if (!MENUS->pauseMenuOpen)
                PressEscape();
            ASSERT_NO_FATAL_FAILURE(ClickButton(PauseMenuSlot, "PmButtonRestart"));
            break;
        case Way::ReplayEnd:
        {
            // A replay whose last event is due now; the game goes on with the calm log.
            std::istringstream log("0=mouseposition=" + std::to_string(PixelX(NeutralX)) + "," +
                                   std::to_string(PixelY(NeutralY)) + "\r\n");
            INPUT->ReadInputLog(log);
            INPUT->replaying = true;
            Frames(2);
            ASSERT_TRUE(INPUT->replaying);
            break;
        }
        }
        Release(NeutralX, NeutralY);
        Frame();
    }

    static std::string Described(const GameObject& object, const std::map<uint32_t, std::string>& owners)
    {
        std::ostringstream line;
        line << object.name << " on space " << object.space;
        const auto owner = owners.find(object.id);
        line << (owner != owners.end() ? owner->second : std::string(", unlisted"));
        return line.str();
    }

    static std::vector<std::string> Observe()
    {
        std::map<uint32_t, std::string> owners;
        for (int space = SpaceBackground; space < SpaceCount; ++space)
            for (const SpawnedObjectNode* node = LEVEL_MANAGER->layers[space].spawnedObjects.head; node;
                 node = node->next)
                owners[node->objectId] += ", listed in space " + std::to_string(space) +
                                          (node->saveable ? " saveable" : "") + (node->levelStart ? " start" : "");
        for (int slot = 0; slot < MenuSlotCount; ++slot)
            for (const MenuButton* button = MENUS->menus[slot].buttons.head; button; button = button->next)
                owners[static_cast<uint32_t>(button->objectId)] += ", button of menu " + std::to_string(slot);

        std::vector<std::string> seen;
        for (const auto& [id, object] : FACTORY->objects)
            if (!object->destroyed)
                seen.push_back(Described(*object, owners));

        // Actions on objects that are gone do nothing; the others are what will still happen.
        const auto actions = [&seen](const char* list, const ActionList& from)
        {
            for (const Action* action = from.head; action; action = action->next)
                if (action->kind == ActionKindChangeLevel)
                    seen.push_back(std::string(list) + " action: change to " +
                                   static_cast<const ChangeLevelAction*>(action)->levelName);
                else if (const GameObject* target = FACTORY->GetObjectById(action->targetId))
                    seen.push_back(std::string(list) + " action " + std::to_string(action->kind) + " on " + target->name);
        };
        actions("engine", CORE->actions);
        for (int slot = 0; slot < MenuSlotCount; ++slot)
            actions(("menu " + std::to_string(slot)).c_str(), MENUS->menus[slot].actions);

        const auto state = [&seen](const std::string& what, const auto& value)
        {
            std::ostringstream line;
            line << "state: " << what << " = " << value;
            seen.push_back(line.str());
        };
        const auto nameOf = [](int64_t id) -> std::string
        {
            const GameObject* object = id >= 0 ? FACTORY->GetObjectById(static_cast<uint32_t>(id)) : nullptr;
            return object ? object->name : std::string("none");
        };
        state("level", LEVEL_MANAGER->GetCurrentLevelName());
        state("current layer", LEVEL_MANAGER->currentLayer);
        state("splash", LEVEL_MANAGER->splashActive);
        // During the splash no level is loaded: the layers' flags and the drop's count wait for
        // the load that ends it, which sets them all (seen after Escape). A Space's alpha shows
        // only on its objects.
        std::set<int> peopled;
        for (const auto& [id, object] : FACTORY->objects)
            if (!object->destroyed)
                peopled.insert(object->space);
        for (int space = SpaceBackground; space < SpaceCount && !LEVEL_MANAGER->splashActive; ++space)
        {
            const LayerState& layer = LEVEL_MANAGER->layers[space];
            std::ostringstream line;
            line << "paused " << layer.paused << ", finished " << layer.finished << ", required "
                 << layer.requiredCount;
            if (peopled.count(space))
                line << ", alpha " << layer.alpha;
            state("space " + std::to_string(space), line.str());
        }
        for (int space = SpaceBackground; space < SpaceCount; ++space)
            state("balls of space " + std::to_string(space), GAME_LOGIC->ballsPerLayer[space]);
        state("editor", std::to_string(LEVEL_MANAGER->editor.active) + std::to_string(LEVEL_MANAGER->editor.dragging) +
                            nameOf(LEVEL_MANAGER->editor.selectedId));
        state("game paused", CORE->paused);
        state("verse end due", GAME_LOGIC->levelFinishPending);
        state("verse end timer", GAME_LOGIC->levelFinishTimer);
        state("balls out of view", GAME_LOGIC->ballsOffscreen);
        if (!LEVEL_MANAGER->splashActive)
            state("required hits", GAME_LOGIC->requiredHitsThisDrop);
        state("hovered block", nameOf(GAME_LOGIC->hoveredBlockId));
        state("block moving", GAME_LOGIC->blockMoving);
        state("block rotating", GAME_LOGIC->blockRotating);
        state("attachments", GAME_LOGIC->attachments.size());
        state("pause menu", MENUS->pauseMenuOpen);
        state("screensaver", MENUS->screensaverActive);
        state("question's yes", MENUS->confirmYesAction != nullptr);
        state("question's no", MENUS->confirmNoAction != nullptr);
        state("next button", nameOf(MENUS->nextButtonId));
        state("back button", nameOf(MENUS->backButtonId));
        size_t overlay = 0, options = 0;
        for (int32_t id : MENUS->overlayObjectIds)
            overlay += LiveMenuObject(id) != nullptr;
        for (int32_t id : MENUS->optionsObjectIds)
            options += LiveMenuObject(id) != nullptr;
        state("verse-complete overlay", overlay);
        state("options panel", options);
        state("play input", INPUT->playInputEnabled);
        state("replaying", INPUT->replaying);
        state("console", CONSOLE->open);
        const VerseRecorder& recorder = LEVEL_MANAGER->verseRecorder;
        state("music", recorder.musicId.load());
        state("saved verse playing", recorder.savedVersePlaying);
        state("credits' tour", recorder.autoPlay);
        for (int space = SpaceBackground; space < SpaceCount; ++space)
            state("notes of space " + std::to_string(space), std::to_string(recorder.currentVerse.notes[space].size()) +
                                                                 " recorded, " +
                                                                 std::to_string(recorder.layerPlayback[space].count) +
                                                                 " looping");
        std::string saved;
        for (const auto& [name, verse] : recorder.savedVerses)
            saved += name + " ";
        state("saved verses known", saved);
        return seen;
    }

    // Verse 1 entered, brought to the moment and left by the way, in an engine of its own.
    void Run(Way way, Moment moment, Observation& seen)
    {
        SCOPED_TRACE(std::string("left ") + NameOf(moment) + " by " + NameOf(way));
        Enter("Segment0");
        ASSERT_NO_FATAL_FAILURE(BringTo(moment));
        seen.savedBefore = SavedVerses();
        const ObjectId lastBeforeLeaving = static_cast<ObjectId>(FACTORY->lastId);
        DrawDecorationsAlike();
        ASSERT_NO_FATAL_FAILURE(TakeWay(way));
        DrawDecorationsAlike();
        Frames(SettleFrames);
        seen.afterLeaving = Observe();
        seen.survivors = Survivors(lastBeforeLeaving);
        if (CONSOLE->open)
            PressKey('~');
        DrawDecorationsAlike();
        PressEscape();
        Frames(60);
        seen.afterEscape = Observe();
        seen.savedAfter = SavedVerses();
        PlayerInEngine::TearDown();
    }
};

TEST_P(LeavingAnyWay, LeavesNothingBehind)
{
    const auto [way, moment] = GetParam();
    Observation fresh, left;
    ASSERT_NO_FATAL_FAILURE(Run(way, BaselineOf(moment), fresh));
    ASSERT_NO_FATAL_FAILURE(Run(way, moment, left));
    EXPECT_EQ("", Difference(fresh.afterLeaving, left.afterLeaving))
        << "what differs from a verse left untouched, 2.5 s after leaving";
    EXPECT_EQ("", Difference(fresh.afterEscape, left.afterEscape)) << "and after Escape";
    EXPECT_EQ(left.savedBefore, left.savedAfter) << "a verse was saved";
    EXPECT_EQ(std::vector<std::string>{}, left.survivors) << "objects of the verse left";
    EXPECT_EQ(std::vector<std::string>{}, fresh.survivors) << "objects of the verse left untouched";
}

INSTANTIATE_TEST_SUITE_P(LevelLeave, LeavingAnyWay, testing::ValuesIn(PossibleCases()),
                         [](const testing::TestParamInfo<Case>& info)
                         {
                             return std::string(NameOf(std::get<0>(info.param))) + "_" +
                                    NameOf(std::get<1>(info.param));
                         });

}  // namespace
