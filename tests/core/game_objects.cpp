/*
 * Builds game objects from an archetype filled in memory and checks how the factory creates,
 * overrides, finds and deletes them. Creation runs from the archetype's blocks through the
 * registered creators, then the override block, and ends with each component's Initialize, which
 * the tracing component uses to show what was already set by then. Destruction takes two steps:
 * Destroy hides an object from lookups and queues it, and the factory's Update deletes it. The
 * last tests take the factory's own teardown, a transform's block and a camera's mapping one by
 * one.
 */
#include "core/camera.h"
#include "core/data_file.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/transform.h"
#include "data_text.h"
#include "test_host.h"

#include <gtest/gtest.h>

using namespace Framework;

namespace
{

// Remembers, in one shared log, when it is initialised and deleted.
class TracingComponent : public GameComponent
{
public:
    void Initialize() override { seenSpace = owner->space; }
    // Stays -1 until Initialize runs, so a component that was never initialised can't pass for one
    // in space 0.
    int seenSpace = -1;
};

class GameObjects : public testing::Test
{
protected:
    void SetUp() override
    {
        // Blocks find their creator by name, so this has to be registered before the first
        // CreateObject, or the Tracing block would be skipped as Sprite is.
        factory.RegisterCreator("Tracing", new ComponentCreatorType<TracingComponent>(ComponentTypeLogicComponent));
        archetype.blocks.push_back(Testing::BlockOf("Block", "Position = 5.0 6.0;\nRotation = 45;\nScale = 2;"));
        archetype.blocks.back().name = "Transform";
        archetype.blocks.push_back(DataBlock{"Sprite", {}});  // no creator yet: skipped
        archetype.blocks.push_back(DataBlock{"Tracing", {}});
    }

