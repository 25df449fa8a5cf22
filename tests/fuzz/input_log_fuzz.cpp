// Feeds arbitrary text to the input-log reader as a replay reads a log file. Whatever it takes
// from a log must write out as a log that reads back to the same events, so that a replay
// logged again plays the same.
//
// Fuzz sources: input_physics/input_log.cpp core/data_file.cpp core/vector_math.cpp platform/os/os_files.cpp
// Fuzz seeds: Data/ReplayLogs/*.txt tests/fuzz/input_log_seeds/*.txt
#include "input_physics/input_log.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

using Framework::ReplayEvent;
using Framework::ReplayEventList;

constexpr char Separator = Framework::LogSeparator;

// Whole pixels below a million print in full within six significant digits.
bool Writable(const ReplayEvent& event)
{
    const bool keyFits = event.type != Framework::ReplayEventKeyDown || event.key != '\n';
    return keyFits && std::isfinite(event.time) && std::fabs(event.position.x) < 1e6f &&
           std::fabs(event.position.y) < 1e6f;
}

std::string Written(const ReplayEventList& events, bool& complete)
{
    std::ostringstream out;
    complete = true;
    for (const ReplayEvent* event = events.head; event; event = event->next)
    {
        complete = complete && Writable(*event);
        switch (event->type)
        {
        case Framework::ReplayEventKeyDown:
            Framework::WriteKeyDownLine(out, Separator, event->time, event->key);
            break;
        case Framework::ReplayEventMouseDown:
            Framework::WriteMouseDownLine(out, Separator, event->time, event->button, event->position,
                                          event->doubleClick);
            break;
        case Framework::ReplayEventMouseUp:
            Framework::WriteMouseUpLine(out, Separator, event->time, event->button, event->position);
            break;
        case Framework::ReplayEventMouseMove:
            Framework::WriteMousePositionLine(out, Separator, event->time, event->position);
            break;
        default:
            std::abort();  // the reader makes no other kind
        }
    }
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    ReplayEventList events;
    Framework::ReadLogEvents(in, events, Separator);
    bool complete = false;
    const std::string first = Written(events, complete);
    if (!complete)
        return 0;
    std::istringstream again(first);
    ReplayEventList reread;
    Framework::ReadLogEvents(again, reread, Separator);
    bool rereadComplete = false;
    if (reread.count != events.count || Written(reread, rereadComplete) != first)
        std::abort();
    return 0;
}
