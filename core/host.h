#pragma once

#include <functional>
#include <string>

namespace Framework
{

// What the engine takes from the machine it runs on: the process clock and the user's
// Documents folder. The real binary uses the platform's; tests put in a fake clock
// and a temporary folder before building the engine.
struct Host
{
    std::function<int()> milliseconds;             // counts from a fixed start
    std::function<std::string()> documentsFolder;  // no trailing separator
};

Host& GetHost();

}  // namespace Framework
