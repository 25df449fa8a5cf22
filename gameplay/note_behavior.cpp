#include "gameplay/note_behavior.h"

namespace Framework
{

NoteBehavior::NoteBehavior() : Behavior("NoteBehavior") {}

}  // namespace Framework
