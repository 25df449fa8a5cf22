#pragma once

#include "core/action_list.h"
#include "core/system.h"

#include <vector>

namespace Framework
{

class Camera;
class Message;

// Shows the rate the frame loop measured: the console, which registers itself with the engine.
class FrameRateDisplay
{
public:
    virtual void SetFrameRate(float fps) = 0;

protected:
    ~FrameRateDisplay() = default;
};

// The spine: owns the thirteen systems, paces frames, broadcasts messages.
class CoreEngine
{
public:
    CoreEngine();
    ~CoreEngine();

    void AddSystem(System* system);
    void Initialize();
    void GameLoop();
    void BroadcastMessage(Message* message);

    // One frame of the loop: wait, rate control, the thirteen updates, the actions.
    void RunFrame();

    // Whether the game is ending: its quit taken (no frame follows this one) or asked for and on
    // its way to the message pump. A loop that may run long asks it as it goes and stops early.
    bool Ending() const;

    bool paused = false;
    float totalTime = 0.0f;
    ActionList actions;
    Camera* mainCamera = nullptr;
    std::vector<System*> systems;
    int lastClock = 0;
    bool active = true;
    float baseFrameTime = 0.016667f;

    // Put here by the console while it lives.
    static FrameRateDisplay* frameRateDisplay;

    // Frame pacing state of the running loop.
    int targetRate = 60;
    int slowFrameCount = 0;
};

extern CoreEngine* CORE;

}  // namespace Framework
