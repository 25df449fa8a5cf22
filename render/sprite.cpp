/*
 * Loads a sprite's settings and texture, builds its animations from the texture's descriptor and
 * steps the current one. Initialize works from the texture name, size and start animation name
 * that Serialize reads, so Serialize has to come first. Initialize leaves at least one animation,
 * which Animate and SetFrame rely on when they index the current one. The sprite also sits in the
 * list of its owner's Space, so a change of depth means leaving that list and entering it again.
 */
#include "render/sprite.h"

#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "render/graphics.h"

namespace Framework
{

namespace
{

// The descriptor's animation kinds by name; anything else stays Manual.
void ReadAnimationType(const std::string& text, SpriteAnimation& animation)
{
    if (text == "PingPong")
        animation.mode = AnimationPingPong;
    else if (text == "Loop")
        animation.mode = AnimationLoop;
    else if (text == "Once")
        animation.mode = AnimationOnce;
    else if (text == "OnceToEnd")
        animation.mode = AnimationOnceToEnd;
    else if (text == "ReverseOnce")
    {
        animation.mode = AnimationReverseOnce;
        // Frames count down from wherever currentFrame stands, and a step below frame 0 ends the
        // animation.
        animation.direction = -1;
    }
    else if (text == "Manual")
        animation.mode = AnimationManual;
}

}  // namespace

Sprite::~Sprite()
{
    // Each global is checked on its own, so a sprite can still be destroyed when either is null.
    if (RESOURCE_MANAGER)
        RESOURCE_MANAGER->ReleaseResource(textureId);
    if (GRAPHICS)
        GRAPHICS->RemoveSprite(this);
}

void Sprite::Serialize(DataBlock& block, ArchetypeResource&)
{
    ReadVec2(&block, "SpriteSize", spriteSize);
    ReadString(&block, "Texture", textureName);
    ReadInt(&block, "ZOrder", ZOrder);
    ReadVec4(&block, "Color", color);
    ReadString(&block, "AnimationName", startAnimationName);
}

void Sprite::Initialize()
{
    transform = owner->GetTransform();
    if (transform)
        transform->z = ZOrder;

    textureId = RESOURCE_MANAGER->AcquireResource(textureName, ResourceTexture);
    // A name without an image descriptor reads as an empty descriptor: no texture, the
    // atlas size stays 0 and the sprite gets its one default animation.
    auto* texture = static_cast<TextureResource*>(RESOURCE_MANAGER->GetResource(textureId));
    DataBlock* descriptor = texture ? &texture->descriptor : nullptr;

    if (descriptor)
        ReadVec2(descriptor, "Size", atlasSize);
    // Only the width decides: a zero x takes the whole atlas size, even if y was set. This has to
    // come before BuildAnimations, whose default animation copies spriteSize as its frame size.
    if (spriteSize.x == 0.0f)
        spriteSize = atlasSize;
    if (descriptor)
        ReadInt(descriptor, "Spacing", spacing);
    BuildAnimations(descriptor);

    if (SpriteList* list = GRAPHICS ? GRAPHICS->SpriteListOf(owner->space) : nullptr)
        list->Insert(this);
}

void Sprite::BuildAnimations(DataBlock* descriptor)
{
    int count = 0;
    if (descriptor)
        ReadInt(descriptor, "NumberOfAnimations", count);
    // A negative count describes nothing: the sprite keeps one default animation.
    if (count <= 0)
    {
        SpriteAnimation animation;
        animation.frameSize = spriteSize;
        animations.push_back(animation);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        SpriteAnimation animation;
        ReadString(descriptor, "AnimationName" + std::to_string(i), animation.name);
        const std::string& prefix = animation.name;
        int totalFrames = 0;
        if (ReadInt(descriptor, prefix + "TotalFrames", totalFrames))
            animation.totalFrames = static_cast<uint32_t>(totalFrames);
        ReadVec2(descriptor, prefix + "Position", animation.atlasPosition);
        ReadVec2(descriptor, prefix + "FrameSize", animation.frameSize);
        ReadIntOrFloat(descriptor, prefix + "Speed", animation.speed);
        std::string type;
        if (ReadString(descriptor, prefix + "Type", type))
            ReadAnimationType(type, animation);
        animations.push_back(animation);
        // Without a match currentAnimation keeps its value, 0 by default; if two animations share
        // the name, the later one wins.
        if (animation.name == startAnimationName)
            currentAnimation = static_cast<uint32_t>(i);
    }
}

void Sprite::Animate(float dt)
{
    SpriteAnimation& animation = animations[currentAnimation];
    if (CORE->paused || animation.mode == AnimationManual || animation.paused || animation.totalFrames < 2)
        return;
    // With speed 12 and dt 0.016 each call adds 0.192, so the sixth call reaches 1.152 and steps.
    frameTimer += animation.speed * dt;
    if (!(frameTimer > 1.0f))
        return;

    // Signed 64-bit arithmetic lets a step down from frame 0 give -1 instead of wrapping to a huge
    // frame number.
    const int64_t next = static_cast<int64_t>(animation.currentFrame) + animation.direction;
    if (next >= 0 && next < static_cast<int64_t>(animation.totalFrames))
        animation.currentFrame = static_cast<uint32_t>(next);
    else
    {
        switch (animation.mode)
        {
        case AnimationOnce:
        case AnimationReverseOnce:
            // Manual makes later calls return early, so a finished one-shot rests on the frame set
            // here.
            animation.mode = AnimationManual;
            animation.currentFrame = 0;
            break;
        case AnimationLoop:
            animation.currentFrame = 0;
            break;
        case AnimationPingPong:
            // With 3 frames, going up from frame 2 gives 3, so the direction turns to -1 and frame
            // 1 follows; the end frame is not held for a second step. The early return for fewer
            // than 2 frames keeps this in range.
            animation.direction = -animation.direction;
            animation.currentFrame = static_cast<uint32_t>(animation.currentFrame + animation.direction);
            break;
        case AnimationOnceToEnd:
            animation.mode = AnimationManual;
            animation.currentFrame = animation.totalFrames - 1;
            break;
        case AnimationManual:
            break;
        }
    }
    // Any surplus over 1 is dropped, so one call moves at most one frame however long dt was.
    frameTimer = 0.0f;
}

void Sprite::SetFrame(unsigned frame)
{
    SpriteAnimation& animation = animations[currentAnimation];
    if (frame <= animation.totalFrames)
        animation.currentFrame = frame;
}

void Sprite::SetZOrder(int z)
{
    if (z == ZOrder)
        return;
    // The sprite leaves the list while it still has its old ZOrder and returns with the new one,
    // so its depth never changes while it is listed. GRAPHICS must exist here.
    GRAPHICS->RemoveSprite(this);
    ZOrder = z;
    if (SpriteList* list = GRAPHICS->SpriteListOf(owner->space))
        list->Insert(this);
    if (transform)
        transform->z = z;
}

}  // namespace Framework
