// Particles drawn by the whole engine offscreen through OpenGL and read back: where the
// particle pass lies among the Spaces, the colour bytes it wraps, a burst compared with
// its golden, and an empty picture once every particle is killed.

#include "particle_test_support.h"
#include "render_engine.h"

#include <cstdlib>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

const Pixel Black{0, 0, 0};

class ParticleRender : public testing::Test
{
protected:
    ParticleRender() : engine(Backends::Real)
    {
        WriteTexture(engine.game.path, "TinyCircle", SoftDisc(16));
        WriteTexture(engine.game.path, "circle", WhiteSquare(8));
        engine.WriteArchetype("Tile", "\tSpriteSize = 20.0 20.0;\n\tTexture = TestAtlas;\n\tAnimationName = Solid;\n");
    }

    GameObject* Tile(int space, float x, float y, Vec4 color)
    {
        GameObject* object = engine.Spawn("Tile", space, x, y);
        object->GetSprite()->color = color;
        return object;
    }

    // One square particle of the plain white texture, standing still for ten seconds.
    void Square(float x, float y, float size, Vec4 color)
    {
        const std::string rgba = std::to_string(color.x) + " " + std::to_string(color.y) + " " +
                                 std::to_string(color.z) + " " + std::to_string(color.w);
        GameObject* object = MakeEmitter(
            "Type = MouseClick;\nTexture = Circle;\nNumberOfParticles = 1;\n"
            "LifeMin = 10.0;\nLifeMax = 10.0;\nStartScaleMin = 1.0;\nStartScaleMax = 1.0;\n"
            "EndScaleMin = 1.0;\nEndScaleMax = 1.0;\nSize = " +
                std::to_string(size) + " " + std::to_string(size) + ";\nStartColorMin = " + rgba +
                ";\nStartColorMax = " + rgba + ";\nEndColorMin = " + rgba + ";\nEndColorMax = " + rgba + ";",
            x, y, SpaceLayer1);
        EmitterOf(object)->triggered = true;
    }

    // The pixel under a particle's world point: the particle pass places points relative to
    // the centre of the view, without the projection's translation.
    static Pixel ParticleAt(const gfx::Image& picture, float x, float y)
    {
        const gfx::Matrix& p = GRAPHICS->projection;
        const int column = static_cast<int>((x * p.m[0][0] + 1.0f) * 0.5f * static_cast<float>(picture.width));
        const int row = static_cast<int>((1.0f - y * p.m[1][1]) * 0.5f * static_cast<float>(picture.height));
        return PixelAt(picture, column, row);
    }

    RenderEngine engine;
};

TEST_F(ParticleRender, ParticlesLieOverTheBackgroundAndBeneathThePlayLayers)
{
    engine.Start();
    Tile(SpaceBackground, -40, 0, {0, 0, 1, 1});
    Tile(SpaceLayer1, 40, 0, {1, 0, 0, 1});
    Square(-40, 0, 10, {0, 1, 0, 1});
    Square(40, 0, 10, {0, 1, 0, 1});
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    EXPECT_EQ(ParticleAt(picture, -40, 0), (Pixel{0, 255, 0}));
    EXPECT_EQ(RenderEngine::At(picture, -40, 8), (Pixel{0, 0, 255}));
    EXPECT_EQ(ParticleAt(picture, 40, 0), (Pixel{255, 0, 0}));
    EXPECT_EQ(ParticleAt(picture, 0, 0), Black);
}

TEST_F(ParticleRender, ColourComponentsWrapRoundInsteadOfClamping)
{
    engine.Start();
    Square(-60, 0, 16, {1.2f, 0, 0, 1});
    Square(0, 0, 16, {0, 1, 0.5f, 1});
    Square(60, 0, 16, {1, 1, 1, 0.5f});
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    EXPECT_EQ(ParticleAt(picture, -60, 0), (Pixel{50, 0, 0}));
    EXPECT_EQ(ParticleAt(picture, 0, 0), (Pixel{0, 255, 127}));
    // Half of white over black.
    EXPECT_EQ(ParticleAt(picture, 60, 0), (Pixel{127, 127, 127}));
}

// "particles": a rotating burst of soft dots fading from amber to magenta, and a square box
// shedding white squares from its edges, over a background tile and under a play layer's,
// ten frames after the burst.
TEST_F(ParticleRender, ABurstMatchesItsGoldenAndIsGoneOnceKilled)
{
    engine.Start();
    Tile(SpaceBackground, -30, 10, {0.1f, 0.2f, 0.4f, 1});
    Tile(SpaceLayer2, 70, -30, {0.25f, 0.8f, 0.9f, 1});
    std::srand(11);
    GameObject* burst = MakeEmitter(
        "Type = MouseClick;\nNumberOfParticles = 60;\nRotate = true;\nLengthMin = 20.0;\nLengthMax = 70.0;\n"
        "AngleMin = 0.0;\nAngleMax = 359.0;\nLifeMin = 0.4;\nLifeMax = 1.2;\nSize = 12.0 12.0;\n"
        "StartScaleMin = 0.5;\nStartScaleMax = 1.0;\nEndScaleMin = 1.5;\nEndScaleMax = 2.0;\n"
        "StartColorMin = 1.0 0.6 0.2 1.0;\nStartColorMax = 1.0 0.8 0.4 1.0;\n"
        "EndColorMin = 0.8 0.2 0.5 0.0;\nEndColorMax = 0.9 0.4 0.7 0.2;",
        -20, 0, SpaceLayer1);
    MakeEmitter("Type = MusicBar;\nShape = BoxEdges;\nTexture = Circle;\nNumberOfParticles = 40;\n"
                "PositionMin = -15.0 -10.0;\nPositionMax = 15.0 10.0;\nLengthMin = 10.0;\nLengthMax = 25.0;\n"
                "LifeMin = 1.0;\nLifeMax = 1.0;\nSize = 3.0 3.0;\nStartScaleMin = 1.0;\nStartScaleMax = 1.0;\n"
                "StartColorMin = 1.0 1.0 1.0 1.0;\nStartColorMax = 1.0 1.0 1.0 1.0;\n"
                "EndColorMin = 0.6 1.0 0.4 0.3;\nEndColorMax = 0.6 1.0 0.4 0.3;",
                70, 30, SpaceLayer1);
    MessageMouseTriggered click(0, -20.0f, 0.0f, nullptr);
    EmitterOf(burst)->SendMessage(&click);
    (new MessageMusicBar())->Post();
    engine.Frame(10);
    engine.ExpectMatchesGolden("particles");

    PARTICLES->KillAllParticles();
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    for (float x = -120; x <= 120; x += 4)
    {
        for (float y = -60; y <= 60; y += 4)
        {
            const bool onTile = (std::fabs(x + 30) <= 12 && std::fabs(y - 10) <= 12) ||
                                (std::fabs(x - 70) <= 12 && std::fabs(y + 30) <= 12);
            if (!onTile)
            {
                ASSERT_EQ(ParticleAt(picture, x, y), Black) << x << ", " << y;
            }
        }
    }
}

}  // namespace
