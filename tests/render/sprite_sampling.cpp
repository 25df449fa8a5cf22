// Which mip levels a sprite reads: at its own size only the full-size level, though the view's
// 3-pixel margin makes a texel a hair less than a pixel tall; much smaller, the smaller levels
// as ever. In the game's window of 1280 x 720, and in one of 512 x 288, where the margin is
// larger in proportion and a mixed-in share of the next level would show.

#include "particle_textures.h"
#include "render_engine.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

constexpr int PictureSize = 64;

// A picture of 64 x 64 whose pixel (x, y) is grey of the given level.
template <typename Level>
gfx::Image Grey(Level level)
{
    gfx::Image image{PictureSize, PictureSize, {}};
    for (int y = 0; y < PictureSize; ++y)
        for (int x = 0; x < PictureSize; ++x)
        {
            const uint8_t value = level(x, y);
            image.rgba.insert(image.rgba.end(), {value, value, value, 255});
        }
    return image;
}

struct Window
{
    int width, height;
};

void PrintTo(const Window& window, std::ostream* out) { *out << window.width << " x " << window.height; }

class SpriteSampling : public testing::TestWithParam<Window>
{
protected:
    SpriteSampling() : engine(Backends::Real, false, GetParam().width, GetParam().height)
    {
        // A white frame of 31 x 31 in black, from an odd texel: the next level is grey all
        // along the frame's edges.
        WriteTexture(engine.game.path, "Framed",
                     Grey([](int x, int y) { return x >= 17 && x < 48 && y >= 17 && y < 48 ? 255 : 0; }));
        std::ofstream(engine.game.path / "Data/Images/Framed.txt", std::ios::app)
            << "NumberOfAnimations = 1;\nAnimationName0 = Frame;\nFramePosition = 17.0 17.0;\n"
               "FrameFrameSize = 31.0 31.0;\n";
        engine.WriteArchetype("Framed", "\tSpriteSize = 31.0 31.0;\n\tTexture = Framed;\n\tAnimationName = Frame;\n");
        // Single black and white texels: every smaller level is even grey.
        WriteTexture(engine.game.path, "Checks", Grey([](int x, int y) { return (x + y) % 2 == 0 ? 255 : 0; }));
        engine.WriteArchetype("Checks", "\tTexture = Checks;\n");
    }

    RenderEngine engine;
};

TEST_P(SpriteSampling, ASpriteAtItsOwnSizeShowsItsFullSizeLevelAlone)
{
    engine.Start();
    struct Case
    {
        float x, y, rotation;
    };
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {100.25f, -70.5f, 0.0f}, {-150.0f, 75.0f, 0.5f}};
    for (const Case& test : cases)
        engine.Spawn("Framed", SpaceLayer1, test.x, test.y)->GetTransform()->rotation = test.rotation;
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    // The frame's edge texels are white, so the sprite is white wherever it is drawn.
    size_t white = 0, other = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const Pixel pixel = PixelAt(picture, x, y);
            if (pixel == Pixel{255, 255, 255})
                ++white;
            else if (pixel != Pixel{0, 0, 0})
                ++other;
        }
    EXPECT_NEAR(static_cast<double>(white), 3.0 * 31 * 31, 3.0 * 31 * 2);
    EXPECT_EQ(other, 0u) << "pixels neither black nor the frame's white";
}

TEST_P(SpriteSampling, ASpriteAtAThirdOfItsSizeReadsItsSmallerLevels)
{
    engine.Start();
    engine.Spawn("Checks", SpaceLayer1)->GetTransform()->scale = 0.3f;
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    // Within the 19-pixel square, away from its edges.
    for (float y = -6.0f; y <= 6.0f; y += 1.0f)
        for (float x = -6.0f; x <= 6.0f; x += 1.0f)
        {
            const Pixel pixel = RenderEngine::At(picture, x, y);
            EXPECT_NEAR(pixel.r, 128, 8) << "at " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Windows, SpriteSampling, testing::Values(Window{1280, 720}, Window{512, 288}),
                         [](const testing::TestParamInfo<Window>& info)
                         { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
