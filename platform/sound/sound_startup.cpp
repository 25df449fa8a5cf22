#include "platform/sound/sound_startup.h"

namespace sound
{

Result StartUp(const StartUpSettings& settings, BlockingFileIo& fileIo)
{
    if (Result memory = InitMemory(settings.memory); memory != Result::Success)
        return memory;
    if (!CreateStreamManager(GetDefaultStreamSettings()))
        return Result::Fail;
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
        results.push_back(LoadBank(bank.c_str(), kDefaultPool, bankId));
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
