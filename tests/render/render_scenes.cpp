// Known scenes drawn by the whole engine offscreen through OpenGL and read back: where
// sprites stand, which one lies on top, how they turn, fade and animate, the letterbox,
// and the overlay of debug lines and console text.

#include "golden_scenes.h"
#include "render_engine.h"

#include "menus/console.h"
#include "render/debug_draw.h"

#include <numbers>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

const Pixel Black{0, 0, 0};
const Pixel White{255, 255, 255};
const Pixel Red{255, 0, 0};
const Pixel Green{0, 255, 0};
const Pixel Blue{0, 0, 255};
const Pixel Yellow{255, 255, 0};

bool Near(const Pixel& a, const Pixel& b, int tolerance = 1)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class RenderScenes : public testing::Test
{
protected:
    RenderScenes() : engine(Backends::Real)
    {
        WriteSceneArchetypes(engine);
        engine.WriteArchetype("Backdrop", "\tSpriteSize = 4000.0 4000.0;\n\tTexture = Letterbox;\n\tZOrder = -100;\n");
        engine.WriteArchetype("Unseen", "\tSpriteSize = 20.0 20.0;\n\tTexture = Unseen;\n\tColor = 0.0 1.0 0.0 1.0;\n");
        // An image descriptor whose picture is missing.
        engine.game.Write("Data/Images/Unseen.txt", "Size = 32.0 32.0;\n");
    }

    GameObject* Tile(int space, float x, float y, Vec4 color, int z = 0, const char* archetype = "Tile")
    {
        GameObject* object = engine.Spawn(archetype, space, x, y);
        object->GetSprite()->color = color;
        if (z != 0)
            object->GetSprite()->SetZOrder(z);
        return object;
    }

    RenderEngine engine;
};

TEST_F(RenderScenes, SpritesStandWhereTheirTransformsPlaceThem)
{
    engine.Start();
    struct Case
    {
        float x, y;
        Vec4 color;
        Pixel seen;
    } cases[] = {
        {0, 0, {1, 0, 0, 1}, Red},
        {-100, 50, {0, 1, 0, 1}, Green},
        {90, -50, {0, 0, 1, 1}, Blue},
        {-100, -55, {1, 1, 0, 1}, Yellow},
    };
    for (const Case& test : cases)
        Tile(1, test.x, test.y, test.color);
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    ASSERT_EQ(picture.width, RenderEngine::WindowWidth);
    ASSERT_EQ(picture.height, RenderEngine::WindowHeight);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.x << ", " << test.y);
        EXPECT_EQ(RenderEngine::At(picture, test.x, test.y), test.seen);
        EXPECT_EQ(RenderEngine::At(picture, test.x + 8, test.y + 8), test.seen);
        EXPECT_EQ(RenderEngine::At(picture, test.x - 8, test.y - 8), test.seen);
        EXPECT_EQ(RenderEngine::At(picture, test.x + 12, test.y), Black);
        EXPECT_EQ(RenderEngine::At(picture, test.x, test.y - 12), Black);
    }
}

// The view is 3 pixels narrower on the left and 3 taller at the bottom than the window,
// and follows the camera's place and scale from the next frame on.
TEST_F(RenderScenes, ProjectionCarriesTheThreePixelAsymmetry)
{
    engine.Start();
    struct Case
    {
        float x, y, scale;
        float left, right, bottom, top;
    } cases[] = {
        {0, 0, 1, -125, 128, -75, 72},
        {40, -20, 2, 40 - 125 * 2, 40 + 128 * 2, -20 - 75 * 2, -20 + 72 * 2},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.x << ", " << test.y << " at scale " << test.scale);
        Transform& camera = *CORE->mainCamera->transform;
        camera.x = test.x;
        camera.y = test.y;
        camera.scale = test.scale;
        engine.Frame();
        const gfx::Matrix& p = GRAPHICS->projection;
        EXPECT_NEAR(-(1.0f + p.m[3][0]) / p.m[0][0], test.left, 1e-3f);
        EXPECT_NEAR((1.0f - p.m[3][0]) / p.m[0][0], test.right, 1e-3f);
        EXPECT_NEAR(-(1.0f + p.m[3][1]) / p.m[1][1], test.bottom, 1e-3f);
        EXPECT_NEAR((1.0f - p.m[3][1]) / p.m[1][1], test.top, 1e-3f);
    }
}

