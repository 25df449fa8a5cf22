/*
 * Keeps a circular or box-shaped mouse area in Input's list from construction to destruction and
 * answers whether a world point lies in it. Serialize has to run before Initialize, which borrows
 * the body's size only when the data gave none. Initialize also caches the Transform; until then
 * the hit test reports false and nothing is drawn. Both of those rebuild the area's frame on each
 * call, so it follows a moving object.
 */
#include "input_physics/mouse_interaction.h"

#include "core/data_file.h"
#include "core/game_object.h"
#include "core/intrusive_list.h"
#include "core/message.h"
#include "core/transform.h"
#include "input_physics/body.h"
#include "input_physics/input.h"
#include "input_physics/shape.h"
#include "render/debug_draw.h"

#include <cmath>

namespace Framework
{

MouseInteraction::MouseInteraction()
{
    typeId = ComponentTypeMouseInteraction;
    if (!INPUT)
        return;
    // Linking at the tail keeps the list in creation order.
    LinkAtTail(INPUT->mouseInteractions, this);
    linked = true;
}

MouseInteraction::~MouseInteraction()
{
    if (!INPUT)
        return;
    if (linked)
        Unlink(INPUT->mouseInteractions, this);
    // The hover record keeps the object id until the next move, but never a freed area.
    if (INPUT->mouse.hoveredInteraction == this)
        INPUT->mouse.hoveredInteraction = nullptr;
}

void MouseInteraction::Serialize(DataBlock& block, ArchetypeResource&)
{
    ReadVec2(&block, "PositionOffset", positionOffset);
    ReadIntOrFloat(&block, "Radius", radius);
    ReadVec2(&block, "Extents", extents);
    ReadString(&block, "Label", label);
}

void MouseInteraction::Initialize()
{
    transform = owner ? owner->GetTransform() : nullptr;
    // Only the x of the extents decides whether a size was given.
    if (radius != 0.0f || extents.x != 0.0f || !owner)
        return;
    const Body* body = owner->GetBody();
    if (!body || !body->shape)
        return;
    // Any shape that isn't a circle is cast to ShapeOB, so a new shape type needs its own branch
    // here.
    if (body->shape->type == ShapeTypeCircle)
        radius = static_cast<const ShapeCircle*>(body->shape)->radius;
    else
        extents = static_cast<const ShapeOB*>(body->shape)->halfExtents;
}

MouseInteraction::Frame MouseInteraction::WorldFrame() const
{
    Frame frame;
    frame.cosine = std::cos(transform->rotation);
    frame.sine = std::sin(transform->rotation);
    frame.scale = transform->scale;
    // The offset turns with the object: at a quarter turn, offset (2, 0) puts the centre 2 units
    // above the Transform.
    frame.centre.x = transform->x + frame.cosine * positionOffset.x - frame.sine * positionOffset.y;
    frame.centre.y = transform->y + frame.sine * positionOffset.x + frame.cosine * positionOffset.y;
    return frame;
}

bool MouseInteraction::ContainsPoint(Vec2 worldPoint) const
{
    // Every area is meant to sit on an object with a Transform; without one it holds nothing.
    if (!transform)
        return false;
    const Frame frame = WorldFrame();
    const float dx = frame.centre.x - worldPoint.x;
    const float dy = frame.centre.y - worldPoint.y;
    // A positive radius makes the area a circle, whatever the extents hold.
    if (radius > 0.0f)
        return dx * dx + dy * dy < radius * radius;
    // Turns the difference back into the box's own axes. With extents (2, 1), scale 1 and a
    // quarter turn, a point 1.5 above the centre gives localX -1.5 and localY 0: inside.
    const float localX = frame.cosine * dx + frame.sine * dy;
    const float localY = -frame.sine * dx + frame.cosine * dy;
    return std::fabs(localX) < extents.x * frame.scale && std::fabs(localY) < extents.y * frame.scale;
}

void MouseInteraction::DrawDebugShape() const
{
    if (!transform)
        return;
    const Frame frame = WorldFrame();
    DebugSetColor(1.0f, 0.0f, 1.0f, 1.0f);
    if (radius != 0.0f)
    {
        DebugDrawCircle(frame.centre.x, frame.centre.y, radius * frame.scale);
        return;
    }
    // u and v are the box's turned half axes; each corner is the centre plus or minus both.
    const float ux = frame.cosine * extents.x * frame.scale;
    const float uy = frame.sine * extents.x * frame.scale;
    const float vx = -frame.sine * extents.y * frame.scale;
    const float vy = frame.cosine * extents.y * frame.scale;
    const float x = frame.centre.x;
    const float y = frame.centre.y;
    DebugMovePen(x + ux + vx, y + uy + vy);
    DebugLineTo(x + ux - vx, y + uy - vy);
    DebugLineTo(x - ux - vx, y - uy - vy);
    DebugLineTo(x - ux + vx, y - uy + vy);
    DebugLineTo(x + ux + vx, y + uy + vy);
}

}  // namespace Framework
