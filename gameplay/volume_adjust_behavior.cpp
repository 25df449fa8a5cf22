/*
 * Changes one of three volumes when its bar is left-clicked, and brightens the bar while the mouse
 * is over it. The owner's name picks the volume from a table, and the label of the clicked area
 * picks the direction. The bar's picture is an animation used as a gauge, moved one frame for each
 * step of volume. The value itself lives in the level manager's verse recorder, so the bar keeps
 * no copy.
 */
#include "gameplay/volume_adjust_behavior.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "audio/verse_recorder.h"
#include "core/game_object.h"
#include "core/message.h"
#include "gameplay/level_manager.h"
#include "input_physics/mouse_interaction.h"
#include "render/sprite.h"

#include <cstdint>
#include <string>

namespace Framework
{

namespace
{
constexpr float VolumeStep = 0.1f;
constexpr float HoveredAlpha = 1.0f;
constexpr float RestingAlpha = 0.8f;
constexpr int LeftButton = 0;

// The volume a bar adjusts, by the bar's object name.
struct VolumeBar
{
    const char* name;
    // Pointers to members let one routine serve every bar: the volume is read through the field
    // but changed through the setter. The two in a row must belong to the same volume.
    float VerseRecorder::*volume;
    void (VerseRecorder::*set)(float);
};

constexpr VolumeBar VolumeBars[] = {
    {"MainVolumeAdjust", &VerseRecorder::mainVolume, &VerseRecorder::SetMainVolume},
    {"MusicVolumeAdjust", &VerseRecorder::musicVolume, &VerseRecorder::SetMusicVolume},
    {"EffectVolumeAdjust", &VerseRecorder::effectsVolume, &VerseRecorder::SetEffectsVolume},
};

// No frame before the first: the sprite then stays as it is.
void StepFrame(Sprite* sprite, int step)
{
    if (!sprite)
        return;
    // The sum is signed and wide, so stepping back from frame 0 gives -1 and is refused, where
    // unsigned arithmetic would wrap to a huge frame number.
    const int64_t frame = static_cast<int64_t>(sprite->animations[sprite->currentAnimation].currentFrame) + step;
    if (frame >= 0)
        sprite->SetFrame(static_cast<unsigned>(frame));
}

void Adjust(GameObject& bar, const std::string& area)
{
    VerseRecorder& recorder = LEVEL_MANAGER->verseRecorder;
    for (const VolumeBar& volumeBar : VolumeBars)
    {
        if (bar.name != volumeBar.name)
            continue;
        const float volume = recorder.*volumeBar.volume;
        // Frame and volume move together or not at all: at 1.0 an increase changes neither, and at
        // 0.0 a decrease changes neither.
        if (area == "Increase" && volume < 1.0f)
        {
            StepFrame(bar.GetSprite(), 1);
            (recorder.*volumeBar.set)(volume + VolumeStep);
        }
        else if (area == "Decrease" && volume > 0.0f)
        {
            StepFrame(bar.GetSprite(), -1);
            (recorder.*volumeBar.set)(volume - VolumeStep);
        }
        return;
    }
}

void SetAlpha(GameObject& object, float alpha)
{
    if (Sprite* sprite = object.GetSprite())
        sprite->color.w = alpha;
}
}  // namespace

VolumeAdjustBehavior::VolumeAdjustBehavior() : Behavior("VolumeAdjustBehavior") {}

void VolumeAdjustBehavior::OnMessage(Message* message)
{
    switch (message->id)
    {
    case MessageIdMouseTriggered:
    {
        const auto* click = static_cast<const MouseButtonMessage*>(message);
        if (click->button != LeftButton)
            break;
        // A click without an interaction area, or on one with another label, changes no volume but
        // still sounds.
        if (click->interaction)
            Adjust(*owner, click->interaction->label);
        PostSoundEvent(ClickEvent);
        break;
    }
    case MessageIdMouseOverStart:
        SetAlpha(*owner, HoveredAlpha);
        PostSoundEvent(HoverEvent);
        break;
    case MessageIdMouseOverEnd:
        SetAlpha(*owner, RestingAlpha);
        break;
    default:
        break;
    }
}

}  // namespace Framework
