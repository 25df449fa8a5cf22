#pragma once

#include "core/object_id.h"
#include "core/space.h"
#include "core/system.h"
#include "gameplay/playtest_table.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <unordered_map>

namespace Framework
{

class GameObject;

class GameLogic;
extern GameLogic* GAME_LOGIC;

// An object kept at a fixed offset from its parent, with the parent's alpha.
struct Attachment
{
    ObjectId parentId = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// The rules that belong to no single object: when a layer and a level are finished, the ball
// reset after every drop, attached objects, the main menu's decorations, the credits, and the
// state the ball and block behaviours share.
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
    // Registers the creator of logic components and reads the play-test switch.
    void Initialize() override;
    // Counts the balls that leave the view from each drop; the last one settles the layer.
    void SendMessage(Message* message) override;

    // Adds delta to the live balls of a Space; a Space outside the five keeps no count.
    void CountBall(Space space, int delta);

    int32_t requiredHitsThisDrop = 0;  // required blocks hit since the last ball drop
    ObjectId hoveredBlockId = NoObject;      // the block under the cursor or being moved or rotated
    ObjectId lastHoveredBlockId = NoObject;  // the block the cursor left last; -1 again every unpaused frame
    bool blockMoving = false;
    bool blockRotating = false;
    // Keyed by the child object's id.
    std::unordered_map<ObjectId, Attachment> attachments;
    bool logPlaytestData = false;
    std::ofstream playtestLog;
    PlaytestRecord playtest;
    uint32_t ballsPerLayer[SpaceCount] = {};
    float chargeMax = 0.0f;  // the loaded level's charge values
    float chargeIncrement = 0.0f;
    float boxTimer = 0.0f;  // seconds since the last main-menu box
    float boxInterval = 0.0f;
    float lastBoxX = 0.0f;
    float lastBoxY = 0.0f;
    uint32_t ballsOffscreen = 0;  // balls of the current layer out of the view since the last check
    bool levelFinishPending = false;
    float levelFinishTimer = 0.0f;

private:
    void UpdateAttachments();
    void UpdateMainMenu(float dt);
    void SpawnMenuBox();
    void SpawnMenuBall();
    void UpdateLevelFinish(float dt);
    void SettleDrop();
    void FinishLayerFirstTime(Space layer);
};

// Posts a trigger on the game's sound object: a sting at the next bar of the music.
void PostGameTrigger(uint32_t triggerId);

// An object of the named archetype on a Space, listed with the level on another; null without
// such an archetype.
GameObject* CreateListedObject(const std::string& archetype, Space space, Space listSpace, bool saveable);
// Puts an object's Transform at a point; an object without one stays as it is.
void PlaceObject(GameObject& object, float x, float y);

// The console's "win layer": every required hit counted, and the current layer's ball dropped
// below the view, so that it reports itself gone and the layer is finished.
void WinCurrentLayer();

// The end-of-game credits, started when the end level is entered.
void StartCredits();

}  // namespace Framework
