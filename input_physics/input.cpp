#include "input_physics/input.h"

namespace Framework
{

Input* INPUT = nullptr;

}  // namespace Framework
