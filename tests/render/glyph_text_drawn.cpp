// Glyph text drawn by the whole engine offscreen and read back: each letter shows its own
// glyph's rectangle of the atlas, and lines of the shipped font match their golden.

#include "glyph_text_support.h"

#include "core/space.h"
#include "render/sprite.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// The atlas of this test paints each glyph rectangle a colour of its own: drawn, every
// letter shows the colour of its own glyph's rectangle across its middle.
class GlyphTextDrawn : public GlyphText
{
protected:
    GlyphTextDrawn() : GlyphText(Backends::Real, 512, 144) {}

    static Pixel ColorOf(unsigned char code) { return {code, 255 - code, (code * 7) & 255}; }

    void DrawColoredAtlas()
    {
        gfx::Image atlas;
        atlas.width = atlas.height = 512;
        atlas.rgba.assign(static_cast<size_t>(atlas.width) * atlas.height * 4, 0);
        for (int code = 0; code < GlyphCodeCount; ++code)
        {
            const Glyph& glyph = FontGlyphs()[code];
            // The digit 0 shares the capital O's rectangle.
            if (code == '0')
                continue;
            const Pixel color = ColorOf(static_cast<unsigned char>(code));
            for (int y = 0; y < static_cast<int>(glyph.height); ++y)
                for (int x = 0; x < static_cast<int>(glyph.width); ++x)
                {
                    uint8_t* p =
                        &atlas.rgba[(static_cast<size_t>(glyph.atlasY + y) * atlas.width + glyph.atlasX + x) * 4];
                    p[0] = static_cast<uint8_t>(color.r);
                    p[1] = static_cast<uint8_t>(color.g);
                    p[2] = static_cast<uint8_t>(color.b);
                    p[3] = 255;
                }
        }
        ASSERT_TRUE(gfx::SaveImage((engine.game.path / "Data/Images/Font.png").string(), atlas));
    }
};

TEST_F(GlyphTextDrawn, EachLetterShowsItsOwnGlyphRectangle)
{
    std::filesystem::remove(engine.game.path / "Data/Images/Font.png");
    DrawColoredAtlas();
    engine.Start();
    // The letters lie on Space 0 one above the label's own tile, and far enough apart that
    // none covers the middle of the next.
    GameObject* label = SpawnLabel("Label", SpaceBackground, -200, 0);
    TextComponent* text = TextOf(label);
    text->textColor = {1, 1, 1, 1};
    text->textScale = 0.5f;
    const std::string line = "A Z a z 0 9 Q g j y";
    text->SetText(line);
    engine.Frame();
    const gfx::Image picture = engine.Picture();
    const std::vector<GameObject*> letters = Letters(*text);
    ASSERT_EQ(letters.size(), line.size());
    for (size_t i = 0; i < line.size(); i += 2)
    {
        SCOPED_TRACE(line.substr(i, 1));
        const Transform& place = *letters[i]->GetTransform();
        const Pixel expected = ColorOf(static_cast<unsigned char>(line[i] == '0' ? 'O' : line[i]));
        EXPECT_EQ(RenderEngine::At(picture, place.x, place.y), expected);
        EXPECT_EQ(RenderEngine::At(picture, place.x - 4, place.y + 6), expected);
        EXPECT_EQ(RenderEngine::At(picture, place.x + 4, place.y - 6), expected);
    }
}

// "text": the shipped font in lines of three colours on Space 0, and a line following a
// half-faded tile on Space 4, in a 640 x 200 window.
class GlyphTextGolden : public GlyphText
{
protected:
    GlyphTextGolden() : GlyphText(Backends::Real, 640, 200) {}
};

TEST_F(GlyphTextGolden, LinesOfTextMatchTheirGolden)
{
    engine.Start();
    struct Line
    {
        const char* archetype;
        int space;
        float y;
        Vec4 color;
        const char* text;
    } lines[] = {
        {"Label", SpaceLayer1, 60, {0.957f, 0.945f, 0.918f, 1}, "Halvendrift 0123456789"},
        {"Label", SpaceLayer1, 15, {0.247f, 0.816f, 0.878f, 1}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"Label", SpaceLayer1, -30, {1.0f, 0.722f, 0.302f, 1}, "abcdefghijklmnopqrstuvwxyz"},
        {"Follower", SpaceInterface, -75, {0.878f, 0.322f, 0.612f, 1}, "Quick jumpy verse"},
    };
    for (const Line& line : lines)
    {
        TextComponent* text = TextOf(SpawnLabel(line.archetype, line.space, -300, line.y));
        text->textColor = line.color;
        text->textScale = 0.4f;
        text->SetText(line.text);
        text->GetOwner()->GetSprite()->color.w = 0.5f;
    }
    engine.Frame(2);
    engine.ExpectMatchesGolden("text");
}

}  // namespace
