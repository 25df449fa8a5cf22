#include "platform/sound/sound.h"
#include "platform/sound/sound_memory.h"
#include "platform/sound/sound_output.h"

#include <SDL2/SDL.h>

namespace sound
{
namespace
{

class SdlOutput final : public OutputDevice
{
public:
    bool Start(RenderFunction renderFunction, void* renderContext, uint32_t bufferFrames) override
    {
        render = renderFunction;
        context = renderContext;
        subsystemStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (subsystemStarted)
            device = Open(bufferFrames);
        if (device == 0)
        {
            // No sound card: SDL's dummy driver still runs the callback, so the music clock
            // and its notifications go on in silence.
            SDL_AudioQuit();
            if (SDL_AudioInit("dummy") == 0)
                device = Open(bufferFrames);
        }
        if (device == 0)
        {
            Shutdown();
            return false;
        }
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void Stop() override
    {
        if (device != 0)
            SDL_CloseAudioDevice(device);
        device = 0;
        Shutdown();
    }

private:
    SDL_AudioDeviceID Open(uint32_t bufferFrames)
    {
        SDL_AudioSpec wanted{};
        wanted.freq = kSampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = static_cast<Uint16>(bufferFrames);
        wanted.callback = &SdlOutput::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the device wants, so we always mix
        // 48 kHz stereo float in buffers of our size.
        return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }

    void Shutdown()
    {
        if (subsystemStarted)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        else
            SDL_AudioQuit();
        subsystemStarted = false;
    }

    static void Callback(void* userdata, Uint8* stream, int length)
    {
        auto* output = static_cast<SdlOutput*>(userdata);
        output->render(output->context, reinterpret_cast<float*>(stream),
                       static_cast<size_t>(length) / (2 * sizeof(float)));
    }

    RenderFunction render = nullptr;
    void* context = nullptr;
    SDL_AudioDeviceID device = 0;
    bool subsystemStarted = false;
};

}  // namespace

OutputDevice* CreateSdlOutput() { return memory::New<SdlOutput>(); }

}  // namespace sound
