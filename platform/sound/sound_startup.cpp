/*
 * Starts the sound layers one after another, loads the banks, and takes the layers down again.
 * Each start-up step builds on the ones before it, and a failure returns at once without undoing
 * them, so ShutDown is still needed afterwards. The same BlockingFileIo object goes to all three
 * functions and must live from the first call to the last.
 */
#include "platform/sound/sound_startup.h"

#include <cstdio>

namespace sound
{

Result StartUp(const StartUpSettings& settings, BlockingFileIo& fileIo)
{
    if (Result memory = InitMemory(settings.memory); memory != Result::Success)
        return memory;
    if (!CreateStreamManager(GetDefaultStreamSettings()))
        return Result::Fail;
    // The false asks for blocking opens; Init answers InvalidParameter to true.
    if (Result device = fileIo.Init(GetDefaultDeviceSettings(), false); device != Result::Success)
        return device;
    if (Result engine = Init(GetDefaultInitSettings(), settings.platform); engine != Result::Success)
        return engine;
    return InitMusic(GetDefaultMusicSettings());
}

std::vector<Result> LoadBanks(const StartUpSettings& settings, BlockingFileIo& fileIo)
{
    fileIo.SetBasePath(settings.basePath.c_str());
    SetCurrentLanguage(settings.language.c_str());
    std::vector<Result> results;
    for (const std::string& bank : settings.banks)
    {
        uint32_t bankId = 0;
        BankProblem problem;
        const Result result = LoadBank(bank.c_str(), kDefaultPool, bankId, &problem);
        // The game plays on without the bank's sounds; this line is how anyone learns why.
        if (result == Result::FileNotFound || result == Result::BankReadError || result == Result::InsufficientMemory)
            std::fprintf(stderr, "sound bank %s: %.*s\n", problem.path.c_str(), static_cast<int>(problem.reason.size()),
                         problem.reason.data());
        // Failures are stored too, so results[i] belongs to settings.banks[i].
        results.push_back(result);
    }
    return results;
}

void ShutDown(BlockingFileIo& fileIo)
{
    TermMusic();
    Term();
    fileIo.Term();
    if (StreamManagerExists())
        DestroyStreamManager();
    TermMemory();
}

}  // namespace sound
