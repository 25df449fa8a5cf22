#include "render/text_layout.h"

#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "gameplay/game_logic.h"
#include "render/sprite.h"

namespace Framework
{

namespace
{

struct GlyphEntry
{
    unsigned char code;
    Glyph glyph;
};

// The atlas rectangles are where the "Font" image holds each character; the digit 0 borrows
// the capital O.
constexpr GlyphEntry GlyphTable[] = {
    {' ', {0, 0, 0, 0, 0, 0, 35}},         {'0', {350, 275, 50, 75, 0, 15, 50}},  {'1', {0, 425, 50, 75, 0, 10, 45}},
    {'2', {50, 425, 50, 75, 0, 10, 50}},   {'3', {100, 425, 50, 75, 0, 10, 50}},  {'4', {150, 425, 50, 75, 0, 10, 50}},
    {'5', {200, 425, 50, 75, 0, 10, 50}},  {'6', {250, 425, 50, 75, 0, 10, 50}},  {'7', {300, 425, 50, 75, 0, 10, 50}},
    {'8', {350, 425, 50, 75, 0, 10, 50}},  {'9', {450, 425, 50, 75, 0, 10, 50}},  {'A', {0, 200, 50, 75, 0, 15, 50}},
    {'B', {50, 200, 50, 75, 0, 15, 50}},   {'C', {100, 200, 50, 75, 0, 15, 45}},  {'D', {150, 200, 50, 75, 0, 15, 50}},
    {'E', {200, 200, 50, 75, 0, 15, 50}},  {'F', {250, 200, 50, 75, 0, 15, 45}},  {'G', {300, 200, 50, 75, 0, 15, 50}},
    {'H', {350, 200, 50, 75, 0, 15, 50}},  {'I', {50, 275, 50, 75, 0, 15, 45}},   {'J', {100, 275, 50, 75, 0, 15, 50}},
    {'K', {150, 275, 50, 75, 0, 15, 50}},  {'L', {200, 275, 50, 75, 0, 15, 50}},  {'M', {250, 275, 50, 75, 0, 15, 50}},
    {'N', {300, 275, 50, 75, 0, 15, 50}},  {'O', {350, 275, 50, 75, 0, 15, 50}},  {'P', {400, 300, 50, 75, 0, 15, 45}},
    {'Q', {450, 300, 50, 75, 0, 15, 50}},  {'R', {0, 350, 50, 75, 0, 15, 50}},    {'S', {50, 350, 50, 75, 0, 15, 50}},
    {'T', {100, 350, 50, 75, 0, 15, 45}},  {'U', {150, 350, 50, 75, 0, 15, 50}},  {'V', {200, 350, 50, 75, 0, 15, 45}},
    {'W', {250, 350, 50, 75, 0, 15, 50}},  {'X', {300, 350, 50, 75, 0, 15, 50}},  {'Y', {350, 350, 50, 75, 0, 15, 45}},
    {'Z', {400, 375, 50, 75, 0, 15, 50}},  {'a', {0, 0, 50, 50, 0, 0, 35}},       {'b', {150, 50, 50, 75, 0, 13, 35}},
    {'c', {50, 0, 50, 50, 0, 0, 35}},      {'d', {200, 50, 50, 75, 0, 15, 38}},   {'e', {100, 0, 50, 50, 0, 0, 42}},
    {'f', {250, 50, 50, 75, 0, 15, 30}},   {'g', {200, 125, 50, 75, 0, -13, 40}}, {'h', {300, 50, 50, 75, 0, 13, 37}},
    {'i', {0, 125, 25, 75, -10, 15, 20}},  {'j', {50, 50, 50, 75, -10, -10, 30}}, {'k', {0, 50, 50, 75, -1, 15, 40}},
    {'l', {25, 125, 25, 75, -10, 15, 20}}, {'m', {150, 0, 50, 50, 0, 0, 45}},     {'n', {200, 0, 50, 50, 0, 0, 40}},
    {'o', {250, 0, 50, 50, 5, 0, 50}},     {'p', {100, 125, 50, 75, 0, -15, 40}}, {'q', {150, 125, 50, 75, 0, -15, 40}},
    {'r', {300, 0, 50, 50, 0, 0, 35}},     {'s', {350, 0, 50, 50, 0, 0, 37}},     {'t', {100, 50, 50, 75, -5, 15, 30}},
    {'u', {400, 0, 50, 50, 0, 0, 40}},     {'v', {450, 0, 50, 50, 0, 0, 40}},     {'w', {350, 50, 50, 50, 0, 0, 40}},
    {'x', {400, 50, 50, 50, 0, 0, 40}},    {'y', {50, 125, 50, 75, 0, -12, 45}},  {'z', {450, 50, 50, 50, 0, 0, 43}},
};

std::array<Glyph, GlyphCodeCount> MakeGlyphs()
{
    std::array<Glyph, GlyphCodeCount> glyphs{};
    for (const GlyphEntry& entry : GlyphTable)
        glyphs[entry.code] = entry.glyph;
    return glyphs;
}

// Bytes from 0x80 up (each byte of a multi-byte character) are not drawn at all.
constexpr unsigned char FirstSkippedByte = 0x80;

}  // namespace

const std::array<Glyph, GlyphCodeCount>& FontGlyphs()
{
    static const std::array<Glyph, GlyphCodeCount> glyphs = MakeGlyphs();
    return glyphs;
}

TextLayout::TextLayout() : glyphs(FontGlyphs())
{
    if (RESOURCE_MANAGER)
        fontArchetypeId = RESOURCE_MANAGER->AcquireResource("Font", ResourceArchetype);
}

TextLayout::~TextLayout()
{
    Clear();
    if (RESOURCE_MANAGER)
        RESOURCE_MANAGER->ReleaseResource(fontArchetypeId);
}

void TextLayout::Build(const std::string& text, int space, int depth, Vec2 start, Vec4 color, float scale)
{
    auto* font = static_cast<ArchetypeResource*>(RESOURCE_MANAGER->GetResource(fontArchetypeId));
    float penX = start.x;
    for (const char character : text)
    {
        const auto code = static_cast<unsigned char>(character);
        if (code >= FirstSkippedByte)
            continue;
        const Glyph& glyph = glyphs[code];
        // Without the "Font" archetype, or one lacking a Sprite or a Transform, the letter is
        // left out but the pen still moves, so the rest of the line keeps its place.
        GameObject* letter = FACTORY->CreateObject(font, space, nullptr);
        if (letter)
            letterIds.push_back(letter->id);
        Sprite* sprite = letter ? letter->GetSprite() : nullptr;
        Transform* transform = letter ? letter->GetTransform() : nullptr;
        if (sprite && transform)
        {
            sprite->SetZOrder(depth);
            SpriteAnimation& animation = sprite->animations.front();
            animation.atlasPosition = {glyph.atlasX, glyph.atlasY};
            animation.frameSize = {glyph.width, glyph.height};
            sprite->color = color;
            sprite->spriteSize = {glyph.width * scale, glyph.height * scale};
            transform->x = penX + glyph.offsetX * scale;
            transform->y = start.y + glyph.offsetY * scale;
            if (following && GAME_LOGIC)
                GAME_LOGIC->attachments[letter->id] = {leaderId,
                                                       glyph.offsetX * scale + followOffset.x + (penX - start.x),
                                                       glyph.offsetY * scale + followOffset.y};
        }
        penX += glyph.advance * scale;
    }
}

void TextLayout::Clear()
{
    for (const uint32_t id : letterIds)
    {
        GameObject* letter = FACTORY ? FACTORY->GetObjectById(id) : nullptr;
        if (!letter)
            continue;
        letter->Destroy();
        if (GAME_LOGIC)
            GAME_LOGIC->attachments.erase(id);
    }
    letterIds.clear();
}

}  // namespace Framework
