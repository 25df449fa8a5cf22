#pragma once

namespace Framework
{

class CoreEngine;

// Builds the engine and the thirteen systems in their fixed order; each constructor
// may use every system built before it.
CoreEngine* BuildEngine();
// After the loop: every object destroyed while the systems live, then the engine deleted.
void ShutdownEngine();

}  // namespace Framework
