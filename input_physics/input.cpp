#include "core/space.h"
#include "input_physics/input.h"

#include "core/camera.h"
#include "core/data_file.h"
#include "core/diagnostics.h"
#include "core/engine.h"
#include "core/file_path.h"
#include "core/game_object.h"
#include "core/intrusive_list.h"
#include "core/level_names.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "input_physics/mouse_interaction.h"
#include "menus/console.h"
#include "menus/menu_system.h"
#include "platform/os/os.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace Framework
{

Input* INPUT = nullptr;

namespace
{
// Used when the configuration gives no usable "HoldWait": the shipped setting.
constexpr uint32_t DefaultHoldWait = 10;

constexpr int LeftButton = 0;

const char* const InputLogNameFormat = "InputLog_%m%d_%H%M.txt";

// A log's whole text; one that cannot be read is said on standard error.
bool ReadLogFile(const std::string& path, std::string& text)
{
    std::string problem;
    if (os::ReadRegularFile(path, MostLogBytes, text, problem))
        return true;
    ReportFileProblem(path, problem);
    return false;
}

const char* const ReplayCursorArchetype = "Cursor";
// The replay cursor's centre from the mouse's point.
constexpr float ReplayCursorOffsetX = 10.0f;
constexpr float ReplayCursorOffsetY = -10.0f;
// The process-wide generator's values are taken as 0 to 32767.
constexpr int RandomMax = 32767;
// A logged time keeps six significant digits and both clocks are sums of float frame times, so
// a strict comparison would put an event logged in a frame by chance on either side of its
// frame when replayed. An event is due once the replay clock is this close to its time: it
// replays as many frames after the replay's start as it was logged after the log's.
constexpr float ReplayTimeTolerance = 0.001f;

bool IsButtonIndex(int button) { return button >= 0 && button < MouseState::buttonCount; }

// The object of an id when the factory still holds it and it is not marked destroyed.
GameObject* LiveObject(ObjectId objectId)
{
    if (objectId < 0 || !FACTORY)
        return nullptr;
    return FACTORY->GetObjectById(objectId);
}

Space CurrentLayer() { return LEVEL_MANAGER ? LEVEL_MANAGER->currentLayer : SpaceBackground; }

bool IsPickableSpace(Space space)
{
    return space == SpaceBackground || space == CurrentLayer() || space == SpaceInterface;
}

bool IsOutlinedSpace(Space space) { return space == SpaceBackground || space == CurrentLayer(); }

int DepthOf(const MouseInteraction& interaction) { return interaction.transform ? interaction.transform->z : 0; }
}  // namespace

Input::Input()
{
    INPUT = this;
    WindowsSystem::input = this;
}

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
    if (WindowsSystem::input == this)
        WindowsSystem::input = nullptr;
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
    // Logging from the start counts from the engine's time 0.
    ReadBool(block, "Log", logging);
    if (logging)
        OpenLogFile();
    StartReplayAtStartup(block);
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
    if (replaying)
        ReplayStep();
    // The step may have ended the replay.
    if (replaying)
        UpdateReplayCursor();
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

void Input::BeginMessagePump()
{
    for (ButtonState& button : mouse.buttons)
        button.wasDown = button.down;
}

void Input::OnKeyDown(char key)
{
    if (key == '!')
    {
        if (logging)
            StopLogging();
        else
            StartLogging();
        return;
    }
    if (logging)
        WriteKeyDownLine(logStream, separator, LogTime(), key);
    if (key == '~')
        (new MessageToggleConsole())->Post();
    else
        (new MessageKeyTriggered(static_cast<unsigned char>(key)))->Post();
}

void Input::OnMouseDown(int button, bool doubleClick, float x, float y)
{
    if (logging)
        WriteMouseDownLine(logStream, separator, LogTime(), button, Vec2{x, y}, doubleClick);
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
    if (logging)
        WriteMouseUpLine(logStream, separator, LogTime(), button, Vec2{x, y});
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
    if (logging)
        WriteMousePositionLine(logStream, separator, LogTime(), Vec2{x, y});
    UpdatePositions(x, y);
    const Vec2 world = mouse.worldPosition;
    (new MessageMouseMove(world.x, world.y, world.x - mouse.previousWorldPosition.x,
                          world.y - mouse.previousWorldPosition.y))
        ->Post();

    // Hover messages live only for their delivery.
    MouseInteraction* picked = PickInteraction(world);
    const ObjectId pickedId = InteractionOwnerId(picked);
    if (pickedId < 0)
    {
        if (GameObject* hovered = LiveObject(mouse.hoveredObjectId))
        {
            MessageMouseOverEnd end(mouse.hoveredInteraction);
            hovered->SendMessage(&end);
        }
        mouse.hoveredInteraction = nullptr;
        mouse.hoveredObjectId = NoObject;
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
            mouse.hoveredObjectId = NoObject;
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

void Input::StartLogging()
{
    logging = true;
    OpenLogFile();
    logStartTime = CORE ? CORE->totalTime : 0.0f;
}

void Input::StopLogging()
{
    logging = false;
    if (logStream.is_open())
        logStream.close();
}

void Input::OpenLogFile()
{
    if (logStream.is_open())
        logStream.close();
    logStream.clear();
    // Without the folder the stream stays failed and every line is lost, as the game promises.
    logStream.open(FilePath(FilePathLog, LocalTimeFileName(InputLogNameFormat)).fullPath,
                   std::ios::binary | std::ios::trunc);
}

float Input::LogTime() const { return (CORE ? CORE->totalTime : 0.0f) - logStartTime; }

void Input::StartReplayAtStartup(DataBlock* settings)
{
    bool fromFile = false;
    ReadBool(settings, "PlayFromFile", fromFile);
    if (fromFile)
    {
        std::string fileName;
        if (!ReadString(settings, "FileName", fileName))
            return;
        std::string log;
        if (ReadLogFile(FilePath(FilePathLog, fileName + ".txt").fullPath, log))
            BeginReplay(log);
        return;
    }
    bool randomFiles = false;
    ReadBool(settings, "PlayRandomFiles", randomFiles);
    std::string log;
    if (randomFiles && ReadRandomReplayLog(log))
        BeginReplay(log);
}

bool Input::ReadRandomReplayLog(std::string& text) const
{
    if (!RESOURCE_MANAGER || RESOURCE_MANAGER->replayLogNames.empty())
        return false;
    const std::vector<std::string>& names = RESOURCE_MANAGER->replayLogNames;
    const size_t count = names.size();
    const size_t drawn = static_cast<size_t>(std::rand() & RandomMax);
    const size_t index = std::min(count * drawn / RandomMax, count - 1);
    return ReadLogFile(FilePath(FilePathReplayLog, names[index]).fullPath, text);
}

void Input::ReadInputLog(std::istream& in)
{
    replayEvents.Clear();
    ReadLogEvents(in, replayEvents, separator);
    currentEvent = replayEvents.head;
    replayStartTime = CORE ? CORE->totalTime : 0.0f;
}

bool Input::BeginReplay(const std::string& text)
{
    std::istringstream log(text);
    ReadInputLog(log);
    // A replay always has an event to wait for: a log with none does not start one.
    if (!currentEvent)
    {
        if (replaying)
            StopReplay();
        return false;
    }
    replaying = true;
    return true;
}

void Input::ReplayStep()
{
    if (!currentEvent)
    {
        StopReplay();
        return;
    }
    const float elapsed = (CORE ? CORE->totalTime : 0.0f) - replayStartTime;
    if (!(elapsed > currentEvent->time - ReplayTimeTolerance))
        return;
    // The event is copied and the cursor moved on first: what the event sets off may replace
    // the whole replay.
    const ReplayEvent event = *currentEvent;
    const bool last = currentEvent->next == nullptr;
    currentEvent = currentEvent->next;
    DispatchReplayEvent(event);
    if (!last || !replaying || currentEvent)
        return;

    // The log is over: the next one from a restarted game, or, without one to play, the end.
    replayEvents.Clear();
    std::string log;
    if (ReadRandomReplayLog(log) && BeginReplay(log))
    {
        if (LEVEL_MANAGER)
            LEVEL_MANAGER->RestartGame();
        return;
    }
    if (replaying)
        StopReplay();
}

void Input::DispatchReplayEvent(const ReplayEvent& event)
{
    switch (event.type)
    {
    case ReplayEventKeyDown:
        OnKeyDown(event.key);
        break;
    case ReplayEventMouseDown:
        OnMouseDown(event.button, event.doubleClick, event.position.x, event.position.y);
        break;
    case ReplayEventMouseUp:
        OnMouseUp(event.button, event.position.x, event.position.y);
        break;
    case ReplayEventMouseMove:
        OnMouseMove(event.position.x, event.position.y);
        break;
    default:
        break;
    }
}

void Input::UpdateReplayCursor()
{
    if (!FACTORY)
        return;
    if (GameObject* cursor = FACTORY->GetObjectById(cursorObject))
    {
        if (Transform* transform = cursor->GetTransform())
        {
            transform->x = mouse.worldPosition.x + ReplayCursorOffsetX;
            transform->y = mouse.worldPosition.y + ReplayCursorOffsetY;
        }
        return;
    }
    // Not listed with the level: it stays through level changes and restarts.
    ArchetypeResource* archetype = RESOURCE_MANAGER ? RESOURCE_MANAGER->FindArchetype(ReplayCursorArchetype) : nullptr;
    GameObject* cursor = archetype ? FACTORY->CreateObject(archetype, SpaceInterface, nullptr) : nullptr;
    cursorObject = cursor ? cursor->id : 0;
}

void Input::StartRandomReplay()
{
    std::string log;
    if (!ReadRandomReplayLog(log) || !BeginReplay(log))
        return;
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->RestartGame();
}

void Input::StopReplay()
{
    replaying = false;
    if (FACTORY)
        if (GameObject* cursor = FACTORY->GetObjectById(cursorObject))
            cursor->Destroy();
    cursorObject = 0;
    MessageBallReset reset;
    if (CORE)
        CORE->BroadcastMessage(&reset);
    if (LEVEL_MANAGER)
        LEVEL_MANAGER->GoToLevel(MainMenuLevel);
}

}  // namespace Framework
