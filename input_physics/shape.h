#pragma once

#include "core/vector_math.h"

namespace Framework
{

class Body;

enum ShapeType
{
    ShapeTypeCircle = 0,
    ShapeTypeBox = 1,
    ShapeTypeCount = 2
};

// The collision shape of a Body, measured from the owner's Transform. The collision tests
// and the outlines scale the size by the Transform's scale; the point tests do not.
class Shape
{
public:
    explicit Shape(int type) : type(type) {}
    virtual ~Shape() = default;

    // Queues the outline as debug lines in the current debug colour.
    virtual void DebugDraw() const = 0;
    // Strict: a point on the edge is outside.
    virtual bool ContainsPoint(float x, float y) const = 0;

    int type;
    Body* owner = nullptr;
};

class ShapeCircle : public Shape
{
public:
    ShapeCircle() : Shape(ShapeTypeCircle) {}
    void DebugDraw() const override;
    bool ContainsPoint(float x, float y) const override;

    float radius = 0.0f;
};

// An oriented box: the owner's rotation turns it.
class ShapeOB : public Shape
{
public:
    ShapeOB() : Shape(ShapeTypeBox) {}
    void DebugDraw() const override;
    bool ContainsPoint(float x, float y) const override;

    Vec2 halfExtents;  // half width, half height
};

}  // namespace Framework
