// Costs of the engine core's per-frame work: the board, action lists and the object factory.
#include "core/action_list.h"
#include "core/data_file.h"
#include "core/game_object.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/transform.h"

#include <benchmark/benchmark.h>

using namespace Framework;

namespace
{

// One frame's worth: 1000 posts, then the thirteen ageing passes of a frame.
void PostAndExpireMessages(benchmark::State& state)
{
    // Made before the first Post and kept for all iterations: Post and ExpireMessages take no
    // board argument.
    MessagingSystem board;
    for (auto _ : state)
    {
        for (int index = 0; index < 1000; ++index)
            (new MessageMouseMove(1.0f, 2.0f, 0.0f, 0.0f))->Post();
        for (int pass = 0; pass < 13; ++pass)
            ExpireMessages();
    }
    // An item is one message, so the rate covers its allocation, its posting and its share of the
    // ageing passes.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(PostAndExpireMessages);

// All 1000 actions move the same object, which they name by id and not by pointer.
void UpdateEasedActions(benchmark::State& state)
{
    GameObjectFactory factory;
    GameObject* object = factory.CreateEmptyObject();
    auto* transform = new Transform();
    object->AddComponent(ComponentTypeTransform, transform);
    transform->owner = object;
    ActionList list;
    // At 1/60 s a step, 1.0e9 s would take 6.0e10 updates, so the list keeps its 1000 actions
    // throughout the timing.
    for (int index = 0; index < 1000; ++index)
        list.PushFront(new MoveAction(0.0f, 1.0e9f, object->id, 0.0f, 0.0f, 1.0f, 1.0f));
    for (auto _ : state)
        list.Update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(UpdateEasedActions);

// Plain components with keys to read, so creation costs what an archetype's would.
class BenchComponent : public GameComponent
{
public:
    void Serialize(DataBlock& block, ArchetypeResource&) override { ReadIntOrFloat(&block, "Value", value); }
    float value = 0.0f;
};

void CreateAndDestroyObjects(benchmark::State& state)
{
    GameObjectFactory factory;
    const char* names[] = {"A", "B", "C", "D"};
    // The creators get 2, 3, 4 and 5, so one class serves as four component types.
    for (int index = 0; index < 4; ++index)
        factory.RegisterCreator(names[index], new ComponentCreatorType<BenchComponent>(index + 2));
    ArchetypeResource archetype("NoSuchFile.txt");
    DataBlock transform{"Transform", {}};
    DataValue position;
    position.key = "Position";
    position.type = DataValueType::Vec2;
    transform.values.push_back(position);
    archetype.blocks.push_back(transform);
    for (const char* name : names)
    {
        // The block's name has to be one registered above, as it is what ties the block to its
        // creator.
        DataBlock block{name, {}};
        DataValue value;
        // The key must match the one Serialize reads. The value is an Int although the field is a
        // float, hence ReadIntOrFloat.
        value.key = "Value";
        value.type = DataValueType::Int;
        block.values.push_back(value);
        archetype.blocks.push_back(block);
    }
    for (auto _ : state)
    {
        for (int index = 0; index < 1000; ++index)
            factory.CreateObject(&archetype, 1, nullptr)->Destroy();
        // Runs inside the timing, once per 1000 destroyed objects, so that their clean-up is
        // counted and they don't pile up over the iterations.
        factory.Update(0.0f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(CreateAndDestroyObjects);

}  // namespace
