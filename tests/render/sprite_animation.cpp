// Sprites: the six animation kinds stepped frame by frame, and what Initialize builds from
// an archetype's Sprite block and the texture's image descriptor.

#include "render_engine.h"

#include <tuple>

#include "platform/gfx/gfx.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// Gives the sprite one animation of the kind and frame count given, and returns it.
SpriteAnimation& OnlyAnimation(Sprite& sprite, AnimationType mode, uint32_t totalFrames)
{
    // The whole list is replaced, so whatever animations the sprite held are gone and the new one
    // stands at index 0. The reference returned points into the vector and lasts only until the
    // list is next resized.
    SpriteAnimation animation;
    animation.mode = mode;
    animation.totalFrames = totalFrames;
    sprite.animations.assign(1, animation);
    return sprite.animations[0];
}

struct KindCase
{
    const char* name;
    AnimationType mode;
    uint32_t totalFrames;
    uint32_t startFrame;
    int32_t direction;
    // Its length also sets how many steps the test takes, so a row shows that a stopped animation
    // stays stopped by repeating its last frame.
    std::vector<uint32_t> frames;  // after each step
    // The kinds that end switch themselves to AnimationManual when they stop, and it is this mode
    // that tells a finished animation from one that merely shows the same frame.
    AnimationType endMode;
};

TEST(SpriteAnimationKinds, EachKindStepsOneFramePerTimerOverflow)
{
    CoreEngine engine;
    // Frames run from 0 to totalFrames - 1. With three frames, ping-pong turns on 2 and on 0
    // without showing either twice in a row: 0, 1, 2, 1, 0, 1. The reverse kind needs direction -1
    // set by hand here, because no descriptor is read that would set it.
    const std::vector<KindCase> cases = {
        {"once plays to its last frame, then shows frame 0 and stops",
         AnimationOnce,
         3,
         0,
         1,
         {1, 2, 0, 0, 0},
         AnimationManual},
        {"loop", AnimationLoop, 3, 0, 1, {1, 2, 0, 1, 2}, AnimationLoop},
        {"ping-pong", AnimationPingPong, 3, 0, 1, {1, 2, 1, 0, 1, 2, 1}, AnimationPingPong},
        {"once to end stops on its last frame", AnimationOnceToEnd, 3, 0, 1, {1, 2, 2, 2}, AnimationManual},
        {"reverse once counts down and stops on frame 0",
         AnimationReverseOnce,
         3,
         2,
         -1,
         {1, 0, 0, 0},
         AnimationManual},
        {"reverse once from frame 0 stops at once", AnimationReverseOnce, 3, 0, -1, {0, 0}, AnimationManual},
        {"manual never moves", AnimationManual, 3, 1, 1, {1, 1}, AnimationManual},
        {"one frame never moves", AnimationLoop, 1, 0, 1, {0, 0}, AnimationLoop},
    };
    for (const KindCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Sprite sprite;
        SpriteAnimation& animation = OnlyAnimation(sprite, test.mode, test.totalFrames);
        animation.currentFrame = test.startFrame;
        animation.direction = test.direction;
        std::vector<uint32_t> frames;
        for (size_t step = 0; step < test.frames.size(); ++step)
        {
            // At the default speed 1.5 takes the timer past one on each call. The half left over
            // is dropped, so no call ever moves two frames.
            sprite.Animate(1.5f);
            frames.push_back(sprite.animations[0].currentFrame);
        }
        EXPECT_EQ(frames, test.frames);
        EXPECT_EQ(sprite.animations[0].mode, test.endMode);
    }
}

TEST(SpriteAnimationKinds, TimerMustPassOneAndDropsItsExcess)
{
    CoreEngine engine;
    Sprite sprite;
    // Speed scales the time given: each step of 1.0 below adds only 0.5 to the timer.
    OnlyAnimation(sprite, AnimationLoop, 4).speed = 0.5f;
    std::vector<uint32_t> frames;
    for (int step = 0; step < 6; ++step)
    {
        sprite.Animate(1.0f);
        frames.push_back(sprite.animations[0].currentFrame);
    }
    // 0.5, 1.0 (not past one), 1.5 steps and drops to 0, and again.
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 0, 1, 1, 1, 2}));
    // The loop ended on frame 2 with the timer at 0. This call adds 10 x 0.5 = 5, five times the
    // threshold, yet the animation moves a single frame, to 3, and the other 4 are not kept for
    // later.
    sprite.Animate(10.0f);
    EXPECT_EQ(sprite.animations[0].currentFrame, 3u);
    EXPECT_EQ(sprite.frameTimer, 0.0f);
}

