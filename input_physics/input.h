#pragma once

#include "core/system.h"

namespace Framework
{

class Input;
extern Input* INPUT;

// Not built yet: the least that lets the frame loop run.
class Input : public System
{
public:
    Input() { INPUT = this; }
    ~Input() override
    {
        if (INPUT == this)
            INPUT = nullptr;
    }
    void Update(float) override {}
    std::string GetName() override { return "Input"; }
};


}  // namespace Framework
