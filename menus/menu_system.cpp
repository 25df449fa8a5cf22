/*
 * Creates the menu buttons, animates them in and out, and turns keys, clicks and game messages
 * into menu changes. Initialize has to run before buttons are added, since it sets MENUS and the
 * layout that AddButton reads. Buttons and overlays are remembered by object id and looked up
 * through LiveMenuObject on use, because the object may have been destroyed in the meantime. Each
 * menu owns its action list, which Update advances before it looks at input.
 */
#include "menus/menu_system.h"

#include "core/action.h"
#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/space.h"
#include "core/transform.h"
#include "gameplay/logic_component.h"
#include "input_physics/input.h"
#include "menus/button_actions.h"
#include "menus/layer_buttons.h"
#include "menus/verse_complete.h"
#include "render/sprite.h"
#include "render/text_component.h"

namespace Framework
{

MenuSystem* MENUS = nullptr;

namespace
{

// A button flies in and fades in; closing flies it back out, fades it and deletes it.
constexpr float FlyInSeconds = 0.75f;
// Longer than the flight, so a button is still fading in when it reaches its rest point.
constexpr float FadeInSeconds = 1.5f;
// Also the delay before the button is deleted, so it must not be shorter than FadeOutSeconds, or
// the button would vanish while still visible.
constexpr float FlyOutSeconds = 1.0f;
constexpr float FadeOutSeconds = 0.75f;
constexpr float ButtonAlpha = 0.8f;
constexpr float RowGap = 3.0f;        // between auto-placed buttons
constexpr float LabelIndent = 10.0f;  // from the button's left edge to the label's start

// The layout keys of the configuration's "Menus" block, in the order they are read.
struct LayoutKeys
{
    MenuSlot slot;
    const char* location;
    const char* size;
};

// The order matters, because a missing key inherits from the row above: without "MainMenuSize" the
// main menu takes the pause menu's size. The music player has no row, as Initialize copies the
// main menu's layout to it.
constexpr LayoutKeys LayoutOrder[] = {
    {PauseMenuSlot, "PauseMenuLocation", "PauseMenuSize"},
    {MainMenuSlot, "MainMenuLocation", "MainMenuSize"},
    {SecondMainMenuSlot, "MainMenu2Location", "MainMenu2Size"},
    {ConfirmMenuSlot, "ConfirmMenuLocation", "ConfirmMenuSize"},
    {OptionsMenuSlot, "OptionsMenuLocation", "OptionsMenuSize"},
    {LevelEndMenuSlot, "EndLevelLocation", "EndLevelSize"},
};

// Objects that go when the pause menu closes.
const char* const PauseCompanions[] = {"HowToPlay", "Credits", "Overlay"};
// The text boxes of the confirm dialog.
const char* const ConfirmTextBoxes[] = {"ConfirmTextBox", "PopUpBox", "ConfirmSaveTextBox"};

// Ids whose object is already gone are skipped, and the emptied list makes a second call do
// nothing.
void DestroyAllOf(std::vector<ObjectId>& ids)
{
    for (ObjectId id : ids)
        if (GameObject* object = LiveMenuObject(id))
            object->Destroy();
    ids.clear();
}

}  // namespace

GameObject* LiveMenuObject(ObjectId id)
{
    if (id < 0 || !FACTORY)
        return nullptr;
    return FACTORY->GetObjectById(id);
}

GameObject* CreateMenuObject(const std::string& archetype, Space space)
{
    if (!FACTORY || !RESOURCE_MANAGER)
        return nullptr;
    return FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(archetype), space, nullptr);
}

void PlaceObject(GameObject& object, Vec2 position)
{
    if (Transform* transform = object.GetTransform())
    {
        transform->x = position.x;
        transform->y = position.y;
    }
}

void BroadcastPaused(bool paused)
{
    MessageSetGamePaused message(paused);
    if (CORE)
        CORE->BroadcastMessage(&message);
}

void DestroyFirstNamed(const std::string& name)
{
    if (GameObject* object = FACTORY ? FACTORY->FindObjectByName(name) : nullptr)
        object->Destroy();
}

void BindAction(GameObject& object, MenuAction action)
{
    // The cast is unchecked and relies on the behavior found under this name being a
    // ButtonBehavior.
    LogicComponent* logic = object.GetLogicComponent();
    if (auto* button = logic ? static_cast<ButtonBehavior*>(logic->GetBehavior("ButtonBehavior")) : nullptr)
        button->action = action;
}

