// The menu system in the running game: menus fly in and out on their own action lists while
// the game is paused and leave nothing behind; Escape opens and closes the pause menu and
// pauses the game with it; the screensaver; closing by name; the layout from the configuration.

#include "menu_game.h"

#include "core/resource_manager.h"
#include "input_physics/input.h"

#include <gmock/gmock.h>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

using MenuSystemInGame = MenuGame;

// The pause menu of a play level: stacked down from the menu's origin, one row and 3 apart.
const std::vector<ShownButton> PlayLevelPauseMenu = {
    {"PmButtonResume", "Resume Game", 0, 197, true},    {"PmButtonRestart", "Reset Level", 0, 138, true},
    {"PmButtonMainMenu", "Main Menu", 0, 79, true},     {"PmButtonOptions", "Options", 0, 20, true},
    {"PmButtonHowToPlay", "How To Play", 0, -39, true}, {"PmButtonCredits", "Credits", 0, -98, true},
    {"PmButtonQuit", "Quit Game", 0, -157, true}};
// Where each button starts, index for index with the list above: odd and even rows come from
// opposite sides, 600 out. Adding or reordering a pause button means changing both tables
// together.
const Vec2 PauseEntries[] = {{-600, 150}, {600, 100}, {-600, 0}, {600, 0}, {-600, -100}, {600, -100}, {-600, -150}};

// Gives the ids of the letters that draw a button's label. A button without a text component gives
// an empty list, so the loops over its letters simply do nothing.
std::vector<ObjectId> LetterIds(const GameObject* button)
{
    const auto* text = static_cast<TextComponent*>(button->GetComponent(ComponentTypeTextComponent));
    return text ? text->layout.letterIds : std::vector<ObjectId>{};
}

TEST_F(MenuSystemInGame, ThePauseMenuFliesInWhilePausedAndFliesOutLeavingNothing)
{
    Enter("Segment0");
    // Taken before the pause and compared again after 1.6 s of it; a title whose alpha had moved
    // on would show that the level's own actions ran while paused.
    const float titleAlpha = GameplayEngine::AlphaOf(Find("Verse1Title"));
    PressEscape();
    EXPECT_TRUE(CORE->paused);
    EXPECT_TRUE(MENUS->pauseMenuOpen);
    EXPECT_EQ(Shown(PauseMenuSlot), PlayLevelPauseMenu);

    const std::vector<GameObject*> buttons = ButtonObjects(PauseMenuSlot);
    // Ids are collected while the menu is open, since closing empties the slot's list at once and
    // the objects themselves go later. The last loop can then ask about each id without touching a
    // deleted object.
    std::vector<uint32_t> ids;
    for (size_t index = 0; index < buttons.size(); ++index)
    {
        EXPECT_EQ(PositionOf(buttons[index]).x, PauseEntries[index].x) << index;
        EXPECT_EQ(PositionOf(buttons[index]).y, PauseEntries[index].y) << index;
        EXPECT_EQ(GameplayEngine::AlphaOf(buttons[index]), 0.0f) << "invisible as its fade begins";
        ids.push_back(buttons[index]->id);
        for (uint32_t letter : LetterIds(buttons[index]))
            ids.push_back(letter);
    }

    // Paused: the buttons arrive in 0.75 s and reach 0.8 in 1.5 s; the engine's own actions stand still.
    Seconds(0.8f);
    // At 0.8 s the slide (0.75 s) is over but the fade (1.5 s) is not. An even fade would stand
    // near 0.8 * 0.8 / 1.5 = 0.43, so the bounds only ask that it is under way.
    for (size_t index = 0; index < buttons.size(); ++index)
    {
        EXPECT_NEAR(PositionOf(buttons[index]).x, PlayLevelPauseMenu[index].restX, 0.01f) << index;
        EXPECT_NEAR(PositionOf(buttons[index]).y, PlayLevelPauseMenu[index].restY, 0.01f) << index;
        const float alpha = GameplayEngine::AlphaOf(buttons[index]);
        EXPECT_GT(alpha, 0.3f);
        EXPECT_LT(alpha, 0.8f);
    }
    // 1.6 s in all, just past the end of the fade. The letters must equal their button's alpha
    // exactly, not nearly, as they are meant to follow it.
    Seconds(0.8f);
    for (GameObject* button : buttons)
    {
        EXPECT_NEAR(GameplayEngine::AlphaOf(button), 0.8f, 1e-3f) << button->name;
        for (uint32_t letter : LetterIds(button))
            EXPECT_EQ(GameplayEngine::AlphaOf(FACTORY->GetObjectById(letter)), GameplayEngine::AlphaOf(button));
    }
    EXPECT_EQ(GameplayEngine::AlphaOf(Find("Verse1Title")), titleAlpha);

    PressEscape();
    EXPECT_FALSE(CORE->paused);
    EXPECT_FALSE(MENUS->pauseMenuOpen);
    // The slot forgets its buttons as soon as the menu closes, while the objects live on to fly
    // out. An empty slot therefore does not mean that nothing is left on the screen.
    EXPECT_EQ(MENUS->menus[PauseMenuSlot].buttons.count, 0u);
    Seconds(0.5f);
    for (size_t index = 0; index < buttons.size(); ++index)
    {
        ASSERT_NE(FACTORY->GetObjectById(buttons[index]->id), nullptr) << "still flying out";
        // Halfway out, each button is between its rest at x = 0 and its entry at 600 or -600. The
        // absolute value lets one pair of bounds serve both sides.
        const float x = PositionOf(buttons[index]).x;
        EXPECT_GT(std::fabs(x), 100.0f) << index;
        EXPECT_LT(std::fabs(x), 600.0f) << index;
    }
    // 1.1 s after the close, just past the 1 s at which the buttons are deleted.
    Seconds(0.6f);
    for (uint32_t id : ids)
        EXPECT_EQ(FACTORY->objects.count(id), 0u) << "every button and letter is deleted 1 s after the close";
}

