#include "menus/menu_system.h"

namespace Framework
{

MenuSystem* MENUS = nullptr;

// Not built yet: the menus have no buttons to open or close so far.
void MenuSystem::CloseMenu(const std::string& name) { (void)name; }

void OpenMainMenu() {}

void OpenMusicPlayerMenu() {}

}  // namespace Framework
