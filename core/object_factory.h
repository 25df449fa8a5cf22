#pragma once

#include "core/intrusive_list.h"
#include "core/object_id.h"
#include "core/space.h"
#include "core/system.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Framework
{

class GameObject;
class ComponentCreator;
class ArchetypeResource;
struct DataBlock;

// The lists of the objects the current level made: the level manager, which registers itself
// with the factory. An object leaves them before the factory deletes it, and at shutdown the
// level is unloaded before the remaining objects go.
class LevelObjectLists
{
public:
    virtual void RemoveFromSpawnedObjectList(ObjectId objectId) = 0;
    virtual void UnloadLevel() = 0;

protected:
    ~LevelObjectLists() = default;
};

// Owns every game object. Ids count up from 1 and are never reused; destroyed objects
// wait in a queue and are deleted, oldest first, by the factory's update.
class GameObjectFactory : public System
{
public:
    GameObjectFactory();
    ~GameObjectFactory() override;

    void Update(float dt) override;
    std::string GetName() override { return "Factory"; }

    GameObject* CreateObject(ArchetypeResource* archetype, Space space, DataBlock* overrides);
    GameObject* CreateEmptyObject();
    GameObject* GetObjectById(ObjectId id) const;
    GameObject* FindObjectByName(const std::string& name) const;
    std::vector<GameObject*> FindObjectsByName(const std::string& name) const;
    void DestroyAllObjects();

    // Enters a creator under a component name; a later entry replaces an earlier one.
    void RegisterCreator(const std::string& name, ComponentCreator* creator);
    // The tail end of GameObject::Destroy.
    void QueueForDestruction(GameObject* object);

    // Objects marked destroyed, oldest at the head.
    using DestroyQueue = IntrusiveList<GameObject>;

    // Put here by the level manager while it lives.
    static LevelObjectLists* levelObjects;

    uint32_t lastId = 0;  // the count of ids handed out
    std::map<std::string, ComponentCreator*> creators;
    // Ordered by id, so name lookups find the oldest live object of a name.
    std::map<ObjectId, GameObject*> objects;
    DestroyQueue destroyQueue;
};

extern GameObjectFactory* FACTORY;

}  // namespace Framework
