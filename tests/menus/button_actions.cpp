// Every button action, clicked as a player clicks it: the pause and options menus' buttons,
// the main menu's and the music player's, the confirm dialog with its two stored actions, the
// screensaver, and the end of a verse the first and the second time, up to the game's finish.

#include "menu_game.h"

#include "audio/saved_verse.h"
#include "core/file_path.h"
#include "menus/button_actions.h"
#include "menus/confirm_dialog.h"

#include <filesystem>
#include <string>
#include <vector>
#include <sstream>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

using ButtonActions = MenuGame;

// The level name gets ".txt" here, so "Segment0" becomes the file "Segment0.txt". The recorder's
// savedVerses map is keyed by that same form, extension included.
std::filesystem::path SavedFile(const std::string& level)
{
    return FilePath(FilePathSavedMusic, level + ".txt").fullPath;
}

// The expected text comes from the verse's own Write, so a comparison with a saved file follows
// the format when it changes and checks just the contents.
std::string FileText(const SavedVerse& verse)
{
    std::ostringstream text;
    verse.Write(text);
    return text.str();
}

// A verse being played: one note on layer 1 of this delay, and event ids of its own.
void Record(float delay, uint32_t playEvent)
{
    // This is a reference to the recorder's live verse, so the note and the ids go straight into
    // what a later save stores. All layers are emptied first, or notes from an earlier call or
    // level would end up in the saved text too.
    SavedVerse& verse = LEVEL_MANAGER->verseRecorder.currentVerse;
    for (auto& notes : verse.notes)
        notes.clear();
    verse.notes[SpaceLayer1].push_back(AudioPlayNoteAction(delay, 1, 2, 3, 4, true, 5, 6));
    // The three ids are consecutive: Record(0.5f, 100) gives 100, 101 and 102. Tests that record
    // several verses keep the bases far apart (100 and 200) and recognise a verse by its playEvent
    // alone.
    verse.playEvent = playEvent;
    verse.stopEvent = playEvent + 1;
    verse.noteEvent = playEvent + 2;
}

// The message lives on this function's stack, so it is broadcast and has to be dealt with before
// the call returns. A posted message stays on the board and is therefore allocated with new, as in
// the test of the tour.
void FinishLevel()
{
    MessageLevelFinished finished;
    CORE->BroadcastMessage(&finished);
}

TEST_F(ButtonActions, ResumeClosesThePauseMenuThroughEscape)
{
    Enter("Segment0");
    PressEscape();
    Choose("PmButtonResume");
    EXPECT_FALSE(MENUS->pauseMenuOpen);
    EXPECT_FALSE(CORE->paused);
    // An empty button list is how these tests see that a menu is closed. The button objects
    // themselves can outlive it by a moment.
    EXPECT_EQ(MENUS->menus[PauseMenuSlot].buttons.count, 0u);
}

TEST_F(ButtonActions, ResetLevelUnpausesClosesThePauseMenuAndBuildsTheLevelAgain)
{
    Enter("Segment0");
    // The id is kept, not the pointer, because the restart deletes this title. Afterwards the old
    // id must find nothing and the new title must have a higher id, which tells a rebuilt level
    // from one that was left standing.
    const uint32_t title = Find("Verse1Title")->id;
    PressEscape();
    Choose("PmButtonRestart");
    EXPECT_FALSE(CORE->paused);
    EXPECT_FALSE(MENUS->pauseMenuOpen);
    EXPECT_EQ(CurrentLevel(), "Segment0");
    EXPECT_EQ(FACTORY->GetObjectById(title), nullptr);
    ASSERT_TRUE(Alive("Verse1Title"));
    EXPECT_GT(Find("Verse1Title")->id, title);
}

TEST_F(ButtonActions, ToggleFullscreenUnpausesAndClosesThePauseAndOptionsMenus)
{
    Enter("Segment0");
    PressEscape();
    Choose("PmButtonOptions");
    Choose("OmButtonToggle");
    // One toggle has to end in fullscreen, so the test relies on the engine starting in a window.
    EXPECT_TRUE(WINDOWS->fullscreen);
    EXPECT_FALSE(CORE->paused);
    EXPECT_FALSE(MENUS->pauseMenuOpen);
    EXPECT_FALSE(Alive("OptionsMenu"));
    EXPECT_EQ(MENUS->menus[OptionsMenuSlot].buttons.count, 0u);
}

