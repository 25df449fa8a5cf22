#pragma once

// The game's few words on standard error, for whoever started it. The player sees none of
// them, and the game runs on after each, as it would have without them.

#include <string>

namespace Framework
{

// One line after the game's name.
void ReportProblem(const std::string& text);
// A file or folder the game needed and could not read: its full path and why, on one line.
void ReportFileProblem(const std::string& path, const std::string& reason);

}  // namespace Framework