// With the end-of-verse menu up, Escape is marked handled, yet the game is not paused and the
// pause slot stays empty.
TEST_F(MenuSystemInGame, EscapeDuringTheEndOfAVerseIsTakenButOpensNothing)
{
    Enter("Segment0");
    MessageLevelFinished finished;
    CORE->BroadcastMessage(&finished);
    Frame();
    ASSERT_EQ(MENUS->menus[LevelEndMenuSlot].buttons.count, 3u);
    PressEscape();
    EXPECT_FALSE(CORE->paused);
    EXPECT_FALSE(MENUS->pauseMenuOpen);
    EXPECT_EQ(MENUS->menus[PauseMenuSlot].buttons.count, 0u);
    // The message can still be found after the key press, so its handled flag shows whether the
    // menus took the key. The null check comes first because the next line reads through the
    // pointer.
    ASSERT_NE(MESSAGING->Oldest(MessageIdKeyTriggered), nullptr);
    EXPECT_TRUE(MESSAGING->Oldest(MessageIdKeyTriggered)->handled);
}

TEST_F(MenuSystemInGame, OtherKeysLeaveThePauseMenuAndTheirMessageAlone)
{
    Enter("Segment0");
    PressKey('p');
    EXPECT_FALSE(MENUS->pauseMenuOpen);
    ASSERT_NE(MESSAGING->Oldest(MessageIdKeyTriggered), nullptr);
    EXPECT_FALSE(MESSAGING->Oldest(MessageIdKeyTriggered)->handled);
}

// Opening the pause menu turns play input on even if it was off, and closing does not put the
// earlier value back: false, then true on opening, and still true after closing.
TEST_F(MenuSystemInGame, ClosingThePauseMenuKeepsPlayInputOn)
{
    Enter("Segment0");
    INPUT->playInputEnabled = false;  // as while a ball falls
    PressEscape();
    EXPECT_TRUE(INPUT->playInputEnabled);
    PressEscape();
    EXPECT_TRUE(INPUT->playInputEnabled);
}

