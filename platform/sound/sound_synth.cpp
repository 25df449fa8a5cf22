/*
 * Wraps a FluidSynth synthesizer that produces samples on request instead of opening an audio
 * driver. Create comes first, then a SoundFont is loaded or borrowed from another Synth, then
 * notes and Render; Destroy ends it. Without a synthesizer the note calls do nothing and Render
 * writes zeros.
 */
#include "platform/sound/sound.h"
#include "platform/sound/sound_synth.h"

#include <fluidsynth.h>

namespace sound
{
namespace
{

void KeepQuiet(int, const char*, void*) {}

}  // namespace

bool Synth::Create(float gain, int channels)
{
    // FluidSynth reports missing presets and the like on stderr; our banks decide what plays.
    fluid_set_log_function(FLUID_WARN, KeepQuiet, nullptr);
    fluid_set_log_function(FLUID_INFO, KeepQuiet, nullptr);
    fluid_set_log_function(FLUID_DBG, KeepQuiet, nullptr);
    settings = new_fluid_settings();
    if (settings == nullptr)
        return false;
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(settings, "synth.midi-channels", channels);
    fluid_settings_setint(settings, "synth.polyphony", 256);
    fluid_settings_setnum(settings, "synth.gain", gain);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.reverb.active", 1);
    // Turns off FluidSynth's own locking, so the caller must keep two threads from using one
    // synthesizer at once.
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    // Samples are read along with the SoundFont, so a later program change does not have to load
    // them.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    synth = new_fluid_synth(settings);
    if (synth == nullptr)
    {
        // The settings already exist here, and Destroy copes with a half-built object.
        Destroy();
        return false;
    }
    fluid_synth_set_reverb_group_roomsize(synth, -1, 0.45);
    fluid_synth_set_reverb_group_level(synth, -1, 0.35);
    return true;
}

bool Synth::LoadSoundFont(const std::string& soundFont)
{
    if (synth == nullptr)
        return false;
    const int id = fluid_synth_sfload(synth, soundFont.c_str(), 1);
    // The pointer is kept so that another Synth can add the same SoundFont.
    loaded = id == FLUID_FAILED ? nullptr : fluid_synth_get_sfont_by_id(synth, id);
    return loaded != nullptr;
}

void Synth::ShareSoundFont(const Synth& owner)
{
    if (synth != nullptr && owner.loaded != nullptr && fluid_synth_add_sfont(synth, owner.loaded) != FLUID_FAILED)
        borrowed = owner.loaded;
}

void Synth::Destroy()
{
    // A borrowed SoundFont is its owner's to free.
    if (synth != nullptr && borrowed != nullptr)
        fluid_synth_remove_sfont(synth, borrowed);
    // Deleting the synthesizer frees the SoundFonts still in it, hence the removal above; the
    // settings must outlive it and go next.
    if (synth != nullptr)
        delete_fluid_synth(synth);
    if (settings != nullptr)
        delete_fluid_settings(settings);
    synth = nullptr;
    settings = nullptr;
    loaded = nullptr;
    borrowed = nullptr;
}

void Synth::SetInstrument(int channel, int program, bool percussion)
{
    if (synth == nullptr)
        return;
    fluid_synth_set_channel_type(synth, channel, percussion ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
    // FluidSynth looks for percussion presets in bank 128.
    fluid_synth_bank_select(synth, channel, percussion ? 128 : 0);
    fluid_synth_program_change(synth, channel, program);
}

void Synth::NoteOn(int channel, int key, int velocity)
{
    if (synth != nullptr)
        fluid_synth_noteon(synth, channel, key, velocity);
}

void Synth::NoteOff(int channel, int key)
{
    if (synth != nullptr)
        fluid_synth_noteoff(synth, channel, key);
}

void Synth::Render(float* left, float* right, int frames)
{
    if (synth == nullptr)
    {
        for (int i = 0; i < frames; ++i)
            left[i] = right[i] = 0.0f;
        return;
    }
    // Offset 0 and step 1 fill two separate channel arrays, not interleaved pairs.
    fluid_synth_write_float(synth, frames, left, 0, 1, right, 0, 1);
}

}  // namespace sound
