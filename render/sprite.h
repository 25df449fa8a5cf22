#pragma once

#include "core/action.h"
#include "core/component.h"
#include "core/vector_math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Framework
{

class Transform;
class TextureResource;
struct DataBlock;

// How an animation steps. Manual also means stopped: the one-shot kinds end in it.
enum AnimationType : int32_t
{
    AnimationOnce = 0,
    AnimationLoop = 1,
    AnimationPingPong = 2,
    AnimationOnceToEnd = 3,
    AnimationReverseOnce = 4,
    AnimationManual = 5
};

// A strip of equally sized frames in the atlas, stepped by the sprite's timer.
struct SpriteAnimation
{
    std::string name = "default";
    uint32_t totalFrames = 1;
    uint32_t currentFrame = 0;
    bool paused = false;
    Vec2 atlasPosition;  // pixel position of frame 0
    Vec2 frameSize;      // pixel size of one frame
    float speed = 1.0f;  // timer increase per second
    int32_t direction = 1;
    AnimationType mode = AnimationManual;
};

// A game object's picture: a rectangle of a texture atlas drawn at its Transform, in a
// colour, at a depth within its Space. Only drawn sprites animate.
class Sprite : public GameComponent
{
public:
    static constexpr int TypeId = ComponentTypeSprite;

    Sprite() = default;
    ~Sprite() override;

    void Initialize() override;
    void SendMessage(Message*) override {}
    void Serialize(DataBlock& block, ArchetypeResource& archetype) override;
    // One animation step; called by the sprite draw only.
    virtual void Animate(float dt);

    void SetFrame(unsigned frame);
    void SetZOrder(int z);

    Sprite* next = nullptr;  // towards the last of its SpriteList
    Sprite* prev = nullptr;  // towards the first
    Transform* transform = nullptr;
    int32_t textureId = 0;
    Vec2 spriteSize;  // world units before the Transform's scale
    std::string textureName;
    Vec2 atlasSize;  // pixels
    int32_t spacing = 0;
    std::vector<SpriteAnimation> animations;
    std::string startAnimationName;
    uint32_t currentAnimation = 0;
    float frameTimer = 0.0f;
    int32_t ZOrder = 0;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the texture; a is the fade alpha
    int32_t flip = 0;

private:
    void BuildAnimations(TextureResource* texture);
};

// Eases the alpha of the target's Sprite from one value to another.
class FadeAction : public EasedAction
{
public:
    FadeAction(float delay, float duration, ObjectId targetId, float startAlpha, float endAlpha, bool blocking)
        : EasedAction(delay, duration, targetId, blocking), startAlpha(startAlpha), endAlpha(endAlpha)
    {
    }
    float startAlpha, endAlpha;

protected:
    void Apply(GameObject& target, float eased) override;
};

}  // namespace Framework
