#pragma once

// One FluidSynth instance driven from the audio thread: no driver, rendered into our mix.

#include <string>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_sfont_t fluid_sfont_t;

namespace sound
{

class Synth
{
public:
    // On the game thread, before the audio thread starts. False only when FluidSynth itself
    // cannot start. Until it has a SoundFont the synthesizer plays silence.
    bool Create(float gain, int channels);
    // Reads the SoundFont, the slow part of start-up; false when it does not load, which leaves
    // the synthesizer silent. Only one thread may use the synthesizer meanwhile.
    bool LoadSoundFont(const std::string& soundFont);
    // Plays the SoundFont that `owner` loaded, read once for both; `owner` is destroyed last.
    void ShareSoundFont(const Synth& owner);
    void Destroy();

    void SetInstrument(int channel, int program, bool percussion);
    void NoteOn(int channel, int key, int velocity);
    void NoteOff(int channel, int key);
    void Render(float* left, float* right, int frames);

private:
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_sfont_t* loaded = nullptr;
    fluid_sfont_t* borrowed = nullptr;
};

}  // namespace sound
