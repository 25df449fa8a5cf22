#pragma once

#include "core/action_list.h"
#include "core/object_id.h"
#include "gameplay/behavior.h"

#include <string>

namespace Framework
{

class MessageCollision;
class MouseInteraction;

// A block the player places. Hovering shows move or rotate arrows; dragging the "Move" area
// drags a half-transparent ghost that the block jumps to on release; dragging the "Rotate" area
// turns the block towards the mouse. Its first hit in a drop plays a note.
class BlockBehavior : public Behavior
{
public:
    BlockBehavior();
    ~BlockBehavior() override;

    void Update(float dt) override;
    void OnMessage(Message* message) override;

    ActionList actions;
    bool hit = false;
    ObjectId ghostId = NoObject;
    bool moving = false;
    bool rotating = false;
    bool grabbedLeft = true;
    bool layerFinished = false;

private:
    void Hit(const MessageCollision& collision);
    void HoverStart(const MouseInteraction* area);
    void HoverEnd(const MouseInteraction* area);
    void DragStart(const MouseInteraction* area);
    void UpdateMove();
    void UpdateRotation();
    void EndGrab(const char* arrows);
};

// What every block does at a ball reset: full size, colliding again, faded back in.
void RestoreBlock(GameObject& block, ActionList& actions);
// The shrink and fade of a block's first hit; `settleSeconds` is how long it takes to grow back.
void AnimateBlockHit(GameObject& block, ActionList& actions, float settleSeconds);
// Stops a hit block from colliding until the next ball reset.
void StopColliding(GameObject& block);
// The glow of a block that played in a layer just finished.
void GlowForFinishedLayer(const GameObject& block);
// The bounce announced to the staff, posted on the board and broadcast.
void AnnounceBounce(const MessageCollision& collision, bool required, bool charge, bool split);

}  // namespace Framework