TEST(SpriteAnimationKinds, NothingMovesWhileTheEngineOrTheAnimationIsPaused)
{
    CoreEngine engine;
    Sprite sprite;
    OnlyAnimation(sprite, AnimationLoop, 4);
    // The sprite is never handed the engine, yet heeds its paused flag. The 5.0 that follows would
    // be plenty for a step, and the timer staying at 0 shows that paused time is not saved up and
    // caught up on afterwards.
    engine.paused = true;
    sprite.Animate(5.0f);
    EXPECT_EQ(sprite.animations[0].currentFrame, 0u);
    EXPECT_EQ(sprite.frameTimer, 0.0f);
    // The engine runs again first, so that the animation's own flag is the only thing left to hold
    // the frame at 0.
    engine.paused = false;
    sprite.animations[0].paused = true;
    sprite.Animate(5.0f);
    EXPECT_EQ(sprite.animations[0].currentFrame, 0u);
}

TEST(SpriteAnimationKinds, SetFrameTakesUpToTheFrameCountItself)
{
    CoreEngine engine;
    Sprite sprite;
    OnlyAnimation(sprite, AnimationLoop, 4);
    sprite.SetFrame(2);
    EXPECT_EQ(sprite.animations[0].currentFrame, 2u);
    sprite.SetFrame(4);
    EXPECT_EQ(sprite.animations[0].currentFrame, 4u);
    sprite.SetFrame(5);
    EXPECT_EQ(sprite.animations[0].currentFrame, 4u);
    // Converted to unsigned, -1 becomes the largest value there is, so it is refused for being too
    // high and the frame stays where it was.
    sprite.SetFrame(static_cast<unsigned>(-1));
    EXPECT_EQ(sprite.animations[0].currentFrame, 4u);
    // Choosing a frame by hand does not stop the animation: its kind is kept, so a loop goes on
    // from the frame set.
    EXPECT_EQ(sprite.animations[0].mode, AnimationLoop);
}

class SpriteInitialize : public testing::Test
{
protected:
    // Images and archetypes are written before Start, as the engine reads its data from this
    // folder. A test that adds an archetype later has to stop and start the engine again.
    SpriteInitialize() : engine(Backends::Headless)
    {
        engine.game.Write("Data/Images/Plain.txt", "Size = 64.0 32.0;\nSpacing = 2;\n");
        engine.game.Write("Data/Images/Plain.png", "");
        // Each AnimationNameN gives the prefix under which that animation's other keys are looked
        // up: "Walk" leads to WalkSpeed, WalkType and so on. Five animations are asked for and
        // only four named, which leaves the last without any keys.
        engine.game.Write("Data/Images/Many.txt", "Size = 128.0 64.0;\n"
                                                  "NumberOfAnimations = 5;\n"
                                                  "AnimationName0 = Walk;\n"
                                                  "WalkTotalFrames = 4;\n"
                                                  "WalkPosition = 0.0 16.0;\n"
                                                  "WalkFrameSize = 16.0 8.0;\n"
                                                  "WalkSpeed = 8;\n"
                                                  "WalkType = PingPong;\n"
                                                  "WalkType = Loop;\n"
                                                  "AnimationName1 = Back;\n"
                                                  "BackType = ReverseOnce;\n"
                                                  "BackSpeed = 2.5;\n"
                                                  "AnimationName2 = Walk;\n"
                                                  "AnimationName3 = Odd;\n"
                                                  "OddType = Bounce;\n"
                                                  "OddTotalFrames = 3.0;\n");
        engine.game.Write("Data/Images/Negative.txt", "Size = 8.0 8.0;\nNumberOfAnimations = -2;\n");
        // Both keys have the wrong type: Size has one number where two are needed, and Spacing a
        // fraction where a whole number is.
        engine.game.Write("Data/Images/Mistyped.txt", "Size = 64;\nSpacing = 2.0;\n");
        engine.WriteArchetype("Plain", "\tTexture = Plain;\n\tZOrder = 7;\n");
        engine.WriteArchetype("Sized", "\tSpriteSize = 10.0 20.0;\n\tTexture = Plain;\n");
        engine.WriteArchetype("ZeroWidth", "\tSpriteSize = 0.0 20.0;\n\tTexture = Plain;\n");
        engine.WriteArchetype("Many", "\tTexture = Many;\n\tAnimationName = Walk;\n\tColor = 1 1 1 1;\n");
        engine.WriteArchetype("Negative", "\tTexture = Negative;\n");
        engine.WriteArchetype("Mistyped", "\tTexture = Mistyped;\n\tZOrder = 2.5;\n");
        engine.WriteArchetype("Nameless", "\tSpriteSize = 5.0 5.0;\n\tTexture = NoSuchImage;\n");
        engine.Start();
    }

