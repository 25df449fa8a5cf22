/*
 * Builds game objects from archetype blocks, gives them ids, finds them again and deletes them.
 * Each block's name picks a creator, the new component reads the block, and only when all
 * components exist are the overrides applied and the components initialized. Deletion is deferred:
 * objects queue up, and Update takes each out of the level's lists and the table before deleting
 * it. The lookups pass over an object marked destroyed even while it is still in the table.
 */
#include "core/object_factory.h"

#include "core/data_file.h"
#include "core/game_object.h"
#include "core/intrusive_list.h"
#include "core/resource.h"
#include "core/transform.h"
#include "core/vector_math.h"

namespace Framework
{

GameObjectFactory* FACTORY = nullptr;
LevelObjectLists* GameObjectFactory::levelObjects = nullptr;

namespace
{
// Runs over values the archetype has already set, so a key that is missing or of another type
// leaves the archetype's value, or the caller's Space, in place.
void ApplyOverrides(GameObject& object, DataBlock& overrides)
{
    if (Transform* transform = object.GetTransform())
    {
        DataValue* position = FindDataValue(&overrides, "Position");
        if (position && position->type == DataValueType::Vec2)
        {
            transform->x = position->vec2Value.x;
            transform->y = position->vec2Value.y;
        }
        float rotation = 0.0f;
        // Data files hold degrees and the transform holds radians: 90 becomes about 1.5708.
        if (ReadIntOrFloat(&overrides, "Rotation", rotation))
            transform->rotation = DegreesToRadians(rotation);
        float scale = 0.0f;
        if (ReadIntOrFloat(&overrides, "Scale", scale))
            transform->scale = scale;
    }
    DataValue* space = FindDataValue(&overrides, "Space");
    if (space && space->type == DataValueType::Int)
        object.space = space->intValue;
}
}  // namespace

GameObjectFactory::GameObjectFactory()
{
    FACTORY = this;
    RegisterCreator("Transform", new ComponentCreatorType<Transform>(ComponentTypeTransform));
}

GameObjectFactory::~GameObjectFactory()
{
    for (auto& [name, creator] : creators)
        delete creator;
    // Anything left (only when shutdown was skipped) still goes. Each entry leaves the table
    // before its object is deleted, so a component destructor looking up a neighbour finds
    // only live ones.
    while (!objects.empty())
    {
        GameObject* object = objects.begin()->second;
        objects.erase(objects.begin());
        delete object;
    }
    if (FACTORY == this)
        FACTORY = nullptr;
}

// Takes ownership of the creator: it is deleted here when replaced, or by the destructor.
void GameObjectFactory::RegisterCreator(const std::string& name, ComponentCreator* creator)
{
    auto found = creators.find(name);
    if (found != creators.end())
    {
        delete found->second;
        found->second = creator;
        return;
    }
    creators[name] = creator;
}

GameObject* GameObjectFactory::CreateObject(ArchetypeResource* archetype, Space space, DataBlock* overrides)
{
    // Callers pass the archetype lookup untested: without one there is nothing to build.
    if (!archetype)
        return nullptr;
    GameObject* object = new GameObject();
    object->name = archetype->name;
    object->space = space;
    for (DataBlock& block : archetype->blocks)
    {
        // A block without a registered creator is skipped, and the object is built from the rest.
        auto found = creators.find(block.name);
        if (found == creators.end())
            continue;
        GameComponent* component = found->second->Create();
        // The owner is assigned only in the last loop below, so Serialize must work from the block
        // and archetype alone.
        component->Serialize(block, *archetype);
        component->typeId = found->second->typeId;
        object->components.push_back(component);
    }
    object->id = static_cast<ObjectId>(++lastId);
    objects[object->id] = object;
    if (overrides)
        ApplyOverrides(*object, *overrides);
    // Comes after the overrides so that Initialize sees the final position and Space. Every
    // component is already in the list, but those further along have not been initialized yet.
    for (GameComponent* component : object->components)
    {
        component->owner = object;
        component->Initialize();
    }
    return object;
}

// Gives only an id and a place in the table; name, Space and components are left to the caller.
GameObject* GameObjectFactory::CreateEmptyObject()
{
    GameObject* object = new GameObject();
    object->id = static_cast<ObjectId>(++lastId);
    objects[object->id] = object;
    return object;
}

GameObject* GameObjectFactory::GetObjectById(ObjectId id) const
{
    auto found = objects.find(id);
    if (found == objects.end() || found->second->destroyed)
        return nullptr;
    return found->second;
}

GameObject* GameObjectFactory::FindObjectByName(const std::string& name) const
{
    for (const auto& [id, object] : objects)
        if (!object->destroyed && object->name == name)
            return object;
    return nullptr;
}

std::vector<GameObject*> GameObjectFactory::FindObjectsByName(const std::string& name) const
{
    std::vector<GameObject*> found;
    for (const auto& [id, object] : objects)
        if (!object->destroyed && object->name == name)
            found.push_back(object);
    return found;
}

void GameObjectFactory::QueueForDestruction(GameObject* object) { LinkAtTail(destroyQueue, object); }

void GameObjectFactory::Update(float)
{
    // Tests the live count, so an object queued by a destructor during this loop is deleted in the
    // same call.
    while (destroyQueue.count > 0)
    {
        GameObject* object = destroyQueue.head;
        Unlink(destroyQueue, object);

        auto found = objects.find(object->id);
        if (found == objects.end() || found->second != object)
            continue;
        if (levelObjects)
            levelObjects->RemoveFromSpawnedObjectList(object->id);
        // Erased before the delete, so a lookup made from a destructor cannot return the dying
        // object.
        objects.erase(found);
        delete object;
    }
}

void GameObjectFactory::DestroyAllObjects()
{
    if (levelObjects)
        levelObjects->UnloadLevel();
    // Erasing waits for the Update below, so the table keeps its entries while this loop walks it.
    for (auto& [id, object] : objects)
        object->Destroy();
    Update(1.0f);
}

}  // namespace Framework
