#pragma once

#include <cstdint>

namespace Framework
{

// An object's id as the factory hands it out, counting up from 1. Whatever names no object
// (no area under the cursor, no block held) holds NoObject.
using ObjectId = int32_t;
constexpr ObjectId NoObject = -1;

}  // namespace Framework
