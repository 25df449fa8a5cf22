/*
 * Turns a typed line into a ConsoleCommand without carrying anything out. ParseConsoleCommand
 * first compares the whole line with a table of fixed commands, then splits it at spaces and lets
 * WordCommand match the commands that take arguments. Matching is exact, including upper and lower
 * case, and a line that fits nothing gives the kind None.
 */
#include "menus/console_command.h"

#include "core/data_file.h"

namespace Framework
{

namespace
{

// A command without arguments. The whole line must equal the text, so "save level" does not catch
// "save level copy", although it is tried first.
struct SingleCommand
{
    const char* text;
    ConsoleCommandKind kind;
};

// In the order they are tried.
const SingleCommand SingleCommands[] = {
    {"start editor", ConsoleCommandKind::StartEditor},
    {"stop editor", ConsoleCommandKind::StopEditor},
    {"save level", ConsoleCommandKind::SaveLevel},
    {"save level copy", ConsoleCommandKind::SaveLevelCopy},
    {"save level state", ConsoleCommandKind::SaveLevelState},
    {"next level", ConsoleCommandKind::NextLevel},
    {"previous level", ConsoleCommandKind::PreviousLevel},
    {"quit", ConsoleCommandKind::Quit},
    {"start debug draw", ConsoleCommandKind::StartDebugDraw},
    {"stop debug draw", ConsoleCommandKind::StopDebugDraw},
    {"get position", ConsoleCommandKind::GetPosition},
    {"get rotation", ConsoleCommandKind::GetRotation},
    {"get scale", ConsoleCommandKind::GetScale},
    {"delete object", ConsoleCommandKind::DeleteObject},
    {"restart level", ConsoleCommandKind::RestartLevel},
    {"console right", ConsoleCommandKind::ConsoleRight},
    {"console left", ConsoleCommandKind::ConsoleLeft},
    {"show mouseover", ConsoleCommandKind::ShowMouseover},
    {"hide mouseover", ConsoleCommandKind::HideMouseover},
    {"switch fullscreen", ConsoleCommandKind::SwitchFullscreen},
    {"win layer", ConsoleCommandKind::WinLayer},
    {"save music", ConsoleCommandKind::SaveMusic},
    {"restart game", ConsoleCommandKind::RestartGame},
    {"start autoplay", ConsoleCommandKind::StartAutoplay},
    {"stop autoplay", ConsoleCommandKind::StopAutoplay},
};

// Picks the form by the number of words before looking at them, so the indexes below stay in
// range. A level or archetype name must be a single word: "go level My Level" has four words and
// matches nothing.
ConsoleCommand WordCommand(const std::vector<std::string>& words)
{
    ConsoleCommand command;
    if (words.size() == 3 && words[0] == "set")
    {
        if (words[1] == "rotation")
            command.kind = ConsoleCommandKind::SetRotation;
        else if (words[1] == "zorder")
            command.kind = ConsoleCommandKind::SetZOrder;
        else if (words[1] == "scale")
            command.kind = ConsoleCommandKind::SetScale;
        // Both readings are stored because the kind decides which one counts: "set scale 1.5" uses
        // x, "set zorder 5" uses number.
        command.x = LeadingFloat(words[2]);
        command.number = LeadingInt(words[2]);
    }
    else if (words.size() == 3 && words[0] == "go")
    {
        if (words[1] == "level")
        {
            command.kind = ConsoleCommandKind::GoLevel;
            command.name = words[2];
        }
        else if (words[1] == "layer")
        {
            command.kind = ConsoleCommandKind::GoLayer;
            command.number = LeadingInt(words[2]);
        }
    }
    else if (words.size() == 4 && words[0] == "set" && words[1] == "position")
    {
        command.kind = ConsoleCommandKind::SetPosition;
        command.x = LeadingFloat(words[2]);
        command.y = LeadingFloat(words[3]);
    }
    else if (words.size() == 5 && words[0] == "create" && words[2] == "at")
    {
        // "create Crate at 10 -20" gives the name Crate, x 10 and y -20; the word "at" is only
        // checked.
        command.kind = ConsoleCommandKind::Create;
        command.name = words[1];
        command.x = LeadingFloat(words[3]);
        command.y = LeadingFloat(words[4]);
    }
    // A line such as "set colour 3" has filled x and number without finding a kind, so a fresh
    // command is returned to drop them.
    if (command.kind == ConsoleCommandKind::None)
        return ConsoleCommand();
    return command;
}

}  // namespace

// Cuts at each single space and keeps empty words. "go  level A" with two spaces gives four words,
// the second one empty, and so matches no command. An empty line gives one empty word, so the
// result is never empty.
std::vector<std::string> SplitCommandWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;)
    {
        const size_t space = line.find(' ', start);
        if (space == std::string::npos)
        {
            words.push_back(line.substr(start));
            return words;
        }
        words.push_back(line.substr(start, space - start));
        // After a trailing space start equals the line's length. That is still a valid start for
        // find and substr, and it adds a last empty word.
        start = space + 1;
    }
}

ConsoleCommand ParseConsoleCommand(const std::string& line)
{
    for (const SingleCommand& single : SingleCommands)
        if (line == single.text)
        {
            ConsoleCommand command;
            command.kind = single.kind;
            return command;
        }
    return WordCommand(SplitCommandWords(line));
}

}  // namespace Framework
