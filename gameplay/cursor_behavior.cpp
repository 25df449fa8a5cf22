#include "gameplay/cursor_behavior.h"

namespace Framework
{

CursorBehavior::CursorBehavior() : Behavior("CursorBehavior") {}

}  // namespace Framework