TEST_F(RenderScenes, HigherDepthsAndLaterSpacesLieOnTopAndEqualDepthsNewestBeneath)
{
    engine.Start();
    Tile(1, 0, 0, {1, 0, 0, 1}, 1);
    Tile(1, 10, 0, {0, 1, 0, 1}, 2);
    Tile(1, -60, 0, {0, 0, 1, 1}, 3);
    Tile(1, -50, 0, {1, 1, 0, 1}, 3);  // newer, same depth: beneath the blue one
    Tile(0, 60, 0, {1, 1, 1, 1}, 100);
    Tile(1, 70, 0, {1, 0, 0, 1}, -100);  // a later Space covers any depth of an earlier one
    engine.Frame();
    gfx::Image picture = engine.Picture();
    EXPECT_EQ(RenderEngine::At(picture, 5, 0), Green);
    EXPECT_EQ(RenderEngine::At(picture, -55, 0), Blue);
    EXPECT_EQ(RenderEngine::At(picture, -42, 0), Yellow);
    EXPECT_EQ(RenderEngine::At(picture, 65, 0), Red);
    EXPECT_EQ(RenderEngine::At(picture, 52, 0), White);

    // Moved to an equal depth, a sprite lies lowest among the sprites of that depth.
    GameObject* red = FACTORY->FindObjectByName("Tile");
    red->GetSprite()->SetZOrder(2);
    EXPECT_EQ(red->GetTransform()->z, 2);
    engine.Frame();
    picture = engine.Picture();
    EXPECT_EQ(RenderEngine::At(picture, 5, 0), Green);
    red->GetSprite()->SetZOrder(4);
    engine.Frame();
    EXPECT_EQ(RenderEngine::At(engine.Picture(), 5, 0), Red);
}

// The marker is red on its left half and blue on its right; turned counter-clockwise by
// a quarter, its left half lies below.
TEST_F(RenderScenes, RotationTurnsTheSpriteCounterClockwiseAboutItsCentre)
{
    engine.Start();
    GameObject* marker = engine.Spawn("Marker", 1);
    struct Probe
    {
        float x, y;  // in the sprite's own frame
        Pixel seen;
    } probes[] = {{-8, 0, Red}, {8, 0, Blue}, {-8, 12, Red}, {8, -12, Blue}, {0, 20, Black}};
    for (float radians : {0.0f, std::numbers::pi_v<float> / 2, 2.5f, std::numbers::pi_v<float>})
    {
        marker->GetTransform()->rotation = radians;
        engine.Frame();
        const gfx::Image picture = engine.Picture();
        for (const Probe& probe : probes)
        {
            const float x = probe.x * std::cos(radians) - probe.y * std::sin(radians);
            const float y = probe.x * std::sin(radians) + probe.y * std::cos(radians);
            EXPECT_EQ(RenderEngine::At(picture, x, y), probe.seen) << radians << " at " << probe.x << ", " << probe.y;
        }
    }
}

TEST_F(RenderScenes, ColourAlphaLayerAlphaAndTextureAlphaBlendOverWhatIsBeneath)
{
    engine.Start();
    LEVEL_MANAGER->layers[2].alpha = 0.5f;
    LEVEL_MANAGER->layers[3].alpha = 0.0f;
    // Each column: a red tile on Space 1 and something over it.
    Tile(1, -90, 0, {1, 0, 0, 1});
    Tile(1, -90, 0, {0, 1, 0, 0.5f}, 1);  // colour alpha
    Tile(1, -30, 0, {1, 0, 0, 1});
    Tile(2, -30, 0, {0, 1, 0, 1});  // its layer at alpha 0.5
    Tile(1, 30, 0, {1, 0, 0, 1});
    Tile(3, 30, 0, {0, 1, 0, 1});                 // its layer at alpha 0: drawn, unseen
    Tile(1, 90, 0, {1, 1, 1, 1}, 0, "HalfTile");  // texture alpha 128 over black
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    EXPECT_TRUE(Near(RenderEngine::At(picture, -90, 0), (Pixel{128, 128, 0}))) << RenderEngine::At(picture, -90, 0);
    EXPECT_TRUE(Near(RenderEngine::At(picture, -30, 0), (Pixel{128, 128, 0}))) << RenderEngine::At(picture, -30, 0);
    EXPECT_EQ(RenderEngine::At(picture, 30, 0), Red);
    EXPECT_TRUE(Near(RenderEngine::At(picture, 90, 0), (Pixel{128, 128, 128}))) << RenderEngine::At(picture, 90, 0);
}

