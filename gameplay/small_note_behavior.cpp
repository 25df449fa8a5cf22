#include "gameplay/small_note_behavior.h"

namespace Framework
{

SmallNoteBehavior::SmallNoteBehavior() : Behavior("SmallNoteBehavior") {}

}  // namespace Framework
