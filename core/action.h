#pragma once

#include <cstdint>
#include <string>

namespace Framework
{

class ActionList;

enum ActionKind
{
    ActionKindEased = 1,
    ActionKindDeleteObject = 7,
    ActionKindChangeLevel = 9,
    ActionKindAudioPlayNote = 10,
    ActionKindAudioBarSync = 11
};

// A timed action: waits out its delay, then works for its duration (or acts once).
class Action
{
public:
    Action(int kind, float delay, float duration, uint32_t targetId, bool blocking = false)
        : kind(kind), delay(delay), duration(duration), targetId(targetId), blocking(blocking)
    {
    }
    virtual void Update(float dt) = 0;
    virtual ~Action() = default;

    int kind;
    float elapsed = 0.0f;
    float progress = 0.0f;
    float delay;
    float duration;
    uint32_t targetId;
    bool done = false;
    bool blocking;
    ActionList* owner = nullptr;
    Action* next = nullptr;  // towards the tail
    Action* prev = nullptr;  // towards the head

protected:
    // The shared opening of every kind's update: false while still waiting out the delay.
    bool AdvanceClock(float dt);
};

// sin(t * pi / 2) with the product in single precision, as every eased action uses it.
float EaseSine(float t);

// Base of the four eased kinds: move, rotate, scale and fade.
class EasedAction : public Action
{
public:
    EasedAction(float delay, float duration, uint32_t targetId, bool blocking = false)
        : Action(ActionKindEased, delay, duration, targetId, blocking)
    {
    }
    void Update(float dt) override;

protected:
    // Applies the eased value to the target object; the object exists and is live.
    virtual void Apply(class GameObject& target, float eased) = 0;
};

class MoveAction : public EasedAction
{
public:
    MoveAction(float delay, float duration, uint32_t targetId, float startX, float startY, float endX, float endY)
        : EasedAction(delay, duration, targetId), startX(startX), startY(startY), endX(endX), endY(endY)
    {
    }
    float startX, startY, endX, endY;

protected:
    void Apply(GameObject& target, float eased) override;
};

class RotateAction : public EasedAction
{
public:
    RotateAction(float delay, float duration, uint32_t targetId, float startAngle, float endAngle)
        : EasedAction(delay, duration, targetId), startAngle(startAngle), endAngle(endAngle)
    {
    }
    float startAngle, endAngle;  // degrees

protected:
    void Apply(GameObject& target, float eased) override;
};

class ScaleAction : public EasedAction
{
public:
    ScaleAction(float delay, float duration, uint32_t targetId, float startScale, float endScale)
        : EasedAction(delay, duration, targetId), startScale(startScale), endScale(endScale)
    {
    }
    float startScale, endScale;

protected:
    void Apply(GameObject& target, float eased) override;
};

class FadeAction : public EasedAction
{
public:
    FadeAction(float delay, float duration, uint32_t targetId, float startAlpha, float endAlpha, bool blocking)
        : EasedAction(delay, duration, targetId, blocking), startAlpha(startAlpha), endAlpha(endAlpha)
    {
    }
    float startAlpha, endAlpha;

protected:
    void Apply(GameObject& target, float eased) override;
};

class DeleteObjectAction : public Action
{
public:
    DeleteObjectAction(float delay, uint32_t targetId) : Action(ActionKindDeleteObject, delay, 0.0f, targetId) {}
    void Update(float dt) override;
};

class ChangeLevelAction : public Action
{
public:
    ChangeLevelAction(const std::string& levelName, float delay, bool blocking)
        : Action(ActionKindChangeLevel, delay, 0.0f, 0, blocking), levelName(levelName)
    {
    }
    void Update(float dt) override;
    std::string levelName;
};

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
