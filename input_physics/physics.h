#pragma once

#include "core/intrusive_list.h"
#include "core/object_id.h"
#include "core/space.h"
#include "core/system.h"
#include "core/vector_math.h"
#include "input_physics/collision.h"

#include <cstdint>
#include <vector>

namespace Framework
{

class Body;
class Physics;
extern Physics* PHYSICS;

// Every Body, newest colliding body first, then the non-colliding ones.
using BodyList = IntrusiveList<Body>;

// One body of the collision pair scan, with the flags the scan tests.
struct CollisionCandidate
{
    Body* body;
    Space space;
    bool isStatic;
    bool ignoreCollisions;
};

// Rigid-body physics on a fixed time step: integrate, detect, correct, bounce, report.
class Physics : public System
{
public:
    static constexpr float FixedStep = 0.016666668f;
    static constexpr float MaxAccumulator = 0.083333336f;

    Physics();
    ~Physics() override;

    void Update(float dt) override;
    std::string GetName() override { return "Physics"; }
    void Initialize() override;

    void AddPhysicsBody(Body* body);
    void RemovePhysicsBody(Body* body);

    void Step();
    void Integrate(float stepTime);
    void DetectCollisions();
    void PublishResults();

    // The object of the topmost clickable body under a world point, or -1.
    ObjectId PickClickableObject(Vec2 point) const;
    void DebugDraw() const;

    Vec2 gravity;
    float maxVelocity = 0.0f;
    float maxVelocitySquared = 0.0f;
    bool debugDrawingActive = false;
    bool advanceStep = false;
    bool stepModeActive = false;
    float accumulator = 0.0f;
    CollisionTable collisionTable;
    ContactSet contacts;
    BodyList bodies;
    // Scratch of DetectCollisions, its capacity kept above the body count.
    std::vector<CollisionCandidate> candidates;
};

}  // namespace Framework
