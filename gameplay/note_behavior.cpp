#include "gameplay/note_behavior.h"

#include "audio/sound_ids.h"
#include "audio/verse_recorder.h"
#include "core/action.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/level_names.h"
#include "core/message.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "gameplay/small_note_behavior.h"
#include "render/sprite.h"

#include <string>

namespace Framework
{

namespace
{

struct StaffNote
{
    const char* name;
    uint32_t pitchSwitch;
};

// The staff from top to bottom, each note with the pitch band it stands for.
constexpr StaffNote StaffNotes[] = {
    {"Note1", PitchBand1Switch}, {"Note2", PitchBand2Switch}, {"Note3", PitchBand3Switch},
    {"Note4", PitchBand4Switch}, {"Note5", PitchBand5Switch},
};

constexpr const char* MarkArchetype = "NoteWhite";
// In the end and the music player a replayed note's mark stands this far left of its contact.
constexpr float ReplayScreenMarkShift = 100.0f;

// The note that lights: brighter and larger for half a second, one full turn, then back to its
// resting alpha.
constexpr float LitAlpha = 1.0f;
constexpr float RestingAlpha = 0.5f;
constexpr float LitScale = 1.5f;

// A mark left in play grows in, turns and slowly shrinks; it lives until the next ball reset.
constexpr float MarkStartScale = 0.3f;
constexpr float MarkEndScale = 0.5f;
constexpr float MarkStartAngle = 300.0f;
constexpr float PlayMarkEndAngle = -360.0f;
// A mark of a replayed note turns less, fades by itself and is gone after three seconds.
constexpr float ReplayMarkEndAngle = 0.0f;
constexpr float ReplayMarkSeconds = 3.0f;

uint32_t PitchSwitchOf(const std::string& noteName)
{
    for (const StaffNote& note : StaffNotes)
        if (noteName == note.name)
            return note.pitchSwitch;
    return 0;
}

// The note layer switch that a replayed note of this layer carries; 0 off the play layers.
uint32_t LayerSwitchOf(Space layer)
{
    switch (layer)
    {
    case SpaceLayer1:
        return NoteLayer1Switch;
    case SpaceLayer2:
        return NoteLayer2Switch;
    case SpaceLayer3:
        return NoteLayer3Switch;
    default:
        return 0;
    }
}

float AlphaOf(const GameObject& object)
{
    const Sprite* sprite = object.GetSprite();
    return sprite ? sprite->color.w : 0.0f;
}

// The end and the music player replay every layer of a saved verse at once.
bool ReplaysWholeVerses(const std::string& level) { return level == EndLevel || level == MusicPlayerLevel; }

}  // namespace

NoteBehavior::NoteBehavior() : Behavior("NoteBehavior") {}

void NoteBehavior::Update(float dt) { actions.Update(dt); }

void NoteBehavior::OnMessage(Message* message)
{
    switch (message->id)
    {
    case MessageIdBallBounce:
    {
        const auto* bounce = static_cast<const MessageBallBounce*>(message);
        OnBallBounce(bounce->x, bounce->y);
        break;
    }
    case MessageIdNotePlayed:
    {
        const auto* played = static_cast<const MessageNotePlayed*>(message);
        OnNotePlayed(played->x, played->y, played->layerSwitch);
        break;
    }
    default:
        break;
    }
}

bool NoteBehavior::InBand(float y) const
{
    const uint32_t band = PitchSwitchOf(owner->name);
    return band != 0 && PitchBandOf(y) == band;
}

void NoteBehavior::Light()
{
    actions.Clear();
    const ObjectId id = owner->id;
    actions.PushFront(new FadeAction(0.0f, 0.5f, id, AlphaOf(*owner), LitAlpha, false));
    actions.PushFront(new FadeAction(0.5f, 1.5f, id, LitAlpha, RestingAlpha, false));
    actions.PushFront(new ScaleAction(0.0f, 0.5f, id, 1.0f, LitScale));
    actions.PushFront(new ScaleAction(0.5f, 1.0f, id, LitScale, 1.0f));
    actions.PushFront(new RotateAction(0.0f, 1.0f, id, 0.0f, 360.0f));
}

GameObject* NoteBehavior::CreateMark(float x, float y) const
{
    const Space layer = LEVEL_MANAGER->currentLayer;
    GameObject* mark = CreateNamedObject(MarkArchetype, layer);
    if (!mark)
        return nullptr;
    LEVEL_MANAGER->AddToSpawnedObjectList(mark->id, false, layer);
    const Sprite* noteSprite = owner->GetSprite();
    if (Sprite* markSprite = mark->GetSprite(); markSprite && noteSprite)
        markSprite->color = noteSprite->color;
    if (Transform* transform = mark->GetTransform())
    {
        transform->x = x;
        transform->y = y;
    }
    return mark;
}

// The paused flag does not matter here: a bounce only comes from a running drop.
void NoteBehavior::OnBallBounce(float x, float y)
{
    if (!InBand(y))
        return;
    Light();
    GameObject* mark = CreateMark(x, y);
    if (!mark)
        return;
    LogicComponent* logic = mark->GetLogicComponent();
    auto* smallNote = logic ? static_cast<SmallNoteBehavior*>(logic->GetBehavior("SmallNoteBehavior")) : nullptr;
    if (!smallNote)
        return;
    ActionList& markActions = smallNote->actions;
    markActions.PushFront(new ScaleAction(0.0f, 1.0f, mark->id, MarkStartScale, 1.0f));
    markActions.PushFront(new FadeAction(0.0f, 1.0f, mark->id, 0.0f, 1.0f, false));
    markActions.PushFront(new RotateAction(0.0f, 4.0f, mark->id, MarkStartAngle, PlayMarkEndAngle));
    markActions.PushFront(new ScaleAction(1.5f, 6.0f, mark->id, 1.0f, MarkEndScale));
}

void NoteBehavior::OnNotePlayed(float x, float y, uint32_t layerSwitch)
{
    if (CORE->paused || !InBand(y))
        return;
    const std::string level = LEVEL_MANAGER->GetCurrentLevelName();
    const bool wholeVerse = ReplaysWholeVerses(level);
    if (!wholeVerse && layerSwitch != LayerSwitchOf(LEVEL_MANAGER->currentLayer))
        return;
    Light();
    GameObject* mark = CreateMark(wholeVerse ? x - ReplayScreenMarkShift : x, y);
    if (!mark)
        return;
    // On the engine's list: the mark goes by itself, whichever layer runs.
    ActionList& engineActions = CORE->actions;
    engineActions.PushFront(new ScaleAction(0.0f, 1.0f, mark->id, MarkStartScale, 1.0f));
    engineActions.PushFront(new FadeAction(0.0f, 1.0f, mark->id, 0.0f, 1.0f, false));
    engineActions.PushFront(new RotateAction(0.0f, 2.0f, mark->id, MarkStartAngle, ReplayMarkEndAngle));
    engineActions.PushFront(new ScaleAction(1.5f, 2.0f, mark->id, 1.0f, MarkEndScale));
    engineActions.PushFront(new FadeAction(1.0f, 2.0f, mark->id, 1.0f, 0.0f, false));
    engineActions.PushFront(new DeleteObjectAction(ReplayMarkSeconds, mark->id));
}

}  // namespace Framework
