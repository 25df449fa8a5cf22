// What each menu holds: the main menu and the music player follow the saved verses exactly as
// their tables say, the pause menu differs in the main menu, and the options menu shows each
// volume as a frame of its bar.

#include "menu_game.h"

#include "core/file_path.h"

#include <filesystem>
#include <fstream>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

using MenuContents = MenuGame;

// Part of the main menu whether or not a verse is saved, so both forms of the expected list share
// this one entry.
const ShownButton Screensaver{"MmButtonScreensaver", "Screensaver", -400, -250, true};

// Once verse 1 is saved, Begin gives way to the verse buttons. A closed verse 3 or 4 keeps its
// label and place but takes the Gray archetype and does not act. The order of the entries matters,
// because Shown walks the menu's list from its head and the vectors are compared element by
// element.
std::vector<ShownButton> MainMenuOnceVerse1IsSaved(bool verse3Open, bool verse4Open)
{
    // Verses 1 and 2 take no flag: saving verse 1 is enough to open both.
    return {{"MmButtonMusic", "Music Player", 400, -250, true},
            {"MmButtonVerse1", "Verse 1", -85, -50, true},
            {"MmButtonVerse2", "Verse 2", 85, -50, true},
            {verse3Open ? "MmButtonVerse3" : "MmButtonVerse3Gray", "Verse 3", -85, -150, verse3Open},
            {verse4Open ? "MmButtonVerse4" : "MmButtonVerse4Gray", "Verse 4", 85, -150, verse4Open},
            {"MmButtonClearData", "Clear Saved Verses", 0, -250, true},
            Screensaver};
}

// Here a flag says that the verse itself is saved, whereas in the main menu verse 3 opens once
// verse 2 is saved. Verse 1 is open even with nothing saved.
std::vector<ShownButton> MusicPlayer(bool verse2, bool verse3, bool verse4)
{
    // For example, verse(3, false, 250) gives the archetype "MmButtonVerse3Gray", the label "Verse
    // 3", the rest point (250, -250) and a button that does not act.
    const auto verse = [](int number, bool open, float x)
    {
        const std::string name = "MmButtonVerse" + std::to_string(number);
        return ShownButton{open ? name : name + "Gray", "Verse " + std::to_string(number), x, -250, open};
    };
    return {{"OmButtonReturn", "Main Menu", -400, -250, true},
            verse(1, true, -50),
            verse(2, verse2, 100),
            verse(3, verse3, 250),
            verse(4, verse4, 400)};
}

struct SavedCase
{
    const char* what;
    // Level names as SaveVerse takes them, counted from zero: "Segment0" is verse 1.
    std::vector<const char*> saved;
    std::vector<ShownButton> mainMenu;
    std::vector<ShownButton> musicPlayer;
};

// The case with only verse 2 saved tells the two rules apart: the main menu still offers just
// Begin, since verse 1 is missing, while the music player opens verse 2. Saving verse 4 changes
// the music player alone, as no main menu button depends on it.
const SavedCase SavedCases[] = {
    {"no verse saved", {}, {{"MmButtonBegin", "Begin", 0, -150, true}, Screensaver}, MusicPlayer(false, false, false)},
    {"verse 1 saved", {"Segment0"}, MainMenuOnceVerse1IsSaved(false, false), MusicPlayer(false, false, false)},
    {"verses 1 and 2 saved",
     {"Segment0", "Segment1"},
     MainMenuOnceVerse1IsSaved(true, false),
     MusicPlayer(true, false, false)},
    {"only verse 2 saved",
     {"Segment1"},
     {{"MmButtonBegin", "Begin", 0, -150, true}, Screensaver},
     MusicPlayer(true, false, false)},
    {"verses 1 to 3 saved",
     {"Segment0", "Segment1", "Segment2"},
     MainMenuOnceVerse1IsSaved(true, true),
     MusicPlayer(true, true, false)},
    {"all four saved",
     {"Segment0", "Segment1", "Segment2", "Segment3"},
     MainMenuOnceVerse1IsSaved(true, true),
     MusicPlayer(true, true, true)},
};

