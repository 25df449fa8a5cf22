#include "gameplay/ball_behavior.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/action.h"
#include "core/camera.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/level_names.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/space.h"
#include "core/transform.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "input_physics/body.h"
#include "input_physics/input.h"

namespace Framework
{

namespace
{

// How far past the edge of the view a ball counts as gone.
constexpr float OffscreenMargin = 100.0f;
constexpr float HoverScale = 1.1f;
constexpr float RestingRestitution = 1.0f;
constexpr float ChargeParticlesSeconds = 0.1f;
constexpr int LeftButton = 0;

bool IsWall(const GameObject& object) { return object.name == "Wall" || object.name == "Barrier"; }

// Expects the count after the current hit, so it starts at 1; the third hit and later ones share a
// sound.
uint32_t ChargeEventFor(int hits)
{
    if (hits == 1)
        return ChargeHit1Event;
    if (hits == 2)
        return ChargeHit2Event;
    return ChargeHit3Event;
}

bool PlayInputEnabled() { return INPUT && INPUT->playInputEnabled; }

}  // namespace

BallBehavior::BallBehavior() : Behavior("BallBehavior") {}

// The Space's ball count follows the balls that exist: a ball object counts itself in when its
// logic component is initialised, and each ball behaviour counts itself out here.
BallBehavior::~BallBehavior()
{
    // The owner is null until the logic component is initialised. A behaviour destroyed before
    // that was not counted in, so it must not be counted out.
    if (GAME_LOGIC && owner)
        GAME_LOGIC->CountBall(owner->space, -1);
}

bool BallBehavior::OutsideView() const
{
    const Transform* transform = owner->GetTransform();
    const Camera* camera = CORE->mainCamera;
    if (!transform || !camera)
        return false;
    // The bounds lie around the world origin, as the camera's position plays no part. With a view
    // 1280 wide, halfWidth is 640 + 100 = 740, so a ball at x = 741 is outside.
    const float halfWidth = camera->viewWidth * 0.5f + OffscreenMargin;
    const float halfHeight = camera->viewHeight * 0.5f + OffscreenMargin;
    return transform->y < -halfHeight || transform->y > halfHeight || transform->x > halfWidth ||
           transform->x < -halfWidth;
}

void BallBehavior::Update(float)
{
    Transform* transform = owner->GetTransform();
    // The constructor cannot do this because the owner is not set yet. Without a transform the
    // flag stays false and the next frame tries again.
    if (!startTaken && transform)
    {
        startX = transform->x;
        startY = transform->y;
        startTaken = true;
    }
    if (!OutsideView())
        return;
    // The main menu's balls only decorate: they go when they have fallen through.
    if (LEVEL_MANAGER->GetCurrentLevelName() == MainMenuLevel)
    {
        if (!owner->destroyed)
            owner->Destroy();
        return;
    }
    if (offscreenSent)
        return;
    // Set ahead of the broadcast, so that a ball reset handled during it can clear the flag
    // without this line setting it again.
    offscreenSent = true;
    MessageBallOffscreen offscreen;
    CORE->BroadcastMessage(&offscreen);
}

void BallBehavior::OnMessage(Message* message)
{
    if (LEVEL_MANAGER->GetCurrentLevelName() == MainMenuLevel || owner->space != LEVEL_MANAGER->currentLayer ||
        CORE->paused)
        return;
    switch (message->id)
    {
    case MessageIdMouseTriggered:
        if (static_cast<MouseButtonMessage*>(message)->button == LeftButton)
        {
            // Every ball of the layer hears the broadcast; the board copy is for the readers
            // that poll.
            auto* drop = new MessageBallDrop();
            CORE->BroadcastMessage(drop);
            drop->Post();
        }
        break;
    case MessageIdBallDrop:
        Drop();
        break;
    case MessageIdBallReset:
        Reset();
        break;
    case MessageIdMouseOverStart:
        if (PlayInputEnabled())
        {
            if (Transform* transform = owner->GetTransform())
                transform->scale = HoverScale;
            PostSoundEvent(HoverEvent);
        }
        break;
    case MessageIdMouseOverEnd:
        if (PlayInputEnabled())
            if (Transform* transform = owner->GetTransform())
                transform->scale = 1.0f;
        break;
    case MessageIdCollision:
        Collide(*static_cast<MessageCollision*>(message));
        break;
    default:
        break;
    }
}

void BallBehavior::Drop()
{
    // The game logic counts each drop afresh, so a ball already outside the view (placed
    // there, or never reset since) reports again for this drop.
    offscreenSent = false;
    if (Body* body = owner->GetBody())
    {
        body->hasGravity = true;
        body->velocity = {};
        body->acceleration = {};
    }
    GAME_LOGIC->requiredHitsThisDrop = 0;
    PostGameTrigger(BallDropTrigger);
    if (Transform* transform = owner->GetTransform())
        transform->scale = 1.0f;
}

void BallBehavior::Reset()
{
    // The destructor takes the clone out of the Space's ball count, so nothing is counted here.
    if (splitClone)
    {
        owner->Destroy();
        return;
    }
    offscreenSent = false;
    if (Transform* transform = owner->GetTransform())
    {
        transform->x = startX;
        transform->y = startY;
        transform->scale = 1.0f;
    }
    if (Body* body = owner->GetBody())
    {
        body->hasGravity = false;
        body->velocity = {};
        body->acceleration = {};
        body->restitution = RestingRestitution;
    }
    chargeHits = 0;
    chargeTotal = 0.0f;
}

void BallBehavior::Collide(const MessageCollision& collision)
{
    GameObject* first = FACTORY->GetObjectById(collision.objectIdA);
    GameObject* second = FACTORY->GetObjectById(collision.objectIdB);
    if (!first || !second)
        return;
    // Comes before the test for a logic component, so a plain wall is heard although it leaves the
    // charge alone.
    if (IsWall(*first) || IsWall(*second))
        PostSoundEvent(WallHitEvent);

    // A hit on anything with behaviours but no charge empties the charge; a bare object keeps it.
    GameObject* other = first->name == "Ball" ? second : first;
    // Either side of the collision may be the ball. When both are named "Ball" the second counts
    // as the other one; its behaviours include no charge block, so the charge empties.
    const LogicComponent* logic = other->GetLogicComponent();
    if (!logic)
        return;
    if (logic->GetBehavior("ChargeBlockBehavior"))
        Charge(collision);
    else
        Discharge();
}

void BallBehavior::Charge(const MessageCollision& collision)
{
    // With an increment of 0.25 and a maximum of 1, three hits give restitutions of 1.25, 1.5 and
    // 1.75. The fourth reaches 1, plays the third hit sound, then empties the charge and adds the
    // particles and the maximum sound.
    chargeTotal += GAME_LOGIC->chargeIncrement;
    ++chargeHits;
    PostSoundEvent(ChargeEventFor(chargeHits));
    if (chargeTotal >= GAME_LOGIC->chargeMax)
    {
        Discharge();
        if (GameObject* particles = CreateNamedObject("ChargeMaxParticles", SpaceInterface))
        {
            PlaceObject(*particles, collision.pointX, collision.pointY);
            CORE->actions.PushFront(new DeleteObjectAction(ChargeParticlesSeconds, particles->id));
        }
        PostSoundEvent(ChargeMaxEvent);
        return;
    }
    if (Body* body = owner->GetBody())
        body->restitution = chargeTotal + RestingRestitution;
}

// Leaves the velocity alone: speed already gained stays, and just the later bounces return to the
// resting restitution.
void BallBehavior::Discharge()
{
    chargeTotal = 0.0f;
    chargeHits = 0;
    if (Body* body = owner->GetBody())
        body->restitution = RestingRestitution;
}

}  // namespace Framework
