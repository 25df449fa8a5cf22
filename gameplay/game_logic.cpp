#include "gameplay/game_logic.h"

namespace Framework
{

GameLogic* GAME_LOGIC = nullptr;

}  // namespace Framework
