/*
 * Builds the end-of-verse screen in a single call. The overlay and the text are animated by the
 * engine's action list and recorded in MENUS->overlayObjectIds, from which
 * CloseMenu("LevelEndMenu") destroys them. The buttons go into the level-end slot, and as long as
 * that slot holds any, Escape does not open the pause menu.
 */
#include "menus/verse_complete.h"

#include "core/action.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/level_names.h"
#include "core/space.h"
#include "core/transform.h"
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

constexpr float OverlayAlpha = 0.5f;
constexpr float OverlayFadeSeconds = 1.0f;
constexpr float TextFadeSeconds = 3.0f;
constexpr float TextRiseSeconds = 2.0f;
// Where the text stands until its MoveAction takes over from TextRisesFrom.
constexpr Vec2 TextPlacedAt{0.0f, 500.0f};
constexpr Vec2 TextRisesFrom{0.0f, -300.0f};
constexpr Vec2 TextRisesTo{0.0f, 100.0f};
constexpr float TextStartScale = 0.4f;
constexpr float TextEndScale = 1.5f;

void ShowCompletedText(const std::string& level)
{
    // Only the four verses have a text.
    const int verse = VerseOfLevel(level);
    // VerseOfLevel gives -1 for other levels, which must not be used as an index.
    GameObject* text = verse >= 0 ? CreateMenuObject(Verses[verse].completedText, SpaceInterface) : nullptr;
    if (!text)
        return;
    MENUS->overlayObjectIds.push_back(text->id);
    PlaceObject(*text, TextPlacedAt);
    ActionList& actions = CORE->actions;
    // The fade takes 3 seconds and the rise and growth take 2, so the text is still fading in when
    // it stops moving.
    actions.PushFront(new FadeAction(0.0f, TextFadeSeconds, text->id, 0.0f, 1.0f, false));
    actions.PushFront(new MoveAction(0.0f, TextRiseSeconds, text->id, TextRisesFrom.x, TextRisesFrom.y, TextRisesTo.x,
                                     TextRisesTo.y));
    actions.PushFront(new ScaleAction(0.0f, TextRiseSeconds, text->id, TextStartScale, TextEndScale));
}

void AddEndButton(const char* archetype, MenuAction action, Vec2 entry, Vec2 rest)
{
    AddMenuButton(LevelEndMenuSlot, archetype, "", action, entry, rest);
}

}  // namespace

void ShowVerseComplete()
{
    if (!MENUS || !LEVEL_MANAGER || !CORE)
        return;
    if (GameObject* overlay = CreateMenuObject("VerseCompleteOverlay", SpaceInterface))
    {
        MENUS->overlayObjectIds.push_back(overlay->id);
        CORE->actions.PushFront(new FadeAction(0.0f, OverlayFadeSeconds, overlay->id, 0.0f, OverlayAlpha, false));
    }
    const std::string level = LEVEL_MANAGER->GetCurrentLevelName();
    ShowCompletedText(level);

    AddEndButton("ButtonToMainMenu", &LevelEndToMainMenu, Vec2{650.0f, 100.0f}, Vec2{350.0f, -200.0f});
    AddEndButton("ButtonKeepEditing", &LevelEndKeepEditing, Vec2{-650.0f, 100.0f}, Vec2{-350.0f, -200.0f});
    // The fourth verse has none after it, so its middle button finishes instead of continuing. A
    // level outside the verses gets the Continue button and no completed text.
    const bool lastVerse = level == FourthVerseLevel;
    AddEndButton(lastVerse ? "ButtonFinish" : "ButtonContinue", lastVerse ? &LevelEndFinish : &LevelEndContinue,
                 Vec2{0.0f, -400.0f}, Vec2{0.0f, -200.0f});
}

}  // namespace Framework
