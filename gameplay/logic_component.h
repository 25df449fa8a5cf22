#pragma once

#include "core/component.h"
#include "core/intrusive_list.h"
#include "core/space.h"

#include <string>

namespace Framework
{

class Behavior;

// An object's behaviours, made by class name from its archetype's "Behavior1", "Behavior2", ...
// keys. The component joins the logic list of its object's Space, through which the level
// manager updates the behaviours of running layers and hands every broadcast to all of them.
class LogicComponent : public GameComponent
{
public:
    static constexpr int TypeId = ComponentTypeLogicComponent;

    LogicComponent() = default;
    LogicComponent(const LogicComponent&) = delete;
    LogicComponent& operator=(const LogicComponent&) = delete;
    ~LogicComponent() override;

    void Initialize() override;
    // A message sent straight to this object reaches every behaviour, first to last.
    void SendMessage(Message* message) override;
    void Serialize(DataBlock& block, ArchetypeResource& archetype) override;

    // The first behaviour whose name is exactly this one; null if none.
    Behavior* GetBehavior(const std::string& behaviorName) const;
    void AddBehavior(Behavior* behavior);

    IntrusiveList<Behavior> behaviors;  // owned, in creation order
    LogicComponent* next = nullptr;     // links in the logic list of its Space
    LogicComponent* prev = nullptr;
    // The Space whose list holds the component; -1 while it is in none.
    Space linkedSpace = -1;
};

// A new behaviour of the class with this exact name, or null for a name that is not one.
Behavior* CreateBehavior(const std::string& className);

}  // namespace Framework
