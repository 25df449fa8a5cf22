#pragma once

#include "core/system.h"

#include <string>
#include <vector>

namespace Framework
{

// Not built yet beyond what the resource manager and file paths need.
class WindowsSystem : public System
{
public:
    WindowsSystem();
    ~WindowsSystem() override;
    void Update(float) override {}
    std::string GetName() override { return "Windows"; }

    std::string workingDirectory;
    std::string userFolder;  // Documents/Quorvel/Halvendrift/
};

extern WindowsSystem* WINDOWS;

// Appends the names of a folder's files matching "*.<extension>"; nothing if the folder
// is missing. A relative folder lies below the working directory; otherwise it is a full
// folder name ending in a separator.
void ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& extension,
               bool relative);

}  // namespace Framework
