// Leaving a level leaves nothing behind. Verse 1 on the shipped data, played with the mouse
// and the keys, is left in the middle of what a player does: nothing of it may act on the level
// that follows, and what is alive afterwards is what that level shows when it is entered from
// a verse left untouched by the same way.
#include "play_test_support.h"

#include "audio/saved_verse.h"
#include "core/message_board.h"
#include "input_physics/input.h"
#include "menus/console.h"
#include "menus/menu_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace playtest;
using Framework::Testing::ReadWholeFile;

namespace
{

const Verse& VerseOne() { return ShippedVerses[0]; }

class LevelLeave : public PlayerInEngine
{
protected:
    void SetUp() override { WriteGoodRecording(); }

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
    PressEscape();
    ASSERT_TRUE(MENUS->pauseMenuOpen);
    if (toMainMenu)
    {
        ASSERT_NO_FATAL_FAILURE(ClickButton(PauseMenuSlot, "PmButtonMainMenu"));
        ASSERT_NO_FATAL_FAILURE(ClickButton(ConfirmMenuSlot, "ButtonYes"));
    }
    else
        ASSERT_NO_FATAL_FAILURE(ClickButton(PauseMenuSlot, "PmButtonRestart"));
    ASSERT_EQ(toMainMenu ? "MainMenu" : "Segment0", LEVEL_MANAGER->GetCurrentLevelName());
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
    PressEscape();
    if (toMainMenu)
    {
        ASSERT_NO_FATAL_FAILURE(ClickButton(PauseMenuSlot, "PmButtonMainMenu"));
        ASSERT_NO_FATAL_FAILURE(ClickButton(ConfirmMenuSlot, "ButtonYes"));
    }
    else
        ASSERT_NO_FATAL_FAILURE(ClickButton(PauseMenuSlot, "PmButtonRestart"));
    Frames(2);
    EXPECT_EQ(nullptr, Named("Sparkle"));
    EXPECT_EQ(0u, FACTORY->FindObjectsByName("Sparkle").size());
}

INSTANTIATE_TEST_SUITE_P(LevelLeave, LeaveByPauseMenu, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("MainMenuThenYes") : std::string("ResetLevel"); });

}  // namespace
