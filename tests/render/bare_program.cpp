// The plain OpenGL program the busiest-frame benchmark measures the renderer against: in a
// hidden window and GL context of its own it draws the renderer's sprites as the renderer
// does, and every call gives the renderer its context back.

#include "particle_textures.h"
#include "platform/gfx/gfx_bare_quads.h"
#include "render_engine.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

size_t DifferingPixels(const gfx::Image& a, const gfx::Image& b)
{
    size_t differing = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); i += 4)
        differing += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return differing;
}

TEST(BareProgram, DrawsTheRenderersSpritesAndGivesTheRendererItsContextBack)
{
    RenderEngine engine(Backends::Real);
    gfx::Image white{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
    WriteTexture(engine.game.path, "White", white);
    engine.WriteArchetype("White", "\tTexture = White;\n");
    engine.Start();

    gfx::BareProgram bare(engine.width, engine.height);
    ASSERT_TRUE(bare.Ready());
    const int picture = bare.AddTexture("Data/Images/White.png");
    ASSERT_GE(picture, 0);
    EXPECT_EQ(bare.AddTexture("Data/Images/Missing.png"), -1);

    struct Case
    {
        float x, y, scale, rotation;
        Vec4 color;
    };
    const Case cases[] = {{0.0f, 0.0f, 2.0f, 0.0f, {1, 0, 0, 1}},
                          {-70.0f, 30.0f, 1.5f, 0.7f, {0, 1, 0, 0.5f}},
                          {60.0f, -25.0f, 3.0f, -0.3f, {0, 0, 1, 1}}};
    gfx::BareFrame frame;
    for (const Case& test : cases)
    {
        GameObject* object = engine.Spawn("White", SpaceLayer1, test.x, test.y);
        object->GetTransform()->scale = test.scale;
        object->GetTransform()->rotation = test.rotation;
        object->GetSprite()->color = test.color;
        const float side = 16.0f * test.scale;
        frame.sprites.push_back({picture, test.x, test.y, side, side, test.rotation, 0, 0, 16, 16, 16, 16, test.color.x,
                                 test.color.y, test.color.z, test.color.w});
    }
    engine.Frame();
    const gfx::Image drawn = engine.Picture();

    bare.DrawFrame(GRAPHICS->projection, frame);
    const gfx::Image plain = bare.ReadPixels();
    ASSERT_EQ(plain.width, drawn.width);
    ASSERT_EQ(plain.height, drawn.height);
    EXPECT_EQ(RenderEngine::At(plain, 0.0f, 0.0f), (Pixel{255, 0, 0}));
    // Only pixels on the turned edges may fall the other way.
    EXPECT_LE(DifferingPixels(drawn, plain), 8u);

    // Triangles come already projected: a green one over the middle, drawn after the sprites.
    frame.triangles.push_back({frame.sprites.size(),
                               picture,
                               {{-0.2f, -0.2f, 0, 0xFF00FF00u, 0, 0},
                                {0.2f, -0.2f, 0, 0xFF00FF00u, 1, 0},
                                {0.0f, 0.2f, 0, 0xFF00FF00u, 0.5f, 1}}});
    bare.DrawFrame(GRAPHICS->projection, frame);
    EXPECT_EQ(RenderEngine::At(bare.ReadPixels(), 0.0f, 0.0f), (Pixel{0, 255, 0}));

    // The renderer draws into its own back buffer again.
    engine.Frame();
    EXPECT_EQ(DifferingPixels(engine.Picture(), drawn), 0u);
}

}  // namespace