// Frees only the list nodes. The game objects are left alone; DestroyAll is what removes them.
Menu::~Menu()
{
    while (MenuButton* button = buttons.head)
    {
        Unlink(buttons, button);
        delete button;
    }
}

// Takes location as the top left corner, with y pointing up, and starts the cursor at the centre
// of the first row: location (-100, 50) and size (200, 40) give (0, 30). Buttons already added do
// not move.
void Menu::SetLayout(Vec2 location, Vec2 size)
{
    buttonWidth = size.x;
    rowHeight = size.y;
    origin = Vec2{location.x + size.x * 0.5f, location.y - size.y * 0.5f};
    cursor = origin;
}

void Menu::AddButton(const std::string& label, int32_t archetypeId, MenuAction action, Vec2 entry, Vec2 rest)
{
    Resource* resource = RESOURCE_MANAGER ? RESOURCE_MANAGER->GetResource(archetypeId) : nullptr;
    auto* archetype =
        resource && resource->type == ResourceArchetype ? static_cast<ArchetypeResource*>(resource) : nullptr;
    GameObject* object = FACTORY ? FACTORY->CreateObject(archetype, SpaceInterface, nullptr) : nullptr;
    // A button whose archetype is missing is left out.
    if (!object)
        return;
    const ObjectId id = object->id;

    auto* button = new MenuButton();
    button->objectId = id;
    button->entryPosition = entry;
    button->label = label;
    if (rest.x == 0.0f && rest.y == 0.0f)
    {
        // With a row height of 40, a button placed at y = 30 leaves the cursor at 30 - 43 = -13
        // for the next one.
        rest = cursor;
        cursor.y -= rowHeight + RowGap;
    }
    button->restPosition = rest;

    PlaceObject(*object, entry);
    // Invisible from the first frame, as its fade begins.
    if (Sprite* sprite = object->GetSprite())
        sprite->color.w = 0.0f;
    actions.PushFront(new MoveAction(0.0f, FlyInSeconds, id, entry.x, entry.y, rest.x, rest.y));
    actions.PushFront(new FadeAction(0.0f, FadeInSeconds, id, 0.0f, ButtonAlpha, false));

    if (auto* text = static_cast<TextComponent*>(object->GetComponent(ComponentTypeTextComponent)))
    {
        // Measured from the button's centre: a width of 200 gives 10 - 100 = -90, which is 10
        // inside the left edge.
        text->textOffset = Vec2{LabelIndent - buttonWidth * 0.5f, 0.0f};
        text->layout.following = true;
        text->layout.followOffset = text->textOffset;
        text->layout.leaderId = id;
        text->SetText(label);
    }
    if (action)
        BindAction(*object, action);
    LinkAtTail(buttons, button);
}

// The nodes are freed here while the objects live on in the action list, known only by id. The
// button count is therefore 0 at once, and the menu can be filled again while the old buttons are
// still flying out.
void Menu::Close()
{
    while (MenuButton* button = buttons.head)
    {
        if (GameObject* object = LiveMenuObject(button->objectId))
        {
            const ObjectId id = object->id;
            const Transform* transform = object->GetTransform();
            // The menu may close before the button has reached its rest point, so the flight out
            // begins at its present place.
            const Vec2 from = transform ? Vec2{transform->x, transform->y} : button->entryPosition;
            actions.PushFront(new MoveAction(0.0f, FlyOutSeconds, id, from.x, from.y, button->entryPosition.x,
                                             button->entryPosition.y));
            actions.PushFront(new FadeAction(0.0f, FadeOutSeconds, id, ButtonAlpha, 0.0f, false));
            actions.PushFront(new DeleteObjectAction(FlyOutSeconds, id));
            // The object exists for another second, and without its action a click during the
            // flight out does nothing.
            BindAction(*object, nullptr);
        }
        Unlink(buttons, button);
        delete button;
    }
    // The next opening has to start at the first row again.
    cursor = origin;
}

// Clears the pending animations too, but leaves the nodes in the list for the destructor to free.
void Menu::DestroyAll()
{
    if (FACTORY)
        for (MenuButton* button = buttons.head; button; button = button->next)
            if (GameObject* object = LiveMenuObject(button->objectId))
                object->Destroy();
    actions.Clear();
}

void AddMenuButton(MenuSlot slot, const char* archetype, const std::string& label, MenuAction action, Vec2 entry,
                   Vec2 rest)
{
    if (MENUS && RESOURCE_MANAGER)
        MENUS->menus[slot].AddButton(label, RESOURCE_MANAGER->AcquireResource(archetype, ResourceArchetype), action,
                                     entry, rest);
}

