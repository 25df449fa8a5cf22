#pragma once

#include "core/system.h"

namespace Framework
{

class GameLogic;
extern GameLogic* GAME_LOGIC;

// Not built yet: the least that lets the frame loop run.
class GameLogic : public System
{
public:
    GameLogic() { GAME_LOGIC = this; }
    ~GameLogic() override
    {
        if (GAME_LOGIC == this)
            GAME_LOGIC = nullptr;
    }
    void Update(float) override {}
    std::string GetName() override { return "Game Logic"; }
};

}  // namespace Framework
