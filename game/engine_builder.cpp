/*
 * Assembles the engine from its systems and takes it down again, objects before systems.
 */
#include "game/engine_builder.h"

#include "audio/audio_engine.h"
#include "core/engine.h"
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

namespace Framework
{

CoreEngine* BuildEngine()
{
    CoreEngine* engine = new CoreEngine();
    engine->AddSystem(new ResourceManager());
    engine->AddSystem(new MessagingSystem());
    // Must follow the resource manager: the constructor reads size, title and mode from its
    // configuration block and would otherwise keep the defaults.
    engine->AddSystem(new WindowsSystem());
    engine->AddSystem(new Input());
    engine->AddSystem(new LevelManager());
    engine->AddSystem(new MenuSystem());
    engine->AddSystem(new Physics());
    engine->AddSystem(new Console());
    engine->AddSystem(new GameLogic());
    engine->AddSystem(new ParticleSystem());
    engine->AddSystem(new GameObjectFactory());
    engine->AddSystem(new AudioEngine());
    engine->AddSystem(new Graphics());
    return engine;
}

void ShutdownEngine()
{
    if (!CORE)
        return;
    // Behaviour destructors update the game logic and find other objects through the factory, so
    // the objects go while both still exist.
    if (FACTORY)
        FACTORY->DestroyAllObjects();
    delete CORE;
}

}  // namespace Framework