TEST_F(MenuContents, TheMainMenuAndTheMusicPlayerFollowTheSavedVerses)
{
    for (const SavedCase& test : SavedCases)
    {
        SCOPED_TRACE(test.what);
        // One engine serves all the cases, so the verses saved by the case before must go first.
        Recorder().DeleteSavedVerses();
        for (const char* level : test.saved)
            Recorder().SaveVerse(level);
        // The verses are saved before the level is entered, because the menu is expected to show
        // them as soon as it opens.
        Enter("MainMenu");
        EXPECT_EQ(Shown(MainMenuSlot), test.mainMenu);
        Enter("MusicPlayer");
        EXPECT_EQ(Shown(MusicPlayerMenuSlot), test.musicPlayer);
        // The count drops at the close itself, although the button objects live on while they fly
        // out.
        EXPECT_EQ(MENUS->menus[MainMenuSlot].buttons.count, 0u) << "leaving the main menu closes it";
        Enter("Segment0");
        EXPECT_EQ(MENUS->menus[MusicPlayerMenuSlot].buttons.count, 0u) << "leaving the music player closes it";
        // Closed buttons are deleted after 1 s, so none of them is left when the next case begins.
        Seconds(1.1f);
    }
}

// The verses saved in an earlier run are in the main menu from the first time it opens.
TEST(MenuContentsAtStartUp, VersesSavedInAnEarlierRunOpenTheirButtons)
{
    // Only constructed here, not started: the saved files have to be on disk before Start runs.
    GameplayEngine engine{GameplayEngine::ShippedData{}};
    const std::filesystem::path folder = engine.host.documents / "Quorvel" / "Halvendrift" / "SavedMusic";
    std::filesystem::create_directories(folder);
    // Each stream is a temporary, so its file is flushed and closed at the end of the statement.
    for (const char* name : {"Segment0.txt", "Segment1.txt"})
        std::ofstream(folder / name) << "0\r\n0\r\n0\r\n999\r\n999\r\n999\r\n999\r\n999\r\n";
    engine.Start();
    engine.SkipSplash();
    LEVEL_MANAGER->GoToLevel("MainMenu");
    // Read without running a frame, so the buttons must be there by the time GoToLevel returns.
    std::vector<std::string> names;
    for (const MenuButton* button = MENUS->menus[MainMenuSlot].buttons.head; button; button = button->next)
        names.push_back(LiveMenuObject(button->objectId)->name);
    // Verses 1 and 2 are saved, which opens verse 3 and leaves verse 4 gray.
    EXPECT_EQ(names, (std::vector<std::string>{"MmButtonMusic", "MmButtonVerse1", "MmButtonVerse2", "MmButtonVerse3",
                                               "MmButtonVerse4Gray", "MmButtonClearData", "MmButtonScreensaver"}));
}

TEST_F(MenuContents, ThePauseMenuOfTheMainMenuLeavesOutTheLevelButtonsAndDarkensTheMenu)
{
    Enter("MainMenu");
    PressEscape();
    // Reset Level and Main Menu are missing and leave no gap: the five rows still stand 59 apart,
    // from 197 down to -39.
    EXPECT_EQ(Shown(PauseMenuSlot), (std::vector<ShownButton>{{"PmButtonResume", "Resume Game", 0, 197, true},
                                                              {"PmButtonOptions", "Options", 0, 138, true},
                                                              {"PmButtonHowToPlay", "How To Play", 0, 79, true},
                                                              {"PmButtonCredits", "Credits", 0, 20, true},
                                                              {"PmButtonQuit", "Quit Game", 0, -39, true}}));
    // An assertion, because the next lines dereference what Find returns.
    ASSERT_TRUE(Alive("Overlay"));
    EXPECT_EQ(Find("Overlay")->space, SpaceInterface);
    EXPECT_EQ(GameplayEngine::AlphaOf(Find("Overlay")), 0.9f);
    PressEscape();
    EXPECT_FALSE(Alive("Overlay"));

    Enter("Segment0");
    Seconds(4.1f);  // the level's own overlay behind its title is gone by now
    // Makes sure that an overlay found after the next Escape could only come from the pause menu.
    ASSERT_FALSE(Alive("Overlay"));
    PressEscape();
    EXPECT_EQ(MENUS->menus[PauseMenuSlot].buttons.count, 7u);
    EXPECT_FALSE(Alive("Overlay"));
}

