#pragma once

// The engine's start-up and shutdown in the one order they run, for the game's audio system and
// the tests alike: memory manager, stream manager, streaming device (the file I/O hook), sound
// engine, music engine, then the banks; shutdown in reverse, the banks going with the engine.

#include "platform/sound/sound.h"

#include <string>
#include <vector>

namespace sound
{

struct StartUpSettings
{
    MemorySettings memory;
    PlatformInitSettings platform;
    std::string basePath;            // where the file I/O hook finds banks
    std::string language;            // its folder under the base path is searched first
    std::vector<std::string> banks;  // loaded in this order
};

// Runs the steps up to the music engine in order and stops at the first that fails: Success, or
// that step's failure.
Result StartUp(const StartUpSettings& settings, BlockingFileIo& fileIo);

// Sets the base path and language, then loads the banks in order, whether or not StartUp
// succeeded; one result a bank. Each bank that is missing or refused is named on standard error
// in one line, with its path and the reason.
std::vector<Result> LoadBanks(const StartUpSettings& settings, BlockingFileIo& fileIo);

// Music engine, sound engine, streaming device, stream manager, memory manager. Safe after a
// start-up that stopped part way.
void ShutDown(BlockingFileIo& fileIo);

}  // namespace sound
