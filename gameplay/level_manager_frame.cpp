// The level manager's frame: the start-up splash, the verse recorder, the editor, the requests
// other systems leave on the board, and the behaviours of the running layers.

#include "core/action.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "gameplay/behavior.h"
#include "gameplay/change_level_action.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "menus/console.h"
#include "render/sprite.h"

namespace Framework
{

namespace
{

constexpr float SplashSeconds = 14.5f;

const char* const FirstLogo = "QuorvelLogoWhite";
const char* const SecondLogo = "LogoWhite";
const char* const SplashBackground = "BlueBackground";

// The oldest message of an id on the board, or null.
Message* Oldest(int messageId) { return MESSAGING->Oldest(messageId); }

}  // namespace

void LevelManager::Update(float dt)
{
    if (splashActive)
        UpdateSplash(dt);
    verseRecorder.Update(dt);
    UpdateEditor();
    ReadBoardRequests();
    UpdateBehaviors(dt);
}

void LevelManager::StartSplash()
{
    ObjectId ids[3] = {};
    const char* const names[3] = {FirstLogo, SecondLogo, SplashBackground};
    for (int index = 0; index < 3; ++index)
    {
        GameObject* object = CreateNamedObject(names[index], SpaceBackground);
        if (!object)
            continue;
        if (Sprite* sprite = object->GetSprite())
            sprite->color.w = 0.0f;
        AddToSpawnedObjectList(object->id, false, SpaceBackground);
        ids[index] = object->id;
    }
    const ObjectId firstLogo = ids[0];
    const ObjectId secondLogo = ids[1];
    const ObjectId background = ids[2];

    // Pushed at the front one after the other, so the last one pushed runs first. Each fade
    // blocks the older actions behind it until it is over, and a delay starts only once its
    // action is reached: the logos come and go one after the other, then the background, then
    // the first level.
    ActionList& actions = CORE->actions;
    actions.PushFront(new DeleteObjectAction(0.0f, background));
    actions.PushFront(new ChangeLevelAction(GetCurrentLevelName(), 0.0f, true));
    actions.PushFront(new FadeAction(1.0f, 2.0f, background, 0.0f, 1.0f, true));
    actions.PushFront(new DeleteObjectAction(0.0f, secondLogo));
    actions.PushFront(new FadeAction(2.0f, 1.0f, secondLogo, 1.0f, 0.0f, true));
    actions.PushFront(new FadeAction(1.0f, 2.0f, secondLogo, 0.0f, 1.0f, true));
    actions.PushFront(new DeleteObjectAction(0.0f, firstLogo));
    actions.PushFront(new FadeAction(2.0f, 1.0f, firstLogo, 1.0f, 0.0f, true));
    actions.PushFront(new FadeAction(0.5f, 2.0f, firstLogo, 0.0f, 1.0f, true));
}

void LevelManager::UpdateSplash(float dt)
{
    if (splashTimer == 0.0f)
    {
        StartSplash();
        splashTimer += dt;
        return;
    }
    // The timer runs paused or not; the fades only while the game runs.
    splashTimer += dt;
    if (splashTimer > SplashSeconds)
        splashActive = false;
    // From the second frame on a click or a key skips to the first level. The message stays
    // unmarked for its other readers.
    if (Oldest(MessageIdMouseTriggered) || Oldest(MessageIdKeyTriggered))
    {
        CORE->actions.Clear();
        UnloadLevel();
        if (!levelOrder.empty())
            LoadLevel(GetCurrentLevelName());
        splashActive = false;
    }
}

void LevelManager::UpdateEditor()
{
    if (Message* message = Oldest(MessageIdSetEditorActive))
    {
        const bool active = static_cast<MessageSetEditorActive*>(message)->active;
        if (active && !editor.active)
            editor.Enable();
        else if (!active && editor.active)
            editor.Disable();
        editor.active = active;
        message->handled = true;
    }
    if (!editor.active)
        return;
    editor.DrawViewFrame();
    editor.DrawSelection();
    if (editor.dragging)
        editor.UpdateGhostDrag();
    else
        editor.BeginGhostDrag();
    editor.UpdateSelection();
}

void LevelManager::ReadBoardRequests()
{
    // The console asked for the saves and answers with how they went.
    if (Message* message = Oldest(MessageIdSaveLevelEdit))
    {
        const bool copy = static_cast<MessageSaveLevelEdit*>(message)->copy;
        const bool saved = SaveLevel(true, copy);
        if (CONSOLE)
            CONSOLE->ReportLevelSave(copy ? LevelSaveKind::Copy : LevelSaveKind::Edit, saved);
        message->handled = true;
    }
    if (Message* message = Oldest(MessageIdSaveLevel))
    {
        const bool saved = SaveLevel(false, false);
        if (CONSOLE)
            CONSOLE->ReportLevelSave(LevelSaveKind::State, saved);
        message->handled = true;
    }
    // One level step a frame; a next request wins over a previous one queued with it.
    if (Message* message = Oldest(MessageIdNextLevel))
    {
        NextLevel();
        message->handled = true;
    }
    else if (Message* message = Oldest(MessageIdPreviousLevel))
    {
        PreviousLevel();
        message->handled = true;
    }
}

void LevelManager::UpdateBehaviors(float dt)
{
    for (LayerState& layer : layers)
    {
        if (layer.paused)
            continue;
        for (LogicComponent* component = layer.logicComponents.head; component; component = component->next)
            for (Behavior* behavior = component->behaviors.head; behavior; behavior = behavior->next)
                behavior->Update(dt);
    }
}

}  // namespace Framework
