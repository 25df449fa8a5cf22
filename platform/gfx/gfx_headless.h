#pragma once

// The headless graphics backend, for tests: it draws nothing and records every device,
// effect and font call in order. Tests read the record and set the faults below.

#include "platform/gfx/gfx.h"

#include <functional>
#include <string>
#include <vector>

namespace gfx::headless
{

struct Call
{
    std::string object;           // "device", "font" or the effect's file name ("Basic.fx")
    std::string operation;        // the operation's name, as in gfx.h ("BeginScene", "SetVector", ...)
    std::string arguments;        // its arguments as text: names, numbers (%g), "null" for no texture
    std::vector<float> vertices;  // DrawPrimitiveUP: the floats of the vertices drawn
};

const std::vector<Call>& Calls();
void ClearCalls();
// The calls of one operation, in order.
std::vector<Call> CallsOf(const std::string& operation);

// Faults. Reset() restores the defaults and empties the record.
void Reset();
void SetBeginSceneResult(std::function<bool(int sceneNumber)> result);  // counts from 0
void SetResetFails(bool fails);
void SetLockFails(bool fails);

}  // namespace gfx::headless
