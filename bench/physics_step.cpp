// Cost of one fixed physics step with every body in one Space. The pair scan tests every
// pair of colliding bodies, so the cost grows with the square of the count.

#include "core/game_object.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "input_physics/body.h"
#include "input_physics/physics.h"
#include "input_physics/shape.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace Framework;

GameObject* AddBody(GameObjectFactory& factory, Shape* shape, float mass, float x, float y)
{
    GameObject* object = factory.CreateEmptyObject();
    Transform* transform = new Transform();
    transform->x = x;
    transform->y = y;
    Body* body = new Body();
    body->mass = mass;
    body->shape = shape;
    shape->owner = body;
    object->AddComponent(ComponentTypeTransform, transform);
    object->AddComponent(ComponentTypeBody, body);
    for (GameComponent* component : object->components)
    {
        component->owner = object;
        component->Initialize();
    }
    return object;
}

// A level-like scene: a grid of fixed blocks over a floor, and one body in ten a ball in a
// row just above the floor. The balls drop a short way, slow enough not to pass through
// the floor (a ball whose centre gets inside a box has no normal to push it out), and
// settle into resting contacts, which keep producing collision messages.
void BuildScene(GameObjectFactory& factory, int bodyCount)
{
    ShapeOB* floor = new ShapeOB();
    floor->halfExtents = {2000.0f, 20.0f};
    AddBody(factory, floor, 0.0f, 0.0f, -20.0f);
    const float ballSpacing = 3900.0f / static_cast<float>(bodyCount / 10 + 1);
    for (int index = 1; index < bodyCount; ++index)
    {
        if (index % 10 == 0)
        {
            ShapeCircle* ball = new ShapeCircle();
            ball->radius = 10.0f;
            AddBody(factory, ball, 1.0f, -1950.0f + static_cast<float>(index / 10) * ballSpacing, 30.0f);
        }
        else
        {
            const float column = static_cast<float>(index % 40);
            const float row = static_cast<float>(index / 40);
            ShapeOB* block = new ShapeOB();
            block->halfExtents = {30.0f, 8.0f};
            AddBody(factory, block, 0.0f, -1950.0f + column * 100.0f, 60.0f + row * 50.0f);
        }
    }
}

void PhysicsStep(benchmark::State& state)
{
    MessagingSystem board;
    GameObjectFactory factory;
    Physics physics;
    physics.gravity = {0.0f, -600.0f};
    physics.maxVelocity = 1500.0f;
    physics.maxVelocitySquared = 1500.0f * 1500.0f;
    physics.Initialize();
    BuildScene(factory, static_cast<int>(state.range(0)));
    // Let the balls land first, so the measured steps include resting contacts.
    for (int step = 0; step < 600; ++step)
    {
        physics.Step();
        for (int system = 0; system < 13; ++system)
            ExpireMessages();
    }

    uint64_t contacts = 0;
    for (auto _ : state)
    {
        physics.Step();
        contacts += physics.contacts.count;
        // The board ages a message out after thirteen system updates, one frame.
        for (int system = 0; system < 13; ++system)
            ExpireMessages();
    }
    state.counters["bodies"] = static_cast<double>(physics.bodies.count);
    state.counters["contacts"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
    factory.DestroyAllObjects();
}

BENCHMARK(PhysicsStep)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
