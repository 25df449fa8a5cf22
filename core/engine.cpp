/*
 * Runs the game's frame loop: each frame waits on the millisecond clock, updates the systems in
 * the order they were added and then runs the actions. Systems belong in the list before
 * Initialize, since one added later would be updated without being initialized. A broadcast
 * message sets the engine's own flags first and then goes to the systems in that same order.
 */
#include "core/engine.h"

#include "core/camera.h"
#include "core/game_object.h"
#include "core/host.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/transform.h"
#include "platform/os/os.h"

#include <cstdlib>

namespace Framework
{

CoreEngine* CORE = nullptr;
FrameRateDisplay* CoreEngine::frameRateDisplay = nullptr;

namespace
{
constexpr int NormalRate = 60;
constexpr int SlowRate = 30;
constexpr float SlowFrameSeconds = 0.02f;
constexpr int SlowFramesBeforeDrop = 1000;
}  // namespace

CoreEngine::CoreEngine() { CORE = this; }

CoreEngine::~CoreEngine()
{
    // Newest first, so a system being destroyed can still use those added before it.
    for (auto system = systems.rbegin(); system != systems.rend(); ++system)
        delete *system;
    systems.clear();
    actions.Clear();
    // An engine built later has taken CORE over, and then it stays.
    if (CORE == this)
        CORE = nullptr;
}

void CoreEngine::AddSystem(System* system) { systems.push_back(system); }

void CoreEngine::Initialize()
{
    baseFrameTime = 0.016667f;
    std::srand(static_cast<unsigned>(GetHost().milliseconds()));

    FACTORY->RegisterCreator("Camera", new ComponentCreatorType<Camera>(ComponentTypeCamera));
    GameObject* cameraObject = FACTORY->CreateEmptyObject();
    mainCamera = new Camera();
    cameraObject->AddComponent(ComponentTypeCamera, mainCamera);
    cameraObject->AddComponent(ComponentTypeTransform, new Transform());
    // AddComponent sets only the type id, so the owner is filled in here, before the component's
    // own Initialize.
    for (GameComponent* component : cameraObject->components)
    {
        component->owner = cameraObject;
        component->Initialize();
    }

    // The camera already exists at this point, so a system may use mainCamera while it
    // initializes.
    for (System* system : systems)
        system->Initialize();
    lastClock = GetHost().milliseconds();
}

void CoreEngine::RunFrame()
{
    // Busy wait on the millisecond clock: 1/(R + 10) s, so 15 ms at 60 and 25 ms at 30.
    const float waitTarget = 1.0f / static_cast<float>(targetRate + 10);
    int clock = 0;
    float elapsed = 0.0f;
    do
    {
        clock = GetHost().milliseconds();
        elapsed = static_cast<float>(clock - lastClock) / 1000.0f;
    } while (elapsed < waitTarget);

    // The rate never returns to 60: at 30 the wait alone is longer than a fast frame.
    if (targetRate == NormalRate)
    {
        // One frame of 20 ms or less sets the count back to 0, so the drop takes 1001 slow frames
        // in a row.
        slowFrameCount = elapsed > SlowFrameSeconds ? slowFrameCount + 1 : 0;
        if (slowFrameCount > SlowFramesBeforeDrop)
        {
            targetRate = SlowRate;
            slowFrameCount = 0;
        }
    }
    // The wait has made elapsed at least waitTarget, so this never divides by zero.
    if (frameRateDisplay)
        frameRateDisplay->SetFrameRate(1.0f / elapsed);
    lastClock = clock;

    // The step follows the target rate, not the measured time: 0.016667 s at 60 and 0.033334 s at
    // 30.
    const float dt = (60.0f / static_cast<float>(targetRate)) * baseFrameTime;
    totalTime += dt;
    for (size_t index = 0; index < systems.size(); ++index)
    {
        systems[index]->Update(dt);
        ExpireMessages();
    }
    // Pausing holds back only the actions; the systems still get their full step.
    if (!paused)
        actions.Update(dt);
}

void CoreEngine::GameLoop()
{
    // Starts the clock afresh, so time spent since Initialize does not count towards the first
    // frame.
    lastClock = GetHost().milliseconds();
    targetRate = NormalRate;
    slowFrameCount = 0;
    while (active)
        RunFrame();
}

bool CoreEngine::Ending() const { return !active || os::QuitRequested(); }

void CoreEngine::BroadcastMessage(Message* message)
{
    // The loop tests active only between frames, so the frame that broadcasts the quit still runs
    // to its end.
    if (message->id == MessageIdQuit)
        active = false;
    else if (message->id == MessageIdSetGamePaused)
        paused = static_cast<MessageSetGamePaused*>(message)->paused;
    // The size is read at each step: a handler may broadcast again.
    for (size_t index = 0; index < systems.size(); ++index)
        systems[index]->SendMessage(message);
}

}  // namespace Framework
