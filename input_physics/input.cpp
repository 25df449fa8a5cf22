#include "input_physics/input.h"

#include "input_physics/mouse_interaction.h"

namespace Framework
{

Input* INPUT = nullptr;

void ReplayEventList::PushBack(ReplayEvent* event)
{
    event->next = nullptr;
    event->previous = last;
    if (last)
        last->next = event;
    else
        first = event;
    last = event;
    ++count;
}

void ReplayEventList::Clear()
{
    ReplayEvent* event = first;
    while (event)
    {
        ReplayEvent* following = event->next;
        delete event;
        event = following;
    }
    count = 0;
    first = nullptr;
    last = nullptr;
}

void MouseInteractionList::PushBack(MouseInteraction* interaction)
{
    interaction->next = nullptr;
    interaction->previous = last;
    if (last)
        last->next = interaction;
    else
        first = interaction;
    last = interaction;
    ++count;
}

void MouseInteractionList::Unlink(MouseInteraction* interaction)
{
    if (interaction->previous)
        interaction->previous->next = interaction->next;
    else if (first == interaction)
        first = interaction->next;
    else
        return;
    if (interaction->next)
        interaction->next->previous = interaction->previous;
    else
        last = interaction->previous;
    interaction->next = nullptr;
    interaction->previous = nullptr;
    --count;
}

Input::Input() { INPUT = this; }

Input::~Input()
{
    if (logStream.is_open())
        logStream.close();
    if (INPUT == this)
        INPUT = nullptr;
}

void Input::Update(float) {}
void Input::Initialize() {}
void Input::SendMessage(Message*) {}
void Input::OnKeyDown(char) {}
void Input::OnMouseDown(int, bool, float, float) {}
void Input::OnMouseUp(int, float, float) {}
void Input::OnMouseMove(float, float) {}
MouseInteraction* Input::PickInteraction(Vec2) const { return nullptr; }
Vec2 Input::ScreenToWorld(float x, float y) const { return Vec2{x, y}; }
void Input::UpdatePositions(float, float) {}
void Input::DetectHolds() {}
void Input::DrawMouseAreas() const {}
void Input::ToggleLogging() {}

}  // namespace Framework
