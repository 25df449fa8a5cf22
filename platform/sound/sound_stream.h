#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sound::stream
{

// Reads a file through the file I/O hook registered with the stream manager; `path` and
// `problem` as there.
bool ReadWholeFile(const std::string& fileName, std::vector<char>& contents, std::string* path = nullptr,
                   std::string_view* problem = nullptr);

}  // namespace sound::stream
