/*
 * Makes an object's behaviours from the class names in its archetype and passes the object's
 * messages on to them. Serialize looks up each name in a table of factory functions and appends
 * the new behaviour to the component's own list. Initialize then gives the listed behaviours their
 * owner and enters the component in the logic list of its Space, so it has to run after Serialize.
 * The destructor deletes the behaviours and takes the component out of that list again.
 */
#include "gameplay/logic_component.h"

#include "core/data_file.h"
#include "core/game_object.h"
#include "core/space.h"
#include "gameplay/game_logic.h"
#include "gameplay/level_manager.h"
#include "gameplay/ball_behavior.h"
#include "gameplay/bar_pulse_behavior.h"
#include "gameplay/block_behavior.h"
#include "gameplay/button_behavior.h"
#include "gameplay/charge_block_behavior.h"
#include "gameplay/cursor_behavior.h"
#include "gameplay/die_after_layer_behavior.h"
#include "gameplay/die_on_ball_reset_behavior.h"
#include "gameplay/note_behavior.h"
#include "gameplay/pop_up_screen_behavior.h"
#include "gameplay/required_block_behavior.h"
#include "gameplay/reset_button_behavior.h"
#include "gameplay/rotate_arrow_behavior.h"
#include "gameplay/small_note_behavior.h"
#include "gameplay/split_block_behavior.h"
#include "gameplay/tutorial_text_behavior.h"
#include "gameplay/volume_adjust_behavior.h"

namespace Framework
{

namespace
{

// Gives every class the same signature, so that one table can hold them all. The caller owns the
// result; once passed to AddBehavior, it is deleted by the component.
template <typename Class>
Behavior* Make()
{
    return new Class();
}

struct BehaviorClass
{
    const char* name;
    Behavior* (*create)();
};

// The seventeen classes an archetype can name.
constexpr BehaviorClass BehaviorClasses[] = {
    {"BallBehavior", &Make<BallBehavior>},
    {"BlockBehavior", &Make<BlockBehavior>},
    {"RequiredBlockBehavior", &Make<RequiredBlockBehavior>},
    {"ButtonBehavior", &Make<ButtonBehavior>},
    {"CursorBehavior", &Make<CursorBehavior>},
    {"RotateArrowBehavior", &Make<RotateArrowBehavior>},
    {"ResetButtonBehavior", &Make<ResetButtonBehavior>},
    {"TutorialTextBehavior", &Make<TutorialTextBehavior>},
    {"PopUpScreenBehavior", &Make<PopUpScreenBehavior>},
    {"VolumeAdjustBehavior", &Make<VolumeAdjustBehavior>},
    {"DieAfterLayerBehavior", &Make<DieAfterLayerBehavior>},
    {"DieOnBallResetBehavior", &Make<DieOnBallResetBehavior>},
    {"SplitBlockBehavior", &Make<SplitBlockBehavior>},
    {"ChargeBlockBehavior", &Make<ChargeBlockBehavior>},
    {"NoteBehavior", &Make<NoteBehavior>},
    {"SmallNoteBehavior", &Make<SmallNoteBehavior>},
    {"BarPulseBehavior", &Make<BarPulseBehavior>},
};

const std::string BallBehaviorName = "BallBehavior";

}  // namespace

Behavior* CreateBehavior(const std::string& className)
{
    for (const BehaviorClass& behaviorClass : BehaviorClasses)
        if (className == behaviorClass.name)
            return behaviorClass.create();
    return nullptr;
}

LogicComponent::~LogicComponent()
{
    while (behaviors.count > 0)
    {
        // The links are in the behaviour itself, so it leaves the list before it is deleted; each
        // Unlink also brings the loop nearer its end.
        Behavior* behavior = behaviors.head;
        Unlink(behaviors, behavior);
        delete behavior;
    }
    // linkedSpace, not the owner's present Space, names the list that was joined. It is still -1
    // if Initialize found no list to join.
    if (linkedSpace >= 0 && LEVEL_MANAGER)
        Unlink(LEVEL_MANAGER->layers[linkedSpace].logicComponents, this);
}

void LogicComponent::Serialize(DataBlock& block, ArchetypeResource&)
{
    // "Behavior1", "Behavior2", ... up to the first number that is missing or not a name.
    std::string className;
    // An unknown class name is skipped and the count goes on, but a gap ends it: with "Behavior1"
    // and "Behavior3" alone, only the first is read.
    for (int number = 1; ReadString(&block, "Behavior" + std::to_string(number), className); ++number)
        if (Behavior* behavior = CreateBehavior(className))
            AddBehavior(behavior);
}

void LogicComponent::Initialize()
{
    // An object on a Space outside the five joins no list: like its sprites, which are not
    // drawn, its behaviours are not run.
    const Space space = owner->space;
    if (LEVEL_MANAGER && IsSpace(space))
    {
        LinkAtTail(LEVEL_MANAGER->layers[space].logicComponents, this);
        linkedSpace = space;
    }
    for (Behavior* behavior = behaviors.head; behavior; behavior = behavior->next)
    {
        behavior->owner = owner;
        if (behavior->name == BallBehaviorName && GAME_LOGIC)
            GAME_LOGIC->CountBall(space, 1);
    }
}

void LogicComponent::SendMessage(Message* message)
{
    // The next link is read after OnMessage returns, so a behaviour must not be deleted within its
    // own call.
    for (Behavior* behavior = behaviors.head; behavior; behavior = behavior->next)
        behavior->OnMessage(message);
}

Behavior* LogicComponent::GetBehavior(const std::string& behaviorName) const
{
    // Callers cast the result to the class they asked for by name, so two classes must not share a
    // name.
    for (Behavior* behavior = behaviors.head; behavior; behavior = behavior->next)
        if (behavior->name == behaviorName)
            return behavior;
    return nullptr;
}

void LogicComponent::AddBehavior(Behavior* behavior) { LinkAtTail(behaviors, behavior); }

LogicComponent* GameObject::GetLogicComponent() const { return GetComponent<LogicComponent>(); }

}  // namespace Framework