    GameObjectFactory factory;
    // No file is read for the blocks: SetUp fills them in. The name still matters, since objects
    // take it without the extension, as "NoSuchFile".
    ArchetypeResource archetype{"NoSuchFile.txt"};
};

TEST_F(GameObjects, ArchetypeBuildsItsRegisteredComponentsInOrder)
{
    GameObject* object = factory.CreateObject(&archetype, 2, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->name, "NoSuchFile");
    ASSERT_EQ(object->components.size(), 2u);
    Transform* transform = object->GetTransform();
    ASSERT_NE(transform, nullptr);
    EXPECT_FLOAT_EQ(transform->x, 5.0f);
    // The block gives degrees and the transform keeps radians: 45 * pi / 180 is about 0.785.
    EXPECT_FLOAT_EQ(transform->rotation, 45 * 0.017453292f);
    EXPECT_FLOAT_EQ(transform->scale, 2.0f);
    EXPECT_EQ(object->GetComponent(ComponentTypeSprite), nullptr);
    auto* tracing = static_cast<TracingComponent*>(object->GetComponent(ComponentTypeLogicComponent));
    EXPECT_EQ(tracing->seenSpace, 2);
    EXPECT_EQ(tracing->owner, object);
}

TEST_F(GameObjects, OverrideBlockSetsTransformAndSpaceByValueType)
{
    // The block's Space = 3 wins over the argument 0, and it is applied before Initialize, so the
    // component sees 3 as well.
    DataBlock overrides = Testing::BlockOf("Block", "Position = -1.0 2.0;\nRotation = 90;\nScale = 0.5;\nSpace = 3;");
    GameObject* object = factory.CreateObject(&archetype, 0, &overrides);
    EXPECT_FLOAT_EQ(object->GetTransform()->x, -1.0f);
    EXPECT_FLOAT_EQ(object->GetTransform()->rotation, 1.5707964f);
    EXPECT_FLOAT_EQ(object->GetTransform()->scale, 0.5f);
    EXPECT_EQ(object->space, 3);
    EXPECT_EQ(static_cast<TracingComponent*>(object->GetComponent(ComponentTypeLogicComponent))->seenSpace, 3);

    // A float space and a single-number position are ignored; no rotation key keeps the archetype's.
    DataBlock ignored = Testing::BlockOf("Block", "Position = 7;\nSpace = 2.0;");
    GameObject* other = factory.CreateObject(&archetype, 0, &ignored);
    EXPECT_FLOAT_EQ(other->GetTransform()->x, 5.0f);
    EXPECT_FLOAT_EQ(other->GetTransform()->rotation, 45 * 0.017453292f);
    EXPECT_EQ(other->space, 0);
}

TEST_F(GameObjects, IdsAreNeverReusedAndDestroyQueuesOnce)
{
    GameObject* first = factory.CreateEmptyObject();
    EXPECT_EQ(first->id, 1u);
    GameObject* second = factory.CreateObject(&archetype, 0, nullptr);
    const uint32_t secondId = second->id;

    second->Destroy();
    second->Destroy();
    // The second Destroy adds nothing; a double entry would have the same object deleted twice.
    EXPECT_EQ(factory.destroyQueue.count, 1u);
    EXPECT_EQ(factory.GetObjectById(secondId), nullptr);
    EXPECT_EQ(factory.FindObjectByName("NoSuchFile"), nullptr);
    // Lookups by id and name already miss the object, but it stays in the map until Update, so
    // pointers held during the frame remain valid.
    EXPECT_EQ(factory.objects.count(secondId), 1u);

    factory.Update(0.0f);
    EXPECT_EQ(factory.objects.count(secondId), 0u);
    EXPECT_EQ(factory.destroyQueue.head, nullptr);
    // Ids keep counting up after a deletion, so an id kept for a dead object finds nothing rather
    // than a newcomer.
    EXPECT_GT(factory.CreateEmptyObject()->id, secondId);
    EXPECT_EQ(factory.GetObjectById(first->id), first);
}

TEST_F(GameObjects, NameLookupsSkipDestroyedObjects)
{
    GameObject* a = factory.CreateObject(&archetype, 0, nullptr);
    GameObject* b = factory.CreateObject(&archetype, 0, nullptr);
    EXPECT_EQ(factory.FindObjectByName("NoSuchFile"), a);
    a->Destroy();
    EXPECT_EQ(factory.FindObjectByName("NoSuchFile"), b);
    EXPECT_EQ(factory.FindObjectsByName("NoSuchFile"), std::vector<GameObject*>{b});
    EXPECT_TRUE(factory.FindObjectsByName("Nobody").empty());
}

TEST_F(GameObjects, MissingArchetypeBuildsNothing)
{
    EXPECT_EQ(factory.CreateObject(nullptr, 0, nullptr), nullptr);
    // A null archetype is turned down before an id is taken, so the next object would still get 1.
    EXPECT_EQ(factory.lastId, 0u);
}

TEST_F(GameObjects, DestroyAllObjectsDeletesEveryObject)
{
    factory.CreateEmptyObject();
    // This one is already queued when everything is destroyed: it must go once, and its queue
    // entry with it.
    factory.CreateObject(&archetype, 1, nullptr)->Destroy();
    factory.CreateObject(&archetype, 2, nullptr);
    factory.DestroyAllObjects();
    EXPECT_TRUE(factory.objects.empty());
    EXPECT_EQ(factory.destroyQueue.count, 0u);
}

// Like glyph text: its destructor destroys objects of its own, which it keeps by id.
class CompanionComponent : public GameComponent
{
public:
    ~CompanionComponent() override
    {
        companionFound = FACTORY->GetObjectById(companionId) != nullptr;
        if (GameObject* companion = FACTORY->GetObjectById(companionId))
            companion->Destroy();
    }
    uint32_t companionId = 0;
    // Static, because the component is gone when the test reads it, and true at first, so the test
    // fails if the destructor never runs.
    static inline bool companionFound = true;
};

TEST(FactoryTeardown, ObjectsLeftAtTheEndAreGoneBeforeTheirNeighboursLookThemUp)
{
    auto* factory = new GameObjectFactory();
    GameObject* companion = factory->CreateEmptyObject();
    auto* component = new CompanionComponent();
    // The id, unlike a pointer, can still be looked up after the companion has been deleted.
    component->companionId = companion->id;
    factory->CreateEmptyObject()->AddComponent(ComponentTypeTextComponent, component);
    delete factory;  // both objects still live: the companion (older) is deleted first
    EXPECT_FALSE(CompanionComponent::companionFound);
}

TEST(TransformBlock, KeysOfTheWrongShapeKeepTheDefaults)
{
    ArchetypeResource archetype("NoSuchFile.txt");
    Transform transform;
    DataBlock block = Testing::BlockOf("Block", "Position = 3;\nScale = big;");
    transform.Serialize(block, archetype);
    EXPECT_FLOAT_EQ(transform.x, 0.0f);
    EXPECT_FLOAT_EQ(transform.y, 0.0f);
    EXPECT_FLOAT_EQ(transform.scale, 1.0f);
    EXPECT_FLOAT_EQ(transform.rotation, 0.0f);
    EXPECT_EQ(transform.z, 0);
}

TEST(CameraMapping, WindowSizeChangeAndScreenToWorld)
{
    GameObject object;
    auto* transform = new Transform();
    auto* camera = new Camera();
    object.AddComponent(ComponentTypeCamera, camera);
    object.AddComponent(ComponentTypeTransform, transform);
    // The owner links are set by hand before Initialize, since the camera works on the transform
    // of the object it belongs to.
    camera->owner = transform->owner = &object;
    camera->Initialize();
    EXPECT_FLOAT_EQ(camera->scaleFactor, 2.0f);
    EXPECT_FLOAT_EQ(transform->scale, 1.0f);

    camera->SetWindowSize(960.0f, 540.0f, 1920.0f, 1080.0f);
    // 1920 world units across 960 pixels make 2 units per pixel, and the transform's scale
    // follows.
    EXPECT_FLOAT_EQ(camera->unitsPerPixel, 2.0f);
    EXPECT_FLOAT_EQ(transform->scale, 2.0f);
    Vec2 centre = camera->ScreenToWorld(480.0f, 270.0f);
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);

    transform->x = 10.0f;
    Vec2 corner = camera->ScreenToWorld(0.0f, 0.0f);
    // The corner is 480 pixels left of the centre: -480 * 2 = -960, plus the camera's own x of 10.
    // Screen y grows downwards and world y upwards, so 270 pixels above the centre becomes +540.
    EXPECT_FLOAT_EQ(corner.x, -960.0f + 10.0f);
    EXPECT_FLOAT_EQ(corner.y, 540.0f);
}

}  // namespace
