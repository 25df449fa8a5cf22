#include "gameplay/tutorial_text_behavior.h"

namespace Framework
{

TutorialTextBehavior::TutorialTextBehavior() : Behavior("TutorialTextBehavior") {}

}  // namespace Framework
