// The shipped font atlas against the glyph table: every glyph drawn inside its rectangle
// with a clear rim, nothing outside the rectangles, and the letters of a word on one
// baseline with one x-height and one capital height.

#include "core/data_file.h"
#include "platform/gfx/gfx.h"
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

using namespace Framework;

namespace
{

class FontAtlas : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(gfx::LoadImage("Data/Images/Font.png", atlas)); }

    int Alpha(int x, int y) const { return atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4 + 3]; }

    static const Glyph& GlyphOf(char character) { return FontGlyphs()[static_cast<unsigned char>(character)]; }

    // The highest alpha of each row of a glyph's rectangle, top row first.
    std::vector<int> RowProfile(const Glyph& glyph) const
    {
        std::vector<int> rows;
        for (int y = 0; y < static_cast<int>(glyph.height); ++y)
        {
            int highest = 0;
            for (int x = 0; x < static_cast<int>(glyph.width); ++x)
                highest =
                    std::max(highest, Alpha(static_cast<int>(glyph.atlasX) + x, static_cast<int>(glyph.atlasY) + y));
            rows.push_back(highest);
        }
        return rows;
    }

    // Where a flat edge of the ink lies, in rows from the rectangle's top: walking in from
    // that side, the first full row less the coverage of the rows partly inked before it.
    static float EdgeFromTop(const std::vector<int>& rows, bool bottom)
    {
        const int count = static_cast<int>(rows.size());
        float partial = 0.0f;
        int step = 0;
        for (; step < count; ++step)
        {
            const int alpha = rows[bottom ? count - 1 - step : step];
            if (alpha >= 250)
                break;
            partial += alpha / 255.0f;
        }
        const float fromSide = static_cast<float>(step) - partial;
        return bottom ? static_cast<float>(count) - fromSide : fromSide;
    }

    // A flat edge of a glyph in glyph pixels above the pen, as a text would place it.
    float EdgeAbovePen(char character, bool bottom) const
    {
        const Glyph& glyph = GlyphOf(character);
        return glyph.offsetY + glyph.height / 2 - EdgeFromTop(RowProfile(glyph), bottom);
    }

    gfx::Image atlas;
};

TEST_F(FontAtlas, HasTheSizeItsDescriptorGives)
{
    DataBlock descriptor = ReadFlatFile("Data/Images/Font.txt");
    Vec2 size;
    ASSERT_TRUE(ReadVec2(&descriptor, "Size", size));
    EXPECT_EQ(atlas.width, static_cast<int>(size.x));
    EXPECT_EQ(atlas.height, static_cast<int>(size.y));
}

TEST_F(FontAtlas, EveryGlyphIsInkedInsideItsRectangleAndNothingLiesOutside)
{
    std::vector<bool> inRectangle(static_cast<size_t>(atlas.width) * atlas.height, false);
    for (int code = 0; code < GlyphCodeCount; ++code)
    {
        const Glyph& glyph = FontGlyphs()[code];
        if (glyph.width == 0.0f)
            continue;
        SCOPED_TRACE(std::string(1, static_cast<char>(code)));
        const int left = static_cast<int>(glyph.atlasX), top = static_cast<int>(glyph.atlasY);
        const int width = static_cast<int>(glyph.width), height = static_cast<int>(glyph.height);
        ASSERT_LE(left + width, atlas.width);
        ASSERT_LE(top + height, atlas.height);
        int highest = 0;
        int rim = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                inRectangle[static_cast<size_t>(top + y) * atlas.width + left + x] = true;
                const int alpha = Alpha(left + x, top + y);
                highest = std::max(highest, alpha);
                // The outermost pixels stay clear, so filtering never draws a neighbour's ink.
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                    rim = std::max(rim, alpha);
            }
        EXPECT_EQ(highest, 255);
        EXPECT_EQ(rim, 0);
    }
    int outside = 0;
    for (int y = 0; y < atlas.height; ++y)
        for (int x = 0; x < atlas.width; ++x)
            if (!inRectangle[static_cast<size_t>(y) * atlas.width + x])
                outside = std::max(outside, Alpha(x, y));
    EXPECT_EQ(outside, 0);
}

// The ink is white, and so are the clear pixels beside it, so filtering at the ink's edge
// never darkens a text.
TEST_F(FontAtlas, InkAndItsEdgeAreWhite)
{
    for (int y = 1; y + 1 < atlas.height; ++y)
        for (int x = 1; x + 1 < atlas.width; ++x)
        {
            const bool nearInk = Alpha(x, y) > 0 || Alpha(x - 1, y) > 0 || Alpha(x + 1, y) > 0 || Alpha(x, y - 1) > 0 ||
                                 Alpha(x, y + 1) > 0;
            if (!nearInk)
                continue;
            const uint8_t* pixel = &atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4];
            ASSERT_TRUE(pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255) << x << ", " << y;
        }
}

TEST_F(FontAtlas, LettersShareOneBaselineXHeightAndCapitalHeight)
{
    struct Case
    {
        const char* name;
        std::string letters;  // each with a flat edge there
        bool bottom;
    } cases[] = {
        {"baseline", "ABDEFHIKLMNPRTXZhiklmnrxz1247", true},
        {"x-height", "uvwxyz", false},
        {"capital height", "BDEFHIKLMNPRTZ", false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const float first = EdgeAbovePen(test.letters[0], test.bottom);
        for (char letter : test.letters)
            EXPECT_NEAR(EdgeAbovePen(letter, test.bottom), first, 0.1f) << letter;
    }
}

// Set one after the other in a text, no two glyphs' ink touches.
TEST_F(FontAtlas, NoTwoNeighbouringLettersTouch)
{
    struct Ink
    {
        float left, right;  // glyph pixels from the pen
    };
    std::vector<std::pair<char, Ink>> inks;
    for (int code = '!'; code < GlyphCodeCount; ++code)
    {
        const Glyph& glyph = FontGlyphs()[code];
        if (glyph.width == 0.0f)
            continue;
        int first = static_cast<int>(glyph.width), last = -1;
        for (int y = 0; y < static_cast<int>(glyph.height); ++y)
            for (int x = 0; x < static_cast<int>(glyph.width); ++x)
                if (Alpha(static_cast<int>(glyph.atlasX) + x, static_cast<int>(glyph.atlasY) + y) > 0)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        const float rectangleLeft = glyph.offsetX - glyph.width / 2;
        inks.push_back({static_cast<char>(code), {rectangleLeft + first, rectangleLeft + last + 1}});
    }
    // What follows what in a word: a capital or a small letter, then small letters; capitals
    // in a row; digits in a row.
    auto follows = [](char before, char after)
    {
        return std::islower(after) ? std::isalpha(before)
                                   : std::isdigit(before) == std::isdigit(after) && !std::islower(before);
    };
    for (const auto& [before, beforeInk] : inks)
        for (const auto& [after, afterInk] : inks)
        {
            if (!follows(before, after))
                continue;
            EXPECT_GE(GlyphOf(before).advance + afterInk.left - beforeInk.right, 1.0f) << before << after;
        }
}

}  // namespace
