#pragma once

// The developer console's command line: which command a typed line names and what it carries.
// Only the matching lives here; the console carries the commands out.

#include <cstdint>
#include <string>
#include <vector>

namespace Framework
{

enum class ConsoleCommandKind
{
    None,
    // Single commands, matched against the whole line.
    StartEditor,
    StopEditor,
    SaveLevel,
    SaveLevelCopy,
    SaveLevelState,
    NextLevel,
    PreviousLevel,
    Quit,
    StartDebugDraw,
    StopDebugDraw,
    GetPosition,
    GetRotation,
    GetScale,
    DeleteObject,
    RestartLevel,
    ConsoleRight,
    ConsoleLeft,
    ShowMouseover,
    HideMouseover,
    SwitchFullscreen,
    WinLayer,
    SaveMusic,
    RestartGame,
    StartAutoplay,
    StopAutoplay,
    // Word commands, matched by their number of words.
    SetRotation,
    SetZOrder,
    SetScale,
    GoLevel,
    GoLayer,
    SetPosition,
    Create
};

struct ConsoleCommand
{
    ConsoleCommandKind kind = ConsoleCommandKind::None;
    std::string name;    // the level of "go level", the archetype of "create"
    float x = 0.0f;      // "set position" and "create"; the value of "set rotation" and "set scale"
    float y = 0.0f;      // "set position" and "create"
    int32_t number = 0;  // "set zorder" and "go layer"
};

// The words of a line split at every space, so that two spaces in a row give an empty word.
std::vector<std::string> SplitCommandWords(const std::string& line);

// The command a line names: a single command when the whole line is one, exactly and with its
// case; otherwise a word command of that many words; otherwise none.
ConsoleCommand ParseConsoleCommand(const std::string& line);

}  // namespace Framework
