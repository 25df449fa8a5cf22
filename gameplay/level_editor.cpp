/*
 * Lets the user select and drag objects while the game is paused. BeginGhostDrag answers a drag
 * start by building a see-through copy, UpdateGhostDrag keeps that copy at the mouse and hands its
 * position to the real object on release, and EndGhostDrag clears the drag. Selection is separate:
 * UpdateSelection changes selectedId and DrawSelection outlines that object. Objects are
 * remembered by id and looked up again on each call, so one deleted in between is not reached
 * through an old pointer.
 */
#include "gameplay/level_editor.h"

#include "core/camera.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/space.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "input_physics/body.h"
#include "input_physics/input.h"
#include "input_physics/physics.h"
#include "input_physics/shape.h"
#include "render/debug_draw.h"
#include "render/sprite.h"

#include <algorithm>

namespace Framework
{

namespace
{

constexpr int LeftButton = 0;
constexpr unsigned char DeselectKey = 'x';
constexpr float GhostAlpha = 0.5f;
// The frame is drawn twice, the second time this far inside the view's edge.
constexpr float ViewFrameInset = 2.0f;
// The selection square reaches this far beyond the sprite's larger side.
constexpr float SelectionMargin = 5.0f;

// Negative ids, which include NoObject, and a missing factory give null, so callers need a single
// test.
GameObject* LiveObject(ObjectId id) { return id >= 0 && FACTORY ? FACTORY->GetObjectById(id) : nullptr; }

// The editor pauses the game for everyone now and leaves the same word on the board.
void SetGamePaused(bool paused)
{
    // Created with new because the board holds it beyond this call. The broadcast comes first, so
    // the pointer is not used again after being handed over.
    auto* message = new MessageSetGamePaused(paused);
    CORE->BroadcastMessage(message);
    message->Post();
}

void HorizontalLine(float y, float halfWidth)
{
    DebugMovePen(-halfWidth, y);
    DebugLineTo(halfWidth, y);
}

void VerticalLine(float x, float halfHeight)
{
    DebugMovePen(x, -halfHeight);
    DebugLineTo(x, halfHeight);
}

void CopyPlacement(const Transform& from, Transform& to)
{
    to.x = from.x;
    to.y = from.y;
    to.rotation = from.rotation;
    to.scale = from.scale;
}

}  // namespace

void LevelEditor::Enable()
{
    active = true;
    (new MessageSetDebugDraw(true))->Post();
    SetGamePaused(true);
}

void LevelEditor::Disable()
{
    active = false;
    // Dropped here so that the editor opens without a selection next time.
    selectedId = NoObject;
    (new MessageSetDebugDraw(false))->Post();
    SetGamePaused(false);
}

GameObject* LevelEditor::GetSelectedObject() const { return LiveObject(selectedId); }

void LevelEditor::DrawViewFrame()
{
    if (!CORE || !CORE->mainCamera)
        return;
    // The frame is centred on the origin, not on the camera's position. A view of 800 by 600 gives
    // horizontal lines at 300, 298, -298 and -300.
    const float halfWidth = CORE->mainCamera->viewWidth / 2.0f;
    const float halfHeight = CORE->mainCamera->viewHeight / 2.0f;
    DebugSetColor(1.0f, 0.0f, 0.0f, 1.0f);
    HorizontalLine(halfHeight, halfWidth);
    HorizontalLine(halfHeight - ViewFrameInset, halfWidth);
    HorizontalLine(-halfHeight, halfWidth);
    HorizontalLine(-halfHeight + ViewFrameInset, halfWidth);
    VerticalLine(-halfWidth, halfHeight);
    VerticalLine(-halfWidth + ViewFrameInset, halfHeight);
    VerticalLine(halfWidth, halfHeight);
    VerticalLine(halfWidth - ViewFrameInset, halfHeight);
}

void LevelEditor::DrawSelection()
{
    const GameObject* selected = GetSelectedObject();
    if (!selected)
        return;
    DebugSetColor(1.0f, 0.0f, 1.0f, 1.0f);
    const Sprite* sprite = selected->GetSprite();
    const Transform* transform = selected->GetTransform();
    if (sprite && transform)
    {
        // The margin is scaled along with the sprite: 40 by 60 at scale 2 gives 2 * (60 + 5) =
        // 130. Rotation is not taken into account.
        const float side = transform->scale * (std::max(sprite->spriteSize.x, sprite->spriteSize.y) + SelectionMargin);
        DebugDrawRectangle(side, side, transform->x, transform->y);
    }
    else if (const Body* body = selected->GetBody(); body && body->shape)
    {
        // Objects lacking a sprite or a Transform show their collision shape instead; without a
        // shape nothing is drawn.
        body->shape->DebugDraw();
    }
}

void LevelEditor::BeginGhostDrag()
{
    Message* message = MESSAGING->Oldest(MessageIdMouseDragStart);
    if (!message)
        return;
    // Marked before the checks below, so a drag that cannot begin uses up its message as well.
    message->handled = true;
    GameObject* dragged = LiveObject(static_cast<MessageMouseDragStart*>(message)->objectId);
    if (!dragged)
        return;
    // The ghost is built from the archetype of the dragged object's name; without one, no drag.
    GameObject* ghost = FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(dragged->name), SpaceBackground, nullptr);
    if (!ghost)
        return;
    // Listed with the level but flagged as not saveable, because the ghost is only a helper.
    LEVEL_MANAGER->AddToSpawnedObjectList(ghost->id, false, SpaceBackground);
    const Transform* from = dragged->GetTransform();
    Transform* to = ghost->GetTransform();
    if (from && to)
        CopyPlacement(*from, *to);
    if (Sprite* sprite = ghost->GetSprite())
        sprite->color.w = GhostAlpha;
    // Set only after every step that can fail, so an early return leaves no half-started drag.
    dragging = true;
    draggedId = dragged->id;
    ghostId = ghost->id;
}

