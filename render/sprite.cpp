/*
 * Ties a game object to a picture, its place in the drawing order and its frame animations.
 * Loading stores only names and numbers; initialisation then acquires the texture, reads sizes and
 * animations from the image's descriptor and enters the sprite in the draw list of its Space. From
 * then on Animate steps the current animation, and a change of depth moves the sprite within its
 * list. The list links live in the sprite, so it has to leave the list before it is destroyed.
 */
#include "render/sprite.h"

#include "core/data_file.h"
#include "core/diagnostics.h"
#include "core/engine.h"
#include "core/file_path.h"
#include "core/game_object.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "platform/gfx/gfx.h"
#include "render/graphics.h"

#include <algorithm>
#include <cmath>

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
        // Animate steps by this value, so the mode alone would not make the frames run backwards.
        animation.direction = -1;
    }
    else if (text == "Manual")
        animation.mode = AnimationManual;
}

// The largest picture side the game reads (the picture reader's bound): a descriptor whose
// picture is missing is held to it.
constexpr int64_t LargestPictureSide = 8192;

struct PictureSize
{
    int64_t width = 0;
    int64_t height = 0;
};

// The picture's pixels: the loaded image's own, else the descriptor's "Size".
PictureSize PictureOf(const TextureResource& texture, Vec2 atlasSize)
{
    if (const auto* picture = static_cast<const gfx::Texture*>(texture.texture))
        return {picture->Width(), picture->Height()};
    const auto side = [](float size)
    {
        // Drops the fraction and holds the side to the bound: 512.7 gives 512, -3 gives 0 and
        // 10000 gives 8192. Infinity and not-a-number give 0, since they have no usable integer
        // value.
        return std::isfinite(size)
                   ? static_cast<int64_t>(std::clamp(size, 0.0f, static_cast<float>(LargestPictureSide)))
                   : 0;
    };
    return {side(atlasSize.x), side(atlasSize.y)};
}

}  // namespace

Sprite::~Sprite()
{
    if (RESOURCE_MANAGER)
        RESOURCE_MANAGER->ReleaseResource(textureId);
    // Without this the list would keep a pointer to a destroyed sprite.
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

// The order matters: the depth is known before the list insertion, and both sizes are settled
// before the animations are built from them. The sprite must already have an owner.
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
    // The width alone decides: with x at 0 the whole size, height included, comes from the atlas.
    if (spriteSize.x == 0.0f)
        spriteSize = atlasSize;
    if (descriptor)
        ReadInt(descriptor, "Spacing", spacing);
    BuildAnimations(texture);

    if (SpriteList* list = GRAPHICS ? GRAPHICS->SpriteListOf(owner->space) : nullptr)
        list->Insert(this);
}

// Leaves at least one animation in the list, which Animate relies on when it indexes by
// currentAnimation.
void Sprite::BuildAnimations(TextureResource* texture)
{
    DataBlock* descriptor = texture ? &texture->descriptor : nullptr;
    int count = 0;
    if (descriptor)
        ReadInt(descriptor, "NumberOfAnimations", count);
    // A descriptor asks for no more than its picture holds: every animation shows a frame of at
    // least one pixel, and an animation's frames stand in one row. The texture's first sprite
    // tells of the first key that asks for more, in one line.
    const PictureSize picture = texture ? PictureOf(*texture, atlasSize) : PictureSize();
    bool report = texture && !texture->descriptorReported;
    // Set even when nothing turns out to be wrong, so later sprites of this texture stay silent;
    // their values are still held to the same limits.
    if (texture)
        texture->descriptorReported = true;
    // Returns the asked value held between least and most, and reports the first one it had to
    // change. Asking for 0 frames where least is 1 gives 1.
    const auto bound = [&](const std::string& key, int64_t asked, int64_t least, int64_t most, const char* where)
    {
        const int64_t taken = std::clamp(asked, least, most);
        if (!report || taken == asked)
            return taken;
        report = false;
        ReportFileProblem(FilePath(FilePathImage, texture->name + ".txt").fullPath,
                          key + " " + std::to_string(asked) + " is outside " + std::to_string(least) + " to " +
                              std::to_string(most) + ", what its " + std::to_string(picture.width) + " x " +
                              std::to_string(picture.height) + " picture holds" + where + "; " + std::to_string(taken) +
                              " taken");
        return taken;
    };
    // Without a texture the picture is 0 x 0, so the count becomes 0 and the default animation
    // below is used. A negative count ends there too.
    count = static_cast<int>(bound("NumberOfAnimations", count, 0, picture.width * picture.height, ""));
    // None describes nothing: the sprite keeps one default animation.
    if (count == 0)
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
        // The animation's own name starts its other keys: if AnimationName0 is Walk, its settings
        // are read from WalkTotalFrames, WalkPosition, WalkSpeed and so on.
        const std::string& prefix = animation.name;
        int totalFrames = 0;
        if (ReadInt(descriptor, prefix + "TotalFrames", totalFrames))
        {
            // The upper limit is kept at 1 or more because std::clamp needs its low bound to be no
            // greater than its high one.
            animation.totalFrames = static_cast<uint32_t>(
                bound(prefix + "TotalFrames", totalFrames, 1, std::max<int64_t>(picture.width, 1), " in a row"));
        }
        ReadVec2(descriptor, prefix + "Position", animation.atlasPosition);
        ReadVec2(descriptor, prefix + "FrameSize", animation.frameSize);
        ReadIntOrFloat(descriptor, prefix + "Speed", animation.speed);
        std::string type;
        if (ReadString(descriptor, prefix + "Type", type))
            ReadAnimationType(type, animation);
        animations.push_back(animation);
        // If two animations share the starting name the later one wins; if none matches,
        // currentAnimation keeps its value.
        if (animation.name == startAnimationName)
            currentAnimation = static_cast<uint32_t>(i);
    }
}

