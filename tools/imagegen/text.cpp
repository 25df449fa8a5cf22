/*
 * Sets a line of text with FreeType in two passes over its bytes. The first adds up the advances
 * to get the width; the second starts half that width left of the centre, renders each glyph and
 * blends its coverage into the canvas. The library and face are opened afresh on each call. A
 * failure in the second pass leaves the letters already blended on the canvas.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>

namespace imagegen
{

namespace
{

const char* FontFile(Weight weight)
{
    return weight == Weight::Bold ? "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"
                                  : "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

struct FaceDeleter
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

struct LibraryDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

}  // namespace

bool SetText(Canvas& target, const std::string& text, const TextStyle& style, float centreX, float baseline)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return false;
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, FontFile(style.weight), 0, &rawFace) != 0)
        return false;
    // Declared after the library so that it is destroyed first: FT_Done_FreeType also frees any
    // face still open.
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    if (FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(style.pixelSize)) != 0)
        return false;

    // Unhinted outlines keep the letter shapes true; the canvas is drawn large enough.
    constexpr FT_Int32 LoadFlags = FT_LOAD_NO_HINTING;
    const float tracking = style.tracking * static_cast<float>(style.pixelSize);
    float width = 0.0f;
    for (size_t index = 0; index < text.size(); ++index)
    {
        // The cast keeps bytes above 127 from turning negative where char is signed.
        if (FT_Load_Char(rawFace, static_cast<unsigned char>(text[index]), LoadFlags) != 0)
            return false;
        // Advances are in 1/64 pixel. Tracking falls only between letters, so three letters get
        // two gaps.
        width += static_cast<float>(rawFace->glyph->advance.x) / 64.0f + (index + 1 < text.size() ? tracking : 0.0f);
    }

    float pen = centreX - width * 0.5f;
    for (char character : text)
    {
        if (FT_Load_Char(rawFace, static_cast<unsigned char>(character), LoadFlags | FT_LOAD_RENDER) != 0)
            return false;
        const FT_GlyphSlot glyph = rawFace->glyph;
        // Only the drawn position is rounded; the pen keeps its fraction, so rounding errors don't
        // add up along the line.
        const int left = static_cast<int>(std::lround(pen)) + glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline, canvas rows downwards: baseline 100 and
        // bitmap_top 46 start at row 54.
        const int top = static_cast<int>(std::lround(baseline)) - glyph->bitmap_top;
        for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
            for (unsigned column = 0; column < glyph->bitmap.width; ++column)
            {
                const uint8_t coverage =
                    glyph->bitmap.buffer[row * static_cast<unsigned>(glyph->bitmap.pitch) + column];
                target.Blend(left + static_cast<int>(column), top + static_cast<int>(row),
                             Color{1.0f, 1.0f, 1.0f, 1.0f}, static_cast<float>(coverage) / 255.0f);
            }
        pen += static_cast<float>(glyph->advance.x) / 64.0f + tracking;
    }
    return true;
}

}  // namespace imagegen
