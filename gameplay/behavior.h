#pragma once

#include <string>

namespace Framework
{

class GameObject;
class Message;

// Base of the game's behaviours: the rules of one kind of object, run by its logic component.
// A class that does not override Update or OnMessage ignores frames or messages.
class Behavior
{
public:
    explicit Behavior(const std::string& name) : name(name) {}
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;
    virtual ~Behavior() = default;

    virtual void Update(float dt) { (void)dt; }
    virtual void OnMessage(Message* message) { (void)message; }

    Behavior* next = nullptr;  // links in the owning component's list
    Behavior* prev = nullptr;
    GameObject* owner = nullptr;  // set when the component is initialised
    std::string name;             // the class name, as archetypes and GetBehavior give it
};

}  // namespace Framework
