/*
 * Measures where start-up time goes: it builds the engine system by system, makes a camera object,
 * initialises the systems and runs three frames, printing the milliseconds of each timed step.
 * Construction, creator registration and the camera come before the systems' Initialize calls,
 * which come before the first Update. All readings count from one clock start, t0, and the engine
 * is shut down untimed at the end.
 */
#include "core/engine.h"
#include "core/engine_builder.h"
#include "core/host.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/windows_system.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "input_physics/input.h"
#include "input_physics/physics.h"
#include "menus/console.h"
#include "menus/menu_system.h"
#include "render/graphics.h"
#include "render/particle_system.h"
#include "audio/audio_engine.h"
#include "platform/gfx/gfx_bare_quads.h"
#include "core/camera.h"
#include "core/transform.h"
#include "core/game_object.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
using namespace Framework;
static auto t0 = std::chrono::steady_clock::now();
static double ms() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(); }
// Reads the clock before and after expr, so a constructor inside the argument is counted along
// with AddSystem.
#define STEP(name, expr) { double a = ms(); expr; std::printf("%-28s %8.1f\n", name, ms() - a); }
int realmain()
{
    // Unbuffered output keeps the lines already printed if a later step crashes.
    setvbuf(stdout, nullptr, _IONBF, 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The last argument 0 keeps a value already set in the environment. Unless WARM is set, Mesa's
    // shader cache is turned off, so shaders are not loaded from an earlier run.
    if (!getenv("WARM")) setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    for (int round = 0; round < 1; ++round) {
    t0 = std::chrono::steady_clock::now();
    CoreEngine* engine = new CoreEngine();
    STEP("ResourceManager()", engine->AddSystem(new ResourceManager()));
    STEP("Messaging()", engine->AddSystem(new MessagingSystem()));
    STEP("Windows()", engine->AddSystem(new WindowsSystem()));
    STEP("Input()", engine->AddSystem(new Input()));
    STEP("LevelManager()", engine->AddSystem(new LevelManager()));
    STEP("Menu()", engine->AddSystem(new MenuSystem()));
    STEP("Physics()", engine->AddSystem(new Physics()));
    STEP("Console()", engine->AddSystem(new Console()));
    STEP("GameLogic()", engine->AddSystem(new GameLogic()));
    STEP("Particles()", engine->AddSystem(new ParticleSystem()));
    STEP("Factory()", engine->AddSystem(new GameObjectFactory()));
    STEP("AudioEngine()", engine->AddSystem(new AudioEngine()));
    STEP("Graphics()", engine->AddSystem(new Graphics()));
    // Initialize inline
    engine->baseFrameTime = 0.016667f;
    FACTORY->RegisterCreator("Camera", new ComponentCreatorType<Camera>(ComponentTypeCamera));
    { double a = ms();
    GameObject* cameraObject = FACTORY->CreateEmptyObject();
    engine->mainCamera = new Camera();
    cameraObject->AddComponent(ComponentTypeCamera, engine->mainCamera);
    cameraObject->AddComponent(ComponentTypeTransform, new Transform());
    // Runs after both components are attached, because Camera::Initialize asks its owner for the
    // Transform; with no owner set it would find none.
    for (GameComponent* component : cameraObject->components) { component->owner = cameraObject; component->Initialize(); }
    std::printf("%-28s %8.1f\n", "camera", ms()-a); }
    for (System* s : engine->systems) { double a = ms(); s->Initialize(); std::printf("Init %-23s %8.1f\n", s->GetName().c_str(), ms()-a); }
    for (int f = 0; f < 3; ++f) {
    // ExpireMessages runs after each system and is counted in that system's time.
    for (System* s : engine->systems) { double a = ms(); s->Update(0.016667f); ExpireMessages(); std::printf("F%d %-25s %8.1f\n", f, s->GetName().c_str(), ms()-a); }
    engine->actions.Update(0.016667f);
    { double a = ms(); gfx::FinishRendering(); std::printf("F%d finish %8.1f\n", f, ms()-a);}
    // Counts from t0, so the total of frame 2 includes construction, initialisation and frames 0
    // and 1.
    std::printf("F%d TOTAL %8.1f\n", f, ms());
    }
    ShutdownEngine();
    }
    return 0;
}
int main(){ return realmain(); }
