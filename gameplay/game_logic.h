#pragma once

#include "core/space.h"
#include "core/system.h"
#include "gameplay/playtest_table.h"

#include <cstdint>
#include <fstream>
#include <unordered_map>

namespace Framework
{

class GameLogic;
extern GameLogic* GAME_LOGIC;

// An object kept at a fixed offset from its parent, with the parent's alpha.
struct Attachment
{
    uint32_t parentId = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// The rules that belong to no single object. So far: the creator of logic components, the
// objects attached to others, the live balls of each Space and the state the level load sets.
class GameLogic : public System
{
public:
    GameLogic() { GAME_LOGIC = this; }
    ~GameLogic() override
    {
        if (GAME_LOGIC == this)
            GAME_LOGIC = nullptr;
    }
    void Update(float dt) override;
    std::string GetName() override { return "Game Logic"; }
    // Registers the creator of logic components.
    void Initialize() override;

    // Adds delta to the live balls of a Space; a Space outside the five keeps no count.
    void CountBall(int space, int delta);

    int32_t requiredHitsThisDrop = 0;  // required blocks hit since the last ball drop
    int32_t hoveredBlockId = -1;       // the block under the cursor or being moved or rotated
    // Keyed by the child object's id.
    std::unordered_map<uint32_t, Attachment> attachments;
    bool logPlaytestData = false;
    std::ofstream playtestLog;
    PlaytestRecord playtest;
    uint32_t ballsPerLayer[SpaceCount] = {};
    float chargeMax = 0.0f;  // the loaded level's charge values
    float chargeIncrement = 0.0f;

private:
    void UpdateAttachments();
};

// The end-of-game credits, started when the end level is entered.
void StartCredits();

}  // namespace Framework
