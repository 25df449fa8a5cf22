#include "core/space.h"
#include "input_physics/input.h"

#include "core/camera.h"
#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/intrusive_list.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "input_physics/mouse_interaction.h"
#include "menus/console.h"
#include "menus/menu_system.h"

#include <sstream>

namespace Framework
{

Input* INPUT = nullptr;

namespace
{
// Used when the configuration gives no usable "HoldWait": the shipped setting.
constexpr uint32_t DefaultHoldWait = 10;

constexpr int LeftButton = 0;

bool IsButtonIndex(int button) { return button >= 0 && button < MouseState::buttonCount; }

// The object of an id when the factory still holds it and it is not marked destroyed.
GameObject* LiveObject(int objectId)
{
    if (objectId < 0 || !FACTORY)
        return nullptr;
    return FACTORY->GetObjectById(static_cast<uint32_t>(objectId));
}

int CurrentLayer() { return LEVEL_MANAGER ? static_cast<int>(LEVEL_MANAGER->currentLayer) : SpaceBackground; }

bool IsPickableSpace(int space)
{
    return space == SpaceBackground || space == CurrentLayer() || space == SpaceInterface;
}

bool IsOutlinedSpace(int space) { return space == SpaceBackground || space == CurrentLayer(); }

int DepthOf(const MouseInteraction& interaction) { return interaction.transform ? interaction.transform->z : 0; }
}  // namespace

void ReplayEventList::PushBack(ReplayEvent* event) { LinkAtTail(*this, event); }

void ReplayEventList::Clear()
{
    while (head)
    {
        ReplayEvent* event = head;
        Unlink(*this, event);
        delete event;
    }
}

Input::Input() { INPUT = this; }

Input::~Input()
{
    if (logStream.is_open())
        logStream.close();
    // Areas outliving the system must not reach back into it.
    while (mouseInteractions.head)
    {
        MouseInteraction* interaction = mouseInteractions.head;
        Unlink(mouseInteractions, interaction);
        interaction->linked = false;
    }
    if (INPUT == this)
        INPUT = nullptr;
}

void Input::Initialize()
{
    if (FACTORY)
        FACTORY->RegisterCreator("MouseInteraction",
                                 new ComponentCreatorType<MouseInteraction>(ComponentTypeMouseInteraction));

    holdWait = DefaultHoldWait;
    DataBlock* block = RESOURCE_MANAGER ? RESOURCE_MANAGER->ConfigBlock("Input") : nullptr;
    int configuredHoldWait = 0;
    if (ReadInt(block, "HoldWait", configuredHoldWait) && configuredHoldWait >= 0)
        holdWait = static_cast<uint32_t>(configuredHoldWait);
    ReadBool(block, "Log", logging);
}

void Input::SendMessage(Message* message)
{
    if (message->id == MessageIdBallDrop)
        playInputEnabled = false;
    else if (message->id == MessageIdBallReset)
        playInputEnabled = true;
}

void Input::Update(float)
{
    DetectHolds();
    if (showMouseover)
        DrawMouseAreas();
}

Vec2 Input::ScreenToWorld(float x, float y) const
{
    if (!CORE || !CORE->mainCamera)
        return Vec2{x, y};
    return CORE->mainCamera->ScreenToWorld(x, y);
}

void Input::UpdatePositions(float x, float y)
{
    mouse.previousWorldPosition = mouse.worldPosition;
    mouse.screenPosition = Vec2{x, y};
    mouse.worldPosition = ScreenToWorld(x, y);
}

void Input::OnKeyDown(char key)
{
    if (key == '~')
    {
        (new MessageToggleConsole())->Post();
    }
    else if (key == '!')
    {
        ToggleLogging();
        return;
    }
    else
    {
        (new MessageKeyTriggered(static_cast<unsigned char>(key)))->Post();
    }
}

void Input::OnMouseDown(int button, bool doubleClick, float x, float y)
{
    // A button index from outside (a replayed log) that names no button changes nothing.
    if (!IsButtonIndex(button))
        return;
    ButtonState& state = mouse.buttons[button];
    state.down = true;
    UpdatePositions(x, y);
    const Vec2 world = mouse.worldPosition;

    if (!state.wasDown)
    {
        MouseInteraction* picked = PickInteraction(world);
        if (!doubleClick)
        {
            auto* message = new MessageMouseTriggered(button, world.x, world.y, picked);
            // Settled before delivery: the receiver may drop or reset the ball, which flips
            // the flag, and the board must keep exactly the clicks it was given.
            const bool posted = playInputEnabled;
            if (posted)
            {
                message->Post();
                if (MENUS && MENUS->screensaverActive)
                    MENUS->SendMessage(message);
            }
            GameObject* target = LiveObject(message->objectId);
            if (target && (posted || target->name == "StopButton" || target->name == "HowToPlay"))
                target->SendMessage(message);
            if (!posted)
                delete message;
        }
        else if (playInputEnabled)
        {
            auto* message = new MessageMouseDoubleClick(button, world.x, world.y, picked);
            message->Post();
            if (GameObject* target = LiveObject(message->objectId))
                target->SendMessage(message);
        }
    }

    if (CONSOLE)
    {
        std::ostringstream line;
        line << "Mouse position = " << world.x << ", " << world.y;
        CONSOLE->AddLine(line.str());
    }
}

void Input::OnMouseUp(int button, float x, float y)
{
    if (!IsButtonIndex(button))
        return;
    ButtonState& state = mouse.buttons[button];
    state.down = false;
    UpdatePositions(x, y);
    const Vec2 world = mouse.worldPosition;

    if (state.holdSent)
    {
        state.holdSent = false;
        (new MessageMouseReleased(button, world.x, world.y, PickInteraction(world)))->Post();
    }
    if (mouse.dragging)
    {
        mouse.dragging = false;
        auto* message = new MessageMouseDragEnd(world.x, world.y, PickInteraction(world));
        if (GameObject* target = LiveObject(message->objectId))
            target->SendMessage(message);
        message->Post();
    }
}

void Input::OnMouseMove(float x, float y)
{
    UpdatePositions(x, y);
    const Vec2 world = mouse.worldPosition;
    (new MessageMouseMove(world.x, world.y, world.x - mouse.previousWorldPosition.x,
                          world.y - mouse.previousWorldPosition.y))
        ->Post();

    // Hover messages live only for their delivery.
    MouseInteraction* picked = PickInteraction(world);
    const int pickedId = InteractionOwnerId(picked);
    if (pickedId < 0)
    {
        if (GameObject* hovered = LiveObject(mouse.hoveredObjectId))
        {
            MessageMouseOverEnd end(mouse.hoveredInteraction);
            hovered->SendMessage(&end);
        }
        mouse.hoveredInteraction = nullptr;
        mouse.hoveredObjectId = -1;
    }
    else if (picked != mouse.hoveredInteraction)
    {
        if (GameObject* hovered = LiveObject(mouse.hoveredObjectId))
        {
            MessageMouseOverEnd end(mouse.hoveredInteraction);
            hovered->SendMessage(&end);
        }
        if (GameObject* entered = LiveObject(pickedId))
        {
            MessageMouseOverStart start(picked);
            entered->SendMessage(&start);
            mouse.hoveredInteraction = picked;
            mouse.hoveredObjectId = pickedId;
        }
        else
        {
            mouse.hoveredInteraction = nullptr;
            mouse.hoveredObjectId = -1;
        }
    }

    // A drag begins with the first move after the left button's hold; no distance needed.
    if (playInputEnabled && !mouse.dragging && mouse.buttons[LeftButton].holdSent)
    {
        mouse.dragging = true;
        auto* message = new MessageMouseDragStart(world.x, world.y, PickInteraction(world));
        if (GameObject* target = LiveObject(message->objectId))
            target->SendMessage(message);
        message->Post();
    }
}

MouseInteraction* Input::PickInteraction(Vec2 worldPoint) const
{
    MouseInteraction* kept = nullptr;
    for (MouseInteraction* interaction = mouseInteractions.head; interaction; interaction = interaction->next)
    {
        const GameObject* owner = interaction->owner;
        if (!owner || owner->destroyed || !IsPickableSpace(owner->space))
            continue;
        if (!interaction->ContainsPoint(worldPoint))
            continue;
        if (!kept || DepthOf(*interaction) > DepthOf(*kept))
            kept = interaction;
    }
    return kept;
}

void Input::DetectHolds()
{
    for (int button = 0; button < MouseState::buttonCount; ++button)
    {
        ButtonState& state = mouse.buttons[button];
        if (!state.down || !state.wasDown || state.holdSent)
            continue;
        ++state.holdFrames;
        if (state.holdFrames > holdWait)
        {
            state.holdSent = true;
            state.holdFrames = 0;
            const Vec2 world = mouse.worldPosition;
            (new MessageMouseHeld(button, world.x, world.y, PickInteraction(world)))->Post();
        }
    }
}

void Input::DrawMouseAreas() const
{
    for (const MouseInteraction* interaction = mouseInteractions.head; interaction; interaction = interaction->next)
    {
        if (interaction->owner && IsOutlinedSpace(interaction->owner->space))
            interaction->DrawDebugShape();
    }
}

void Input::ToggleLogging()
{
    // The log file itself is opened and written by the input-log code; here only the switch.
    logging = !logging;
    if (logging)
    {
        logStartTime = CORE ? CORE->totalTime : 0.0f;
    }
    else if (logStream.is_open())
    {
        logStream.close();
    }
}

}  // namespace Framework
