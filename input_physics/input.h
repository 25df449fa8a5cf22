#pragma once

#include "core/intrusive_list.h"
#include "core/object_id.h"
#include "core/system.h"
#include "core/vector_math.h"
#include "core/windows_system.h"
#include "input_physics/input_log.h"

#include <cstdint>
#include <fstream>
#include <istream>
#include <string>

namespace Framework
{

class GameObject;
class Message;
struct DataBlock;
class MouseInteraction;

class Input;
extern Input* INPUT;

// One mouse button, index 0 left, 1 right, 2 middle.
struct ButtonState
{
    bool down = false;        // set by a press, cleared by its release
    bool wasDown = false;     // `down` when this frame's message pump began
    bool holdSent = false;    // the hold has been reported for the current press
    uint32_t holdFrames = 0;  // frames counted towards the hold; kept across a release without a hold
};

struct MouseState
{
    static constexpr int buttonCount = 3;

    ButtonState buttons[buttonCount];
    Vec2 screenPosition;         // client pixels of the last mouse event, y down
    Vec2 worldPosition;          // world position of the last mouse event
    Vec2 previousWorldPosition;  // worldPosition before the last mouse event
    bool dragging = false;
    MouseInteraction* hoveredInteraction = nullptr;  // the area that last got a hover start
    ObjectId hoveredObjectId = NoObject;             // its owner's id, -1 when none
};

// Every live mouse area in creation order; the areas link and unlink themselves.
using MouseInteractionList = IntrusiveList<MouseInteraction>;

// Turns the window's keys and mouse events into messages; the only place the game learns
// about the mouse.
class Input final : public System, public WindowInput
{
public:
    Input();
    ~Input() override;

    void Update(float dt) override;
    std::string GetName() override { return "Input"; }
    void Initialize() override;
    void SendMessage(Message* message) override;

    // Event operations, called by the window system's message pump (and by a replay).
    // Positions are client pixels, origin top left, y down.
    void BeginMessagePump() override;
    bool Replaying() const override { return replaying; }
    void OnKeyDown(char key) override;
    void OnMouseDown(int button, bool doubleClick, float x, float y) override;
    void OnMouseUp(int button, float x, float y) override;
    void OnMouseMove(float x, float y) override;

    // The mouse area under a world point, or none.
    MouseInteraction* PickInteraction(Vec2 worldPoint) const;
    // Client pixels to world units through the main camera.
    Vec2 ScreenToWorld(float x, float y) const;

    // Empties the replay, reads a whole log into it and starts the replay clock.
    void ReadInputLog(std::istream& in);
    // Feeds the next logged event to the event operations once its time has come.
    void ReplayStep();
    // "start autoplay": a random log of Data/ReplayLogs/ from a restarted game.
    void StartRandomReplay();
    // "stop autoplay": real input again, and the main menu.
    void StopReplay();

    bool logging = false;
    std::ofstream logStream;
    char separator = LogSeparator;
    float logStartTime = 0.0f;
    bool replaying = false;
    bool showMouseover = false;
    bool playInputEnabled = true;
    MouseState mouse;
    uint32_t holdWait = 0;
    ObjectId cursorObject = 0;  // id of the replay's cursor object; 0 while there is none
    float replayStartTime = 0.0f;
    ReplayEventList replayEvents;
    ReplayEvent* currentEvent = nullptr;
    MouseInteractionList mouseInteractions;

private:
    void UpdatePositions(float x, float y);
    void DetectHolds();
    void DrawMouseAreas() const;
    void StartLogging();
    void StopLogging();
    // A new log named by the local time; the earlier one of the same minute is replaced.
    void OpenLogFile();
    float LogTime() const;
    void StartReplayAtStartup(DataBlock* settings);
    // The text of a random log of Data/ReplayLogs/; false when there is none or it cannot be read.
    bool ReadRandomReplayLog(std::string& text) const;
    // Reads a log's text and sets the replay going; false when it holds no event.
    bool BeginReplay(const std::string& text);
    void DispatchReplayEvent(const ReplayEvent& event);
    void UpdateReplayCursor();
};

}  // namespace Framework