MenuSystem::~MenuSystem()
{
    optionsObjectIds.clear();
    overlayObjectIds.clear();
    for (int slot = MenuSlotCount - 1; slot >= 0; --slot)
        menus[slot].DestroyAll();
    // Another system may have been initialized since, and its pointer must survive this one's end.
    if (MENUS == this)
        MENUS = nullptr;
}

void MenuSystem::Initialize()
{
    MENUS = this;
    DataBlock* block = RESOURCE_MANAGER ? RESOURCE_MANAGER->ConfigBlock("Menus") : nullptr;
    // A key that is missing or not a pair keeps the value the menu before it read.
    Vec2 location;
    Vec2 size;
    for (const LayoutKeys& keys : LayoutOrder)
    {
        ReadVec2(block, keys.location, location);
        ReadVec2(block, keys.size, size);
        menus[keys.slot].SetLayout(location, size);
    }
    // Has to follow the loop, which is what gives the main menu its layout.
    const Menu& mainMenu = menus[MainMenuSlot];
    Menu& musicPlayer = menus[MusicPlayerMenuSlot];
    musicPlayer.buttonWidth = mainMenu.buttonWidth;
    musicPlayer.rowHeight = mainMenu.rowHeight;
    musicPlayer.origin = musicPlayer.cursor = mainMenu.origin;
}

void MenuSystem::Update(float dt)
{
    for (Menu& menu : menus)
        menu.actions.Update(dt);

    Message* message = MESSAGING ? MESSAGING->Oldest(MessageIdKeyTriggered) : nullptr;
    if (!message)
        return;
    // Tested before Escape, so that the key press that ends the screensaver, whichever key it is,
    // does not also open the pause menu.
    if (screensaverActive)
    {
        LeaveScreensaver();
        return;
    }
    if (static_cast<MessageKeyTriggered*>(message)->key != EscapeKey)
        return;
    OnEscape();
    message->handled = true;
}

void MenuSystem::OnEscape()
{
    // Menu::Close empties the level-end menu at once, so Escape works again while its buttons are
    // still flying out.
    if (pauseMenuOpen)
        ClosePauseMenu();
    // The end of a verse waits for its own buttons.
    else if (menus[LevelEndMenuSlot].buttons.count == 0)
        OpenPauseMenu();
}

void MenuSystem::OpenPauseMenu()
{
    pauseMenuOpen = true;
    BroadcastPaused(true);
    if (INPUT)
        INPUT->playInputEnabled = true;
    AddPauseButtons();
}

void MenuSystem::ClosePauseMenu()
{
    pauseMenuOpen = false;
    BroadcastPaused(false);
    menus[PauseMenuSlot].Close();
    for (const char* name : PauseCompanions)
        DestroyFirstNamed(name);
    // The options menu may be closed already; then its id list and its buttons are empty and this
    // changes nothing visible.
    CloseOptionsMenu();
}

void MenuSystem::SendMessage(Message* message)
{
    switch (message->id)
    {
    case MessageIdBallDrop:
    case MessageIdLayerStarted:
    case MessageIdLayerFinished:
    case MessageIdLayerRestarted:
        FollowLayerButtonRules(message->id);
        break;
    case MessageIdLevelFinished:
        ShowVerseComplete();
        break;
    // Clicks arrive here, while key presses are read from the message board in Update; either one
    // ends the screensaver.
    case MessageIdMouseTriggered:
        if (screensaverActive)
            LeaveScreensaver();
        break;
    default:
        break;
    }
}

// The names do not all match their slots: "LevelEndMenu" closes the end-of-verse menu, but
// "EndLevelMenu" closes the music player. An unknown name does nothing, and the pause and options
// menus have no name here.
void MenuSystem::CloseMenu(const std::string& name)
{
    if (name == "MainMenu")
        menus[MainMenuSlot].Close();
    else if (name == "MainMenu2")
        menus[SecondMainMenuSlot].Close();
    else if (name == "ConfirmMenu")
    {
        menus[ConfirmMenuSlot].Close();
        for (const char* box : ConfirmTextBoxes)
            DestroyFirstNamed(box);
    }
    else if (name == "LevelEndMenu")
    {
        // The overlay and its text go immediately, while the buttons take their time to fly out.
        DestroyAllOf(overlayObjectIds);
        menus[LevelEndMenuSlot].Close();
    }
    else if (name == "EndLevelMenu")
        menus[MusicPlayerMenuSlot].Close();
}

void MenuSystem::CloseOptionsMenu()
{
    DestroyAllOf(optionsObjectIds);
    menus[OptionsMenuSlot].Close();
}

}  // namespace Framework
