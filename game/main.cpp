/*
 * Builds, initialises, runs and shuts down the engine, in that order.
 */
#include "core/engine.h"
#include "game/engine_builder.h"

int main()
{
    Framework::BuildEngine();
    Framework::CORE->Initialize();
    Framework::CORE->GameLoop();
    Framework::ShutdownEngine();
    return 0;
}
