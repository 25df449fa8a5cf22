#pragma once

#include "core/object_id.h"

#include <cstdint>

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

// A timed action: waits out its delay, then works for its duration (or acts once). The kinds
// that act on a subsystem live with it: the fade beside the sprite, the level change in
// gameplay/, the two audio kinds in audio/.
class Action
{
public:
    Action(int kind, float delay, float duration, ObjectId targetId, bool blocking = false)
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
    ObjectId targetId;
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

// Base of the four eased kinds: move, rotate and scale here, the fade beside the sprite.
class EasedAction : public Action
{
public:
    EasedAction(float delay, float duration, ObjectId targetId, bool blocking = false)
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
    MoveAction(float delay, float duration, ObjectId targetId, float startX, float startY, float endX, float endY)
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
    RotateAction(float delay, float duration, ObjectId targetId, float startAngle, float endAngle)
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
    ScaleAction(float delay, float duration, ObjectId targetId, float startScale, float endScale)
        : EasedAction(delay, duration, targetId), startScale(startScale), endScale(endScale)
    {
    }
    float startScale, endScale;

protected:
    void Apply(GameObject& target, float eased) override;
};

class DeleteObjectAction : public Action
{
public:
    DeleteObjectAction(float delay, ObjectId targetId) : Action(ActionKindDeleteObject, delay, 0.0f, targetId) {}
    void Update(float dt) override;
};

}  // namespace Framework