// The pause menu's questions: yes carries the action out, no leaves everything as it was.
TEST_F(ButtonActions, ThePauseMenusQuestionsActOnYesOnly)
{
    struct Case
    {
        const char* button;
        bool yes;
    } cases[] = {
        {"PmButtonQuit", false}, {"PmButtonMainMenu", false}, {"PmButtonMainMenu", true}, {"PmButtonQuit", true}};
    // The quitting yes comes last because it ends with CORE->active false, while the check on
    // active below expects true in every other round.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::string(test.button) + (test.yes ? " yes" : " no"));
        Enter("Segment0");
        PressEscape();
        Choose(test.button);
        ASSERT_TRUE(Alive("ConfirmTextBox"));
        EXPECT_EQ(NamesIn(ConfirmMenuSlot), (std::vector<std::string>{"ButtonYes", "ButtonNo"}));
        Choose(test.yes ? "ButtonYes" : "ButtonNo");
        EXPECT_FALSE(Alive("ConfirmTextBox"));
        EXPECT_EQ(MENUS->menus[ConfirmMenuSlot].buttons.count, 0u);
        const bool quit = std::string(test.button) == "PmButtonQuit";
        // Active may be false for one of the four rounds: quit with yes. Quit with no and both
        // main menu rounds give true.
        EXPECT_EQ(CORE->active, !(quit && test.yes));
        // Quitting with yes shares this branch with the two refusals: it clears the active flag
        // but neither changes the level nor ends the pause. Escape then leaves the pause menu, so
        // that the next round can open it afresh.
        if (quit || !test.yes)
        {
            EXPECT_EQ(CurrentLevel(), "Segment0");
            EXPECT_TRUE(CORE->paused);
            PressEscape();
        }
        else
        {
            EXPECT_EQ(CurrentLevel(), "MainMenu");
            EXPECT_FALSE(CORE->paused);
            EXPECT_FALSE(MENUS->pauseMenuOpen);
            EXPECT_EQ(NamesIn(MainMenuSlot), (std::vector<std::string>{"MmButtonBegin", "MmButtonScreensaver"}));
        }
        // Buttons leave their menu's list at once, but their objects may live on for about a
        // second. The wait keeps a lookup by name in the next round from finding one of this
        // round's buttons.
        Seconds(1.1f);
    }
}

TEST_F(ButtonActions, HowToPlayAndCreditsShowOverThePauseMenuUntilAClickOrTheClose)
{
    Enter("Segment0");
    PressEscape();
    Choose("PmButtonHowToPlay");
    ASSERT_TRUE(Alive("HowToPlay"));
    EXPECT_EQ(Find("HowToPlay")->space, SpaceInterface);
    Click(0, 0);
    EXPECT_FALSE(Alive("HowToPlay")) << "a click closes it";
    // The click must take down the top screen alone; the pause menu beneath it stays open, and the
    // credits are opened from it next.
    EXPECT_TRUE(MENUS->pauseMenuOpen);
    Choose("PmButtonCredits");
    ASSERT_TRUE(Alive("Credits"));
    ButtonHowToPlay();  // the credits cover the pause menu's buttons
    // Both screens are up at this point, and a single Escape has to remove the two of them.
    PressEscape();
    EXPECT_FALSE(Alive("Credits"));
    EXPECT_FALSE(Alive("HowToPlay"));
}

TEST_F(ButtonActions, TheVerseButtonsEnterTheirLevels)
{
    struct Case
    {
        const char* button;
        const char* level;
    } cases[] = {{"MmButtonVerse1", "Segment0"},
                 {"MmButtonVerse2", "Segment1"},
                 {"MmButtonVerse3", "Segment2"},
                 {"MmButtonVerse4", "Segment3"}};
    Enter("MainMenu");
    // This runs before anything is saved, while the main menu still has its short form with Begin
    // and the screensaver. The verse buttons tried below need the saves that follow.
    Choose("MmButtonBegin");
    EXPECT_EQ(CurrentLevel(), "TutorialBasics");
    Save({"Segment0", "Segment1", "Segment2", "Segment3"});
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.button);
        Enter("MainMenu");
        Choose(test.button);
        EXPECT_EQ(CurrentLevel(), test.level);
        Seconds(1.1f);
    }
}

