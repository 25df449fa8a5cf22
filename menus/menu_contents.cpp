/*
 * Fills the pause, main, music player and options menus, handing each button to AddMenuButton,
 * which puts it into the Menu of its slot and animates it there. Which buttons appear depends on
 * the current level and on the saved verses, read once at opening, so a menu that is already open
 * does not follow later changes. The options menu also creates plain objects, whose ids go into
 * MENUS->optionsObjectIds for CloseOptionsMenu to destroy.
 */
#include "core/game_object.h"
#include "core/level_names.h"
#include "core/space.h"
#include "gameplay/level_manager.h"
#include "menus/button_actions.h"
#include "menus/menu_system.h"
#include "menus/verses.h"
#include "render/sprite.h"

#include <string>

namespace Framework
{

namespace
{

// A rest of (0, 0) is a marker and not a position: Menu::AddButton replaces it with the menu's
// cursor, so these buttons stack downwards in the order they are added.
constexpr Vec2 AtCursor{0.0f, 0.0f};
constexpr float PauseOverlayAlpha = 0.9f;
constexpr float FramesPerVolume = 10.0f;
// The bars step a volume by a float tenth, which leaves it a hair below the tenth it stands
// for (0.8 less two tenths is 0.59999996): truncated as it is, it would show a step too few.
constexpr float VolumeStepTolerance = 0.001f;

struct ButtonEntry
{
    const char* archetype;
    const char* label;
    Vec2 entry;
    Vec2 rest;
    MenuAction action;
};

void Add(MenuSlot slot, const ButtonEntry& button)
{
    AddMenuButton(slot, button.archetype, button.label, button.action, button.entry, button.rest);
}

// A verse's button, grey and without its action until the verse it needs is saved.
void AddVerseButton(MenuSlot slot, int verse, bool open, Vec2 entry, Vec2 rest, MenuAction action)
{
    const VerseNames& names = Verses[verse];
    // Verse 1 has no gray archetype, so it gets its normal button whatever open says. The null
    // action of a gray button makes Menu::AddButton skip BindAction.
    if (open || !names.grayButton)
        AddMenuButton(slot, names.button, names.label, action, entry, rest);
    else
        AddMenuButton(slot, names.grayButton, names.label, nullptr, entry, rest);
}

// The volume bars of the options menu: frame k shows k tenths.
struct VolumeBarEntry
{
    const char* archetype;
    Vec2 position;
    // A pointer to member lets the table stay constant while the recorder itself is reached
    // through LEVEL_MANAGER when the menu opens.
    float VerseRecorder::*volume;
};

const VolumeBarEntry VolumeBars[] = {
    {"MainVolumeAdjust", {70.0f, 145.0f}, &VerseRecorder::mainVolume},
    {"MusicVolumeAdjust", {70.0f, 80.0f}, &VerseRecorder::musicVolume},
    {"EffectVolumeAdjust", {70.0f, 20.0f}, &VerseRecorder::effectsVolume},
};

// A null volume marks the panel itself: it is neither moved nor given a frame, and position is
// ignored.
void OpenOptionsObject(const char* archetype, Vec2 position, const float* volume)
{
    GameObject* object = CreateMenuObject(archetype, SpaceInterface);
    if (!object)
        return;
    MENUS->optionsObjectIds.push_back(object->id);
    if (!volume)
        return;
    PlaceObject(*object, position);
    // The cast truncates: a volume of 0.59999996 gives about 5.9999996, the tolerance lifts that
    // to about 6.001, and frame 6 is shown instead of 5.
    if (Sprite* sprite = object->GetSprite())
        sprite->SetFrame(static_cast<unsigned>(static_cast<int>(*volume * FramesPerVolume + VolumeStepTolerance)));
}

}  // namespace

void AddPauseButtons()
{
    // Without a level manager this is false, and the in-level buttons are added.
    const bool inMainMenu = LEVEL_MANAGER && LEVEL_MANAGER->GetCurrentLevelName() == MainMenuLevel;
    Add(PauseMenuSlot, {"PmButtonResume", "Resume Game", {-600.0f, 150.0f}, AtCursor, &ButtonResume});
    if (inMainMenu)
    {
        // The overlay is in no menu slot, so Menu::Close does not reach it; ClosePauseMenu
        // destroys it by name.
        if (GameObject* overlay = CreateMenuObject("Overlay", SpaceInterface))
            if (Sprite* sprite = overlay->GetSprite())
                sprite->color.w = PauseOverlayAlpha;
    }
    else
    {
        Add(PauseMenuSlot, {"PmButtonRestart", "Reset Level", {600.0f, 100.0f}, AtCursor, &ButtonRestartLevel});
        Add(PauseMenuSlot, {"PmButtonMainMenu", "Main Menu", {-600.0f, 0.0f}, AtCursor, &ButtonMainMenu});
    }
    Add(PauseMenuSlot, {"PmButtonOptions", "Options", {600.0f, 0.0f}, AtCursor, &ButtonOptions});
    Add(PauseMenuSlot, {"PmButtonHowToPlay", "How To Play", {-600.0f, -100.0f}, AtCursor, &ButtonHowToPlay});
    Add(PauseMenuSlot, {"PmButtonCredits", "Credits", {600.0f, -100.0f}, AtCursor, &ButtonCredits});
    Add(PauseMenuSlot, {"PmButtonQuit", "Quit Game", {-600.0f, -150.0f}, AtCursor, &ButtonQuit});
}

void OpenMainMenu()
{
    if (!MENUS)
        return;
    if (!VerseSaved(FirstVerseLevel))
        Add(MainMenuSlot, {"MmButtonBegin", "Begin", {0.0f, -300.0f}, {0.0f, -150.0f}, &ButtonBegin});
    else
    {
        Add(MainMenuSlot, {"MmButtonMusic", "Music Player", {500.0f, -300.0f}, {400.0f, -250.0f}, &ButtonMusicPlayer});
        // Each verse opens once the one before it is saved. Verse 2 can pass true because this
        // branch already requires the first verse.
        AddVerseButton(MainMenuSlot, 0, true, {-500.0f, 0.0f}, {-85.0f, -50.0f}, &ButtonSelectLevel1);
        AddVerseButton(MainMenuSlot, 1, true, {-500.0f, -300.0f}, {85.0f, -50.0f}, &ButtonSelectLevel2);
        AddVerseButton(MainMenuSlot, 2, VerseSaved(SecondVerseLevel), {500.0f, -300.0f}, {-85.0f, -150.0f},
                       &ButtonSelectLevel3);
        AddVerseButton(MainMenuSlot, 3, VerseSaved(ThirdVerseLevel), {500.0f, 0.0f}, {85.0f, -150.0f},
                       &ButtonSelectLevel4);
        Add(MainMenuSlot,
            {"MmButtonClearData", "Clear Saved Verses", {0.0f, -400.0f}, {0.0f, -250.0f}, &ButtonClearSavedVerses});
    }
    Add(MainMenuSlot,
        {"MmButtonScreensaver", "Screensaver", {-500.0f, -300.0f}, {-400.0f, -250.0f}, &ButtonScreensaver});
}

void OpenMusicPlayerMenu()
{
    if (!MENUS)
        return;
    Add(MusicPlayerMenuSlot,
        {"OmButtonReturn", "Main Menu", {-600.0f, -300.0f}, {-400.0f, -250.0f}, &ReturnToMainMenu});
    // Every verse button flies in from the same point; each needs its own verse saved.
    const Vec2 entry{-500.0f, 0.0f};
    // Indexed like Verses, so both tables must keep the same order.
    const MenuAction plays[VerseCount] = {&PlayVerse1, &PlayVerse2, &PlayVerse3, &PlayVerse4};
    // The buttons rest 150 apart, at x = -50, 100, 250 and 400. The first verse is open without a
    // check.
    for (int verse = 0; verse < VerseCount; ++verse)
        AddVerseButton(MusicPlayerMenuSlot, verse, verse == 0 || VerseSaved(Verses[verse].level), entry,
                       {-50.0f + 150.0f * static_cast<float>(verse), -250.0f}, plays[verse]);
}

void OpenOptionsMenu()
{
    if (!MENUS || !LEVEL_MANAGER)
        return;
    OpenOptionsObject("OptionsMenu", {}, nullptr);
    for (const VolumeBarEntry& bar : VolumeBars)
        OpenOptionsObject(bar.archetype, bar.position, &(LEVEL_MANAGER->verseRecorder.*bar.volume));
    // A rest of (0, -50) is taken literally, as both coordinates must be 0 to select the cursor.
    Add(OptionsMenuSlot,
        {"OmButtonToggle", "Toggle Fullscreen", {-600.0f, -200.0f}, {0.0f, -50.0f}, &ButtonToggleFullscreen});
    Add(OptionsMenuSlot, {"OmButtonReturn", "Return", {600.0f, -200.0f}, {0.0f, -150.0f}, &ButtonOptionsReturn});
}

}  // namespace Framework
