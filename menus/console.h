#pragma once

#include "core/system.h"

namespace Framework
{

class Console;
extern Console* CONSOLE;

// Not built yet: the least that lets the frame loop run.
class Console : public System
{
public:
    Console() { CONSOLE = this; }
    ~Console() override
    {
        if (CONSOLE == this)
            CONSOLE = nullptr;
    }
    void Update(float) override {}
    std::string GetName() override { return "Console"; }
    float fps = 0.0f;
};


}  // namespace Framework
