#pragma once

#include "core/action_list.h"
#include "core/intrusive_list.h"
#include "core/object_id.h"
#include "core/space.h"
#include "core/system.h"
#include "core/vector_math.h"
#include "gameplay/button_behavior.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Framework
{

class GameObject;

// One button of a menu: its object and where it rests and flies in from.
struct MenuButton
{
    ObjectId objectId = NoObject;
    Vec2 restPosition;
    Vec2 entryPosition;
    std::string label;
    MenuButton* next = nullptr;
    MenuButton* prev = nullptr;
};

// A set of buttons on the interface Space that fly in from their entry points while they fade
// in, and fly back out, fade and go when the menu closes. Its own action list runs while the
// game is paused.
class Menu
{
public:
    Menu() = default;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    ~Menu();

    // A rest of exactly (0, 0) places the button at the cursor, one row below the last.
    void AddButton(const std::string& label, int32_t archetypeId, MenuAction action, Vec2 entry, Vec2 rest);
    // Every button flies out and is deleted a second later; the menu is empty at once.
    void Close();
    // Every button object gone at once, without animation.
    void DestroyAll();
    void SetLayout(Vec2 location, Vec2 size);

    ActionList actions;
    float buttonWidth = 0.0f;  // also places the label
    float rowHeight = 0.0f;    // spacing of auto-placed buttons
    Vec2 cursor;               // rest point of the next auto-placed button
    Vec2 origin;               // where the cursor starts and returns to
    IntrusiveList<MenuButton> buttons;
};

// The menu slots, in the order of the menu system's table.
enum MenuSlot
{
    PauseMenuSlot = 0,
    MainMenuSlot = 1,
    SecondMainMenuSlot = 2,
    ConfirmMenuSlot = 3,
    LevelEndMenuSlot = 4,
    OptionsMenuSlot = 5,
    MusicPlayerMenuSlot = 6,
    MenuSlotCount = 7
};

// The key that opens and closes the pause menu.
constexpr unsigned char EscapeKey = 27;

class MenuSystem;
extern MenuSystem* MENUS;

// The seven button menus, the pause menu on Escape, the screensaver flag, and the state the
// in-level buttons, the confirm dialog and the verse-complete overlay share.
class MenuSystem : public System
{
public:
    MenuSystem() = default;
    ~MenuSystem() override;

    // Animates every menu, paused or not, and opens or closes the pause menu on Escape.
    void Update(float dt) override;
    std::string GetName() override { return "Menu System"; }
    // Reads the menus' layout from the configuration.
    void Initialize() override;
    void SendMessage(Message* message) override;

    // Closes one menu by its close name and removes its companion objects.
    void CloseMenu(const std::string& name);
    // Removes the options panel and its volume bars and closes the options menu.
    void CloseOptionsMenu();

    bool pauseMenuOpen = false;  // read by the renderer when the device comes back
    MenuAction confirmYesAction = nullptr;
    MenuAction confirmNoAction = nullptr;
    Menu menus[MenuSlotCount];
    ObjectId nextButtonId = NoObject;  // the in-level Next button, -1 when there is none
    ObjectId backButtonId = NoObject;  // the in-level Back button, -1 when there is none
    bool screensaverActive = false;
    std::vector<ObjectId> optionsObjectIds;  // the options panel and its volume bars
    std::vector<ObjectId> overlayObjectIds;  // the verse-complete overlay and its text

private:
    void OnEscape();
    void OpenPauseMenu();
    void ClosePauseMenu();
};

// Adds a button of the named archetype to the menu of a slot (Menu::AddButton).
void AddMenuButton(MenuSlot slot, const char* archetype, const std::string& label, MenuAction action, Vec2 entry,
                   Vec2 rest);

// Fills a menu with its buttons.
void OpenMainMenu();
void OpenMusicPlayerMenu();
void OpenOptionsMenu();
void AddPauseButtons();

// The object of a button, the overlay or a panel: on Space 4 unless said otherwise, null when
// the archetype does not exist.
GameObject* CreateMenuObject(const std::string& archetype, Space space);
// Destroys the first live object of that name, if there is one.
void DestroyFirstNamed(const std::string& name);
// Puts the object's Transform at a point; nothing without one.
void PlaceObject(GameObject& object, Vec2 position);
// Broadcasts the pause or the unpause of the game.
void BroadcastPaused(bool paused);
// Gives the object's "ButtonBehavior" this action (null makes it inert); nothing without one.
void BindAction(GameObject& object, MenuAction action);
// The object of an id unless it is gone or marked destroyed; -1 names none.
GameObject* LiveMenuObject(ObjectId id);

}  // namespace Framework
