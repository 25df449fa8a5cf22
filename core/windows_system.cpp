#include "core/windows_system.h"

#include "core/host.h"

#include <filesystem>

namespace Framework
{

WindowsSystem* WINDOWS = nullptr;

WindowsSystem::WindowsSystem()
{
    WINDOWS = this;
    std::error_code error;
    workingDirectory = std::filesystem::current_path(error).string();
    userFolder = GetHost().documentsFolder() + "/Quorvel/Halvendrift/";
}

WindowsSystem::~WindowsSystem()
{
    if (WINDOWS == this)
        WINDOWS = nullptr;
}

void ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& extension,
               bool relative)
{
    const std::filesystem::path directory =
        relative ? std::filesystem::path(WINDOWS ? WINDOWS->workingDirectory : ".") / folder
                 : std::filesystem::path(folder);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error))
    {
        if (!entry->is_regular_file(error))
            continue;
        const std::string name = entry->path().filename().string();
        if (entry->path().extension().string() == "." + extension)
            names.push_back(name);
    }
}

}  // namespace Framework
