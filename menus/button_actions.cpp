/*
 * Carries out what the menu buttons ask for: opening and closing menus, changing levels, saving
 * and playing verses, and the animations that go with them. The work is done through global
 * pointers to the menu system, level manager and engine, which are tested for null before use.
 * Choices that lose something go through ShowConfirmDialog, which is handed the function that does
 * the work, as ButtonQuit hands over ConfirmQuit. The buttons at the end of a verse share
 * SaveOrAsk, which saves, asks or skips the save before moving on. Timed effects are queued on
 * CORE->actions with a delay and a length, so a function returns before its effect has played.
 */
#include "menus/button_actions.h"

#include "core/action.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/level_names.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/space.h"
#include "core/transform.h"
#include "gameplay/change_level_action.h"
#include "gameplay/level_manager.h"
#include "menus/confirm_dialog.h"
#include "menus/menu_system.h"
#include "menus/verses.h"
#include "render/graphics.h"
#include "render/sprite.h"

#include <cstddef>
#include <string>

namespace Framework
{

namespace
{

// Screensaver mode shows the first layer whole and the second faintly; the main menu the
// other way round.
constexpr float ScreensaverFirstLayerAlpha = 1.0f;
constexpr float ScreensaverSecondLayerAlpha = 0.2f;
constexpr float MainMenuFirstLayerAlpha = 0.5f;
constexpr float MainMenuSecondLayerAlpha = 1.0f;

// The flight starts from TitleFliesFrom and not from where the title is first put. It lasts two
// seconds and the fade three, so the title comes to rest a second before it is fully opaque.
constexpr Vec2 TitlePlacedAt{0.0f, 400.0f};
constexpr Vec2 TitleFliesFrom{0.0f, 0.0f};
constexpr Vec2 TitleFliesTo{-350.0f, 250.0f};
constexpr float TitleFlightSeconds = 2.0f;
constexpr float TitleFadeSeconds = 3.0f;
constexpr float TitleFadeOutSeconds = 2.0f;

// Both points share one height, so the button slides straight to the right, by 210 units.
constexpr Vec2 KeepEditingButtonFrom{-600.0f, -250.0f};
constexpr Vec2 KeepEditingButtonTo{-390.0f, -250.0f};
constexpr float KeepEditingSlideSeconds = 0.5f;
constexpr float KeepEditingButtonScale = 0.7f;

// Acts through the message board, as a press of Escape would, instead of closing a menu directly.
void PostEscape()
{
    if (MESSAGING)
        (new MessageKeyTriggered(EscapeKey))->Post();
}

// CORE is used without a test here and in Delete, so callers must have checked it. The action
// holds the object's id, not a pointer to it.
void Fade(ObjectId id, float delay, float seconds, float from, float to)
{
    CORE->actions.PushFront(new FadeAction(delay, seconds, id, from, to, false));
}

void Delete(ObjectId id, float delay) { CORE->actions.PushFront(new DeleteObjectAction(delay, id)); }

// An object without a Sprite is left as it is.
void SetAlpha(GameObject& object, float alpha)
{
    if (Sprite* sprite = object.GetSprite())
        sprite->color.w = alpha;
}

void GoToLevel(const char* name)
{
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->GoToLevel(name);
}

void CloseMenu(const char* name)
{
    if (MENUS)
        MENUS->CloseMenu(name);
}

// The level at that place of the level order, counting from 0; nothing when the order is shorter.
void SelectLevel(size_t position)
{
    // The size must exceed the position: position 1 needs an order of at least two levels.
    if (LEVEL_MANAGER && LEVEL_MANAGER->levelOrder.size() > position)
        LEVEL_MANAGER->GoToLevel(LEVEL_MANAGER->levelOrder[position]);
}

// The tutorials come first in the level order, so a verse is found by its name, not its place;
// nothing when the order does not name it.
void SelectVerse(int verse) { GoToLevel(Verses[verse].level); }

// LEVEL_MANAGER is not tested here; both callers return early when it is null.
void SetMenuLayerAlphas(float first, float second)
{
    LEVEL_MANAGER->layers[SpaceLayer1].alpha = first;
    LEVEL_MANAGER->layers[SpaceLayer2].alpha = second;
}

std::string CurrentLevel() { return LEVEL_MANAGER ? LEVEL_MANAGER->GetCurrentLevelName() : std::string(); }

void SaveCurrentVerse()
{
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->verseRecorder.SaveVerse(CurrentLevel());
}

// A verse saved for the first time is saved at once; saving over an earlier one asks first.
// A tutorial's notes are no verse: its end goes on without saving or asking.
void SaveOrAsk(MenuAction saveThen, MenuAction followUp)
{
    if (VerseOfLevel(CurrentLevel()) < 0)
    {
        followUp();
        return;
    }
    // Yes saves and then moves on; no runs followUp alone, which keeps the earlier verse. The
    // dialog calls whichever is chosen, so followUp must not run here as well.
    if (VerseSaved(CurrentLevel()))
    {
        ShowConfirmDialog(saveThen, true, followUp);
        return;
    }
    // The save comes first because it takes its name from the current level, which followUp may
    // change.
    SaveCurrentVerse();
    followUp();
}

// The verse is an index into Verses, counted from 0 and not checked here; the callers pass 0 to 3.
void PlayVerse(int verse)
{
    // The old titles are cleared before the new one is made. The other way round, the search by
    // name could find the new title and delete it.
    for (const VerseNames& names : Verses)
        FadeOutAndDeleteObject(names.title);
    ShowVerseTitle(Verses[verse].title);
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->verseRecorder.PlaySavedVerse(Verses[verse].level);
}

}  // namespace

void ButtonResume() { PostEscape(); }

void ButtonRestartLevel()
{
    BroadcastPaused(false);
    PostEscape();
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->RestartLevel();
}

// With nullptr for the no action, refusing changes nothing. Quitting and clearing the verses ask
// in the same way.
void ButtonMainMenu() { ShowConfirmDialog(&ConfirmMainMenu, false, nullptr); }

// Does what ReturnToMainMenu does, but starts from the pause menu, so the pause is lifted and
// Escape posted first.
void ConfirmMainMenu()
{
    BroadcastPaused(false);
    PostEscape();
    CloseMenu("LevelEndMenu");
    CloseMenu("EndLevelMenu");
    GoToLevel(MainMenuLevel);
}

void ButtonOptions() { OpenOptionsMenu(); }

void ButtonHowToPlay() { CreateMenuObject("HowToPlay", SpaceInterface); }

void ButtonCredits() { CreateMenuObject("Credits", SpaceInterface); }

void ButtonQuit() { ShowConfirmDialog(&ConfirmQuit, false, nullptr); }

void ConfirmQuit()
{
    // Posted messages are made with new; this one is broadcast directly and lives on the stack for
    // the length of the call.
    MessageQuit quit;
    if (CORE)
        CORE->BroadcastMessage(&quit);
}

void ButtonToggleFullscreen()
{
    BroadcastPaused(false);
    PostEscape();
    if (GRAPHICS)
        GRAPHICS->ToggleFullscreen();
}

void ButtonOptionsReturn()
{
    if (MENUS)
        MENUS->CloseOptionsMenu();
}

// Position 1 is the second entry of the level order, the first being position 0.
void ButtonBegin() { SelectLevel(1); }
// The buttons count from 1 and the verses from 0, so ButtonSelectLevel3 enters Verses[2].level.
void ButtonSelectLevel1() { SelectVerse(0); }
void ButtonSelectLevel2() { SelectVerse(1); }
void ButtonSelectLevel3() { SelectVerse(2); }
void ButtonSelectLevel4() { SelectVerse(3); }

void ButtonMusicPlayer()
{
    GoToLevel(MusicPlayerLevel);
    PlayVerse1();
}

void ButtonClearSavedVerses() { ShowConfirmDialog(&ConfirmClearSavedVerses, false, nullptr); }

void ConfirmClearSavedVerses()
{
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->verseRecorder.DeleteSavedVerses();
    // The menu is closed and opened again after the deletion, so the new one is built with the
    // saved verses already gone.
    if (MENUS)
        MENUS->menus[MainMenuSlot].Close();
    OpenMainMenu();
}

void ButtonScreensaver()
{
    if (!MENUS || !LEVEL_MANAGER || !CORE)
        return;
    SetMenuLayerAlphas(ScreensaverFirstLayerAlpha, ScreensaverSecondLayerAlpha);
    MENUS->CloseMenu("MainMenu");
    MENUS->CloseMenu("MainMenu2");
    MENUS->screensaverActive = true;
    if (GameObject* hint = CreateMenuObject("TextClickAnywhere", SpaceBackground))
    {
        // Both fades are queued now and their delays count from this moment: the hint appears
        // during the first second, stays until the third, fades until the fifth and is then
        // deleted.
        Fade(hint->id, 0.0f, 1.0f, 0.0f, 1.0f);
        Fade(hint->id, 3.0f, 2.0f, 1.0f, 0.0f);
        Delete(hint->id, 5.0f);
    }
}

void LeaveScreensaver()
{
    if (!MENUS || !LEVEL_MANAGER)
        return;
    SetMenuLayerAlphas(MainMenuFirstLayerAlpha, MainMenuSecondLayerAlpha);
    OpenMainMenu();
    MENUS->screensaverActive = false;
    // Leaving within the first five seconds comes before the queued deletion, so the hint has to
    // be removed here.
    DestroyFirstNamed("TextClickAnywhere");
}

void ReturnToMainMenu()
{
    CloseMenu("LevelEndMenu");
    CloseMenu("EndLevelMenu");
    GoToLevel(MainMenuLevel);
}

void PlayVerse1() { PlayVerse(0); }
void PlayVerse2() { PlayVerse(1); }
void PlayVerse3() { PlayVerse(2); }
void PlayVerse4() { PlayVerse(3); }

// Each of these three passes a pair: the function that saves and then moves on, for yes, and the
// one that only moves on, for no.
void LevelEndToMainMenu() { SaveOrAsk(&ConfirmSaveThenMainMenu, &ReturnToMainMenu); }
void LevelEndContinue() { SaveOrAsk(&ConfirmSaveThenContinue, &ContinueToNextLevel); }
void LevelEndFinish() { SaveOrAsk(&ConfirmSaveThenFinish, &FinishGame); }

void ConfirmSaveThenMainMenu()
{
    SaveCurrentVerse();
    ReturnToMainMenu();
}

void ConfirmSaveThenContinue()
{
    SaveCurrentVerse();
    ContinueToNextLevel();
}

void ConfirmSaveThenFinish()
{
    SaveCurrentVerse();
    FinishGame();
}

void ContinueToNextLevel()
{
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->NextLevel();
    CloseMenu("LevelEndMenu");
}

void LevelEndKeepEditing()
{
    if (!MENUS || !LEVEL_MANAGER || !CORE)
        return;
    MENUS->CloseMenu("LevelEndMenu");
    // The fourth verse is the last, so its button finishes the game where the others continue.
    // Both go through SaveOrAsk, so what was edited in the meantime can still be saved.
    const bool lastVerse = CurrentLevel() == FourthVerseLevel;
    GameObject* button = CreateMenuObject(lastVerse ? "ButtonFinish" : "ButtonContinue", SpaceInterface);
    if (!button)
        return;
    LEVEL_MANAGER->AddToSpawnedObjectList(button->id, false, SpaceInterface);
    BindAction(*button, lastVerse ? &LevelEndFinish : &LevelEndContinue);
    // Put at the start of the slide at once, so that it does not show at its archetype's own
    // position before the move begins.
    PlaceObject(*button, KeepEditingButtonFrom);
    CORE->actions.PushFront(new MoveAction(0.0f, KeepEditingSlideSeconds, button->id, KeepEditingButtonFrom.x,
                                           KeepEditingButtonFrom.y, KeepEditingButtonTo.x, KeepEditingButtonTo.y));
    if (Transform* transform = button->GetTransform())
        transform->scale = KeepEditingButtonScale;
}

// Queues the whole ending in one call. Black fades in over two seconds, then the transition level
// loads while title and encore fade in until second four. At second seven the end level loads and
// both fade out, to be deleted at second nine.
void FinishGame()
{
    if (!MENUS || !LEVEL_MANAGER || !CORE)
        return;
    MENUS->CloseMenu("LevelEndMenu");
    if (GameObject* black = CreateMenuObject("BlackOverlay", SpaceInterface))
    {
        SetAlpha(*black, 0.0f);
        // Unlike the title and the encore, the overlay is listed with the level. The first level
        // change comes at two seconds, just when the overlay is fully black.
        LEVEL_MANAGER->AddToSpawnedObjectList(black->id, false, SpaceInterface);
        Fade(black->id, 0.0f, 2.0f, 0.0f, 1.0f);
    }
    // The title and the encore stay across both level changes.
    GameObject* title = CreateMenuObject("TitleAsset", SpaceInterface);
    if (title)
    {
        SetAlpha(*title, 0.0f);
        Fade(title->id, 2.0f, 2.0f, 0.0f, 1.0f);
    }
    GameObject* encore = CreateMenuObject("TextEncore", SpaceInterface);
    if (encore)
        Fade(encore->id, 2.0f, 2.0f, 0.0f, 1.0f);
    CORE->actions.PushFront(new ChangeLevelAction(TransitionLevel, 2.0f, false));
    CORE->actions.PushFront(new ChangeLevelAction(EndLevel, 7.0f, false));
    // Either object may be missing when its creation failed, so each is tested on its own.
    for (GameObject* object : {title, encore})
        if (object)
        {
            Fade(object->id, 7.0f, 2.0f, 1.0f, 0.0f);
            Delete(object->id, 9.0f);
        }
    if (GameObject* particles = CreateMenuObject("FinishParticles", SpaceBackground))
        Delete(particles->id, 3.0f);
}

void ShowVerseTitle(const char* name)
{
    GameObject* title = CreateMenuObject(name, SpaceBackground);
    if (!title || !CORE)
        return;
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->AddToSpawnedObjectList(title->id, false, SpaceBackground);
    PlaceObject(*title, TitlePlacedAt);
    SetAlpha(*title, 0.0f);  // clear from the first frame, as its fade begins
    CORE->actions.PushFront(new MoveAction(0.0f, TitleFlightSeconds, title->id, TitleFliesFrom.x, TitleFliesFrom.y,
                                           TitleFliesTo.x, TitleFliesTo.y));
    Fade(title->id, 0.0f, TitleFadeSeconds, 0.0f, 1.0f);
}

// Does nothing when no object has that name, which lets PlayVerse call it for each verse title.
// The deletion is delayed by the length of the fade, so the object goes when it has become
// invisible.
void FadeOutAndDeleteObject(const char* name)
{
    GameObject* object = FACTORY ? FACTORY->FindObjectByName(name) : nullptr;
    if (!object || !CORE)
        return;
    Fade(object->id, 0.0f, TitleFadeOutSeconds, 1.0f, 0.0f);
    Delete(object->id, TitleFadeOutSeconds);
}

}  // namespace Framework
