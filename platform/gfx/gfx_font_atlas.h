#pragma once

// Platform-internal: the glyphs of a font rasterised by FreeType into one coverage image.

#include "platform/gfx/gfx.h"

#include <cstdint>
#include <vector>

namespace gfx
{

struct GlyphBox
{
    int atlasX = 0;  // the glyph's coverage rectangle in the atlas
    int atlasY = 0;
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen position to the rectangle's left edge
    int top = 0;      // from the baseline up to the rectangle's top edge
    int advance = 0;  // pen movement in pixels
};

struct FontAtlas
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // one byte per pixel, rows from the top
    GlyphBox glyphs[256];           // by byte value, read as Latin-1; all zero where none
    int ascent = 0;                 // from the top of a line down to its baseline
    int lineHeight = 0;
};

// The Liberation Sans face standing in for every face name.
const char* FontFilePath(const FontDescription& description);

// False when FreeType or the face cannot be loaded.
bool BuildFontAtlas(const FontDescription& description, FontAtlas& atlas);

}  // namespace gfx