    // The sprite belongs to the spawned object, so the reference is good only until that object is
    // destroyed.
    Sprite& Make(const std::string& archetype, int space = 1)
    {
        GameObject* object = engine.Spawn(archetype, space);
        return *object->GetSprite();
    }

    RenderEngine engine;
};

TEST_F(SpriteInitialize, WithoutAnimationsOneDefaultFrameCoversTheSpriteFromTheOrigin)
{
    // A SpriteSize of the archetype's own wins over the image's 64 x 32, but a width of 0 makes
    // the whole size fall back to the image's: ZeroWidth gets 64 x 32, and its height of 20 is not
    // kept.
    struct Case
    {
        const char* archetype;
        Vec2 spriteSize;
    } cases[] = {{"Plain", {64, 32}}, {"Sized", {10, 20}}, {"ZeroWidth", {64, 32}}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.archetype);
        Sprite& sprite = Make(test.archetype);
        // The atlas keeps the image's size even where the sprite is drawn at another.
        EXPECT_EQ(sprite.atlasSize.x, 64.0f);
        EXPECT_EQ(sprite.spacing, 2);
        EXPECT_EQ(sprite.spriteSize.x, test.spriteSize.x);
        EXPECT_EQ(sprite.spriteSize.y, test.spriteSize.y);
        ASSERT_EQ(sprite.animations.size(), 1u);
        const SpriteAnimation& animation = sprite.animations[0];
        EXPECT_EQ(animation.name, "default");
        EXPECT_EQ(animation.totalFrames, 1u);
        EXPECT_EQ(animation.mode, AnimationManual);
        EXPECT_EQ(animation.frameSize.x, test.spriteSize.x);
        EXPECT_EQ(animation.frameSize.y, test.spriteSize.y);
        EXPECT_EQ(animation.atlasPosition.x, 0.0f);
    }
}

TEST_F(SpriteInitialize, AnimationsComeFromTheDescriptorUnderTheirNames)
{
    Sprite& sprite = Make("Many");
    ASSERT_EQ(sprite.animations.size(), 5u);
    const SpriteAnimation& walk = sprite.animations[0];
    EXPECT_EQ(walk.name, "Walk");
    EXPECT_EQ(walk.totalFrames, 4u);
    EXPECT_EQ(walk.atlasPosition.y, 16.0f);
    EXPECT_EQ(walk.frameSize.x, 16.0f);
    EXPECT_EQ(walk.frameSize.y, 8.0f);
    // Written as the whole number 8, which a speed accepts. The reverse does not hold: the frame
    // count written 3.0 under "Odd" is not taken.
    EXPECT_EQ(walk.speed, 8.0f);
    EXPECT_EQ(walk.mode, AnimationPingPong);  // the first line of a key wins
    const SpriteAnimation& back = sprite.animations[1];
    EXPECT_EQ(back.mode, AnimationReverseOnce);
    // The descriptor has no key for the direction; it follows from the kind ReverseOnce.
    EXPECT_EQ(back.direction, -1);
    EXPECT_EQ(back.speed, 2.5f);
    // A second animation of the same name reads the same keys, and is the one started.
    EXPECT_EQ(sprite.animations[2].mode, AnimationPingPong);
    EXPECT_EQ(sprite.currentAnimation, 2u);
    // An unknown kind stays manual; a mistyped frame count stays 1.
    EXPECT_EQ(sprite.animations[3].mode, AnimationManual);
    EXPECT_EQ(sprite.animations[3].totalFrames, 1u);
    // No name given: "default" with every default.
    EXPECT_EQ(sprite.animations[4].name, "default");
    EXPECT_EQ(sprite.animations[4].speed, 1.0f);
}

