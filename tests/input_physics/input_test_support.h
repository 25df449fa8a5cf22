#pragma once

// What the input tests see: the mouse messages that reached the board and the objects,
// described by their payload class, and a probe component that notes what its object is sent.

#include "core/component.h"
#include "core/game_object.h"
#include "core/message.h"
#include "input_physics/mouse_interaction.h"

#include <string>
#include <vector>

namespace Framework::Testing
{

constexpr int ProbeTypeId = 90;  // a component type of the input tests alone

// One message as the test sees it.
struct Seen
{
    int frame = 0;
    int id = MessageIdNone;
    int receiverId = -1;  // the object it was sent to; -1 for a posted copy
    int objectId = -1;    // the object the message names
    std::string label;    // the mouse area it names
    int button = -1;
    bool hasPosition = false;
    float x = 0.0f;
    float y = 0.0f;
};

template <class Payload>
void TakeArea(Seen& seen, const Message* message)
{
    const auto* payload = static_cast<const Payload*>(message);
    seen.objectId = payload->objectId;
    seen.label = payload->interaction ? payload->interaction->label : "";
}

template <class Payload>
void TakePosition(Seen& seen, const Message* message)
{
    const auto* payload = static_cast<const Payload*>(message);
    seen.hasPosition = true;
    seen.x = payload->x;
    seen.y = payload->y;
}

inline Seen Describe(int frame, const Message* message)
{
    Seen seen;
    seen.frame = frame;
    seen.id = message->id;
    switch (message->id)
    {
    case MessageIdMouseTriggered:
    case MessageIdMouseHeld:
    case MessageIdMouseDoubleClick:
    case MessageIdMouseReleased:
        TakeArea<MouseButtonMessage>(seen, message);
        TakePosition<MouseButtonMessage>(seen, message);
        seen.button = static_cast<const MouseButtonMessage*>(message)->button;
        break;
    case MessageIdMouseDragStart:
        TakeArea<MessageMouseDragStart>(seen, message);
        TakePosition<MessageMouseDragStart>(seen, message);
        break;
    case MessageIdMouseDragEnd:
        TakeArea<MessageMouseDragEnd>(seen, message);
        TakePosition<MessageMouseDragEnd>(seen, message);
        break;
    case MessageIdMouseOverStart:
        TakeArea<MessageMouseOverStart>(seen, message);
        break;
    case MessageIdMouseOverEnd:
        TakeArea<MessageMouseOverEnd>(seen, message);
        break;
    case MessageIdMouseMove:
        TakePosition<MessageMouseMove>(seen, message);
        break;
    default:
        break;
    }
    return seen;
}

inline std::vector<Seen>* deliveries = nullptr;
inline int currentFrame = 0;

// Sits on the test objects and notes every message sent to them.
class Probe : public GameComponent
{
public:
    void SendMessage(Message* message) override
    {
        Seen seen = Describe(currentFrame, message);
        seen.receiverId = static_cast<int>(owner->id);
        deliveries->push_back(seen);
    }
};

}  // namespace Framework::Testing
