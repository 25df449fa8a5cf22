/*
 * Builds circle and rectangle outlines from pen moves and line calls, which append to the one
 * shared store that the renderer later drains.
 */
#include "render/debug_draw.h"

#include <cmath>

namespace Framework
{

namespace
{
constexpr int CircleSegments = 16;
constexpr float CircleStep = 0.3926991f;  // pi / 8
}  // namespace

DebugLineStore& DebugLines()
{
    static DebugLineStore store;
    return store;
}

void DebugDrawCircle(float x, float y, float radius)
{
    DebugMovePen(x + radius * std::cos(0.0f), y + radius * std::sin(0.0f));
    for (int i = 1; i <= CircleSegments; ++i)
    {
        // Multiplying avoids summing up rounding errors; step 16 gives about 6.2832, a full turn,
        // which closes the circle.
        const float angle = static_cast<float>(i) * CircleStep;
        DebugLineTo(x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
}

void DebugDrawRectangle(float width, float height, float x, float y)
{
    DebugMovePen(x + width / 2, y + height / 2);
    DebugLineTo(x + width / 2, y - height / 2);
    DebugLineTo(x - width / 2, y - height / 2);
    DebugLineTo(x - width / 2, y + height / 2);
    DebugLineTo(x + width / 2, y + height / 2);
}

}  // namespace Framework