TEST_F(SpriteInitialize, BadDescriptorsAndMissingOnesGiveTheDefaults)
{
    Sprite& negative = Make("Negative");
    ASSERT_EQ(negative.animations.size(), 1u);
    EXPECT_EQ(negative.animations[0].frameSize.x, 8.0f);

    Sprite& mistyped = Make("Mistyped");
    // A value of the wrong type counts as absent and is not converted: the ZOrder of 2.5 gives 0,
    // not 2.
    EXPECT_EQ(mistyped.atlasSize.x, 0.0f);
    EXPECT_EQ(mistyped.spacing, 0);
    EXPECT_EQ(mistyped.ZOrder, 0);

    Sprite& nameless = Make("Nameless");
    EXPECT_EQ(nameless.textureId, 0);
    EXPECT_EQ(nameless.spriteSize.x, 5.0f);
    ASSERT_EQ(nameless.animations.size(), 1u);
    // Clears what was recorded so far, so that only the SetTexture calls of the next frame count.
    gfx::headless::ClearCalls();
    engine.Frame();
    EXPECT_FALSE(gfx::headless::CallsOf("SetTexture").empty());
}

TEST_F(SpriteInitialize, JoinsItsSpaceAtItsDepthAndLeavesWithItsObject)
{
    // Counts are compared with what the list held beforehand, so the test does not depend on the
    // space being empty at the start.
    const int before = GRAPHICS->spriteLists[3].count;
    Sprite& sprite = Make("Plain", 3);
    // The archetype's ZOrder of 7 ends up as the transform's depth.
    EXPECT_EQ(sprite.transform->z, 7);
    EXPECT_EQ(GRAPHICS->spriteLists[3].count, before + 1);
    EXPECT_EQ(GRAPHICS->spriteLists[3].last, &sprite);
    Resource* texture = RESOURCE_MANAGER->GetResource(sprite.textureId);
    ASSERT_NE(texture, nullptr);
    const int references = texture->refCount;
    // This second sprite keeps the texture in use, so its count can still be read once the first
    // sprite is gone.
    Make("Plain", 3);
    EXPECT_EQ(texture->refCount, references + 1);

    sprite.GetOwner()->Destroy();
    // The list went from before + 2 to before + 1, and the texture's count back to what it was
    // with one sprite. The frame in between gives the destruction time to take effect.
    engine.Frame();
    EXPECT_EQ(GRAPHICS->spriteLists[3].count, before + 1);
    EXPECT_EQ(texture->refCount, references);
}

TEST_F(SpriteInitialize, OnlyDrawnUnpausedSpritesAnimate)
{
    engine.WriteArchetype("Strip", "\tTexture = TestAtlas;\n\tAnimationName = Strip;\n");
    // The archetype was written after the fixture had started the engine, so a restart is needed
    // for it to be read.
    engine.Stop();
    engine.Start();
    Sprite& sprite = Make("Strip");
    CORE->paused = true;
    engine.Frame(4);
    EXPECT_EQ(sprite.animations[0].currentFrame, 0u);
    CORE->paused = false;
    engine.Frame(4);
    EXPECT_EQ(sprite.animations[0].currentFrame, 2u);
}

// A descriptor asks for no more than its picture holds: every animation shows a frame of at
// least one pixel, and an animation's frames stand in one row across the picture. What asks
// for more is cut to what fits, and the first sprite of the texture says so in one line.
struct BadDescriptorCase
{
    // Serves as the name of the image files, as the archetype's texture and as the test's suffix,
    // so it must be unique and hold only characters GoogleTest allows in a name.
    const char* name;
    bool picture;  // an 8 x 4 picture beside the descriptor
    // Either a whole descriptor or, if the word "Animations" is not in it, just the number that
    // completes RunFrames.
    const char* keys;
    // At one pixel each, the 8 x 4 picture holds 32. Without a picture the descriptor's Size
    // decides, 4 x 2 giving 8, and with neither there is one. It never falls below one.
    size_t animations;
    uint32_t frames;  // of the first animation
    // True where a number was changed. Asking for 0 animations passes in silence and gives the
    // default one, while 0 frames is reported.
    bool said;
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const BadDescriptorCase& test, std::ostream* out) { *out << test.name; }

