#include "core/space.h"
#include "input_physics/physics.h"

#include "core/component.h"
#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/intrusive_list.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "input_physics/body.h"
#include "input_physics/shape.h"
#include "render/debug_draw.h"

#include <cfloat>
#include <cmath>

namespace Framework
{

Physics* PHYSICS = nullptr;

namespace
{
constexpr float VelocityLineSeconds = 0.25f;

// The level manager's current layer; Space 0 without a level manager.
Space CurrentLayer() { return LEVEL_MANAGER ? LEVEL_MANAGER->currentLayer : SpaceBackground; }
}  // namespace

Physics::Physics()
{
    PHYSICS = this;

    DataBlock* settings = RESOURCE_MANAGER ? RESOURCE_MANAGER->ConfigBlock("Physics") : nullptr;
    ReadVec2(settings, "Gravity", gravity);
    // These have no default of their own: without them there is no speed cap, no step mode
    // and no debug view.
    maxVelocity = FLT_MAX;
    // A negative cap would turn every fast body around.
    if (ReadIntOrFloat(settings, "MaxVelocity", maxVelocity) && maxVelocity < 0.0f)
        maxVelocity = FLT_MAX;
    ReadBool(settings, "AdvanceStep", advanceStep);
    ReadBool(settings, "StepModeActive", stepModeActive);
    ReadBool(settings, "DebugDrawingActive", debugDrawingActive);
    // FLT_MAX squared overflows to infinity, which no speed exceeds.
    maxVelocitySquared = maxVelocity * maxVelocity;
}

Physics::~Physics()
{
    // Bodies belong to their objects; any still listed only lose their way back here.
    for (Body* body = bodies.head; body; body = body->next)
        body->linked = false;
    if (PHYSICS == this)
        PHYSICS = nullptr;
}

void Physics::Initialize()
{
    if (FACTORY)
        FACTORY->RegisterCreator("Body", new ComponentCreatorType<Body>(ComponentTypeBody));
}

void Physics::AddPhysicsBody(Body* body)
{
    // Colliding bodies go first: the collision pass stops at the first other one.
    if (body->canCollide)
        LinkAtHead(bodies, body);
    else
        LinkAtTail(bodies, body);
    body->linked = true;
    // Room for every body ahead of time: a step never allocates.
    if (candidates.capacity() < bodies.count)
        candidates.reserve(2 * bodies.count);
}

void Physics::RemovePhysicsBody(Body* body)
{
    if (!body->linked)
        return;
    Unlink(bodies, body);
    body->linked = false;
}

void Physics::Update(float dt)
{
    if (MESSAGING)
        if (Message* message = MESSAGING->Oldest(MessageIdSetDebugDraw))
        {
            debugDrawingActive = static_cast<MessageSetDebugDraw*>(message)->on;
            message->handled = true;
        }
    if (debugDrawingActive)
        DebugDraw();
    if (CORE && CORE->paused)
        return;

    if (!stepModeActive)
    {
        accumulator += dt;
        if (accumulator > MaxAccumulator)
            accumulator = MaxAccumulator;
        if (accumulator > FixedStep)
        {
            accumulator -= FixedStep;
            Step();
        }
        return;
    }
    accumulator = 0.0f;
    if (advanceStep)
    {
        Step();
        advanceStep = false;
    }
}

void Physics::Step()
{
    Integrate(FixedStep);
    contacts.count = 0;
    DetectCollisions();
    contacts.ResolvePositions();
    contacts.ResolveVelocities(FixedStep);
    PublishResults();
}

void Physics::Integrate(float stepTime)
{
    for (Body* body = bodies.head; body; body = body->next)
    {
        // Moves made to the Transform since the last step reach the body here.
        body->position = {body->transform->x, body->transform->y};
        body->rotation = body->transform->rotation;
        body->previousPosition = body->position;
        if (body->isStatic)
            continue;

        body->position.x += body->velocity.x * stepTime;
        body->position.y += body->velocity.y * stepTime;
        if (body->hasGravity)
            body->acceleration = gravity;
        body->velocity.x += (body->acceleration.x + body->force.x * body->inverseMass) * stepTime;
        body->velocity.y += (body->acceleration.y + body->force.y * body->inverseMass) * stepTime;
        const float kept = std::pow(body->damping, stepTime);
        body->velocity.x *= kept;
        body->velocity.y *= kept;

        const float speedSquared = body->velocity.x * body->velocity.x + body->velocity.y * body->velocity.y;
        if (speedSquared > maxVelocitySquared)
        {
            const float speed = std::sqrt(speedSquared);
            if (speed > 0.0f)
            {
                body->velocity.x = body->velocity.x / speed * maxVelocity;
                body->velocity.y = body->velocity.y / speed * maxVelocity;
            }
        }
        body->force = {};
    }
}

void Physics::DetectCollisions()
{
    // The pair scan in list order. Destroyed bodies are passed over, and the first other
    // body that does not collide ends it: the list keeps colliding bodies first, so none
    // after it would collide. Gathering the rest into one packed array first gives the
    // same pairs in the same order and keeps the quadratic scan in cache.
    candidates.clear();
    for (Body* body = bodies.head; body; body = body->next)
    {
        if (body->owner->destroyed)
            continue;
        if (!body->canCollide)
            break;
        candidates.push_back({body, body->owner->space, body->isStatic, body->ignoreCollisions});
    }

    const size_t count = candidates.size();
    for (size_t indexA = 0; indexA < count; ++indexA)
    {
        // With many bodies one scan takes seconds: the game ending meanwhile ends it.
        if (CORE && CORE->Ending())
            return;
        const CollisionCandidate& a = candidates[indexA];
        if (a.ignoreCollisions)
            continue;
        for (size_t indexB = indexA + 1; indexB < count; ++indexB)
        {
            const CollisionCandidate& b = candidates[indexB];
            if (b.ignoreCollisions || b.space != a.space || (a.isStatic && b.isStatic))
                continue;
            // A full set takes no more contacts this step.
            if (contacts.Full())
                return;
            collisionTable.Collide(*a.body->shape, *b.body->shape, contacts);
        }
    }
}

void Physics::PublishResults()
{
    for (Body* body = bodies.head; body; body = body->next)
    {
        body->transform->x = body->position.x;
        body->transform->y = body->position.y;
        body->transform->rotation = body->rotation;
    }
    for (uint32_t index = 0; index < contacts.count; ++index)
    {
        const Contact& contact = contacts.contacts[index];
        GameObject* objectA = contact.bodyA->owner;
        GameObject* objectB = contact.bodyB->owner;
        MessageCollision* message = new MessageCollision(contact.normal.x, contact.normal.y, contact.impulse,
                                                         objectA->id, objectB->id, contact.point.x, contact.point.y);
        if (MESSAGING)
            message->Post();
        objectA->SendMessage(message);
        objectB->SendMessage(message);
        // Without a board nobody else owns the message.
        if (!MESSAGING)
            delete message;
    }
}

ObjectId Physics::PickClickableObject(Vec2 point) const
{
    const Space layer = CurrentLayer();
    const Body* candidate = nullptr;
    for (const Body* body = bodies.head; body; body = body->next)
    {
        const Space space = body->owner->space;
        if (!body->clickable || (space != SpaceBackground && space != layer && space != SpaceInterface))
            continue;
        if (!body->shape->ContainsPoint(point.x, point.y))
            continue;
        if (!candidate || body->transform->z > candidate->transform->z)
            candidate = body;
    }
    return candidate ? candidate->owner->id : NoObject;
}

void Physics::DebugDraw() const
{
    const Space layer = CurrentLayer();
    for (const Body* body = bodies.head; body; body = body->next)
    {
        const Space space = body->owner->space;
        if (space != SpaceBackground && space != layer)
            continue;
        if (body->isStatic)
        {
            DebugSetColor(0.0f, 0.0f, 1.0f, 1.0f);
            body->shape->DebugDraw();
            continue;
        }
        DebugSetColor(1.0f, 0.0f, 0.0f, 1.0f);
        body->shape->DebugDraw();
        DebugSetColor(0.0f, 1.0f, 0.0f, 1.0f);
        DebugMovePen(body->position.x, body->position.y);
        DebugLineTo(body->position.x + body->velocity.x * VelocityLineSeconds,
                    body->position.y + body->velocity.y * VelocityLineSeconds);
    }
}

}  // namespace Framework
