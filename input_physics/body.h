#pragma once

#include "core/component.h"
#include "core/vector_math.h"

namespace Framework
{

class Shape;
class Transform;

// The physics component: a collision shape, a mass and the state the fixed step moves.
class Body : public GameComponent
{
public:
    static constexpr int TypeId = ComponentTypeBody;

    Body() = default;
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body() override;

    void Initialize() override;
    void Serialize(DataBlock& block, ArchetypeResource& archetype) override;

    Transform* transform = nullptr;
    Shape* shape = nullptr;         // owned
    bool ignoreCollisions = false;  // takes part in no collision test while set
    Body* next = nullptr;           // place in the physics body list
    Body* prev = nullptr;
    bool isStatic = true;    // the integrator leaves it where it is
    bool hasGravity = true;  // acceleration becomes the physics gravity each step
    Vec2 position;           // world, copied from the Transform each step
    Vec2 previousPosition;   // position at the start of the last step
    float rotation = 0.0f;   // radians, copied from the Transform each step
    bool canCollide = true;  // colliding bodies head the body list
    bool clickable = true;   // found by the physics pick
    Vec2 velocity;           // world units per second
    Vec2 acceleration;       // world units per second squared
    float mass = 0.0f;
    float inverseMass = 0.0f;  // 0 for a static body
    float restitution = 0.7f;
    float friction = 0.99f;  // carried into contacts, never applied
    float damping = 0.999f;  // share of the velocity kept per second
    Vec2 force;              // accumulated for the next step

    // True while the body is in the physics body list.
    bool linked = false;
};

}  // namespace Framework
