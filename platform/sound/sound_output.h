#pragma once

// Where the mix goes. Each output calls the render function on its own thread with
// interleaved stereo float frames at 48 kHz, at most the buffer size it was started with.

#include <cstddef>
#include <cstdint>

namespace sound
{

using RenderFunction = void (*)(void* context, float* interleaved, size_t frames);

class OutputDevice
{
public:
    virtual ~OutputDevice() = default;
    virtual bool Start(RenderFunction render, void* context, uint32_t bufferFrames) = 0;
    // Returns once the render function can no longer be called.
    virtual void Stop() = 0;
};

// The sound card through SDL, or SDL's silent dummy device when no card opens.
OutputDevice* CreateSdlOutput();
// No sound at all: a thread paced by the steady clock keeps the music running.
OutputDevice* CreateClockOutput();

}  // namespace sound
