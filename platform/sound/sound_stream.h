#pragma once

#include <string>
#include <vector>

namespace sound::stream
{

// Reads a file through the file I/O hook registered with the stream manager; `path` as there.
bool ReadWholeFile(const std::string& fileName, std::vector<char>& contents, std::string* path = nullptr);

}  // namespace sound::stream
