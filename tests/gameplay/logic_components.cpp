// Logic components: behaviours made by class name from an archetype, joined to their layer,
// counted as balls, and reached by direct messages, broadcasts and frame updates.
#include "data_text.h"
#include "gameplay_engine.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// Walks the component's linked list from its head, so the names come out in list order and a class
// added twice appears twice. The tests below compare order as well as content.
std::vector<std::string> NamesOf(const LogicComponent& component)
{
    std::vector<std::string> names;
    for (const Behavior* behavior = component.behaviors.head; behavior; behavior = behavior->next)
        names.push_back(behavior->name);
    return names;
}

// Runs the key lines through Serialize on a component that belongs to no game object. The names
// are copied into strings because the component, being local, is gone when the function returns.
std::vector<std::string> SerializedNames(const std::string& keyLines)
{
    DataBlock block = BlockOf("LogicComponent", keyLines);
    LogicComponent component;
    ArchetypeResource archetype("Unused.txt");
    component.Serialize(block, archetype);
    // The list keeps its count beside its links. Every case that passes through here also checks
    // that the two agree.
    EXPECT_EQ(component.behaviors.count, NamesOf(component).size());
    return NamesOf(component);
}

// Three kinds of bad key behave differently. A missing number ends the reading, and so does a
// value that is not a name, but a name no class has is only skipped: with FlyingBehavior as
// Behavior2, Behavior3 is still made, while with 7 as Behavior2 it is not.
TEST(LogicComponentSerialize, BehavioursComeFromTheNumberedKeysUntilTheFirstGap)
{
    struct Case
    {
        const char* label;
        const char* keys;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"no first key", "\tBehavior2 = BlockBehavior;\n\tBehavior3 = BallBehavior;", {}},
        {"an unknown name is passed over",
         "\tBehavior1 = BlockBehavior;\n\tBehavior2 = FlyingBehavior;\n\tBehavior3 = RequiredBlockBehavior;",
         {"BlockBehavior", "RequiredBlockBehavior"}},
        {"a number ends the list",
         "\tBehavior1 = BallBehavior;\n\tBehavior2 = 7;\n\tBehavior3 = BlockBehavior;",
         {"BallBehavior"}},
        {"a first key that is not a name", "\tBehavior1 = 1.5;\n\tBehavior2 = BallBehavior;", {}},
        {"the first of two equal keys counts",
         "\tBehavior1 = NoteBehavior;\n\tBehavior1 = BallBehavior;",
         {"NoteBehavior"}},
        {"a missing third key hides the fourth",
         "\tBehavior1 = CursorBehavior;\n\tBehavior2 = NoteBehavior;\n\tBehavior4 = BallBehavior;",
         {"CursorBehavior", "NoteBehavior"}},
        {"names compare exactly", "\tBehavior1 = ballbehavior;\n\tBehavior2 = BallBehavior;", {"BallBehavior"}},
        {"the same class twice",
         "\tBehavior1 = SplitBlockBehavior;\n\tBehavior2 = SplitBlockBehavior;",
         {"SplitBlockBehavior", "SplitBlockBehavior"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SerializedNames(c.keys), c.names);
    }
}

TEST(LogicComponentSerialize, EachOfTheSeventeenClassesIsMadeByItsName)
{
    // The result is compared in this order, so the list must hold each name just as CreateBehavior
    // knows it, including case.
    const std::vector<std::string> classes = {"BallBehavior",         "BlockBehavior",         "RequiredBlockBehavior",
                                              "ButtonBehavior",       "CursorBehavior",        "RotateArrowBehavior",
                                              "ResetButtonBehavior",  "TutorialTextBehavior",  "PopUpScreenBehavior",
                                              "VolumeAdjustBehavior", "DieAfterLayerBehavior", "DieOnBallResetBehavior",
                                              "SplitBlockBehavior",   "ChargeBlockBehavior",   "NoteBehavior",
                                              "SmallNoteBehavior",    "BarPulseBehavior"};
    std::string keys;
    // Keys count from 1, so index 0 becomes Behavior1; starting at Behavior0 would shift the list.
    // Seventeen entries also take the numbering into two digits, up to Behavior17.
    for (size_t index = 0; index < classes.size(); ++index)
        keys += "\tBehavior" + std::to_string(index + 1) + " = " + classes[index] + ";\n";
    EXPECT_EQ(SerializedNames(keys), classes);
    // The base class's own name makes nothing: the answer is null, not a plain behaviour.
    EXPECT_EQ(CreateBehavior("Behavior"), nullptr);
}

