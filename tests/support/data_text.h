#pragma once

#include "core/data_file.h"

#include <string>
#include <vector>

namespace Framework::Testing
{

// The blocks a data file with this text reads to.
std::vector<DataBlock> ReadText(const std::string& text);
// One block of that name around the given key lines, read as the game reads a file.
DataBlock BlockOf(const std::string& name, const std::string& keyLines);

}  // namespace Framework::Testing
