#pragma once

#include "core/system.h"

namespace Framework
{

class Physics;
extern Physics* PHYSICS;

// Not built yet: the least that lets the frame loop run.
class Physics : public System
{
public:
    Physics() { PHYSICS = this; }
    ~Physics() override
    {
        if (PHYSICS == this)
            PHYSICS = nullptr;
    }
    void Update(float) override {}
    std::string GetName() override { return "Physics"; }
};


}  // namespace Framework