// Any key or click leaves the screensaver: the main menu comes back and the hint goes, and the
// key does not open the pause menu.
TEST_F(MenuSystemInGame, AKeyOrAClickLeavesTheScreensaver)
{
    struct Case
    {
        const char* what;
        char key;  // 0: a click
    } cases[] = {{"Escape", static_cast<char>(Escape)}, {"another key", 'x'}, {"a click", 0}};
    Enter("MainMenu");
    // The level is entered once for all the cases, so each round also relies on the one before
    // having brought the main menu back with its screensaver button.
    for (const Case& leave : cases)
    {
        SCOPED_TRACE(leave.what);
        Choose("MmButtonScreensaver");
        ASSERT_TRUE(MENUS->screensaverActive);
        EXPECT_EQ(MENUS->menus[MainMenuSlot].buttons.count, 0u);
        // The screensaver changes the alpha of two layers: the first goes to 1 and the second to
        // 0.2. Leaving it must set 0.5 and 1 again, checked at the end of the round.
        EXPECT_EQ(LEVEL_MANAGER->layers[SpaceLayer1].alpha, 1.0f);
        EXPECT_EQ(LEVEL_MANAGER->layers[SpaceLayer2].alpha, 0.2f);
        ASSERT_TRUE(Alive("TextClickAnywhere"));
        EXPECT_EQ(Find("TextClickAnywhere")->space, SpaceBackground);

        // Half a second is well inside the hint's own life, which lasts more than 4 s, so its
        // absence below is the work of the key or click and not of its own fade.
        Seconds(0.5f);
        if (leave.key)
            PressKey(leave.key);
        else
            Click(500, 300);
        EXPECT_FALSE(MENUS->screensaverActive);
        EXPECT_FALSE(MENUS->pauseMenuOpen);
        EXPECT_FALSE(CORE->paused);
        EXPECT_FALSE(Alive("TextClickAnywhere"));
        EXPECT_EQ(NamesIn(MainMenuSlot), (std::vector<std::string>{"MmButtonBegin", "MmButtonScreensaver"}));
        EXPECT_EQ(LEVEL_MANAGER->layers[SpaceLayer1].alpha, 0.5f);
        EXPECT_EQ(LEVEL_MANAGER->layers[SpaceLayer2].alpha, 1.0f);
    }
}

TEST_F(MenuSystemInGame, TheScreensaverHintFadesInAndOutAndGoes)
{
    Enter("MainMenu");
    Choose("MmButtonScreensaver");
    const uint32_t hint = Find("TextClickAnywhere")->id;
    Seconds(1.1f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(FACTORY->GetObjectById(hint)), 1.0f, 1e-3f);
    Seconds(3.0f);
    EXPECT_LT(GameplayEngine::AlphaOf(FACTORY->GetObjectById(hint)), 1.0f);
    Seconds(1.0f);
    EXPECT_EQ(FACTORY->GetObjectById(hint), nullptr);
    EXPECT_TRUE(MENUS->screensaverActive) << "the mode stays until a key or a click";
}

// A rest position of (0, 0) asks for the next free row instead of a fixed place. Each row lies the
// row height plus 3 below the last: 52, then 52 - 59 = -7, then -7 - 59 = -66.
TEST_F(MenuSystemInGame, ButtonsRestingAtTheOriginStackDownAndStartThereAgainAfterAClose)
{
    Enter("Segment0");
    Menu& menu = MENUS->menus[SecondMainMenuSlot];
    const int32_t archetype = RESOURCE_MANAGER->AcquireResource("PmButtonResume", ResourceArchetype);
    for (int button = 0; button < 3; ++button)
        menu.AddButton("Row", archetype, nullptr, {0, -400}, {0, 0});
    std::vector<float> rests;
    for (const MenuButton* button = menu.buttons.head; button; button = button->next)
        rests.push_back(button->restPosition.y);
    // The shipped layout: origin (0, 52), rows 56 high.
    EXPECT_EQ(rests, (std::vector<float>{52, -7, -66}));
    // Closing must also return the stacking position to the origin; otherwise the next button
    // would rest at -66 - 59 = -125 instead of 52.
    MENUS->CloseMenu("MainMenu2");
    menu.AddButton("Row", archetype, nullptr, {0, -400}, {0, 0});
    EXPECT_EQ(menu.buttons.head->restPosition.y, 52.0f);
}

