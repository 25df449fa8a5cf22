#pragma once

// One FluidSynth instance driven from the audio thread: no driver, rendered into our mix.

#include <string>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace sound
{

class Synth
{
public:
    // On the game thread, before the audio thread starts. False only when FluidSynth itself
    // cannot start; a SoundFont that does not load leaves a synthesizer that plays silence.
    bool Create(const std::string& soundFont, float gain, int channels);
    void Destroy();

    void SetInstrument(int channel, int program, bool percussion);
    void NoteOn(int channel, int key, int velocity);
    void NoteOff(int channel, int key);
    void Render(float* left, float* right, int frames);

private:
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    int soundFontId = -1;
};

}  // namespace sound
