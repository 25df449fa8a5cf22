/*
 * Splits a ball in two when it touches the block. The ball itself is turned by 30 degrees and
 * shrunk, and a new ball is placed at the same point with the same incoming velocity turned 30
 * degrees the other way.
 */
#include "gameplay/split_block_behavior.h"

#include "core/game_object.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "core/vector_math.h"
#include "gameplay/ball_behavior.h"
#include "gameplay/game_logic.h"
#include "gameplay/logic_component.h"
#include "gameplay/level_manager.h"
#include "input_physics/body.h"

#include <cmath>

namespace Framework
{

namespace
{

constexpr float SplitAngle = DegreesToRadians(30.0f);
constexpr float SplitScale = 0.7f;

// Rotates a vector and keeps its length. A ball falling at (0, -10) goes on at about (5, -8.7),
// and its clone, turned by the negative angle, at about (-5, -8.7).
Vec2 Turned(Vec2 v, float angle)
{
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine};
}

GameObject* LiveBall(ObjectId objectId)
{
    GameObject* object = FACTORY->GetObjectById(objectId);
    return object && object->name == "Ball" ? object : nullptr;
}

void SetScale(GameObject& object, float scale)
{
    if (Transform* transform = object.GetTransform())
        transform->scale = scale;
}

}  // namespace

SplitBlockBehavior::SplitBlockBehavior() : Behavior("SplitBlockBehavior") {}

// Splitting goes on while the game is paused: the physics that sends the contacts does not.
void SplitBlockBehavior::OnMessage(Message* message)
{
    if (message->id != MessageIdCollision)
        return;
    const auto* collision = static_cast<const MessageCollision*>(message);
    // The ball may be either party to the contact, so both ids are tried.
    GameObject* ball = LiveBall(collision->objectIdA);
    if (!ball)
        ball = LiveBall(collision->objectIdB);
    if (ball)
        Split(*ball);
}

void SplitBlockBehavior::Split(GameObject& ball)
{
    const Space layer = LEVEL_MANAGER->currentLayer;
    // Checked before anything is changed, so at the limit the ball keeps its course and size. With
    // 15 balls on the layer a split still happens; with 16 it does not.
    if (GAME_LOGIC->ballsPerLayer[layer] >= MaxBallsPerLayer)
        return;
    Body* body = ball.GetBody();
    // Copied before the ball is turned: turning the clone back from the new velocity would only
    // give it the old course.
    const Vec2 velocity = body ? body->velocity : Vec2{};
    if (body)
        body->velocity = Turned(velocity, SplitAngle);
    SetScale(ball, SplitScale);

    GameObject* clone = CreateListedObject("Ball", layer, layer, false);
    if (!clone)
        return;
    if (const Transform* transform = ball.GetTransform())
        PlaceObject(*clone, transform->x, transform->y);
    if (Body* cloneBody = clone->GetBody())
    {
        cloneBody->hasGravity = true;
        cloneBody->acceleration = {};
        cloneBody->velocity = Turned(velocity, -SplitAngle);
    }
    SetScale(*clone, SplitScale);
    if (LogicComponent* logic = clone->GetLogicComponent())
        if (auto* behavior = static_cast<BallBehavior*>(logic->GetBehavior("BallBehavior")))
            behavior->splitClone = true;
}

}  // namespace Framework
