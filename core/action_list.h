#pragma once

#include "core/action.h"

namespace Framework
{

// An intrusive list of timed actions; it owns them. Actions are usually pushed at the head,
// so an update walks from the newest to the oldest.
class ActionList
{
public:
    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;
    ~ActionList();

    void PushFront(Action* action);
    void PushBack(Action* action);
    void Update(float dt);
    void Clear();

    int count = 0;
    Action* head = nullptr;
    Action* tail = nullptr;
};

}  // namespace Framework
