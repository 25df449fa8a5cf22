/*
 * Keeps a game object's components, which it owns and deletes, and passes messages to them in the
 * order they were added.
 */
#include "core/game_object.h"

#include "core/object_factory.h"
#include "core/transform.h"

namespace Framework
{

GameObject::~GameObject()
{
    for (GameComponent* component : components)
        delete component;
}

GameComponent* GameObject::GetComponent(int typeId) const
{
    // With two components of one type, the one added first is found.
    for (GameComponent* component : components)
        if (component->typeId == typeId)
            return component;
    return nullptr;
}

Transform* GameObject::GetTransform() const { return GetComponent<Transform>(); }

void GameObject::AddComponent(int typeId, GameComponent* component)
{
    component->typeId = typeId;
    components.push_back(component);
}

void GameObject::SendMessage(Message* message)
{
    for (GameComponent* component : components)
        component->SendMessage(message);
}

void GameObject::Destroy()
{
    // A second call must not queue the object again: its next and prev links can hold just one
    // place in the queue.
    if (destroyed)
        return;
    destroyed = true;
    if (FACTORY)
        FACTORY->QueueForDestruction(this);
}

}  // namespace Framework
