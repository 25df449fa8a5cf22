#pragma once

#include "core/action_list.h"
#include "gameplay/behavior.h"

#include <string>

namespace Framework
{

// A tutorial caption, "Tutorial_0" to "Tutorial_7": a fixed script chosen by the object's name
// pulses it to draw the eye, fades it in when it becomes relevant, dims it once the player has
// done what it asks, and fades it out and deletes it when the lesson is over.
class TutorialTextBehavior : public Behavior
{
public:
    TutorialTextBehavior();

    void Update(float dt) override;
    void OnMessage(Message* message) override;

    ActionList actions;

private:
    bool OnItsLayer() const;
    float Alpha() const;
    // The oldest board message of this id names a live object of this name.
    static bool BoardNames(int messageId, const std::string& objectName);

    void OnLayerStarted(int caption);
    void OnLayerFinished(int caption);
    void OnBallReset(int caption);
    void OnBallBounce(int caption, bool charge, bool split);
    void OnRequiredBlockClicked(int caption);
    void OnUniblockDragged(int caption);

    void Scale(float delay, float duration, float from, float to);
    void Fade(float duration, float from, float to, bool blocking = false);
    void PulseA();
    void PulseB();
    void PulseC();
    void Out(float from);
    void ClearAndOut();
};

}  // namespace Framework
