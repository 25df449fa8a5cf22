/*
 * Spawns, ages and lays out particles. Each update, unless the engine is paused, first runs the
 * linked emitters, which claim dead slots in the pool of their texture, and then eases the live
 * slots of the pools towards their end values. Messages and board events only raise an emitter's
 * flag, so emission happens at one point in the frame. Drawing is a separate step: a pool and a
 * projection go in, and vertices for its live slots come out. The emitters and the system meet
 * through one global pointer, which may be null while objects are torn down.
 */
#include "render/particle_system.h"

#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "core/vector_math.h"
#include "gameplay/ball_behavior.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "input_physics/body.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace Framework
{

ParticleSystem* PARTICLES = nullptr;

namespace
{

// Serves as both mask and divisor. Its low 15 bits are all set, so the mask keeps 0 to 32767 even
// where std::rand returns larger numbers.
constexpr int RandomMax = 32767;
constexpr float RotationRange = 359.5f;
constexpr float EdgeDraws = 20.0f;  // the edge draw: below 5 left, 10 top, 15 right, else bottom
// Compared with a squared speed, which saves a square root; the limit is a speed of about 31.6.
constexpr float SlowSpeedSquared = 1000.0f;
constexpr double ParticlesPerSpeedSquared = 5e-6;

// The process-wide generator, seeded once at start-up, as a float from 0 to 1.
float RandomUnit() { return static_cast<float>(std::rand() & RandomMax) / static_cast<float>(RandomMax); }

// A value from a to b; an empty range (b below a) gives 0 and draws nothing.
float RandomRange(float a, float b)
{
    // Equal bounds are not empty: they still take one draw and return a.
    if (b < a)
        return 0.0f;
    return a + RandomUnit() * (b - a);
}

// Draws each component on its own, so the result can lie anywhere in the box between the two
// colours, not only on the blend from one to the other.
Vec4 RandomColor(const Vec4& low, const Vec4& high)
{
    Vec4 color;
    color.x = RandomRange(low.x, high.x);
    color.y = RandomRange(low.y, high.y);
    color.z = RandomRange(low.z, high.z);
    color.w = RandomRange(low.w, high.w);
    return color;
}

float Ease(float start, float end, float e) { return start + (end - start) * e; }

// A colour component as a byte: truncated, and wrapped rather than clamped, so 1.2 gives 50.
// A value beyond any byte count (or not a number) gives 0.
uint32_t WrappedByte(float component)
{
    const float scaled = component * 255.0f;
    // Converting a float outside the int32_t range is undefined, so the limit is 2 to the power
    // 31. The negated comparison also turns away a value that is not a number.
    if (!(std::fabs(scaled) < 2147483648.0f))
        return 0;
    // Goes through a signed integer because converting a negative float straight to unsigned is
    // undefined. For example, -0.1 scales to -25.5, truncates to -25 and wraps to 231.
    return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFF;
}

// Puts w, the alpha, in the high byte, the order ParticleVertex expects: x = 1, y = 0, z = 0, w =
// 1 gives 0xFFFF0000.
uint32_t PackColor(const Vec4& color)
{
    return WrappedByte(color.w) << 24 | WrappedByte(color.x) << 16 | WrappedByte(color.y) << 8 | WrappedByte(color.z);
}

// Marks the oldest message of an id on the board handled; false when there is none.
bool TakeOldest(int messageId)
{
    Message* oldest = MESSAGING ? MESSAGING->Oldest(messageId) : nullptr;
    if (!oldest)
        return false;
    oldest->handled = true;
    return true;
}

// Keeps the current type for a name outside the table. Continuous has no entry, so an emitter gets
// it only by default.
int32_t TypeFromName(const std::string& name, int32_t current)
{
    static const std::pair<const char*, int32_t> names[] = {
        {"Collision", EmitterCollision},   {"MusicBeat", EmitterMusicBeat}, {"MusicBar", EmitterMusicBar},
        {"MouseClick", EmitterMouseClick}, {"Velocity", EmitterVelocity},   {"Charge", EmitterCharge}};
    for (const auto& [text, type] : names)
        if (name == text)
            return type;
    return current;
}

// The charge-block hits of the ball an emitter sits on; 0 without a ball behaviour.
int ChargeHitsOf(const GameObject* owner)
{
    const LogicComponent* logic = owner ? owner->GetLogicComponent() : nullptr;
    const Behavior* ball = logic ? logic->GetBehavior("BallBehavior") : nullptr;
    // The cast relies on the behaviour found under this name being a BallBehavior.
    return ball ? static_cast<const BallBehavior*>(ball)->chargeHits : 0;
}

// Unlike the type, an unknown or missing shape name does not keep the earlier value but selects
// the default shape.
int32_t ShapeFromName(const std::string& name)
{
    if (name == "Point")
        return EmitterShapePoint;
    if (name == "BoxEdges")
        return EmitterShapeBoxEdges;
    if (name == "Line")
        return EmitterShapeLine;
    return EmitterShapeDefault;
}

std::string TextureFromName(const std::string& name)
{
    if (name == "Circle")
        return "circle";
    if (name == "Zap")
        return "ZapParticle";
    return "TinyCircle";
}

}  // namespace

ParticleEmitter::~ParticleEmitter()
{
    // Gives back the texture acquired in Serialize.
    if (RESOURCE_MANAGER)
        RESOURCE_MANAGER->ReleaseResource(textureId);
    // Only an initialised emitter is listed.
    if (PARTICLES && (next || prev || PARTICLES->emitters.head == this))
        Unlink(PARTICLES->emitters, this);
}

void ParticleEmitter::Serialize(DataBlock& block, ArchetypeResource&)
{
    std::string text;
    if (ReadString(&block, "Type", text))
        type = TypeFromName(text, type);
    // Cleared before each read so that a missing key cannot pick up the text of the key before it.
    text.clear();
    ReadString(&block, "Shape", text);
    shape = ShapeFromName(text);
    text.clear();
    ReadString(&block, "Texture", text);
    textureId = RESOURCE_MANAGER->AcquireResource(TextureFromName(text), ResourceTexture);

    ReadInt(&block, "NumberOfParticles", numberOfParticles);
    ReadInt(&block, "WaitFrames", waitFrames);
    // Pairs each key with its field so one loop reads them all; a new float setting needs only a
    // row here.
    const std::pair<const char*, float*> floats[] = {{"LengthMin", &lengthMin},
                                                     {"LengthMax", &lengthMax},
                                                     {"AngleMin", &angleMin},
                                                     {"AngleMax", &angleMax},
                                                     {"LifeMin", &lifeMin},
                                                     {"LifeMax", &lifeMax},
                                                     {"StartScaleMin", &startScaleMin},
                                                     {"StartScaleMax", &startScaleMax},
                                                     {"EndScaleMin", &endScaleMin},
                                                     {"EndScaleMax", &endScaleMax}};
    for (const auto& [key, field] : floats)
        ReadIntOrFloat(&block, key, *field);
    ReadVec2(&block, "Size", size);
    ReadVec4(&block, "StartColorMin", startColorMin);
    ReadVec4(&block, "StartColorMax", startColorMax);
    ReadVec4(&block, "EndColorMin", endColorMin);
    ReadVec4(&block, "EndColorMax", endColorMax);
    ReadVec2(&block, "PositionMin", positionMin);
    ReadVec2(&block, "PositionMax", positionMax);
    ReadBool(&block, "Rotate", rotate);
}

void ParticleEmitter::Initialize()
{
    // Joining the list is what gets the emitter updated, and joining at the tail makes emitters
    // run in the order they were initialised.
    if (PARTICLES)
        LinkAtTail(PARTICLES->emitters, this);
    // Borrowed from the owner, not owned. Without a transform, Emit uses the origin as its place.
    transform = owner ? owner->GetTransform() : nullptr;
}

void ParticleEmitter::SendMessage(Message* message)
{
    if (type == EmitterCollision && message->id == MessageIdCollision)
    {
        // The message id checked above is what makes this cast valid. A later collision before the
        // next update overwrites the contact point, so the burst appears at the last one.
        const auto* collision = static_cast<const MessageCollision*>(message);
        contactPoint = {collision->pointX, collision->pointY};
        triggered = true;
    }
    else if (type == EmitterMouseClick && message->id == MessageIdMouseTriggered)
        triggered = true;
}

void ParticleEmitter::Update(float)
{
    // The type is tested first, so an emitter of another type does not mark a beat message as
    // handled.
    if (type == EmitterMusicBeat && TakeOldest(MessageIdMusicBeat))
        triggered = true;
    if (type == EmitterMusicBar && TakeOldest(MessageIdMusicBar))
        triggered = true;
    // A charge emitter works only while its object is in the level manager's current layer.
    if (type == EmitterCharge && owner && LEVEL_MANAGER && owner->space == LEVEL_MANAGER->currentLayer)
    {
        const int hits = ChargeHitsOf(owner);
        if (hits > 0)
        {
            // Overwrites the count read from the data: one hit emits 1 particle, two emit 3, and
            // three or more emit 5.
            numberOfParticles = hits == 1 ? 1 : hits == 2 ? 3 : 5;
            triggered = true;
        }
    }
    if (type == EmitterContinuous || type == EmitterVelocity || triggered)
    {
        Emit();
        // Cleared even when Emit returned early because of its wait, so a trigger that falls in
        // the wait is spent, not saved.
        triggered = false;
    }
}

// Returns the configured number, except for a Velocity emitter, where the number is scaled by the
// square of the body's speed.
int32_t ParticleEmitter::EmissionCount() const
{
    if (type != EmitterVelocity)
        return numberOfParticles;
    // A Velocity emitter without a body has no speed to show.
    const Body* body = owner ? owner->GetBody() : nullptr;
    if (!body)
        return 0;
    const float speedSquared = body->velocity.x * body->velocity.x + body->velocity.y * body->velocity.y;
    // Written as a negation so that a speed that is not a number also emits nothing.
    if (!(speedSquared > SlowSpeedSquared))
        return 0;
    // At speed 210 with 100 particles configured, 44100 * 100 * 5e-6 is 22.05, which truncates to
    // 22. The sum stays in floating point until it is known to be small enough for an integer.
    const double scaled =
        static_cast<double>(speedSquared * static_cast<float>(numberOfParticles)) * ParticlesPerSpeedSquared;
    // Far beyond a pool's worth the count no longer matters: the pool ends the emission.
    const int32_t count = scaled < ParticlePoolSize ? static_cast<int32_t>(scaled) : ParticlePoolSize + 1;
    // Above the slow limit a count that truncates to 0 still shows one particle: a squared speed
    // of 2000 with 10 configured gives 0.1, then 0, then 1.
    return count == 0 ? 1 : count;
}

void ParticleEmitter::Emit()
{
    if (waitFrames > 0)
    {
        // Counts calls, not time. With waitFrames at 2, the first two calls return here and the
        // third resets the counter and emits.
        ++frameCounter;
        if (frameCounter <= waitFrames)
            return;
        frameCounter = 0;
    }
    if (!PARTICLES)
        return;

    const int32_t count = EmissionCount();
    const Vec2 place = transform ? Vec2{transform->x, transform->y} : Vec2{};
    for (int32_t i = 0; i < count; ++i)
    {
        Vec2 spawn;
        // The whole displacement over the particle's life, not a speed; it is added to the spawn
        // point to give the end position.
        Vec2 travel;
        if (shape == EmitterShapeBoxEdges)
        {
            // Four equal ranges of 5 choose the edge, so each is about equally likely whatever its
            // length. A draw of exactly 20 falls to the bottom edge.
            const float edge = RandomUnit() * EdgeDraws;
            Vec2 offset;
            float length = 0.0f;
            if (edge < 5.0f)
            {
                offset = {positionMin.x, RandomRange(positionMin.y, positionMax.y)};
                length = RandomRange(lengthMin, lengthMax);
                // Edge particles move straight out from their edge, so the angle range has no
                // effect for this shape.
                travel = {-length, 0.0f};
            }
            else if (edge < 10.0f)
            {
                offset = {RandomRange(positionMin.x, positionMax.x), positionMax.y};
                length = RandomRange(lengthMin, lengthMax);
                travel = {0.0f, length};
            }
            else if (edge < 15.0f)
            {
                offset = {positionMax.x, RandomRange(positionMin.y, positionMax.y)};
                length = RandomRange(lengthMin, lengthMax);
                travel = {length, 0.0f};
            }
            else
            {
                offset = {RandomRange(positionMin.x, positionMax.x), positionMin.y};
                length = RandomRange(lengthMin, lengthMax);
                travel = {0.0f, -length};
            }
            // The box stands around the owner's place, even for a Collision emitter; the contact
            // point is used only by the other shapes.
            spawn = {place.x + offset.x, place.y + offset.y};
        }
        else
        {
            const float length = RandomRange(lengthMin, lengthMax);
            const float angle = DegreesToRadians(RandomRange(angleMin, angleMax));
            travel = {length * std::cos(angle), length * std::sin(angle)};
            spawn = type == EmitterCollision ? contactPoint : place;
            // The offset applies when the box has extent on at least one axis. A box from (-10, 5)
            // to (10, 5) spreads x and fixes y at 5, but one whose two corners are equal adds no
            // offset at all, even away from zero.
            if (positionMax.x > positionMin.x || positionMax.y > positionMin.y)
            {
                const float offsetY = RandomRange(positionMin.y, positionMax.y);
                const float offsetX = RandomRange(positionMin.x, positionMax.x);
                spawn = {spawn.x + offsetX, spawn.y + offsetY};
            }
        }

        const float life = RandomRange(lifeMin, lifeMax);
        const Vec4 startColor = RandomColor(startColorMin, startColorMax);
        const Vec4 endColor = RandomColor(endColorMin, endColorMax);

        // Looked up after the life and colours are drawn, so an attempt that meets a full pool has
        // already used those random numbers.
        Particle* slot = PARTICLES->FindFreeSlot(PARTICLES->PoolOf(textureId));
        // A full pool ends the whole emission; the particles still to come are dropped, not
        // queued.
        if (!slot)
            return;

        const float rotation = rotate ? RandomUnit() * RotationRange : 0.0f;
        const float endScale = RandomRange(endScaleMin, endScaleMax);
        const float startScale = RandomRange(startScaleMin, startScaleMax);

        // A reused slot still holds the values of its dead particle, so every field has to be
        // written here. A field added to Particle needs its own line.
        slot->textureId = textureId;
        slot->size = size;
        slot->scale = slot->startScale = startScale;
        slot->position = slot->startPosition = spawn;
        SetParticleRotation(*slot, rotation);
        slot->color = slot->startColor = startColor;
        slot->life = life;
        slot->age = 0.0f;
        slot->endScale = endScale;
        slot->endPosition = {spawn.x + travel.x, spawn.y + travel.y};
        slot->endColor = endColor;
        // Claims the slot. Until this is set, the next search would return the same one.
        slot->alive = true;
    }
}

ParticleSystem::ParticleSystem() { PARTICLES = this; }

ParticleSystem::~ParticleSystem()
{
    // Clears the pointer only if it still refers to this system, so a newer one that has taken it
    // over is left alone.
    if (PARTICLES == this)
        PARTICLES = nullptr;
}

void ParticleSystem::Initialize()
{
    FACTORY->RegisterCreator("ParticleEmitter",
                             new ComponentCreatorType<ParticleEmitter>(ComponentTypeParticleEmitter));
}

void ParticleSystem::Update(float dt)
{
    // Freezes emitters and particles together. A trigger that arrives by message during the pause
    // stays set and emits once on the first update after it.
    if (CORE && CORE->paused)
        return;
    // An object already destroyed is deleted later in this frame; its emitter would refill
    // the pools a level unload has just emptied.
    for (ParticleEmitter* emitter = emitters.head; emitter; emitter = emitter->next)
        if (!emitter->GetOwner() || !emitter->GetOwner()->destroyed)
            emitter->Update(dt);
    // Runs after the emitters, so a new particle already takes its first step of dt in the update
    // that spawned it.
    for (auto& [texture, pool] : pools)
        UpdateParticles(pool, dt);
}

// Only the alive flags change; stale values stay in the slots until Emit overwrites them.
void ParticleSystem::KillAllParticles()
{
    for (auto& [texture, pool] : pools)
        for (Particle& particle : pool.slots)
            particle.alive = false;
}

// The map's operator[] creates the missing pool. References stay valid as further pools are added,
// because a std::map does not move its elements.
ParticlePool& ParticleSystem::PoolOf(int32_t texture) { return pools[texture]; }

// The search continues from where the last one stopped, whichever pool that was for, so a run of
// spawns usually finds a slot in a step or two. The index stays within 0 to 29999.
Particle* ParticleSystem::FindFreeSlot(ParticlePool& pool)
{
    int32_t advances = 0;
    while (pool.slots[ringIndex].alive)
    {
        ringIndex = (ringIndex + 1) % ParticlePoolSize;
        // In a full pool the search passes every slot, looks at the starting one again and gives
        // up on advance 30001, leaving the index one past where it began.
        if (++advances > ParticlePoolSize)
            return nullptr;
    }
    return &pool.slots[ringIndex];
}

void UpdateParticles(ParticlePool& pool, float dt)
{
    for (Particle& particle : pool.slots)
    {
        if (!particle.alive)
            continue;
        particle.age += dt;
        // No early exit here: the dying particle is still eased once more, which does not show
        // because the fill skips dead slots.
        if (particle.age > particle.life)
            particle.alive = false;
        // A quarter sine wave: fast at first, slowing towards the end. At half the life e is about
        // 0.71, so 71 percent of the way is already covered.
        const float e =
            static_cast<float>(std::sin(static_cast<double>(particle.age / particle.life) * std::numbers::pi * 0.5));
        particle.scale = Ease(particle.startScale, particle.endScale, e);
        particle.position.x = Ease(particle.startPosition.x, particle.endPosition.x, e);
        particle.position.y = Ease(particle.startPosition.y, particle.endPosition.y, e);
        particle.color.x = Ease(particle.startColor.x, particle.endColor.x, e);
        particle.color.y = Ease(particle.startColor.y, particle.endColor.y, e);
        particle.color.z = Ease(particle.startColor.z, particle.endColor.z, e);
        particle.color.w = Ease(particle.startColor.w, particle.endColor.w, e);
    }
}

void SetParticleRotation(Particle& particle, float degrees)
{
    // Change a rotation only through this function: the fill reads the cosine and sine and ignores
    // the degrees, so a direct write would not turn the particle.
    particle.rotation = degrees;
    const float angle = DegreesToRadians(degrees);
    particle.rotationCosine = std::cos(angle);
    particle.rotationSine = std::sin(angle);
}

// The caller's array needs room for six vertices per live slot, at most 180000 for a full pool,
// which is what ParticleBufferBytes allows for.
uint32_t FillParticleVertices(const ParticlePool& pool, const gfx::Matrix& projection, ParticleVertex* vertices)
{
    // Only the first two rows place a particle: the translation in the fourth row is left
    // out, so particles stand relative to the centre of the view.
    const float(&m)[4][4] = projection.m;
    // Both the running total and the write position, so live particles are packed without gaps for
    // the dead slots between them.
    uint32_t written = 0;
    for (const Particle& particle : pool.slots)
    {
        if (!particle.alive)
            continue;
        const float halfWidth = particle.size.x * particle.scale * 0.5f;
        const float halfHeight = particle.size.y * particle.scale * 0.5f;
        // Corner (cx, cy) turned: (cx cos - cy sin, cx sin + cy cos), from these four terms.
        const float widthCosine = halfWidth * particle.rotationCosine;
        const float widthSine = halfWidth * particle.rotationSine;
        const float heightCosine = halfHeight * particle.rotationCosine;
        const float heightSine = halfHeight * particle.rotationSine;
        const uint32_t color = PackColor(particle.color);
        const float x = particle.position.x;
        const float y = particle.position.y;
        // Corner (sx w/2, sy h/2) turned about the particle's position and projected.
        const auto projectX = [&](float sx, float sy)
        {
            const float cornerX = x + sx * widthCosine - sy * heightSine;
            const float cornerY = y + sx * widthSine + sy * heightCosine;
            return m[0][0] * cornerX + m[0][1] * cornerY + m[0][3];
        };
        const auto projectY = [&](float sx, float sy)
        {
            const float cornerX = x + sx * widthCosine - sy * heightSine;
            const float cornerY = y + sx * widthSine + sy * heightCosine;
            return m[1][0] * cornerX + m[1][1] * cornerY + m[1][3];
        };
        const float leftBottomX = projectX(-1, -1), leftBottomY = projectY(-1, -1);
        const float leftTopX = projectX(-1, 1), leftTopY = projectY(-1, 1);
        const float rightBottomX = projectX(1, -1), rightBottomY = projectY(1, -1);
        const float rightTopX = projectX(1, 1), rightTopY = projectY(1, 1);
        // Written field by field: vertices assembled elsewhere first cost more than they save.
        ParticleVertex* out = vertices + written;
        const auto put = [&](float px, float py, float u, float v)
        {
            out->x = px;
            out->y = py;
            out->z = 0.0f;
            out->color = color;
            out->u = u;
            out->v = v;
            ++out;
        };
        // Two triangles, v = 1 at the bottom.
        put(leftBottomX, leftBottomY, 0.0f, 1.0f);
        // The second triangle repeats this corner and the next. The two triangles wind in opposite
        // directions, so both show only while back-face culling is off.
        put(leftTopX, leftTopY, 0.0f, 0.0f);
        put(rightBottomX, rightBottomY, 1.0f, 1.0f);
        put(leftTopX, leftTopY, 0.0f, 0.0f);
        put(rightBottomX, rightBottomY, 1.0f, 1.0f);
        put(rightTopX, rightTopY, 1.0f, 0.0f);
        written += ParticleVerticesEach;
    }
    return written;
}

}  // namespace Framework
