#include "input_physics/mouse_interaction.h"

#include "input_physics/input.h"

namespace Framework
{

MouseInteraction::MouseInteraction()
{
    typeId = ComponentTypeMouseInteraction;
    if (INPUT)
        INPUT->mouseInteractions.PushBack(this);
}

MouseInteraction::~MouseInteraction()
{
    if (INPUT)
        INPUT->mouseInteractions.Unlink(this);
}

void MouseInteraction::Initialize() {}
void MouseInteraction::Serialize(DataBlock&, ArchetypeResource&) {}
bool MouseInteraction::ContainsPoint(Vec2) const { return false; }
void MouseInteraction::DrawDebugShape() const {}

}  // namespace Framework