void Sprite::Animate(float dt)
{
    SpriteAnimation& animation = animations[currentAnimation];
    if (CORE->paused || animation.mode == AnimationManual || animation.paused || animation.totalFrames < 2)
        return;
    // The timer counts in frames, so speed is frames per second. At speed 10 and a dt of 0.03 each
    // call adds 0.3, and the fourth call, at 1.2, moves on.
    frameTimer += animation.speed * dt;
    if (!(frameTimer > 1.0f))
        return;

    // Signed and wider than the frame number, so a backward step from frame 0 gives -1 and fails
    // the range test instead of wrapping to a huge frame.
    const int64_t next = static_cast<int64_t>(animation.currentFrame) + animation.direction;
    if (next >= 0 && next < static_cast<int64_t>(animation.totalFrames))
        animation.currentFrame = static_cast<uint32_t>(next);
    else
    {
        switch (animation.mode)
        {
        case AnimationOnce:
        case AnimationReverseOnce:
            // Manual mode stops the animation for good, because the check at the top now returns
            // early; it rests on frame 0.
            animation.mode = AnimationManual;
            animation.currentFrame = 0;
            break;
        case AnimationLoop:
            animation.currentFrame = 0;
            break;
        case AnimationPingPong:
            // Turns round and steps at once, so an end frame is not shown twice: with 4 frames,
            // running forward from frame 3 goes to frame 2. This needs the two frames or more that
            // the check at the top demands.
            animation.direction = -animation.direction;
            animation.currentFrame = static_cast<uint32_t>(animation.currentFrame + animation.direction);
            break;
        case AnimationOnceToEnd:
            animation.mode = AnimationManual;
            animation.currentFrame = animation.totalFrames - 1;
            break;
        // Ruled out by the early return above.
        case AnimationManual:
            break;
        }
    }
    // The excess over 1 is dropped, and one call moves at most one frame however long dt is.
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
    // An unchanged depth must not reinsert the sprite, since that would move it ahead of the
    // others at the same depth.
    if (z == ZOrder)
        return;
    // The list is sorted by ZOrder, so the sprite leaves it before the value changes and is
    // inserted again at its new place.
    GRAPHICS->RemoveSprite(this);
    ZOrder = z;
    if (SpriteList* list = GRAPHICS->SpriteListOf(owner->space))
        list->Insert(this);
    if (transform)
        transform->z = z;
}

// Blends linearly between the two alphas: from 1 to 0, an eased value of 0.25 gives 0.75. The rest
// of the colour is untouched, and a target without a sprite is skipped.
void FadeAction::Apply(GameObject& target, float eased)
{
    if (Sprite* sprite = target.GetSprite())
        sprite->color.w = startAlpha + (endAlpha - startAlpha) * eased;
}

Sprite* GameObject::GetSprite() const { return GetComponent<Sprite>(); }

}  // namespace Framework