TEST_F(ButtonActions, AVerseButtonDoesNothingWhenTheLevelOrderLacksItsVerse)
{
    Enter("Segment0");
    // The reference edits the manager's own list in place. The actions are then called directly,
    // since the main menu's buttons are not there to click inside Segment0.
    std::vector<std::string>& order = LEVEL_MANAGER->levelOrder;
    std::erase_if(order, [](const std::string& level) { return level == "Segment2" || level == "Segment3"; });
    ButtonSelectLevel3();
    ButtonSelectLevel4();
    EXPECT_EQ(CurrentLevel(), "Segment0");
    // Verse 2 is still in the shortened order, so its action must work as before. This shows that
    // the two calls above did nothing because of the missing entries, not because the actions fail
    // in this level.
    ButtonSelectLevel2();
    EXPECT_EQ(CurrentLevel(), "Segment1");
}

TEST_F(ButtonActions, TheMusicPlayerPlaysEachSavedVerseWithItsTitle)
{
    // Save stores what the recorder holds at that moment, so each Record has to come before its
    // Save. Segment0 then carries playEvent 100 and Segment1 carries 200, which tells below which
    // verse was loaded.
    Record(0.5f, 100);
    Save({"Segment0"});
    Record(0.25f, 200);
    Save({"Segment1"});
    Enter("MainMenu");
    Choose("MmButtonMusic");
    EXPECT_EQ(CurrentLevel(), "MusicPlayer");
    EXPECT_TRUE(Recorder().savedVersePlaying);
    EXPECT_EQ(Recorder().currentVerse.playEvent, 100u);
    GameObject* first = Find("Verse1Title");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->space, SpaceBackground);
    EXPECT_EQ(engine.ListedIn(SpaceBackground).back(), (Listed{"Verse1Title", false}));

    Seconds(1.0f);
    Choose("MmButtonVerse2");
    EXPECT_EQ(Recorder().currentVerse.playEvent, 200u);
    ASSERT_TRUE(Alive("Verse2Title"));
    // The first title is about to fade out and be deleted, so from here on it is looked up by id;
    // the pointer would dangle. At 1.5 s it must still exist, at less than half its opacity, and
    // at 2.1 s the id must find nothing.
    const uint32_t firstId = first->id;
    Seconds(1.5f);
    EXPECT_LT(GameplayEngine::AlphaOf(FACTORY->GetObjectById(firstId)), 0.5f) << "the first title fades out";
    Seconds(0.6f);
    EXPECT_EQ(FACTORY->GetObjectById(firstId), nullptr);
    GameObject* second = Find("Verse2Title");
    EXPECT_NEAR(PositionOf(second).x, -350.0f, 0.01f);
    EXPECT_NEAR(PositionOf(second).y, 250.0f, 0.01f);

    const uint32_t secondId = second->id;
    // Just Segment0 and Segment1 were saved, so verse 3 is offered in grey. Clicking it must leave
    // both the playing verse and its title alone.
    Choose("MmButtonVerse3Gray");
    EXPECT_EQ(Recorder().currentVerse.playEvent, 200u) << "a grey verse plays nothing";
    EXPECT_NE(FACTORY->GetObjectById(secondId), nullptr);

    Choose("OmButtonReturn");
    EXPECT_EQ(CurrentLevel(), "MainMenu");
    EXPECT_EQ(MENUS->menus[MusicPlayerMenuSlot].buttons.count, 0u);
}

TEST_F(ButtonActions, ClearingTheSavedVersesAsksAndThenStartsTheMainMenuAfresh)
{
    Save({"Segment0", "Segment1"});
    // The refusal has to come first: it leaves both saves in place, and the second round needs
    // them to have something to clear.
    for (bool yes : {false, true})
    {
        SCOPED_TRACE(yes ? "yes" : "no");
        Enter("MainMenu");
        Choose("MmButtonClearData");
        Choose(yes ? "ButtonYes" : "ButtonNo");
        EXPECT_EQ(Recorder().savedVerses.empty(), yes);
        EXPECT_EQ(std::filesystem::exists(SavedFile("Segment0")), !yes);
        // With nothing saved the main menu is down to its two buttons, Begin and the screensaver.
        // With these two verses saved it shows seven.
        EXPECT_EQ(Shown(MainMenuSlot).size(), yes ? 2u : 7u);
        Seconds(1.1f);
    }
}

