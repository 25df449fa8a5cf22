/*
 * Makes the one shared Host on first use, from the platform's functions.
 */
#include "core/host.h"

#include "platform/os/os.h"

namespace Framework
{

Host& GetHost()
{
    static Host host{[] { return static_cast<int>(os::Milliseconds()); }, [] { return os::DocumentsFolder(); }};
    return host;
}

}  // namespace Framework