TEST_F(RenderScenes, LoopingStripShowsItsAtlasFramesInTurn)
{
    engine.Start();
    engine.Spawn("Strip", 1);
    // Speed 30 at 1/60 s a frame: the timer passes 1 every second draw.
    const Pixel expected[] = {Red, Green, Green, Blue, Blue, Yellow, Yellow, Red, Red, Green};
    for (const Pixel& colour : expected)
    {
        engine.Frame();
        const gfx::Image picture = engine.Picture();
        EXPECT_EQ(RenderEngine::At(picture, 0, 0), colour);
        // The frame's white border stands at its edges, the neighbours' never shows.
        EXPECT_TRUE(Near(RenderEngine::At(picture, -11.8f, 0), White, 8)) << RenderEngine::At(picture, -11.8f, 0);
        EXPECT_EQ(RenderEngine::At(picture, 14, 0), Black);
    }
}

TEST_F(RenderScenes, MissingImageDrawsInTheSpriteColourAlone)
{
    engine.Start();
    GameObject* unseen = engine.Spawn("Unseen", 1);
    auto* resource = static_cast<TextureResource*>(RESOURCE_MANAGER->GetResource(unseen->GetSprite()->textureId));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->texture, nullptr);
    engine.Frame(2);
    EXPECT_EQ(RenderEngine::At(engine.Picture(), 0, 0), Green);
}

TEST_F(RenderScenes, SceneMatchesItsGolden)
{
    engine.Start();
    DrawGoldenScene(engine);
    engine.ExpectMatchesGolden("scene");
}

// A wide view (256 x 100) full screen on a desktop of another shape: the screen shows
// more than the view above and below it.
class Letterbox : public testing::Test
{
protected:
    Letterbox() : engine(Backends::Real, true, 256, 100)
    {
        engine.WriteArchetype("Backdrop", "\tSpriteSize = 4000.0 4000.0;\n\tTexture = Letterbox;\n\tZOrder = -100;\n");
    }
    RenderEngine engine;
};

// The upper bar covers everything above the view's top edge (50), the lower one
// everything from 5 units below its bottom edge (-50) down.
TEST_F(Letterbox, BarsHideWhatLiesBeyondTheTopAndBottomOfTheView)
{
    engine.Start();
    ASSERT_NE(GRAPHICS->letterboxIds[0], -1);
    ASSERT_NE(GRAPHICS->letterboxIds[1], -1);
    EXPECT_EQ(FACTORY->GetObjectById(GRAPHICS->letterboxIds[0])->GetTransform()->y, 50.0f + 250.0f);
    EXPECT_EQ(FACTORY->GetObjectById(GRAPHICS->letterboxIds[1])->GetTransform()->y, -50.0f - 255.0f);
    engine.Spawn("Backdrop", 0);
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    ASSERT_EQ(picture.width, static_cast<int>(WINDOWS->monitorWidth));
    ASSERT_EQ(picture.height, static_cast<int>(WINDOWS->monitorHeight));
    const gfx::Matrix& p = GRAPHICS->projection;
    auto rowOf = [&](float y)
    { return static_cast<int>((1.0f - (y * p.m[1][1] + p.m[3][1])) * 0.5f * static_cast<float>(picture.height)); };
    const int upperEdge = rowOf(50.0f);
    const int lowerEdge = rowOf(-55.0f);
    ASSERT_GT(upperEdge, 2);
    ASSERT_LT(lowerEdge, picture.height - 2);
    for (int column : {0, picture.width / 2, picture.width - 1})
    {
        EXPECT_EQ(PixelAt(picture, column, 0), Black);
        EXPECT_EQ(PixelAt(picture, column, upperEdge - 1), Black);
        EXPECT_EQ(PixelAt(picture, column, upperEdge + 1), White);
        EXPECT_EQ(PixelAt(picture, column, lowerEdge - 1), White);
        EXPECT_EQ(PixelAt(picture, column, lowerEdge + 1), Black);
        EXPECT_EQ(PixelAt(picture, column, picture.height - 1), Black);
    }
}

class Overlay : public testing::Test
{
protected:
    Overlay() : engine(Backends::Real, false, 1280, 720) { engine.WriteConfig(OverlayFontColor); }
    RenderEngine engine;
};

TEST_F(Overlay, ConsoleTextAndDebugLinesMatchTheirGolden)
{
    engine.Start();
    DrawGoldenOverlay(engine);
    engine.ExpectMatchesGolden("overlay");
}

}  // namespace
