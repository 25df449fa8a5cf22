#pragma once

#include <string>

namespace Framework
{

class Message;

// One of the thirteen engine systems; each exists once and is reached by its global pointer.
class System
{
public:
    virtual void Update(float dt) = 0;
    virtual std::string GetName() = 0;
    virtual void Initialize() {}
    virtual void SendMessage(Message* message) { (void)message; }
    virtual ~System() = default;
};

}  // namespace Framework
