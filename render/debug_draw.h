#pragma once

#include "core/vector_math.h"

#include <cstdint>
#include <vector>

namespace Framework
{

// One segment of a line list, in world units; z is always 0.
struct DebugLine
{
    float x1, y1, z1;
    float x2, y2, z2;
};

// A run of consecutive stored lines drawn in one colour.
struct DebugLineBatch
{
    float r, g, b, a;
    int32_t count;
};

// The frame's debug lines, queued by any code on the game thread and drawn, then
// forgotten, by the renderer's debug pass in the Space 4 scene. The pen and the colour
// carry over from frame to frame.
struct DebugLineStore
{
    Vec2 pen;
    Vec4 currentColor;
    int32_t openCount = 0;
    std::vector<DebugLineBatch> batches;
    std::vector<DebugLine> lines;
};

DebugLineStore& DebugLines();

// Closes the open batch (if it has lines) and starts one in the new colour.
inline void DebugSetColor(float r, float g, float b, float a)
{
    DebugLineStore& store = DebugLines();
    if (store.openCount > 0)
    {
        store.batches.push_back(
            {store.currentColor.x, store.currentColor.y, store.currentColor.z, store.currentColor.w, store.openCount});
        store.openCount = 0;
    }
    store.currentColor = {r, g, b, a};
}

inline void DebugMovePen(float x, float y) { DebugLines().pen = {x, y}; }

inline void DebugLineTo(float x, float y)
{
    DebugLineStore& store = DebugLines();
    store.lines.push_back({store.pen.x, store.pen.y, 0.0f, x, y, 0.0f});
    ++store.openCount;
    store.pen = {x, y};
}

// A closed circle of 16 segments, starting and ending at (x + radius, y).
void DebugDrawCircle(float x, float y, float radius);
// A closed axis-aligned rectangle: right edge down, bottom, left edge up, top.
void DebugDrawRectangle(float width, float height, float x, float y);

}  // namespace Framework