// The slide in is not cut short by the close: it runs on beside the slide out, and the two
// movements cancel. Were it dropped at 0.3 s, the full slide out would carry the button past its
// entry.
TEST_F(MenuSystemInGame, ClosingWhileFlyingInRunsBothSlidesAndTheButtonEndsAtItsEntry)
{
    Enter("MainMenu");
    const uint32_t begin = Find("MmButtonBegin")->id;
    Seconds(0.3f);
    MENUS->CloseMenu("MainMenu");
    Seconds(0.5f);
    ASSERT_NE(FACTORY->GetObjectById(begin), nullptr);
    // 0.95 s after the close, the button is almost back but not yet deleted; the four frames below
    // take it past the 1 s mark.
    Seconds(0.45f);
    ASSERT_NE(FACTORY->GetObjectById(begin), nullptr);
    EXPECT_NEAR(PositionOf(FACTORY->GetObjectById(begin)).y, -300.0f, 0.5f) << "back at its entry";
    Frame(4);
    EXPECT_EQ(FACTORY->GetObjectById(begin), nullptr);
}

// Each close name empties its own slot only; the music player's is "EndLevelMenu".
TEST_F(MenuSystemInGame, EachCloseNameClosesItsOwnMenu)
{
    struct Case
    {
        const char* name;
        // With -1 no slot may be emptied. The last two rows show that the options menu has no
        // close name and that names are case-sensitive.
        int slot;  // -1: none
    } cases[] = {{"MainMenu", MainMenuSlot},
                 {"MainMenu2", SecondMainMenuSlot},
                 {"ConfirmMenu", ConfirmMenuSlot},
                 {"LevelEndMenu", LevelEndMenuSlot},
                 {"EndLevelMenu", MusicPlayerMenuSlot},
                 {"OptionsMenu", -1},
                 {"mainmenu", -1}};
    Enter("Segment0");
    const int32_t archetype = RESOURCE_MANAGER->AcquireResource("PmButtonResume", ResourceArchetype);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Every slot gets one button, so a name that closed the wrong menu, or more than one,
        // would show in the counts. The rest (1, 1) is not the origin, so these buttons are not
        // stacked.
        for (Menu& menu : MENUS->menus)
            menu.AddButton("", archetype, nullptr, {0, 0}, {1, 1});
        MENUS->CloseMenu(test.name);
        for (int slot = 0; slot < MenuSlotCount; ++slot)
            EXPECT_EQ(MENUS->menus[slot].buttons.count, slot == test.slot ? 0u : 1u) << slot;
        // Empties the remaining slots, so that the next case starts from none and its count of 1
        // holds; without this it would find 2.
        for (Menu& menu : MENUS->menus)
            menu.Close();
    }
}

TEST_F(MenuSystemInGame, TheEndOfVerseCloseRemovesTheOverlayAndItsTextAtOnce)
{
    Enter("Segment0");
    MessageLevelFinished finished;
    CORE->BroadcastMessage(&finished);
    Frame();
    ASSERT_EQ(MENUS->overlayObjectIds.size(), 2u);
    // A copy, so the ids can still be checked whatever the close does to the menu system's own
    // list.
    const std::vector<int32_t> overlay = MENUS->overlayObjectIds;
    EXPECT_EQ(FACTORY->GetObjectById(overlay[0])->name, "VerseCompleteOverlay");
    EXPECT_EQ(FACTORY->GetObjectById(overlay[1])->name, "Verse1Completed");
    MENUS->CloseMenu("EndLevelMenu");
    EXPECT_EQ(MENUS->menus[LevelEndMenuSlot].buttons.count, 3u) << "that name is the music player's";
    MENUS->CloseMenu("LevelEndMenu");
    EXPECT_EQ(MENUS->menus[LevelEndMenuSlot].buttons.count, 0u);
    // No frame runs between the close and this check: the overlay and its text go at once, unlike
    // buttons, which first fly out.
    for (int32_t id : overlay)
        EXPECT_EQ(LiveMenuObject(id), nullptr);
}