TEST(LogicComponentLookup, GetBehaviorFindsTheFirstOfAName)
{
    DataBlock block = BlockOf("LogicComponent", "\tBehavior1 = ChargeBlockBehavior;\n\tBehavior2 = "
                                                "ButtonBehavior;\n\tBehavior3 = ButtonBehavior;");
    LogicComponent component;
    ArchetypeResource archetype("Unused.txt");
    component.Serialize(block, archetype);
    // The list is one ChargeBlockBehavior and then two ButtonBehaviors, so the node after the head
    // is the first button. Comparing pointers tells it from the second, which has the same name.
    Behavior* firstButton = component.behaviors.head->next;
    EXPECT_EQ(component.GetBehavior("ButtonBehavior"), firstButton);
    EXPECT_EQ(component.GetBehavior("ChargeBlockBehavior"), component.behaviors.head);
    // Neither a shorter name that begins a real one nor a longer one that contains it may match.
    EXPECT_EQ(component.GetBehavior("Button"), nullptr);
    EXPECT_EQ(component.GetBehavior("ButtonBehaviorX"), nullptr);
}

// Starts a whole engine for each test. The archetypes are written before Start, and Make later
// looks them up by name.
class LogicInEngine : public testing::Test
{
protected:
    void SetUp() override
    {
        engine.WriteObjectArchetype("Thing");
        engine.WriteObjectArchetype("TwoBalls", "\tBehavior1 = BallBehavior;\n\tBehavior2 = BallBehavior;\n");
        engine.WriteObjectArchetype("OneBall", "\tBehavior1 = BallBehavior;\n");
        engine.Start();
        engine.SkipSplash();
    }

    // Takes the space as a plain int so that a test can pass one that is no layer, such as 9. The
    // pointer returned may be used until the first frame after Destroy, when the factory deletes
    // the object.
    GameObject* Make(const std::string& archetype, int space)
    {
        return FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(archetype), space, nullptr);
    }

    // The space indexes the layers directly, so it must be a real layer. Each component is
    // reported by its owner's id, in the order of joining.
    std::vector<ObjectId> LogicIdsOf(Space space) const
    {
        std::vector<ObjectId> ids;
        for (LogicComponent* component = LEVEL_MANAGER->layers[space].logicComponents.head; component;
             component = component->next)
            ids.push_back(component->GetOwner()->id);
        EXPECT_EQ(LEVEL_MANAGER->layers[space].logicComponents.count, ids.size());
        return ids;
    }

    GameplayEngine engine;
};

TEST_F(LogicInEngine, ComponentsJoinTheirSpaceInOrderAndLeaveWhenDeleted)
{
    GameObject* first = Make("Thing", SpaceLayer2);
    GameObject* other = Make("Thing", SpaceInterface);
    GameObject* second = Make("Thing", SpaceLayer2);
    EXPECT_EQ(LogicIdsOf(SpaceLayer2), (std::vector<ObjectId>{first->id, second->id}));
    EXPECT_EQ(LogicIdsOf(SpaceInterface), (std::vector<ObjectId>{other->id}));

    // Destroyed, the object stays in its layer's list until the factory deletes it.
    first->Destroy();
    EXPECT_EQ(LogicIdsOf(SpaceLayer2).size(), 2u);
    engine.Frame();
    EXPECT_EQ(LogicIdsOf(SpaceLayer2), (std::vector<ObjectId>{second->id}));

    // A Space outside the five joins no list, and leaves none when it goes.
    GameObject* astray = Make("Thing", 9);
    ASSERT_NE(astray, nullptr);
    astray->Destroy();
    engine.Frame();
    // Both lists must be just as they were before the stray object came and went.
    EXPECT_EQ(LogicIdsOf(SpaceLayer2), (std::vector<ObjectId>{second->id}));
    EXPECT_EQ(LogicIdsOf(SpaceInterface), (std::vector<ObjectId>{other->id}));
}

