/*
 * Draws debug outlines of circles and oriented boxes and tests whether a world point lies inside
 * them. Each method reads the owner's Transform afresh through PlacementOf, so a shape keeps no
 * position of its own. A shape without an owner or a Transform draws nothing and contains no
 * point.
 */
#include "input_physics/shape.h"

#include "core/transform.h"
#include "input_physics/body.h"
#include "render/debug_draw.h"

#include <cmath>

namespace Framework
{

namespace
{
const Transform* PlacementOf(const Shape& shape) { return shape.owner ? shape.owner->transform : nullptr; }
}  // namespace

void ShapeCircle::DebugDraw() const
{
    const Transform* transform = PlacementOf(*this);
    if (!transform)
        return;
    DebugDrawCircle(transform->x, transform->y, radius * transform->scale);
}

bool ShapeCircle::ContainsPoint(float x, float y) const
{
    const Transform* transform = PlacementOf(*this);
    if (!transform)
        return false;
    const float dx = transform->x - x;
    const float dy = transform->y - y;
    return dx * dx + dy * dy < radius * radius;
}

void ShapeOB::DebugDraw() const
{
    const Transform* transform = PlacementOf(*this);
    if (!transform)
        return;
    const float c = std::cos(transform->rotation);
    const float sn = std::sin(transform->rotation);
    // u and v are the box's half axes turned into world space. Adding and subtracting them gives
    // the corners, walked round and back to the first to close the outline.
    const float ux = c * halfExtents.x * transform->scale;
    const float uy = sn * halfExtents.x * transform->scale;
    const float vx = -sn * halfExtents.y * transform->scale;
    const float vy = c * halfExtents.y * transform->scale;
    const float x = transform->x;
    const float y = transform->y;
    DebugMovePen(x + ux + vx, y + uy + vy);
    DebugLineTo(x + ux - vx, y + uy - vy);
    DebugLineTo(x - ux - vx, y - uy - vy);
    DebugLineTo(x - ux + vx, y - uy + vy);
    DebugLineTo(x + ux + vx, y + uy + vy);
}

bool ShapeOB::ContainsPoint(float x, float y) const
{
    const Transform* transform = PlacementOf(*this);
    if (!transform)
        return false;
    const float c = std::cos(transform->rotation);
    const float sn = std::sin(transform->rotation);
    const float dx = transform->x - x;
    const float dy = transform->y - y;
    // Turns the offset back by the rotation into the box's own axes. With a quarter turn and half
    // extents (4, 1), an offset of (0, -3) becomes (-3, 0), which is inside. The offset runs from
    // the point to the centre, but fabs drops the sign.
    const float lx = c * dx + sn * dy;
    const float ly = -sn * dx + c * dy;
    return std::fabs(lx) < halfExtents.x && std::fabs(ly) < halfExtents.y;
}

}  // namespace Framework
