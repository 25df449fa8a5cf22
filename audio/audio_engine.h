#pragma once

#include "core/system.h"

namespace Framework
{

class AudioEngine;
extern AudioEngine* AUDIO;

// Not built yet: the least that lets the frame loop run.
class AudioEngine : public System
{
public:
    AudioEngine() { AUDIO = this; }
    ~AudioEngine() override
    {
        if (AUDIO == this)
            AUDIO = nullptr;
    }
    void Update(float) override {}
    std::string GetName() override { return "AudioEngine"; }
};


}  // namespace Framework