TEST_F(LogicInEngine, EveryBallBehaviourCountsInItsSpaceWhileItLives)
{
    GameObject* twin = Make("TwoBalls", SpaceLayer1);
    GameObject* single = Make("OneBall", SpaceLayer1);
    Make("OneBall", SpaceLayer3);
    Make("Thing", SpaceLayer1);
    // Two from the twin and one from the single ball. The plain Thing in the same layer adds
    // nothing, and the ball in the third layer is counted there.
    EXPECT_EQ(GAME_LOGIC->ballsPerLayer[SpaceLayer1], 3u);
    EXPECT_EQ(GAME_LOGIC->ballsPerLayer[SpaceLayer2], 0u);
    EXPECT_EQ(GAME_LOGIC->ballsPerLayer[SpaceLayer3], 1u);

    twin->Destroy();
    EXPECT_EQ(GAME_LOGIC->ballsPerLayer[SpaceLayer1], 3u);  // until the factory deletes it
    engine.Frame();
    // One frame takes off both of the twin's behaviours, 3 - 2 = 1, so the count follows
    // behaviours and not objects.
    EXPECT_EQ(GAME_LOGIC->ballsPerLayer[SpaceLayer1], 1u);
    single->Destroy();
    engine.Frame();
    EXPECT_EQ(GAME_LOGIC->ballsPerLayer[SpaceLayer1], 0u);
    EXPECT_EQ(GAME_LOGIC->ballsPerLayer[SpaceLayer3], 1u);
}

TEST_F(LogicInEngine, DirectMessagesReachOnlyThatObjectsBehavioursInOrder)
{
    GameObject* target = Make("Thing", SpaceLayer1);
    GameObject* bystander = Make("Thing", SpaceLayer1);
    engine.Record(target, "first");
    engine.Record(target, "second");
    engine.Record(bystander, "bystander");
    // The message can live on the stack because SendMessage delivers before it returns: the
    // journal is read below without a frame in between.
    MessageCollision hit(0.0f, 1.0f, 5.0f, target->id, 0, 0.0f, 0.0f);
    target->SendMessage(&hit);
    // Comparing the whole journal also shows that the bystander, in the same layer, heard nothing.
    EXPECT_EQ(engine.journal, (std::vector<std::string>{"first message 2", "second message 2"}));
}

// Paused layers miss frames, never messages; a destroyed object's behaviours hear broadcasts
// and get frames until the factory deletes it.
TEST_F(LogicInEngine, PausedLayersGetBroadcastsButNoUpdates)
{
    // Sets the flag on every layer, true for the second and false for the rest, so the test does
    // not depend on what the start left paused.
    for (int space = SpaceBackground; space < SpaceCount; ++space)
        LEVEL_MANAGER->layers[space].paused = space == SpaceLayer2;
    GameObject* running = Make("Thing", SpaceLayer1);
    GameObject* asleep = Make("Thing", SpaceLayer2);
    engine.Record(running, "running");
    engine.Record(asleep, "asleep");

    engine.Frame(3);
    MessageBallReset reset;
    CORE->BroadcastMessage(&reset);
    EXPECT_EQ(engine.CountOf("running", "update"), 3u);
    EXPECT_EQ(engine.CountOf("asleep", "update"), 0u);
    EXPECT_EQ(engine.CountOf("running", "message 25"), 1u);
    EXPECT_EQ(engine.CountOf("asleep", "message 25"), 1u);

    LEVEL_MANAGER->layers[SpaceLayer2].paused = false;
    engine.Frame();
    // One update and not four: the three frames missed while paused are not made up.
    EXPECT_EQ(engine.CountOf("asleep", "update"), 1u);

    running->Destroy();
    CORE->BroadcastMessage(&reset);
    // One from the broadcast before Destroy and one from this one, sent before any frame has run.
    EXPECT_EQ(engine.CountOf("running", "message 25"), 2u);
    // Emptied so that the counts below start from zero and show only the frames after Destroy.
    engine.journal.clear();
    engine.Frame();  // the behaviours update before the factory deletes the object
    EXPECT_EQ(engine.CountOf("running", "update"), 1u);
    engine.Frame();
    // Still the single update of the frame before: this frame added none, as the object is gone.
    EXPECT_EQ(engine.CountOf("running", "update"), 1u);
}

}  // namespace
