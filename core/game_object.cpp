/*
 * Looks up, feeds and frees an object's components, and hands the object itself to the factory
 * when it is to die.
 */
#include "core/game_object.h"

#include "core/object_factory.h"
#include "core/transform.h"
#include "gameplay/logic_component.h"
#include "input_physics/body.h"
#include "render/sprite.h"

namespace Framework
{

GameObject::~GameObject()
{
    // The object owns its components, so one added here must be on the heap and belong to no other
    // object.
    for (GameComponent* component : components)
        delete component;
}

GameComponent* GameObject::GetComponent(int typeId) const
{
    // The first match in order of adding wins; a second component of the same type is never found.
    for (GameComponent* component : components)
        if (component->typeId == typeId)
            return component;
    return nullptr;
}

// The cast is unchecked and relies on AddComponent having been given the matching type id.
Transform* GameObject::GetTransform() const { return static_cast<Transform*>(GetComponent(ComponentTypeTransform)); }

Sprite* GameObject::GetSprite() const { return static_cast<Sprite*>(GetComponent(ComponentTypeSprite)); }

Body* GameObject::GetBody() const { return static_cast<Body*>(GetComponent(ComponentTypeBody)); }

LogicComponent* GameObject::GetLogicComponent() const
{
    return static_cast<LogicComponent*>(GetComponent(ComponentTypeLogicComponent));
}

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
    // The object has a single pair of queue links, so it must be queued only once.
    if (destroyed)
        return;
    destroyed = true;
    if (FACTORY)
        FACTORY->QueueForDestruction(this);
}

}  // namespace Framework
