// Feeds arbitrary command lines to the console's command matcher. It must never fail, and what
// it finds must be what the words say: a word command has its number of words and carries
// the right one of them.
#include "menus/console_command.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Framework::ConsoleCommandKind;

size_t WordsOf(ConsoleCommandKind kind)
{
    switch (kind)
    {
    case ConsoleCommandKind::SetRotation:
    case ConsoleCommandKind::SetZOrder:
    case ConsoleCommandKind::SetScale:
    case ConsoleCommandKind::GoLevel:
    case ConsoleCommandKind::GoLayer:
        return 3;
    case ConsoleCommandKind::SetPosition:
        return 4;
    case ConsoleCommandKind::Create:
        return 5;
    default:
        return 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = Framework::SplitCommandWords(line);
    std::string joined;
    for (size_t index = 0; index < words.size(); ++index)
        joined += (index > 0 ? " " : "") + words[index];
    if (joined != line)
        std::abort();

    const Framework::ConsoleCommand command = Framework::ParseConsoleCommand(line);
    const size_t expectedWords = WordsOf(command.kind);
    if (expectedWords > 0 && words.size() != expectedWords)
        std::abort();
    if (command.kind == ConsoleCommandKind::GoLevel && command.name != words[2])
        std::abort();
    if (command.kind == ConsoleCommandKind::Create && (command.name != words[1] || words[2] != "at"))
        std::abort();
    if (command.kind != ConsoleCommandKind::GoLevel && command.kind != ConsoleCommandKind::Create &&
        !command.name.empty())
        std::abort();
    // A single command is the whole line, so it has no word to carry.
    if (expectedWords == 0 && command.kind != ConsoleCommandKind::None && line.find("  ") != std::string::npos)
        std::abort();
    return 0;
}
