#pragma once

// What the glyph text tests share: a game folder with the font, label archetypes that carry
// a TextComponent, and the letters of a text.

#include "render_engine.h"

#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "render/text_component.h"
#include "render/text_layout.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Framework::Testing
{

// The font's shipped archetype and image descriptor; the atlas picture itself is the
// shipped one unless a test draws its own.
inline void CopyFontData(RenderEngine& engine, bool withAtlas)
{
    std::vector<std::string> files = {"Archetypes/Font.txt", "Images/Font.txt"};
    if (withAtlas)
        files.push_back("Images/Font.png");
    for (const std::string& file : files)
        std::filesystem::copy_file(engine.repository / "Data" / file, engine.game.path / "Data" / file);
}

// A label: a small tile of its own at depth 3 and a TextComponent of the given keys.
inline void WriteLabel(RenderEngine& engine, const std::string& name, const std::string& textKeys)
{
    engine.game.Write("Data/Archetypes/" + name + ".txt",
                      "Transform\n{\n\tPosition = 0.0 0.0;\n}\n\nSprite\n{\n\tSpriteSize = 20.0 20.0;\n"
                      "\tTexture = TestAtlas;\n\tAnimationName = Solid;\n\tZOrder = 3;\n}\n\n"
                      "TextComponent\n{\n" +
                          textKeys + "}\n");
}

inline TextComponent* TextOf(GameObject* object)
{
    return object ? static_cast<TextComponent*>(object->GetComponent(ComponentTypeTextComponent)) : nullptr;
}

inline std::vector<GameObject*> Letters(const TextComponent& text)
{
    std::vector<GameObject*> letters;
    for (uint32_t id : text.layout.letterIds)
        letters.push_back(FACTORY->GetObjectById(id));
    return letters;
}

inline const Glyph& GlyphOf(char character) { return FontGlyphs()[static_cast<unsigned char>(character)]; }

class GlyphText : public testing::Test
{
protected:
    explicit GlyphText(Backends backends = Backends::Headless, int width = RenderEngine::WindowWidth,
                       int height = RenderEngine::WindowHeight)
        : engine(backends, false, width, height)
    {
        CopyFontData(engine, true);
        WriteLabel(engine, "Label", "\tText = Hello;\n\tTextColor = 1.0 0.5 0.25 1.0;\n");
        WriteLabel(engine, "Follower", "\tText = Hello;\n\tTextOffset = 10.0 -5.0;\n\tFollowing = true;\n");
    }

    GameObject* SpawnLabel(const char* archetype, int space, float x, float y)
    {
        GameObject* object = FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(archetype), space, nullptr);
        EXPECT_NE(object, nullptr);
        Transform* transform = object->GetTransform();
        transform->x = x;
        transform->y = y;
        return object;
    }

    RenderEngine engine;
};

}  // namespace Framework::Testing
