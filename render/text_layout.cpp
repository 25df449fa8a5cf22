/*
 * Spawns an object for each byte of a text below 0x80 and keeps the ids, so that Clear can destroy
 * the letters later. Build looks the byte up in the glyph table, shapes the letter's Sprite and
 * Transform, then advances a pen. For following letters it also records the offset from the leader
 * in the game logic.
 */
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

std::array<Glyph, GlyphCodeCount> MakeGlyphs()
{
    // Starts all zero, so a code without an entry still gets a letter in Build, but one of no size
    // that takes no room.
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

void TextLayout::Build(const std::string& text, Space space, int depth, Vec2 start, Vec4 color, float scale)
{
    auto* font = static_cast<ArchetypeResource*>(RESOURCE_MANAGER->GetResource(fontArchetypeId));
    float penX = start.x;
    for (const char character : text)
    {
        // A plain char may be signed: without the cast, a byte from 0x80 up could turn negative,
        // pass the test below and index outside the table.
        const auto code = static_cast<unsigned char>(character);
        if (code >= FirstSkippedByte)
            continue;
        const Glyph& glyph = glyphs[code];
        // Without the "Font" archetype, or one lacking a Sprite or a Transform, the letter is
        // left out but the pen still moves, so the rest of the line keeps its place.
        GameObject* letter = FACTORY->CreateObject(font, space, nullptr);
        // Kept even if the letter lacks a Sprite or a Transform, so Clear destroys it too.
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
            // At scale 0.5, with offsetX 2, followOffset.x 10 and a first letter advancing 8, the
            // second letter stands 1 + 10 + 4 = 15 from its leader.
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
    for (const ObjectId id : letterIds)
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
