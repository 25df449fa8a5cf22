#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

namespace Framework
{

// A staff note, "Note1" (top) to "Note5" (bottom): it lights, and leaves a small mark where the
// note sounded, whenever a ball bounces at a height of its pitch band or a replayed note of the
// current layer plays there. Its band is the verse recorder's, so the note that lights is the
// pitch that sounds.
class NoteBehavior : public Behavior
{
public:
    NoteBehavior();

    void Update(float dt) override;
    void OnMessage(Message* message) override;

    ActionList actions;

private:
    // Whether a bounce or note at height y is this note's; never for an object of another name.
    bool InBand(float y) const;
    void Light();
    // A "NoteWhite" mark in the note's colour, listed on the current layer; null without one.
    GameObject* CreateMark(float x, float y) const;
    void OnBallBounce(float x, float y);
    void OnNotePlayed(float x, float y, uint32_t layerSwitch);
};

}  // namespace Framework
