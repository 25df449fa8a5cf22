/*
 * Turns a component's loaded text into letter objects. Serialize fills the fields, Initialize lays
 * the first letters, and SetText clears those and lays new ones. Both go through Lay, so the start
 * point, colour and scale are worked out in one place.
 */
#include "render/text_component.h"

#include "core/data_file.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/space.h"
#include "core/transform.h"

namespace Framework
{

void TextComponent::Serialize(DataBlock& block, ArchetypeResource&)
{
    ReadString(&block, "Text", text);
    ReadIntOrFloat(&block, "TextScale", textScale);
    ReadVec4(&block, "TextColor", textColor);
    ReadVec2(&block, "TextOffset", textOffset);
    ReadBool(&block, "Following", layout.following);
}

void TextComponent::Initialize()
{
    transform = owner->GetTransform();
    Space space = SpaceBackground;
    if (layout.following)
    {
        // Set before Lay, because Build copies the leader and the offset into each letter's
        // attachment.
        layout.leaderId = owner->id;
        layout.followOffset = textOffset;
        space = owner->space;
    }
    Lay(space, transform ? transform->z + 1 : 1);
}

void TextComponent::SetText(const std::string& newText)
{
    text = newText;
    // Build only appends letters, so the old ones have to go first.
    layout.Clear();
    Space space = SpaceBackground;
    int depth = transform ? transform->z + 1 : 1;
    // A leader that is gone leaves the letters where the own object would put them.
    if (GameObject* leader = layout.following ? FACTORY->GetObjectById(layout.leaderId) : nullptr)
    {
        space = leader->space;
        if (const Transform* leaderTransform = leader->GetTransform())
            depth = leaderTransform->z + 1;
    }
    Lay(space, depth);
}

void TextComponent::Lay(Space space, int depth)
{
    const Vec2 start = transform ? Vec2{textOffset.x + transform->x, textOffset.y + transform->y} : textOffset;
    layout.Build(text, space, depth, start, textColor, textScale);
}

}  // namespace Framework
