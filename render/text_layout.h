#pragma once

#include "core/object_id.h"
#include "core/space.h"
#include "core/vector_math.h"
#include "render/text_glyphs.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Framework
{

constexpr int GlyphCodeCount = 256;

// The 63 glyphs of the "Font" atlas by character code; every other code is all zero.
const std::array<Glyph, GlyphCodeCount>& FontGlyphs();

// A line of text as one "Font" object per character. Following letters keep to their
// leader through the game logic's attachments.
class TextLayout
{
public:
    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Spawns the letters of the text on a Space, from a start point, one line.
    void Build(const std::string& text, Space space, int depth, Vec2 start, Vec4 color, float scale);
    // Destroys the letters still alive and drops their attachments.
    void Clear();

    bool following = false;
    Vec2 followOffset;  // of the text start from the leader's position
    ObjectId leaderId = 0;
    std::array<Glyph, GlyphCodeCount> glyphs;
    std::vector<ObjectId> letterIds;  // in text order
    int32_t fontArchetypeId = 0;
};

}  // namespace Framework