// ---- The layout, read from the configuration's "Menus" block ----

struct Layout
{
    float width, height, originX, originY;
};

// One entry per menu in slot order, so an index into the result is a slot number.
std::vector<Layout> LayoutsOf(const MenuSystem& menus)
{
    std::vector<Layout> layouts;
    for (const Menu& menu : menus.menus)
        layouts.push_back({menu.buttonWidth, menu.rowHeight, menu.origin.x, menu.origin.y});
    return layouts;
}

// Compares exactly, without a tolerance: the expected values are whole numbers, and halving the
// small sizes used here loses nothing in a float.
MATCHER_P(IsLayout, expected, "")
{
    return arg.width == expected.width && arg.height == expected.height && arg.originX == expected.originX &&
           arg.originY == expected.originY;
}

TEST(MenuLayout, EachMenuReadsItsKeysAndAMissingOrWrongValueKeepsThePreviousMenus)
{
    // Options is read before the end of the verse; the music player takes the main menu's.
    ConfiguredGame game("Menus\n{\n"
                        "\tPauseMenuLocation = -100.0 200.0;\n\tPauseMenuSize = 200.0 50.0;\n"
                        "\tMainMenuLocation = 10.0 20.0;\n\tMainMenuSize = 5;\n"
                        "\tMainMenu2Size = 40.0 10.0;\n"
                        "\tConfirmMenuLocation = 0.0 0.0 0.0;\n\tConfirmMenuSize = 60.0 20.0;\n"
                        "\tOptionsMenuLocation = -1.0 1.0;\n\tOptionsMenuSize = 2.0 2.0;\n"
                        "\tEndLevelSize = 8.0 4.0;\n"
                        "}\n");
    MenuSystem menus;
    menus.Initialize();
    // The configured location is a corner and the origin is the centre of the first button: x plus
    // half the width, y minus half the height. For the pause menu, -100 + 200 / 2 = 0 and 200 - 50
    // / 2 = 175. What is carried over is the location, not the origin: the second main menu takes
    // (10, 20) with its own 40 by 10 and gets (30, 15).
    const std::vector<Layout> expected = {
        {200, 50, 0, 175},   // pause
        {200, 50, 110, -5},  // main: its size is no pair, so the pause menu's stays
        {40, 10, 30, 15},    // second main: the main menu's location
        {60, 20, 40, 10},    // confirm: a three-number location is no pair
        {8, 4, 3, -1},       // end of the verse: the options menu's location
        {2, 2, 0, 0},        // options
        {200, 50, 110, -5},  // music player: the main menu's
    };
    const std::vector<Layout> layouts = LayoutsOf(menus);
    ASSERT_EQ(layouts.size(), expected.size());
    for (size_t slot = 0; slot < expected.size(); ++slot)
        EXPECT_THAT(layouts[slot], IsLayout(expected[slot])) << slot;
    // Stacking starts at the origin right after initialization, before any menu has been closed.
    EXPECT_EQ(menus.menus[PauseMenuSlot].cursor.y, menus.menus[PauseMenuSlot].origin.y);
}

// The first menu has no earlier one to take values from, so it falls back to zero and the rest
// inherit that. The configuration still holds another block, so it is the missing block that is
// tested and not an empty file.
TEST(MenuLayout, WithoutAMenusBlockEveryMenuIsLaidOutAtZero)
{
    ConfiguredGame game("Logic\n{\n\tLogPlaytestData = false;\n}\n");
    MenuSystem menus;
    menus.Initialize();
    for (const Layout& layout : LayoutsOf(menus))
        EXPECT_THAT(layout, IsLayout(Layout{0, 0, 0, 0}));
}

}  // namespace