// The first end of a verse saves it at once; a later one asks before saving over it, and the
// answer decides whether the file changes. Both go back to the main menu.
TEST_F(ButtonActions, TheEndOfAVerseSavesAtOnceTheFirstTimeAndAsksTheNext)
{
    struct Case
    {
        const char* what;
        float delay;
        const char* answer;  // none: not asked
        float savedDelay;
    } cases[] = {{"first end", 0.5f, nullptr, 0.5f},
                 {"second end, no", 0.25f, "ButtonNo", 0.5f},
                 {"third end, yes", 0.75f, "ButtonYes", 0.75f}};
    // The rounds build on one another through the file. The first writes 0.5 without asking; the
    // second offers 0.25, is refused and leaves 0.5; the third offers 0.75, is accepted and
    // replaces it. Reordering them changes which round is asked and what the file should hold.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Enter("Segment0");
        // The verse goes in after the level is entered and before the end menu's button saves it.
        Record(test.delay, 100);
        FinishLevel();
        Frame();
        EXPECT_EQ(NamesIn(LevelEndMenuSlot),
                  (std::vector<std::string>{"ButtonToMainMenu", "ButtonKeepEditing", "ButtonContinue"}));
        Choose("ButtonToMainMenu");
        if (test.answer)
        {
            EXPECT_EQ(CurrentLevel(), "Segment0");
            EXPECT_TRUE(Alive("ConfirmSaveTextBox"));
            EXPECT_FALSE(Alive("ConfirmTextBox"));
            Choose(test.answer);
            EXPECT_FALSE(Alive("ConfirmSaveTextBox"));
        }
        else
            EXPECT_FALSE(Alive("ConfirmSaveTextBox"));
        EXPECT_EQ(CurrentLevel(), "MainMenu");
        EXPECT_FALSE(Alive("VerseCompleteOverlay"));
        EXPECT_FALSE(Alive("Verse1Completed"));
        // The recorder is reused to build the expected verse; the file is not touched. After the
        // refused round it would otherwise hold the delay 0.25, while the file must still hold
        // 0.5.
        Record(test.savedDelay, 100);
        EXPECT_EQ(ReadWholeFile(SavedFile("Segment0")), FileText(Recorder().currentVerse));
        Seconds(1.1f);
    }
}

TEST_F(ButtonActions, TheVerseCompleteTextRisesAndGrowsOverTheOverlay)
{
    Enter("Segment1");
    Seconds(4.1f);
    FinishLevel();
    Frame();
    GameObject* overlay = Find("VerseCompleteOverlay");
    GameObject* text = Find("Verse2Completed");
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(text, nullptr);
    // The text starts out almost invisible. The final values are read 3.1 s later, once the fade,
    // the rise and the growth have ended: overlay at half opacity, text opaque at height 100 and
    // scale 1.5.
    EXPECT_LT(GameplayEngine::AlphaOf(text), 0.05f);
    Seconds(3.1f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(overlay), 0.5f, 1e-3f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(text), 1.0f, 1e-3f);
    EXPECT_NEAR(PositionOf(text).y, 100.0f, 0.01f);
    EXPECT_NEAR(text->GetTransform()->scale, 1.5f, 1e-3f);
    // The buttons are listed in the menu's order, not from left to right: the first is at x = 350,
    // the second at -350 and the third in the middle.
    const std::vector<ShownButton> expected = {{"ButtonToMainMenu", "", 350, -200, true},
                                               {"ButtonKeepEditing", "", -350, -200, true},
                                               {"ButtonContinue", "", 0, -200, true}};
    EXPECT_EQ(Shown(LevelEndMenuSlot), expected);
}

TEST_F(ButtonActions, ContinueSavesAndGoesOnToTheNextVerse)
{
    Enter("Segment0");
    FinishLevel();
    // Segment0 has no saved verse yet, so Continue saves without a question and the next level is
    // reached with this one click.
    Choose("ButtonContinue");
    // The map's key includes the extension, unlike the level names used elsewhere; "Segment0"
    // alone would not be found.
    EXPECT_TRUE(Recorder().savedVerses.count("Segment0.txt"));
    EXPECT_EQ(CurrentLevel(), "Segment1");
    EXPECT_FALSE(Alive("VerseCompleteOverlay"));
    EXPECT_EQ(MENUS->menus[LevelEndMenuSlot].buttons.count, 0u);
}

