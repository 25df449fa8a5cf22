/*
 * Gives components a common base whose hooks do nothing unless overridden, and creators that build
 * a component without their user knowing its class. Code that holds a ComponentCreator calls
 * Create and gets back a GameComponent pointer.
 */
#pragma once

namespace Framework
{

class GameObject;
class Message;
class ArchetypeResource;
struct DataBlock;

enum ComponentTypeId
{
    ComponentTypeNone = 0,
    ComponentTypeTransform = 1,
    ComponentTypeSprite = 2,
    ComponentTypeBody = 3,
    ComponentTypeTextComponent = 4,
    ComponentTypeCamera = 5,
    ComponentTypeLogicComponent = 6,
    ComponentTypeParticleEmitter = 7,
    ComponentTypeMouseInteraction = 8
};

// Base of every component. Components link into their systems in Initialize and
// unlink in their destructors.
class GameComponent
{
public:
    virtual void Initialize() {}
    virtual void SendMessage(Message* message) { (void)message; }
    virtual void Serialize(DataBlock& block, ArchetypeResource& archetype)
    {
        (void)block;
        (void)archetype;
    }
    // Virtual so that deletion through a base pointer reaches the derived destructor, which does
    // the unlinking.
    virtual ~GameComponent() = default;

    GameObject* GetOwner() const { return owner; }

    int typeId = ComponentTypeNone;
    GameObject* owner = nullptr;
};

class ComponentCreator
{
public:
    explicit ComponentCreator(int typeId) : typeId(typeId) {}
    virtual ~ComponentCreator() = default;
    virtual GameComponent* Create() = 0;

    int typeId;
};

template <typename T>
class ComponentCreatorType : public ComponentCreator
{
public:
    explicit ComponentCreatorType(int typeId) : ComponentCreator(typeId) {}
    // Needs a default constructor on T. The caller receives a raw pointer, and the creator's
    // typeId is not passed on to the component.
    GameComponent* Create() override { return new T(); }
};

}  // namespace Framework
