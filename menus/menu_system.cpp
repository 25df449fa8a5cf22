#include "menus/menu_system.h"

namespace Framework
{

MenuSystem* MENUS = nullptr;

}  // namespace Framework