TEST_F(ButtonActions, ATutorialsEndGoesOnWithoutSavingOrAsking)
{
    struct Case
    {
        const char* button;
        const char* then;
    } cases[] = {{"ButtonContinue", "TutorialBlocks"}, {"ButtonToMainMenu", "MainMenu"}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.button);
        Enter("TutorialBasics");
        FinishLevel();
        Choose(test.button);
        // The dialog's No button stands for the whole question: if it is absent, nothing was
        // asked. The two checks after the level's name cover the recorder's map and the disk
        // separately.
        EXPECT_FALSE(Alive("ButtonNo"));
        EXPECT_EQ(CurrentLevel(), test.then);
        EXPECT_FALSE(Recorder().savedVerses.count("TutorialBasics.txt"));
        EXPECT_FALSE(std::filesystem::exists(SavedFile("TutorialBasics")));
    }
}

// A verse left by another way than its end-of-verse buttons (the console's "restart game" or
// "go level", or the demonstration starting its next log) takes its end-of-verse menu, the
// overlay and any question the menu asked along; nothing of them acts in the next level.
TEST_F(ButtonActions, AVerseLeftAnotherWayTakesItsEndOfVerseMenuAndQuestionAlong)
{
    struct Case
    {
        const char* what;
        bool asked;
        // A lambda without captures converts to this plain function pointer. The ways of leaving
        // can therefore use globals such as LEVEL_MANAGER, but nothing local to the test.
        void (*leave)();
    } cases[] = {{"restart", false, [] { LEVEL_MANAGER->RestartGame(); }},
                 {"restart while asked", true, [] { LEVEL_MANAGER->RestartGame(); }},
                 {"another level while asked", true, [] { LEVEL_MANAGER->GoToLevel("Segment2"); }}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The question appears only when a save already exists, so the rounds that need it store
        // Segment1 first. The round without it comes before them, as a save lasts into later
        // rounds.
        if (test.asked)
            Save({"Segment1"});
        Enter("Segment1");
        FinishLevel();
        Frame();
        if (test.asked)
        {
            Choose("ButtonContinue");
            ASSERT_TRUE(Alive("ConfirmSaveTextBox"));
        }
        test.leave();
        // One frame is all that the overlay, the text and the question get to disappear, and both
        // button lists must be empty by then. The button objects are checked after a further 1.1
        // s.
        Frame();
        EXPECT_FALSE(Alive("VerseCompleteOverlay"));
        EXPECT_FALSE(Alive("Verse2Completed"));
        EXPECT_FALSE(Alive("ConfirmSaveTextBox"));
        EXPECT_EQ(MENUS->menus[LevelEndMenuSlot].buttons.count, 0u);
        EXPECT_EQ(MENUS->menus[ConfirmMenuSlot].buttons.count, 0u);
        Seconds(1.1f);
        for (const char* button : {"ButtonToMainMenu", "ButtonKeepEditing", "ButtonContinue", "ButtonYes", "ButtonNo"})
            EXPECT_FALSE(Alive(button)) << button;
        engine.SkipSplash();
    }
}

TEST_F(ButtonActions, KeepEditingLeavesAContinueButtonInTheLevel)
{
    // Segment3 is the last verse, so its button finishes the game where the other verses have one
    // to continue.
    struct Case
    {
        const char* level;
        const char* button;
    } cases[] = {{"Segment2", "ButtonContinue"}, {"Segment3", "ButtonFinish"}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.level);
        Enter(test.level);
        FinishLevel();
        Choose("ButtonKeepEditing");
        EXPECT_FALSE(Alive("VerseCompleteOverlay"));
        EXPECT_EQ(MENUS->menus[LevelEndMenuSlot].buttons.count, 0u);
        // The end menu had a button of the same name. Once the wait is over its object is gone, so
        // the single match below is the button left behind in the level.
        Seconds(1.1f);
        const std::vector<GameObject*> buttons = FACTORY->FindObjectsByName(test.button);
        ASSERT_EQ(buttons.size(), 1u);
        GameObject* button = buttons.front();
        EXPECT_NEAR(PositionOf(button).x, -390.0f, 0.01f);
        EXPECT_NEAR(PositionOf(button).y, -250.0f, 0.01f);
        EXPECT_EQ(button->GetTransform()->scale, 0.7f);
        EXPECT_EQ(engine.ListedIn(SpaceInterface).back(), (Listed{test.button, false}));
    }
    Enter("Segment2");
    FinishLevel();
    Choose("ButtonKeepEditing");
    // This is the button that stays in the level, and it must act like the end menu's: save the
    // verse and go on. Keeping on editing saved nothing in the earlier round, so no question comes
    // between.
    Choose("ButtonContinue");
    EXPECT_TRUE(Recorder().savedVerses.count("Segment2.txt"));
    EXPECT_EQ(CurrentLevel(), "Segment3");
}

