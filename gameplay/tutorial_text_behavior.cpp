/*
 * Runs the tutorial captions, with one class for all eight: the owner's name decides which caption
 * it is and so how it reacts. Layer, drop, reset and bounce messages come in through OnMessage,
 * while clicks and drags on other objects are read from the message board in Update. Both paths
 * lead to handlers that queue scale, fade and delete actions on the caption's own list. The
 * sprite's alpha also serves as state, telling some handlers whether a caption is unseen, shown or
 * already dimmed.
 */
#include "gameplay/tutorial_text_behavior.h"

#include "core/action.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "gameplay/level_manager.h"
#include "render/sprite.h"

#include <iterator>

namespace Framework
{

namespace
{

// The captions by script, their index the number in the name.
constexpr const char* CaptionNames[] = {"Tutorial_0", "Tutorial_1", "Tutorial_2", "Tutorial_3",
                                        "Tutorial_4", "Tutorial_5", "Tutorial_6", "Tutorial_7"};
constexpr int NoCaption = -1;

// Tutorial_0: the required blocks. Tutorial_1: dropping the ball. Tutorial_2: a caption that
// waits unseen until the first reset or move. Tutorial_3 and Tutorial_7: the charge block.
// Tutorial_4: the splitter. Tutorial_5 and Tutorial_6: moving and rotating the "Uniblock".
enum Caption
{
    RequiredBlocksCaption = 0,
    DropCaption = 1,
    WaitingCaption = 2,
    ChargeCaption = 3,
    SplitterCaption = 4,
    MoveCaption = 5,
    RotateCaption = 6,
    SecondChargeCaption = 7
};

constexpr const char* RequiredBlockName = "RequiredBlock";
constexpr const char* UniblockName = "Uniblock";

constexpr float FullAlpha = 1.0f;
constexpr float DimAlpha = 0.3f;         // a required-block caption once read
constexpr float DoneAlpha = 0.4f;        // a caption whose step the player has done
constexpr float VisibleAlpha = 0.9f;     // a waiting caption this bright is shown and may pulse
constexpr float UntouchedAlpha = 0.97f;  // a move caption not yet dimmed
constexpr float OutSeconds = 1.0f;

// The index found is used as a Caption value, so the name table and the enum must keep the same
// order: "Tutorial_4" gives 4, SplitterCaption. Any other name gives NoCaption, which no handler
// acts on.
int CaptionOf(const std::string& name)
{
    for (int caption = 0; caption < static_cast<int>(std::size(CaptionNames)); ++caption)
        if (name == CaptionNames[caption])
            return caption;
    return NoCaption;
}

}  // namespace

TutorialTextBehavior::TutorialTextBehavior() : Behavior("TutorialTextBehavior") {}

bool TutorialTextBehavior::OnItsLayer() const { return owner->space == LEVEL_MANAGER->currentLayer; }

// Without a sprite the result is 0, the same as for a caption that is fully faded out.
float TutorialTextBehavior::Alpha() const
{
    const Sprite* sprite = owner->GetSprite();
    return sprite ? sprite->color.w : 0.0f;
}

// Looks only at the oldest message of the given kind. Any id other than MessageIdMouseTriggered is
// taken for a drag start, so these two kinds are the only ones to ask for.
bool TutorialTextBehavior::BoardNames(int messageId, const std::string& objectName)
{
    const Message* oldest = MESSAGING->Oldest(messageId);
    if (!oldest)
        return false;
    const ObjectId objectId = messageId == MessageIdMouseTriggered
                                  ? static_cast<const MessageMouseTriggered*>(oldest)->objectId
                                  : static_cast<const MessageMouseDragStart*>(oldest)->objectId;
    // A negative id stands for no object.
    if (objectId < 0)
        return false;
    const GameObject* object = FACTORY->GetObjectById(objectId);
    return object && object->name == objectName;
}

void TutorialTextBehavior::Update(float dt)
{
    // Run before the layer check, so that a fade already begun goes on when another layer becomes
    // current. The handlers below then see the alpha it has just set.
    actions.Update(dt);
    if (!OnItsLayer())
        return;
    const int caption = CaptionOf(owner->name);
    if (BoardNames(MessageIdMouseTriggered, RequiredBlockName))
        OnRequiredBlockClicked(caption);
    if (BoardNames(MessageIdMouseDragStart, UniblockName))
        OnUniblockDragged(caption);
}

void TutorialTextBehavior::OnMessage(Message* message)
{
    const int caption = CaptionOf(owner->name);
    switch (message->id)
    {
    case MessageIdLayerStarted:
        OnLayerStarted(caption);
        break;
    case MessageIdLayerFinished:
        OnLayerFinished(caption);
        break;
    case MessageIdBallDrop:
        // There is no layer check here: a drop on any layer sends this caption out.
        if (caption == DropCaption)
            Out(FullAlpha);
        break;
    case MessageIdBallReset:
        OnBallReset(caption);
        break;
    case MessageIdBallBounce:
    {
        const auto* bounce = static_cast<const MessageBallBounce*>(message);
        OnBallBounce(caption, bounce->charge, bounce->split);
        break;
    }
    default:
        break;
    }
}

void TutorialTextBehavior::OnLayerStarted(int caption)
{
    const bool onLayer = OnItsLayer();
    switch (caption)
    {
    case RequiredBlocksCaption:
        if (onLayer)
        {
            PulseA();
            Fade(15.0f, FullAlpha, DimAlpha);
            break;
        }
        // Another layer's start: the caption stays as a reminder, dimmed at once.
        actions.Clear();
        if (Sprite* sprite = owner->GetSprite())
            sprite->color.w = DimAlpha;
        break;
    // Shown at the start of any layer, unlike the captions below.
    case DropCaption:
        PulseB();
        break;
    case ChargeCaption:
    case SplitterCaption:
        if (onLayer)
            PulseB();
        break;
    case MoveCaption:
    case RotateCaption:
        if (onLayer)
            PulseA();
        break;
    case SecondChargeCaption:
        if (onLayer)
            PulseC();
        break;
    default:
        break;
    }
}

void TutorialTextBehavior::OnLayerFinished(int caption)
{
    if (!OnItsLayer())
        return;
    switch (caption)
    {
    case RequiredBlocksCaption:
        // The caption may have dimmed by now, so the fade starts from its present alpha; starting
        // at 1 would make it flash.
        Out(Alpha());
        break;
    case WaitingCaption:
        Out(FullAlpha);
        break;
    case ChargeCaption:
    case MoveCaption:
    case RotateCaption:
    case SecondChargeCaption:
        ClearAndOut();
        break;
    default:
        break;
    }
}

void TutorialTextBehavior::OnBallReset(int caption)
{
    if (caption != WaitingCaption || !OnItsLayer())
        return;
    const float alpha = Alpha();
    // An alpha in between, such as 0.5 during the fade in, matches neither branch, so a reset does
    // not restart the fade. The empty list keeps one pulse from being laid over another.
    if (alpha == 0.0f)
        Fade(1.5f, 0.0f, FullAlpha);
    else if (alpha > VisibleAlpha && actions.count == 0)
        PulseC();
}

void TutorialTextBehavior::OnBallBounce(int caption, bool charge, bool split)
{
    if (!OnItsLayer())
        return;
    // The caption stays, dimmed, once a charged bounce has been seen; the splitter's caption is
    // deleted after its split.
    if ((caption == ChargeCaption || caption == SecondChargeCaption) && charge)
        Fade(10.0f, FullAlpha, DoneAlpha);
    else if (caption == SplitterCaption && split)
        Out(Alpha());
}

void TutorialTextBehavior::OnRequiredBlockClicked(int caption)
{
    if (caption != RequiredBlocksCaption)
        return;
    // Clears any pulse or fade still running, so that the answer to the click does not compete
    // with it for scale and alpha.
    actions.Clear();
    Scale(0.0f, 0.2f, 1.0f, 1.1f);
    Scale(0.2f, 0.3f, 1.1f, 1.0f);
    Fade(8.0f, FullAlpha, DimAlpha);
}

void TutorialTextBehavior::OnUniblockDragged(int caption)
{
    // Only a caption still unseen is faded in, so a second drag during the fade does not start it
    // again. Likewise the move and rotate captions, once at 0.97 or below, ignore further drags.
    if (caption == WaitingCaption && Alpha() == 0.0f)
        Fade(1.5f, 0.0f, FullAlpha);
    else if ((caption == MoveCaption || caption == RotateCaption) && Alpha() > UntouchedAlpha)
        Fade(12.0f, FullAlpha, DoneAlpha);
}

void TutorialTextBehavior::Scale(float delay, float duration, float from, float to)
{
    actions.PushFront(new ScaleAction(delay, duration, owner->id, from, to));
}

void TutorialTextBehavior::Fade(float duration, float from, float to, bool blocking)
{
    actions.PushFront(new FadeAction(0.0f, duration, owner->id, from, to, blocking));
}

// Two beats, the second smaller, after half a second's wait. Each delay is the previous delay plus
// its duration: 0.5 + 0.2 = 0.7, 0.7 + 0.3 = 1.0, 1.0 + 0.3 = 1.3, with the end at 1.8. Changing
// one duration means moving every later delay.
void TutorialTextBehavior::PulseA()
{
    Scale(0.5f, 0.2f, 1.0f, 1.1f);
    Scale(0.7f, 0.3f, 1.1f, 1.0f);
    Scale(1.0f, 0.3f, 1.0f, 1.05f);
    Scale(1.3f, 0.5f, 1.05f, 1.0f);
}

// The fade goes in front and blocks, so the pulse begins once the caption is fully shown.
void TutorialTextBehavior::PulseB()
{
    Scale(2.0f, 0.2f, 1.0f, 1.1f);
    Scale(2.2f, 0.3f, 1.1f, 1.0f);
    Scale(2.5f, 0.3f, 1.0f, 1.05f);
    Scale(2.8f, 0.5f, 1.05f, 1.0f);
    Fade(2.0f, 0.0f, FullAlpha, true);
}

// The beats without a wait or a fade, for a caption that is already visible; they last 0.7 + 0.3 =
// 1.0 second.
void TutorialTextBehavior::PulseC()
{
    Scale(0.0f, 0.2f, 1.0f, 1.1f);
    Scale(0.2f, 0.3f, 1.1f, 1.0f);
    Scale(0.5f, 0.2f, 1.0f, 1.05f);
    Scale(0.7f, 0.3f, 1.05f, 1.0f);
}

// The delete waits as long as the fade lasts, so the object goes when it has become invisible. The
// two times must stay equal, or the caption is cut off early or lingers unseen.
void TutorialTextBehavior::Out(float from)
{
    Fade(OutSeconds, from, 0.0f);
    actions.PushFront(new DeleteObjectAction(OutSeconds, owner->id));
}

void TutorialTextBehavior::ClearAndOut()
{
    // Fades and pulses still queued would go on writing alpha and scale during the fade out, so
    // they are dropped first.
    actions.Clear();
    Out(Alpha());
}

}  // namespace Framework
