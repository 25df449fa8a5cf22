/*
 * Builds, initializes, runs and shuts down the engine, in that order.
 */
#include "core/engine.h"

int main()
{
    Framework::BuildEngine();
    Framework::CORE->Initialize();
    Framework::CORE->GameLoop();
    Framework::ShutdownEngine();
    return 0;
}
