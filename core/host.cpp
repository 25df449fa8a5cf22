#include "core/host.h"

#include <chrono>
#include <cstdlib>

namespace Framework
{

namespace
{
int SteadyMilliseconds()
{
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

std::string HomeDocuments()
{
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/Documents";
}
}  // namespace

Host& GetHost()
{
    static Host host{SteadyMilliseconds, HomeDocuments};
    return host;
}

}  // namespace Framework
