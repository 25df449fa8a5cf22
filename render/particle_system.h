#pragma once

// Particles: small textured effects with no game effect. Emitters on game objects spawn
// them into fixed pools, one per texture (the Object Pool pattern); the system ages and
// eases every live one each frame, and the renderer draws each pool in one call after the
// background Space's sprites.

#include "core/component.h"
#include "core/intrusive_list.h"
#include "core/system.h"
#include "core/vector_math.h"
#include "platform/gfx/gfx.h"

#include <cstdint>
#include <map>
#include <string>

namespace Framework
{

class Transform;

constexpr int32_t ParticlePoolSize = 30000;
constexpr uint32_t ParticleVerticesEach = 6;

// One slot of a pool. A fresh slot is all zero and not alive.
struct Particle
{
    int32_t textureId = 0;
    Vec2 size;  // world units before scaling
    float scale = 0.0f;
    Vec2 position;
    float rotation = 0.0f;  // degrees, fixed for the particle's life
    Vec4 color;
    float life = 0.0f;  // seconds
    float age = 0.0f;   // seconds since it was emitted
    float startScale = 0.0f;
    Vec2 startPosition;
    Vec4 startColor;
    float endScale = 0.0f;
    Vec2 endPosition;
    Vec4 endColor;
    bool alive = false;
    // The cosine and sine of `rotation`, fixed with it, so the draw does no trigonometry.
    float rotationCosine = 0.0f;
    float rotationSine = 0.0f;
};

// Sets a particle's rotation with its cosine and sine.
void SetParticleRotation(Particle& particle, float degrees);

// Every particle of one texture, in slots that are reused and never freed.
struct ParticlePool
{
    Particle slots[ParticlePoolSize];
};

// A particle corner as the particle technique reads it: already projected, z = 0.
struct ParticleVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;  // A R G B from the high byte down
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(ParticleVertex) == 24);

constexpr uint32_t ParticleVertexFormat = gfx::kVertexPosition | gfx::kVertexDiffuse | gfx::kVertexTexture1;
constexpr uint32_t ParticleBufferBytes = ParticlePoolSize * ParticleVerticesEach * sizeof(ParticleVertex);

// What makes an emitter emit.
enum EmitterType : int32_t
{
    EmitterContinuous = 0,  // every update
    EmitterCollision = 1,   // a collision sent to its object, at the contact point
    EmitterMusicBeat = 2,   // a beat of the music on the board
    EmitterMusicBar = 3,    // a bar of the music on the board
    EmitterMouseClick = 4,  // a click sent to its object
    EmitterVelocity = 5,    // every update, more the faster its body moves
    EmitterCharge = 6       // every update while its ball carries charge hits
};

// Where an emitter emits; only the box edges differ from the rest.
enum EmitterShape : int32_t
{
    EmitterShapePoint = 0,
    EmitterShapeDefault = 1,
    EmitterShapeBoxEdges = 2,  // along the four edges of the position box, moving outwards
    EmitterShapeLine = 3
};

// Spawns particles when its trigger fires. Triggers only set `triggered`; the particle
// system's next update emits once, however many arrived.
class ParticleEmitter : public GameComponent
{
public:
    static constexpr int TypeId = ComponentTypeParticleEmitter;

    ParticleEmitter() = default;
    ~ParticleEmitter() override;

    void Initialize() override;
    void SendMessage(Message* message) override;
    void Serialize(DataBlock& block, ArchetypeResource& archetype) override;
    // Called by the particle system alone; the frame time is not used.
    virtual void Update(float dt);

    void Emit();

    ParticleEmitter* next = nullptr;
    ParticleEmitter* prev = nullptr;
    Transform* transform = nullptr;
    bool triggered = false;
    int32_t textureId = 0;
    int32_t type = EmitterContinuous;
    int32_t shape = EmitterShapeDefault;
    int32_t numberOfParticles = 0;
    int32_t waitFrames = 0;  // when positive, emit only on every (waitFrames + 1)-th call
    int32_t frameCounter = 0;
    float lengthMin = 0.0f;  // distance travelled over the life
    float lengthMax = 0.0f;
    float angleMin = 0.0f;  // degrees, counter-clockwise from +x
    float angleMax = 359.0f;
    float lifeMin = 0.0f;
    float lifeMax = 0.0f;
    float startScaleMin = 0.0f;
    float startScaleMax = 0.0f;
    float endScaleMin = 1.0f;
    float endScaleMax = 1.0f;
    Vec2 size;
    Vec4 startColorMin;
    Vec4 startColorMax;
    Vec4 endColorMin;
    Vec4 endColorMax;
    Vec2 positionMin;  // the spawn offset box, or the box whose edges emit
    Vec2 positionMax;
    Vec2 contactPoint;  // where the last collision touched
    bool rotate = false;

private:
    // The number of particles this emission spawns.
    int32_t EmissionCount() const;
};

using EmitterList = IntrusiveList<ParticleEmitter>;
using ParticlePools = std::map<int32_t, ParticlePool>;

// System 10: owns every pool and runs every emitter.
class ParticleSystem : public System
{
public:
    ParticleSystem();
    ~ParticleSystem() override;

    void Update(float dt) override;
    std::string GetName() override { return "Particle System"; }
    void Initialize() override;
    void SendMessage(Message*) override {}

    // Every slot of every pool dies; the pools and the ring index stay. Called when a
    // level is unloaded.
    void KillAllParticles();
    // The pool of a texture, made with every slot dead on its first use.
    ParticlePool& PoolOf(int32_t texture);
    // A dead slot of the pool, searched from the shared ring index, which stays on it; null
    // when every slot is alive.
    Particle* FindFreeSlot(ParticlePool& pool);

    // Ordered by texture id, which is the order the pools are drawn in.
    ParticlePools pools;
    EmitterList emitters;
    int32_t ringIndex = 0;
};

extern ParticleSystem* PARTICLES;

// Ages every live slot of the pool by dt and eases it between its start and end; a slot
// older than its life dies, after this last step.
void UpdateParticles(ParticlePool& pool, float dt);

// Writes six vertices (two triangles) for every live slot of the pool, from slot 0 on,
// placed by the projection's first two rows; returns the number of vertices written.
uint32_t FillParticleVertices(const ParticlePool& pool, const gfx::Matrix& projection, ParticleVertex* vertices);

}  // namespace Framework
