#pragma once

#include "core/component.h"
#include "core/object_id.h"
#include "core/space.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Framework
{

class Transform;
class Sprite;
class Body;
class LogicComponent;

// A named bag of components with an id and a space (layer). Code keeps ids, not pointers.
class GameObject
{
public:
    GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    GameComponent* GetComponent(int typeId) const;
    // The first component of a class, found by the class's own TypeId.
    template <typename T>
    T* GetComponent() const
    {
        return static_cast<T*>(GetComponent(T::TypeId));
    }
    // The named getters. Each but the Transform's is defined beside its component, so the
    // engine needs no header of the components above it.
    Transform* GetTransform() const;
    Sprite* GetSprite() const;
    Body* GetBody() const;
    LogicComponent* GetLogicComponent() const;

    void AddComponent(int typeId, GameComponent* component);
    void SendMessage(Message* message);
    // Marks the object and queues it for deletion by the factory's next update.
    void Destroy();

    std::string name;
    bool destroyed = false;
    Space space = SpaceBackground;
    GameObject* next = nullptr;  // newer end of the destruction queue
    GameObject* prev = nullptr;  // older end
    std::vector<GameComponent*> components;
    ObjectId id = 0;
};

}  // namespace Framework