// Times from the click: the level is left for "Transition" at 2 s and for the credits at 7 s;
// the logo and the encore text live across both changes and go at 9 s.
TEST_F(ButtonActions, FinishingTheGameRunsThroughBothLevelChanges)
{
    Enter("Segment3");
    FinishLevel();
    Seconds(1.0f);
    ClickOn("ButtonFinish");
    EXPECT_TRUE(Recorder().savedVerses.count("Segment3.txt"));
    EXPECT_EQ(MENUS->menus[LevelEndMenuSlot].buttons.count, 0u);
    // These objects are deleted at different times, so they are followed by id. A lookup that
    // gives nullptr then means the object is gone, where a kept pointer would dangle.
    const uint32_t black = Find("BlackOverlay")->id;
    const uint32_t title = Find("TitleAsset")->id;
    const uint32_t encore = Find("TextEncore")->id;
    const uint32_t particles = Find("FinishParticles")->id;
    EXPECT_EQ(GameplayEngine::AlphaOf(FACTORY->GetObjectById(title)), 0.0f);
    // The waits add up from the click: 1.9 s is just before the first level change and 2.1 s just
    // after it; 3.1 s finds the particles gone and 4.1 s the title and encore opaque; 6.9 and 7.1
    // s lie on either side of the second change, 8.9 and 9.1 s on either side of the removal.
    // Changing one wait shifts all the later checks.
    Seconds(1.9f);
    EXPECT_EQ(CurrentLevel(), "Segment3");
    EXPECT_GT(GameplayEngine::AlphaOf(FACTORY->GetObjectById(black)), 0.99f);
    Seconds(0.2f);
    EXPECT_EQ(CurrentLevel(), "Transition");
    EXPECT_EQ(FACTORY->GetObjectById(black), nullptr) << "the black overlay goes with the verse";
    Seconds(1.0f);
    EXPECT_EQ(FACTORY->GetObjectById(particles), nullptr);
    Seconds(1.0f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(FACTORY->GetObjectById(title)), 1.0f, 1e-3f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(FACTORY->GetObjectById(encore)), 1.0f, 1e-3f);
    Seconds(2.8f);
    EXPECT_EQ(CurrentLevel(), "Transition");
    Seconds(0.2f);
    EXPECT_EQ(CurrentLevel(), "EndLevel");
    // The title was created in Segment3 and is still found by the same id two levels later, so it
    // was carried over and not made again.
    EXPECT_NE(FACTORY->GetObjectById(title), nullptr);
    Seconds(1.8f);
    EXPECT_NE(FACTORY->GetObjectById(encore), nullptr);
    Seconds(0.2f);
    EXPECT_EQ(FACTORY->GetObjectById(title), nullptr);
    EXPECT_EQ(FACTORY->GetObjectById(encore), nullptr);
}

