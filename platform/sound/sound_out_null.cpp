/*
 * Drives the render function from a thread of its own at the pace of real playback and discards
 * the sound, so the engine's clock and callbacks run without an audio device.
 */
#include "platform/sound/sound.h"
#include "platform/sound/sound_memory.h"
#include "platform/sound/sound_output.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace sound
{
namespace
{

class ClockOutput final : public OutputDevice
{
public:
    bool Start(RenderFunction renderFunction, void* renderContext, uint32_t bufferFrames) override
    {
        render = renderFunction;
        context = renderContext;
        // Capped because the fixed buffer holds two floats for each of kMaxBufferFrames frames.
        frames = std::min<uint32_t>(bufferFrames, kMaxBufferFrames);
        // Set before the thread starts, or Run could see false and leave at once.
        running.store(true);
        thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop() override
    {
        running.store(false);
        // Once the join returns, no further render call can come, so the context may go.
        if (thread.joinable())
            thread.join();
    }

private:
    void Run()
    {
        using Clock = std::chrono::steady_clock;
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(frames) / kSampleRate));
        auto deadline = Clock::now();
        while (running.load())
        {
            render(context, buffer.data(), frames);
            // Adding to the previous deadline, not to the current time, keeps late wake-ups from
            // slowing the clock.
            deadline += period;
            std::this_thread::sleep_until(deadline);
        }
    }

    RenderFunction render = nullptr;
    void* context = nullptr;
    uint32_t frames = kMaxBufferFrames;
    std::array<float, 2 * kMaxBufferFrames> buffer{};
    std::atomic<bool> running{false};
    std::thread thread;
};

}  // namespace

OutputDevice* CreateClockOutput() { return memory::New<ClockOutput>(); }

}  // namespace sound