// The bars show a volume v as frame v x 10, truncated; a click on a bar's plus moves both.
TEST_F(MenuContents, TheOptionsMenuShowsEachVolumeAsAFrameOfItsBar)
{
    struct Case
    {
        float main, music, effects;
        // In the order main, music, effects. A volume of 0.75 gives 7.5 and so frame 7; 0.99 gives
        // frame 9, so the last frame, 10, is kept for a full volume.
        unsigned frames[3];
    } cases[] = {{0.8f, 0.8f, 0.8f, {8, 8, 8}}, {0.75f, 0.0f, 1.0f, {7, 0, 10}}, {0.1f, 0.35f, 0.99f, {1, 3, 9}}};
    // Names, places and expected frames share one index, so the three arrays must keep the same
    // order.
    const char* const bars[] = {"MainVolumeAdjust", "MusicVolumeAdjust", "EffectVolumeAdjust"};
    const Vec2 places[] = {{70, 145}, {70, 80}, {70, 20}};
    Enter("Segment0");
    for (const Case& test : cases)
    {
        // Set while the options are closed, so the bars have to pick the values up as they open.
        Recorder().mainVolume = test.main;
        Recorder().musicVolume = test.music;
        Recorder().effectsVolume = test.effects;
        PressEscape();
        Choose("PmButtonOptions");
        ASSERT_TRUE(Alive("OptionsMenu"));
        EXPECT_EQ(MENUS->optionsObjectIds.size(), 4u);
        for (int bar = 0; bar < 3; ++bar)
        {
            const GameObject* object = Find(bars[bar]);
            ASSERT_NE(object, nullptr) << bars[bar];
            EXPECT_EQ(PositionOf(object).x, places[bar].x);
            EXPECT_EQ(PositionOf(object).y, places[bar].y);
            const Sprite* sprite = object->GetSprite();
            EXPECT_EQ(sprite->animations[sprite->currentAnimation].currentFrame, test.frames[bar]) << bars[bar];
        }
        EXPECT_EQ(Shown(OptionsMenuSlot),
                  (std::vector<ShownButton>{{"OmButtonToggle", "Toggle Fullscreen", 0, -50, true},
                                            {"OmButtonReturn", "Return", 0, -150, true}}));
        // A single Escape closes the pause menu and the options above it.
        PressEscape();
        for (const char* bar : bars)
            EXPECT_FALSE(Alive(bar)) << "closing the pause menu closes the options";
        EXPECT_FALSE(Alive("OptionsMenu"));
        // Lets the closed buttons be deleted. Otherwise the next Choose, which looks a button up
        // by name, could find the old one still flying out.
        Seconds(1.1f);
    }

    Recorder().musicVolume = 0.8f;
    PressEscape();
    Choose("PmButtonOptions");
    // Click does not wait as Choose does, so the menu is given time to come to rest.
    Seconds(1.0f);
    // The bar stands at (70, 80) and its plus 82 to the right, so the click lands on (152, 80).
    Click(70 + 82, 80);  // the music bar's plus
    // One click adds a tenth; the tolerance allows for float rounding.
    EXPECT_NEAR(Recorder().musicVolume, 0.9f, 1e-6f);
    const Sprite* music = Find("MusicVolumeAdjust")->GetSprite();
    EXPECT_EQ(music->animations[music->currentAnimation].currentFrame, 9u);
    Choose("OmButtonReturn");
    EXPECT_FALSE(Alive("MusicVolumeAdjust"));
    EXPECT_TRUE(MENUS->pauseMenuOpen) << "Return leaves the pause menu open";
}

// Two steps down from 0.8 leave the volume a hair below 0.6: the bar still shows 6 tenths
// when the options open again, as it did when they closed.
TEST_F(MenuContents, AVolumeSteppedByTheBarShowsTheSameFrameWhenTheOptionsOpenAgain)
{
    Enter("Segment0");
    PressEscape();
    Choose("PmButtonOptions");
    // Each Click runs its own frame, so the two presses count as two steps: 0.8 to 0.7 to 0.6.
    for (int step = 0; step < 2; ++step)
        Click(70 - 82, 80);  // the music bar's minus
    const Sprite* music = Find("MusicVolumeAdjust")->GetSprite();
    EXPECT_EQ(music->animations[music->currentAnimation].currentFrame, 6u);
    // This is what makes the case worth testing: ten times a volume just under 0.6 can truncate to
    // 5, yet the reopened bar has to show 6.
    EXPECT_LT(Recorder().musicVolume, 0.6f);
    Choose("OmButtonReturn");
    Choose("PmButtonOptions");
    // Closing the options removed the old bar, so the earlier sprite pointer is dead and the new
    // bar must be looked up.
    music = Find("MusicVolumeAdjust")->GetSprite();
    EXPECT_EQ(music->animations[music->currentAnimation].currentFrame, 6u);
}

}  // namespace