// The credits' tour of the saved verses starts each one as the music player does, with its
// title; its closing screen offers the way back to the main menu.
TEST_F(ButtonActions, TheToursClosingScreenLeadsBackToTheMainMenu)
{
    Save({"Segment0", "Segment1", "Segment2", "Segment3"});
    Enter("EndLevel");
    ASSERT_TRUE(Recorder().autoPlay);
    Seconds(3.5f);
    (new MessageMusicSegment())->Post();
    // The message was posted, not broadcast, so it takes a frame before the tour moves on.
    Frame();
    // The index counts from 0 while the titles count from 1, so index 1 goes with Verse2Title.
    EXPECT_EQ(Recorder().autoPlayIndex, 1);
    ASSERT_TRUE(Alive("Verse2Title"));
    EXPECT_EQ(Find("Verse2Title")->space, SpaceBackground);
    // While the tour runs the music player's menu is empty; it is filled when the closing screen
    // appears.
    EXPECT_EQ(MENUS->menus[MusicPlayerMenuSlot].buttons.count, 0u);

    Click(300, 0);  // any click brings the closing screen at once
    // The closing screen reuses the button that stops the screensaver, under the label "Main
    // Menu", and it must be the only one in the menu.
    EXPECT_EQ(Shown(MusicPlayerMenuSlot),
              (std::vector<ShownButton>{{"MmButtonScreensaverStop", "Main Menu", -400, -250, true}}));
    EXPECT_TRUE(Alive("TextThanksForPlaying"));
    Choose("MmButtonScreensaverStop");
    EXPECT_EQ(CurrentLevel(), "MainMenu");
    EXPECT_EQ(MENUS->menus[MusicPlayerMenuSlot].buttons.count, 0u);
}

// ---- The confirm dialog's two stored actions ----

int yesRuns = 0;
int noRuns = 0;
int otherRuns = 0;
// The dialog stores plain functions without arguments, so these can report that they ran only
// through counters outside the fixture.
void CountYes() { ++yesRuns; }
void CountNo() { ++noRuns; }
void CountOther() { ++otherRuns; }

// Puts each dialog test into a running level with the counters at zero. The base SetUp has to come
// first, because Enter needs the engine it builds; the counters outlive a test and would otherwise
// carry over.
class ConfirmDialog : public MenuGame
{
protected:
    void SetUp() override
    {
        MenuGame::SetUp();
        yesRuns = noRuns = otherRuns = 0;
        Enter("Segment0");
    }
};

TEST_F(ConfirmDialog, YesRunsTheStoredYesAndNoTheStoredNo)
{
    struct Case
    {
        const char* answer;
        MenuAction no;
        int yes, noCount;
    } cases[] = {{"ButtonYes", &CountNo, 1, 0}, {"ButtonNo", &CountNo, 0, 1}, {"ButtonNo", nullptr, 0, 0}};
    // The third round stores no action for No, so the answer must simply close the dialog, with
    // both counters left at 0.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.answer);
        yesRuns = noRuns = 0;
        ShowConfirmDialog(&CountYes, false, test.no);
        Choose(test.answer);
        EXPECT_EQ(yesRuns, test.yes);
        EXPECT_EQ(noRuns, test.noCount);
        EXPECT_EQ(MENUS->confirmYesAction, nullptr) << "either answer clears the pending yes";
        EXPECT_FALSE(Alive("ConfirmTextBox"));
        Seconds(1.1f);
        EXPECT_FALSE(Alive("ButtonYes"));
        EXPECT_FALSE(Alive("ButtonNo"));
    }
    // The last round answered No and left yesRuns at 0, and the pending yes was cleared. A stale
    // action would raise the counter to 1 here.
    ConfirmYes();
    EXPECT_EQ(yesRuns, 0) << "with nothing pending yes only closes";
}

// Asked again while it shows, the dialog keeps one question and one pair of buttons and
// answers the newer request.
TEST_F(ConfirmDialog, ASecondRequestWhileItShowsTakesItsPlace)
{
    // The two requests differ in their flag as well as their actions: false shows ConfirmTextBox
    // and true shows ConfirmSaveTextBox. The test can thus see that the text was exchanged too.
    // The frame in between makes sure the first dialog is up when the second request arrives.
    ShowConfirmDialog(&CountOther, false, nullptr);
    Frame();
    ShowConfirmDialog(&CountYes, true, &CountNo);
    Frame();
    EXPECT_EQ(FACTORY->FindObjectsByName("ButtonYes").size(), 1u);
    EXPECT_EQ(FACTORY->FindObjectsByName("ConfirmSaveTextBox").size(), 1u);
    EXPECT_FALSE(Alive("ConfirmTextBox"));
    Choose("ButtonYes");
    EXPECT_EQ(yesRuns, 1);
    // The first request's action must be dropped, not queued behind the newer one: a single yes
    // gives yesRuns 1 and otherRuns 0.
    EXPECT_EQ(otherRuns, 0);
    EXPECT_FALSE(Alive("ConfirmSaveTextBox"));
}

}  // namespace
