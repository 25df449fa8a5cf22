#pragma once

#include <string>

namespace Framework::Testing
{

// The bytes of a PNG file of one pixel whose header declares it width x height: a few bytes on
// disk that a trusting decoder would make into width x height x 4 bytes.
std::string PngDeclaringSize(int width, int height);

}  // namespace Framework::Testing
