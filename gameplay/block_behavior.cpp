/*
 * Runs a block that the player can move or turn and that reacts to one ball hit until the next
 * ball reset. Messages change its state in OnMessage; Update then advances its animations and,
 * during a grab, follows the mouse and polls the message board for the release. Grab state is kept
 * twice, in the block and in GAME_LOGIC, where it stops hovering for all blocks, so whatever ends
 * a grab must clear both. The hit and restore functions take the block and its action list as
 * arguments and need no BlockBehavior.
 */
#include "gameplay/block_behavior.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/action.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/level_names.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/space.h"
#include "core/transform.h"
#include "core/vector_math.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "input_physics/body.h"
#include "input_physics/input.h"
#include "input_physics/mouse_interaction.h"
#include "render/sprite.h"

#include <cmath>

namespace Framework
{

namespace
{

constexpr float HoverShade = 0.85f;
constexpr float HitAlpha = 0.5f;
constexpr float HitScale = 0.8f;
constexpr float HitFadeSeconds = 0.5f;
constexpr float HitShrinkSeconds = 0.2f;
constexpr float PlacedSettleSeconds = 0.8f;
constexpr float RestoreSeconds = 0.2f;
constexpr float GhostAlpha = 0.5f;
constexpr float LargeArrowsExtraScale = 0.15f;
constexpr int PlacedBlockKind = 1;
constexpr int SplitterBlockKind = 3;

const char* const MoveLabel = "Move";
const char* const RotateLabel = "Rotate";
const char* const MoveArrows = "MoveArrows";
const char* const RotateArrows = "RotateArrows";

std::string LabelOf(const MouseInteraction* area) { return area ? area->label : std::string(); }

float CurrentAlpha(const GameObject& block)
{
    const Sprite* sprite = block.GetSprite();
    return sprite ? sprite->color.w : 1.0f;
}

void SetShade(GameObject& block, float shade)
{
    // Alpha, in w, is left alone, so that hovering does not disturb a running fade.
    if (Sprite* sprite = block.GetSprite())
    {
        sprite->color.x = shade;
        sprite->color.y = shade;
        sprite->color.z = shade;
    }
}

void SetScale(GameObject& object, float scale)
{
    if (Transform* transform = object.GetTransform())
        transform->scale = scale;
}

// Arrows are found by name, not by id. This relies on one block at a time having them, which
// hoveredBlockId ensures in HoverStart.
void DestroyFirstNamed(const char* name)
{
    if (GameObject* object = FACTORY->FindObjectByName(name))
        object->Destroy();
}

void CountBlockEdit()
{
    if (GAME_LOGIC->logPlaytestData)
        ++GAME_LOGIC->playtest.blockEdits;
}

bool HoverAllowed()
{
    // While a block is held, hover messages are ignored for all blocks, so the held one keeps its
    // shade and arrows until EndGrab.
    return !GAME_LOGIC->blockMoving && !GAME_LOGIC->blockRotating && INPUT && INPUT->playInputEnabled;
}

}  // namespace

void RestoreBlock(GameObject& block, ActionList& actions)
{
    if (Body* body = block.GetBody())
        body->ignoreCollisions = false;
    // Starts from the present alpha, so a reset in the middle of a hit fade does not jump: a block
    // at 0.7 goes from 0.7 to 1 in 0.2 seconds.
    actions.PushFront(new FadeAction(0.0f, RestoreSeconds, block.id, CurrentAlpha(block), 1.0f, false));
}

void AnimateBlockHit(GameObject& block, ActionList& actions, float settleSeconds)
{
    // A restore fade may still be running and would drive the same alpha as the new one.
    actions.Clear();
    actions.PushFront(new FadeAction(0.0f, HitFadeSeconds, block.id, 1.0f, HitAlpha, false));
    actions.PushFront(new ScaleAction(0.0f, HitShrinkSeconds, block.id, 1.0f, HitScale));
    // The first argument is a delay: with a settle time of 0.8 the block shrinks until 0.2 seconds
    // and is back at full size at 1.0. Alpha stays at 0.5 until RestoreBlock.
    actions.PushFront(new ScaleAction(HitShrinkSeconds, settleSeconds, block.id, HitScale, 1.0f));
}

// Lasts until RestoreBlock, so balls pass through a block that has been hit.
void StopColliding(GameObject& block)
{
    if (Body* body = block.GetBody())
        body->ignoreCollisions = true;
}

void AnnounceBounce(const MessageCollision& collision, bool required, bool charge, bool split)
{
    // Allocated because the posted message stays on the board after this call, for readers that
    // poll; the broadcast serves the listeners.
    auto* bounce = new MessageBallBounce(collision.pointX, collision.pointY, required, charge, split);
    bounce->Post();
    CORE->BroadcastMessage(bounce);
}

void GlowForFinishedLayer(const GameObject& block)
{
    // Listed with the level: they wait for the next layer to start, which a restarted game
    // does not bring until its splash is over.
    if (GameObject* particles = CreateListedObject("LayerFinishBlockParticles", block.space, block.space, false))
        if (const Transform* transform = block.GetTransform())
            PlaceObject(*particles, transform->x, transform->y);
}

BlockBehavior::BlockBehavior() : Behavior("BlockBehavior") {}

// A block that goes while it is held or hovered (its level was left) lets go of the shared
// hover and drag state, which would otherwise keep every other block from being hovered, and
// takes its arrows with it, which would otherwise stay on the next level.
BlockBehavior::~BlockBehavior()
{
    // A behaviour that was never initialised has no owner and has taken no shared state.
    if (!GAME_LOGIC || !FACTORY || !owner)
        return;
    if (moving)
        GAME_LOGIC->blockMoving = false;
    if (rotating)
        GAME_LOGIC->blockRotating = false;
    // Only the block that holds the hover may remove the arrows; otherwise the end of any block
    // would take those of another.
    if (GAME_LOGIC->hoveredBlockId != owner->id)
        return;
    GAME_LOGIC->hoveredBlockId = NoObject;
    DestroyFirstNamed(MoveArrows);
    DestroyFirstNamed(RotateArrows);
}

void BlockBehavior::OnMessage(Message* message)
{
    if (CORE->paused)
        return;
    switch (message->id)
    {
    case MessageIdCollision:
        // Further contacts before the ball reset are neither recorded nor announced.
        if (!hit)
            Hit(*static_cast<MessageCollision*>(message));
        break;
    case MessageIdBallReset:
        // Cleared first, or a running hit fade would work against the one RestoreBlock adds. This
        // can stop the shrink halfway, hence the scale set by hand.
        actions.Clear();
        SetScale(*owner, 1.0f);
        hit = false;
        RestoreBlock(*owner, actions);
        break;
    case MessageIdMouseOverStart:
        if (HoverAllowed())
            HoverStart(static_cast<MessageMouseOverStart*>(message)->interaction);
        break;
    case MessageIdMouseOverEnd:
        if (HoverAllowed())
            HoverEnd(static_cast<MessageMouseOverEnd*>(message)->interaction);
        break;
    case MessageIdMouseDragStart:
        DragStart(static_cast<MessageMouseDragStart*>(message)->interaction);
        break;
    case MessageIdLayerFinished:
        if (owner->space == LEVEL_MANAGER->currentLayer)
        {
            if (hit)
                GlowForFinishedLayer(*owner);
            // Remembered by blocks that were not hit too, so that grabbing any block of the
            // finished layer starts it over.
            layerFinished = true;
        }
        break;
    case MessageIdLayerRestarted:
        layerFinished = false;
        break;
    default:
        break;
    }
}

void BlockBehavior::Hit(const MessageCollision& collision)
{
    hit = true;
    const bool splitter = owner->name == "SplitterBlock";
    // A charge block is recorded as kind 1 like a plain one, a splitter as 3; the bounce message
    // is what tells a charge block apart.
    LEVEL_MANAGER->verseRecorder.RecordNote(splitter ? SplitterBlockKind : PlacedBlockKind, collision.pointX,
                                            collision.pointY);
    StopColliding(*owner);
    AnimateBlockHit(*owner, actions, PlacedSettleSeconds);
    AnnounceBounce(collision, false, owner->name == "ChargeBlock", splitter);
}

void BlockBehavior::HoverStart(const MouseInteraction* area)
{
    if (LEVEL_MANAGER->GetCurrentLevelName() == MainMenuLevel)
        return;
    SetShade(*owner, HoverShade);
    // The shade applies regardless, but the arrows and the shared hover belong to one holder at a
    // time.
    if (GAME_LOGIC->hoveredBlockId != NoObject)
        return;
    const Transform* transform = owner->GetTransform();
    const char* arrowsName = LabelOf(area) == RotateLabel ? RotateArrows : MoveArrows;
    if (GameObject* arrows = CreateNamedObject(arrowsName, owner->space))
        if (Transform* arrowsTransform = arrows->GetTransform(); arrowsTransform && transform)
        {
            arrowsTransform->x = transform->x;
            arrowsTransform->y = transform->y;
            arrowsTransform->rotation = transform->rotation;
            // Added to the arrows' own scale, so 1.0 becomes 1.15.
            if (owner->name == "BlueBox")
                arrowsTransform->scale += LargeArrowsExtraScale;
        }
    const ObjectId blockId = owner->id;
    GAME_LOGIC->hoveredBlockId = blockId;
    // Passing from one area of the block to the other ends and starts the hover in one move.
    if (GAME_LOGIC->lastHoveredBlockId != blockId)
        PostSoundEvent(BlockHoverEvent);
}

void BlockBehavior::HoverEnd(const MouseInteraction* area)
{
    SetShade(*owner, 1.0f);
    const std::string label = LabelOf(area);
    if (label != RotateLabel && label != MoveLabel)
        return;
    DestroyFirstNamed(label == RotateLabel ? RotateArrows : MoveArrows);
    // Copied before it is cleared: HoverStart compares against it to stay silent when the same
    // block is entered again.
    GAME_LOGIC->lastHoveredBlockId = GAME_LOGIC->hoveredBlockId;
    GAME_LOGIC->hoveredBlockId = NoObject;
}

void BlockBehavior::DragStart(const MouseInteraction* area)
{
    // Changing a finished layer starts it over.
    if (layerFinished)
    {
        MessageLayerRestarted restarted;
        // The broadcast comes back to this block through OnMessage and clears layerFinished, so
        // the next grab does not restart the layer again.
        CORE->BroadcastMessage(&restarted);
    }
    const Transform* transform = owner->GetTransform();
    if (LabelOf(area) == MoveLabel)
    {
        moving = true;
        GAME_LOGIC->blockMoving = true;
        // The block stays in place during the drag and only the ghost moves; "BlueBox", for
        // example, gets the ghost "BlueBoxDrag".
        if (GameObject* ghost = CreateListedObject(owner->name + "Drag", SpaceBackground, SpaceBackground, false))
        {
            if (Transform* ghostTransform = ghost->GetTransform(); ghostTransform && transform)
            {
                ghostTransform->x = transform->x;
                ghostTransform->y = transform->y;
                ghostTransform->rotation = transform->rotation;
                ghostTransform->scale = transform->scale;
            }
            if (Sprite* sprite = ghost->GetSprite())
                sprite->color.w = GhostAlpha;
            // The ghost lies under the cursor for the whole drag and must not be picked by the
            // mouse itself.
            if (Body* body = ghost->GetBody())
                body->clickable = false;
            ghostId = ghost->id;
        }
        PostSoundEvent(BlockGrabStartEvent);
        return;
    }
    // Reached for every label other than "Move", an empty one included.
    rotating = true;
    GAME_LOGIC->blockRotating = true;
    // Decided once at the grab, so that the block does not flip when the mouse crosses its centre
    // during the turn.
    grabbedLeft = transform && transform->x > INPUT->mouse.worldPosition.x;
    PostSoundEvent(BlockGrabStartEvent);
}

void BlockBehavior::Update(float dt)
{
    actions.Update(dt);
    if (moving)
        UpdateMove();
    else if (rotating)
        UpdateRotation();
}

void BlockBehavior::UpdateMove()
{
    // Looked up by id each frame, since a stored pointer would dangle if the ghost were destroyed
    // elsewhere.
    GameObject* ghost = ghostId >= 0 ? FACTORY->GetObjectById(ghostId) : nullptr;
    if (!ghost)
    {
        ghostId = NoObject;
        return;
    }
    const Vec2 mouse = INPUT->mouse.worldPosition;
    PlaceObject(*ghost, mouse.x, mouse.y);
    // Tested after the ghost has followed the mouse, so the block lands at the position of the
    // release frame.
    if (!MESSAGING->Oldest(MessageIdMouseDragEnd))
        return;
    // Released: the block jumps to the ghost, turned and sized as it was.
    moving = false;
    GAME_LOGIC->blockMoving = false;
    EndGrab(MoveArrows);
    if (const Transform* ghostTransform = ghost->GetTransform())
        PlaceObject(*owner, ghostTransform->x, ghostTransform->y);
    ghost->Destroy();
    ghostId = NoObject;
    PostSoundEvent(BlockGrabEndEvent);
    CountBlockEdit();
}

void BlockBehavior::UpdateRotation()
{
    // The angle is computed afresh from the absolute position, so older moves can be skipped, and
    // without a move the rotation stays.
    if (const Message* newest = MESSAGING->Newest(MessageIdMouseMove))
        if (Transform* transform = owner->GetTransform())
        {
            const auto* move = static_cast<const MessageMouseMove*>(newest);
            // The grabbed end points at the mouse: the block's x axis, or its -x axis when it
            // was grabbed left of its centre.
            float angle = std::atan2(move->y - transform->y, move->x - transform->x);
            // With the block at (0, 0), grabbed at (-1, 0), atan2 gives Pi and the result is 0, so
            // an unrotated block does not jump. With the mouse at (-1, 1) it is 3Pi/4 - Pi =
            // -Pi/4, which turns the -x axis towards the mouse.
            if (grabbedLeft)
                angle -= Pi;
            transform->rotation = angle;
        }
    if (!MESSAGING->Oldest(MessageIdMouseDragEnd))
        return;
    rotating = false;
    GAME_LOGIC->blockRotating = false;
    EndGrab(RotateArrows);
    PostSoundEvent(BlockGrabEndEvent);
    CountBlockEdit();
}

void BlockBehavior::EndGrab(const char* arrows)
{
    // Hover ends were ignored during the grab, so shade, shared hover and arrows are released
    // here; with hoveredBlockId left set, no block would get arrows again.
    SetShade(*owner, 1.0f);
    GAME_LOGIC->hoveredBlockId = NoObject;
    DestroyFirstNamed(arrows);
}

}  // namespace Framework
