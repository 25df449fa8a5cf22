#pragma once

#include "core/component.h"
#include "core/space.h"
#include "core/vector_math.h"
#include "render/text_layout.h"

#include <string>

namespace Framework
{

class Transform;

// A line of glyph text laid out as letter objects beside its own object, either left where
// they were placed (on Space 0) or following the object on its Space.
class TextComponent : public GameComponent
{
public:
    static constexpr int TypeId = ComponentTypeTextComponent;

    void Initialize() override;
    void SendMessage(Message*) override {}
    void Serialize(DataBlock& block, ArchetypeResource& archetype) override;

    // Replaces the text and lays the letters out again.
    void SetText(const std::string& newText);

    Transform* transform = nullptr;
    Vec4 textColor{0.0f, 0.0f, 0.0f, 1.0f};
    float textScale = 1.0f;  // world units per glyph pixel
    Vec2 textOffset;         // of the text start from the object; also the follow offset
    TextLayout layout;
    std::string text;  // one byte per character

private:
    // Builds the letters from the text's start (the offset from the own object).
    void Lay(Space space, int depth);
};

}  // namespace Framework
