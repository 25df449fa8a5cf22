/*
 * Prints problems to standard error, one line each. A file problem passes through the general one,
 * which flattens the text first.
 */
#include "core/diagnostics.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace Framework
{

namespace
{

// A reason of several lines (a shader compiler's log) as one: its lines joined by "; ".
std::string OneLine(const std::string& text)
{
    std::istringstream lines(text);
    std::string joined;
    for (std::string line; std::getline(lines, line);)
    {
        // Trims both ends, "\r" included, and skips blank lines: " a\r", "" and "b " give "a; b".
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const size_t last = line.find_last_not_of(" \t\r");
        joined += (joined.empty() ? "" : "; ") + line.substr(first, last - first + 1);
    }
    return joined;
}

}  // namespace

void ReportProblem(const std::string& text) { std::fprintf(stderr, "Halvendrift: %s\n", OneLine(text).c_str()); }

void ReportFileProblem(const std::string& path, const std::string& reason)
{
    // With an error code the call reports failure instead of throwing; the path is then printed as
    // it was given.
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(path, failed);
    ReportProblem((failed ? path : full.lexically_normal().string()) + ": " + reason);
}

}  // namespace Framework