// Breaks off in the middle of a line on purpose: "9;\n" from the table turns it into
// "RunTotalFrames = 9;".
constexpr const char* RunFrames = "NumberOfAnimations = 1;\nAnimationName0 = Run;\nRunTotalFrames = ";

const BadDescriptorCase BadDescriptors[] = {
    {"Huge", true, "NumberOfAnimations = 2147483647;\n", 32, 1, true},
    {"OneMoreThanThePixels", true, "NumberOfAnimations = 33;\n", 32, 1, true},
    {"AsManyAsThePixels", true, "NumberOfAnimations = 32;\n", 32, 1, false},
    {"Zero", true, "NumberOfAnimations = 0;\n", 1, 1, false},
    {"Negative", true, "NumberOfAnimations = -2147483648;\n", 1, 1, true},
    {"PictureOutweighsTheSize", true, "Size = 100000.0 100000.0;\nNumberOfAnimations = 2147483647;\n", 32, 1, true},
    {"SizeWithoutPicture", false, "Size = 4.0 2.0;\nNumberOfAnimations = 2147483647;\n", 8, 1, true},
    {"NeitherPictureNorSize", false, "NumberOfAnimations = 3;\n", 1, 1, true},
    {"FramesPastTheRow", true, "9;\n", 1, 8, true},
    {"FramesFillTheRow", true, "8;\n", 1, 8, false},
    {"HugeFrames", true, "2147483647;\n", 1, 8, true},
    {"NoFrames", true, "0;\n", 1, 1, true},
    {"NegativeFrames", true, "-1;\n", 1, 1, true},
};

class SpriteBadDescriptor : public testing::TestWithParam<BadDescriptorCase>
{
protected:
    SpriteBadDescriptor() : engine(Backends::Headless)
    {
        const BadDescriptorCase& test = GetParam();
        // "NumberOfAnimations" contains the word, so rows with that key are written as they stand.
        // A new row without it would get RunFrames put in front.
        const bool frames = std::string(test.keys).find("Animations") == std::string::npos;
        engine.game.Write(std::string("Data/Images/") + test.name + ".txt",
                          (frames ? std::string(RunFrames) : std::string()) + test.keys);
        if (test.picture)
        {
            // Four bytes a pixel, all 255: opaque white.
            const gfx::Image picture{8, 4, std::vector<uint8_t>(8 * 4 * 4, 255)};
            gfx::SaveImage((engine.game.path / "Data/Images" / (std::string(test.name) + ".png")).string(), picture);
        }
        engine.WriteArchetype("Bad", std::string("\tTexture = ") + test.name + ";\n");
        engine.Start();
    }

    RenderEngine engine;
};

TEST_P(SpriteBadDescriptor, AsksForNoMoreThanThePictureHoldsAndSaysSo)
{
    const BadDescriptorCase& test = GetParam();
    // Capture starts before the first spawn, since the complaint comes while a sprite is set up,
    // and covers the second spawn to show that it is not repeated.
    testing::internal::CaptureStderr();
    const Sprite& sprite = *engine.Spawn("Bad", 1)->GetSprite();
    const Sprite& again = *engine.Spawn("Bad", 1)->GetSprite();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sprite.animations.size(), test.animations);
    EXPECT_EQ(sprite.animations[0].totalFrames, test.frames);
    // The second sprite of the texture is cut to the same count, though no line is written for it.
    EXPECT_EQ(again.animations.size(), test.animations);
    const std::string file = std::string("Data/Images/") + test.name + ".txt";
    size_t lines = 0;
    // Counts mentions of the descriptor's path, moving on one character after each match, so other
    // output on standard error does not disturb the result.
    for (size_t at = errors.find(file); at != std::string::npos; at = errors.find(file, at + 1))
        ++lines;
    EXPECT_EQ(lines, test.said ? 1u : 0u) << errors;
    // What is left still animates and draws.
    engine.Frame(2);
}

INSTANTIATE_TEST_SUITE_P(Table, SpriteBadDescriptor, testing::ValuesIn(BadDescriptors),
                         [](const testing::TestParamInfo<BadDescriptorCase>& info) { return info.param.name; });

}  // namespace
