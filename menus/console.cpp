#include "menus/console.h"

namespace Framework
{

Console* CONSOLE = nullptr;

}  // namespace Framework
