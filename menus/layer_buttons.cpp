/*
 * Slides the Next and Back buttons in and out as play moves between the layers.
 * FollowLayerButtonRules takes a message id and the current layer and decides which button should
 * be there; Show and Hide then do the work for either one, guided by its LayerButton record. The
 * ids kept in the menu system are the shared state: a button counts as shown while its id is not
 * negative.
 */
#include "menus/layer_buttons.h"

#include "core/action.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/space.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "menus/menu_system.h"

#include <cstdint>

namespace Framework
{

namespace
{

constexpr float SlideSeconds = 0.5f;
constexpr float BackButtonScale = 0.7f;

// Where a layer button waits off the view, where it rests, and where it leaves from.
struct LayerButton
{
    const char* archetype;
    // Names the field of the menu system that holds this button's id, so that the same functions
    // can serve both buttons.
    ObjectId MenuSystem::*id;
    MenuAction action;
    Vec2 hidden;
    Vec2 shown;
    float leaveX;  // the Back button leaves from a little right of its rest
};

const LayerButton NextButton{"NextButton",     &MenuSystem::nextButtonId, &LevelManager::NextLayer,
                             {-560.0f, 40.0f}, {-415.0f, 40.0f},          -415.0f};
const LayerButton BackButton{"BackButton",      &MenuSystem::backButtonId, &LevelManager::PreviousLayer,
                             {-560.0f, -50.0f}, {-413.0f, -50.0f},         -415.0f};

GameObject* Show(const LayerButton& button)
{
    GameObject* object = CreateMenuObject(button.archetype, SpaceInterface);
    if (!object)
        return nullptr;
    LEVEL_MANAGER->AddToSpawnedObjectList(object->id, false, SpaceInterface);
    MENUS->*button.id = object->id;
    BindAction(*object, button.action);
    // Put at the hidden place before the slide is queued, so that it is not seen elsewhere first.
    PlaceObject(*object, button.hidden);
    CORE->actions.PushFront(new MoveAction(0.0f, SlideSeconds, object->id, button.hidden.x, button.hidden.y,
                                           button.shown.x, button.shown.y));
    return object;
}

void Hide(const LayerButton& button)
{
    if (GameObject* object = LiveMenuObject(MENUS->*button.id))
    {
        CORE->actions.PushFront(new MoveAction(0.0f, SlideSeconds, object->id, button.leaveX, button.shown.y,
                                               button.hidden.x, button.hidden.y));
        // Waits as long as the slide takes, so the button is gone only once it is out of view.
        CORE->actions.PushFront(new DeleteObjectAction(SlideSeconds, object->id));
    }
    // The id is forgotten at once though the object lives on for half a second, so a new button
    // can be shown while the old one slides out.
    MENUS->*button.id = NoObject;
}

bool Shown(const LayerButton& button) { return MENUS->*button.id >= 0; }

}  // namespace

void ShowNextButton() { Show(NextButton); }

void HideNextButton() { Hide(NextButton); }

void ShowBackButton()
{
    if (GameObject* object = Show(BackButton))
        if (Transform* transform = object->GetTransform())
            transform->scale = BackButtonScale;
}

void HideBackButton() { Hide(BackButton); }

void FollowLayerButtonRules(int messageId)
{
    if (!MENUS || !LEVEL_MANAGER)
        return;
    // Handled before the layer is looked at, so the Next button goes whatever the current layer
    // is.
    if (messageId == MessageIdBallDrop)
    {
        if (Shown(NextButton))
            HideNextButton();
        return;
    }
    const Space layer = LEVEL_MANAGER->currentLayer;
    if (!IsPlayLayer(layer))
        return;
    switch (messageId)
    {
    case MessageIdLayerStarted:
        if (layer == SpaceLayer1)
        {
            // Only the id is dropped; no button slides out, as it would with HideBackButton.
            MENUS->backButtonId = NoObject;
            break;
        }
        // Needs no Shown test, as Hide skips a button that has no live object.
        HideNextButton();
        if (!Shown(BackButton))
            ShowBackButton();
        break;
    case MessageIdLayerFinished:
        // The third layer is the last, so finishing it offers no Next button.
        if (layer != SpaceLayer3 && !Shown(NextButton))
            ShowNextButton();
        break;
    case MessageIdLayerRestarted:
        // After a restart the first layer has only Next, the second has both, and the third loses
        // Next while Back is left as it was.
        if (layer == SpaceLayer1)
        {
            if (Shown(BackButton))
                HideBackButton();
            if (!Shown(NextButton))
                ShowNextButton();
        }
        else if (layer == SpaceLayer2)
        {
            if (!Shown(NextButton))
                ShowNextButton();
            if (!Shown(BackButton))
                ShowBackButton();
        }
        else if (Shown(NextButton))
            HideNextButton();
        break;
    default:
        break;
    }
}

}  // namespace Framework