void LevelEditor::UpdateGhostDrag()
{
    GameObject* ghost = LiveObject(ghostId);
    GameObject* dragged = LiveObject(draggedId);
    // A drag whose ghost or object has gone (the level was left, the object deleted) ends
    // at once and moves nothing.
    if (!ghost || !dragged)
    {
        // The ghost may be null here; EndGhostDrag accepts that and still clears the state.
        EndGhostDrag(ghost);
        return;
    }
    Transform* ghostTransform = ghost->GetTransform();
    if (ghostTransform && INPUT)
    {
        // The ghost's position jumps to the mouse itself; the distance between the grab point and
        // the object's position is not kept.
        ghostTransform->x = INPUT->mouse.worldPosition.x;
        ghostTransform->y = INPUT->mouse.worldPosition.y;
    }
    Message* end = MESSAGING->Oldest(MessageIdMouseDragEnd);
    if (!end)
        return;
    // Only the position moves; rotation, scale and Space stay.
    Transform* draggedTransform = dragged->GetTransform();
    // Runs after the ghost has followed the mouse in this same call, so the object lands at the
    // latest mouse position.
    if (ghostTransform && draggedTransform)
    {
        draggedTransform->x = ghostTransform->x;
        draggedTransform->y = ghostTransform->y;
    }
    EndGhostDrag(ghost);
    end->handled = true;
}

void LevelEditor::EndGhostDrag(GameObject* ghost)
{
    if (ghost)
        ghost->Destroy();
    dragging = false;
    draggedId = NoObject;
    ghostId = NoObject;
}

void LevelEditor::UpdateSelection()
{
    // The board may have neither message. Casting null gives null, and both pointers are tested
    // before use.
    const auto* click = static_cast<const MessageMouseTriggered*>(MESSAGING->Oldest(MessageIdMouseTriggered));
    const auto* key = static_cast<const MessageKeyTriggered*>(MESSAGING->Oldest(MessageIdKeyTriggered));
    const bool leftClick = click && click->button == LeftButton;
    if (selectedId < 0)
    {
        // The click is spent on this attempt, hit or miss, and the key is ignored while nothing is
        // selected.
        if (leftClick && PHYSICS)
            selectedId = PHYSICS->PickClickableObject(Vec2{click->x, click->y});
        return;
    }
    // Another object is not picked over the selection: a click on the selected one, or "x", clears it first.
    if (leftClick)
    {
        // A click elsewhere keeps the selection, so going from one object to another takes two
        // clicks: one to clear, one to pick.
        if (PHYSICS && PHYSICS->PickClickableObject(Vec2{click->x, click->y}) == selectedId)
            selectedId = NoObject;
    }
    else if (key && key->key == DeselectKey)
    {
        // Reached only without a left click in the same call, so a click takes precedence over the
        // key.
        selectedId = NoObject;
    }
}

}  // namespace Framework
