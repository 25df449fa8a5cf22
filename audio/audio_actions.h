#pragma once

#include "core/action.h"

#include <cstdint>

namespace Framework
{

// A recorded note, and the action that replays it: waits its delay, then the next grid point
// of the music, and plays the note there with its three switches.
class AudioPlayNoteAction : public Action
{
public:
    AudioPlayNoteAction(float delay, uint32_t layerSwitch, uint32_t blockSwitch, uint32_t pitchSwitch, uint32_t eventId,
                        bool repeat, float x, float y)
        : Action(ActionKindAudioPlayNote, delay, 0.0f, 0, true),
          layerSwitch(layerSwitch),
          blockSwitch(blockSwitch),
          pitchSwitch(pitchSwitch),
          eventId(eventId),
          repeat(repeat),
          x(x),
          y(y)
    {
    }
    // A copy keeps the note and starts its clock afresh, linked nowhere.
    AudioPlayNoteAction(const AudioPlayNoteAction& source)
        : AudioPlayNoteAction(source.delay, source.layerSwitch, source.blockSwitch, source.pitchSwitch, source.eventId,
                              source.repeat, source.x, source.y)
    {
    }
    AudioPlayNoteAction& operator=(const AudioPlayNoteAction& source)
    {
        elapsed = 0.0f;
        progress = 0.0f;
        delay = source.delay;
        done = false;
        layerSwitch = source.layerSwitch;
        blockSwitch = source.blockSwitch;
        pitchSwitch = source.pitchSwitch;
        eventId = source.eventId;
        repeat = source.repeat;
        x = source.x;
        y = source.y;
        return *this;
    }
    void Update(float dt) override;

    uint32_t layerSwitch;
    uint32_t blockSwitch;
    uint32_t pitchSwitch;
    uint32_t eventId;
    bool repeat;  // when played, a fresh copy joins the tail of the same list
    float x, y;   // where the ball touched the block
};

// Holds its list until the next bar of the music.
class AudioBarSyncAction : public Action
{
public:
    explicit AudioBarSyncAction(bool repeat) : Action(ActionKindAudioBarSync, 0.0f, 0.0f, 0, true), repeat(repeat) {}
    AudioBarSyncAction(const AudioBarSyncAction& source) : AudioBarSyncAction(source.repeat) {}
    AudioBarSyncAction& operator=(const AudioBarSyncAction&) = delete;
    void Update(float dt) override;

    bool repeat;  // when released, a fresh copy joins the tail of the same list
};

}  // namespace Framework
