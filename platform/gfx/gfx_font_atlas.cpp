/*
 * Rasterises one font face with FreeType and packs its glyphs, indexed by byte value, into a
 * single 8-bit coverage image with a box and pen metrics for each. BuildFontAtlas works in two
 * passes. The first renders each glyph and copies it into a bitmap of its own, because FreeType
 * reuses the face's one glyph slot for the next load. The second places the boxes, which settles
 * the image height, and then copies the pixels in. FreeType is closed between the passes, so
 * packing works on the copies alone.
 */
#include "platform/gfx/gfx_font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx
{

namespace
{

constexpr int kAtlasWidth = 256;
constexpr int kPadding = 1;

// Leaves out the control ranges 0 to 31 and 127 to 159. The other codes go to FreeType as Unicode,
// whose first 256 code points equal Latin-1.
bool HasGlyph(int code) { return (code >= 32 && code < 127) || code >= 160; }

}  // namespace

const char* FontFilePath(const FontDescription&)
{
    return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

bool BuildFontAtlas(const FontDescription& description, FontAtlas& atlas)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, FontFilePath(description), 0, &face) != 0)
    {
        FT_Done_FreeType(library);
        return false;
    }

    // The height is the whole cell (ascent plus descent), as desktop font APIs take it;
    // the width, when given, is the average character width.
    const auto* metrics = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double units = face->units_per_EM;
    const double cellUnits = metrics ? metrics->usWinAscent + metrics->usWinDescent : face->ascender - face->descender;
    // With 2048 units per em, a 2300-unit cell and a requested height of 23, the em is 23 * 2048 /
    // 2300 = 20.48 pixels, so the cell and not the em fills the 23 pixels.
    const double emHeight = description.height * units / cellUnits;
    double emWidth = emHeight;
    if (description.width > 0 && metrics && metrics->xAvgCharWidth > 0)
        emWidth = description.width * units / metrics->xAvgCharWidth;
    // Sizes are in 26.6 fixed point, hence the 64; at 72 dpi one point is one pixel.
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emWidth * 64)),
                     static_cast<FT_F26Dot6>(std::lround(emHeight * 64)), 72, 72);

    const double ascentUnits = metrics ? metrics->usWinAscent : face->ascender;
    atlas.ascent = static_cast<int>(std::lround(ascentUnits * emHeight / units));
    atlas.lineHeight = description.height;

    // The face has only regular and bold cuts here; weights in between thicken the regular
    // outlines, a full bold step being a 24th of the em.
    const double boldness = std::clamp((description.weight - 400) / 300.0, 0.0, 1.0);
    // In 26.6 units: weight 700 on a 24-pixel em gives 1.0 * 24 * 64 / 24 = 64, one whole pixel,
    // and weight 550 gives half of that.
    const FT_Pos embolden = static_cast<FT_Pos>(std::lround(boldness * emHeight * 64 / 24));

    struct Bitmap
    {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
    };
    std::vector<Bitmap> bitmaps(256);
    for (int code = 0; code < 256; ++code)
    {
        atlas.glyphs[code] = GlyphBox();
        if (!HasGlyph(code) || FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_DEFAULT) != 0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        if (embolden > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&slot->outline, embolden);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        GlyphBox& glyph = atlas.glyphs[code];
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // Emboldening the outline leaves the slot's advance as it was, so the extra width is added
        // here. Adding 32 before the shift rounds to the nearest pixel: 680 + 32 = 712, shifted to
        // 11.
        glyph.advance = static_cast<int>((slot->advance.x + embolden + 32) >> 6);
        Bitmap& bitmap = bitmaps[code];
        bitmap.width = glyph.width;
        bitmap.height = glyph.height;
        bitmap.pixels.resize(static_cast<size_t>(glyph.width * glyph.height));
        // The slot's pitch can exceed the width, so rows are copied singly into a tightly packed
        // bitmap.
        for (int row = 0; row < glyph.height; ++row)
            std::memcpy(bitmap.pixels.data() + row * glyph.width, slot->bitmap.buffer + row * slot->bitmap.pitch,
                        static_cast<size_t>(glyph.width));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Shelf packing, left to right, top to bottom.
    int x = kPadding, y = kPadding, shelf = 0;
    for (int code = 0; code < 256; ++code)
    {
        GlyphBox& glyph = atlas.glyphs[code];
        // A blank glyph such as the space takes no room in the image but keeps its advance.
        if (glyph.width == 0)
            continue;
        // At x = 250 a glyph 5 wide still fits, as 250 + 5 + 1 = 256; one 6 wide starts a new
        // shelf below the tallest glyph of this one.
        if (x + glyph.width + kPadding > kAtlasWidth)
        {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        glyph.atlasX = x;
        glyph.atlasY = y;
        x += glyph.width + kPadding;
        shelf = std::max(shelf, glyph.height);
    }
    atlas.width = kAtlasWidth;
    atlas.height = y + shelf + kPadding;
    atlas.coverage.assign(static_cast<size_t>(atlas.width * atlas.height), 0);
    for (int code = 0; code < 256; ++code)
    {
        const GlyphBox& glyph = atlas.glyphs[code];
        for (int row = 0; row < glyph.height; ++row)
            std::memcpy(atlas.coverage.data() + (glyph.atlasY + row) * atlas.width + glyph.atlasX,
                        bitmaps[code].pixels.data() + row * glyph.width, static_cast<size_t>(glyph.width));
    }
    return true;
}

}  // namespace gfx
