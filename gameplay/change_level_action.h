#pragma once

#include "core/action.h"

#include <string>

namespace Framework
{

// Waits out its delay, then has the level manager go to the level.
class ChangeLevelAction : public Action
{
public:
    ChangeLevelAction(const std::string& levelName, float delay, bool blocking)
        : Action(ActionKindChangeLevel, delay, 0.0f, 0, blocking), levelName(levelName)
    {
    }
    void Update(float dt) override;
    std::string levelName;
};

}  // namespace Framework
