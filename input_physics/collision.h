#pragma once

#include "core/vector_math.h"

#include <array>
#include <cstdint>

namespace Framework
{

class Body;
class Shape;

// One touching pair of a step.
struct Contact
{
    Body* bodyA = nullptr;  // the circle's body in a circle-box contact
    Body* bodyB = nullptr;
    Vec2 point;   // world point on the contact
    Vec2 moveA;   // last position correction applied to bodyA
    Vec2 moveB;   // the same for bodyB
    Vec2 normal;  // unit, from bodyB towards bodyA; (0, 0) when degenerate
    float penetration = 0.0f;
    float restitution = 0.0f;
    float friction = 0.0f;  // carried, never applied
    float impulse = 0.0f;   // last impulse the velocity pass applied
};

constexpr uint32_t MaxContacts = 1024;

// The contacts of the current step in a fixed array, reused from step to step.
struct ContactSet
{
    // The next free record, or none once all of them hold a contact of this step.
    Contact* Append();
    bool Full() const { return count >= MaxContacts; }

    void ResolvePositions();
    void ResolveVelocities(float stepTime);

    uint32_t count = 0;
    std::array<Contact, MaxContacts> contacts;
};

// Narrow-phase tests: true when they appended a contact.
bool DetectCircleCircle(const Shape& circleA, const Shape& circleB, ContactSet& contacts);
bool DetectCircleBox(const Shape& circle, const Shape& box, ContactSet& contacts);
bool DetectBoxBox(const Shape& boxA, const Shape& boxB, ContactSet& contacts);

using CollisionTest = bool (*)(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts);

bool CollideCircleCircle(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts);
bool CollideCircleBox(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts);
bool CollideBoxCircle(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts);
bool CollideBoxBox(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts);

// The test for a pair, by index (type of B's shape) + 2 x (type of A's shape).
struct CollisionTable
{
    CollisionTable();
    bool Collide(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts) const;

    std::array<CollisionTest, 4> tests;
};

}  // namespace Framework
