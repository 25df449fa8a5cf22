#include "core/action_list.h"

#include <vector>

namespace Framework
{

ActionList::~ActionList()
{
    Clear();
}

void ActionList::PushFront(Action* action)
{
    ++count;
    action->owner = this;
    action->prev = nullptr;
    action->next = head;
    if (head)
        head->prev = action;
    else
        tail = action;
    head = action;
}

void ActionList::PushBack(Action* action)
{
    ++count;
    action->owner = this;
    action->next = nullptr;
    action->prev = tail;
    if (tail)
        tail->next = action;
    else
        head = action;
    tail = action;
}

void ActionList::Update(float dt)
{
    // Finished actions are deleted after the walk so it never follows a dead link.
    std::vector<Action*> finished;
    for (Action* action = head; action;)
    {
        action->Update(dt);
        if (action->done)
            finished.push_back(action);
        else if (action->blocking)
            break;
        action = action->next;
    }
    for (Action* action : finished)
    {
        Unlink(action);
        delete action;
    }
}

void ActionList::Clear()
{
    while (head)
    {
        Action* action = head;
        Unlink(action);
        delete action;
    }
}

void ActionList::Unlink(Action* action)
{
    if (action->prev)
        action->prev->next = action->next;
    else
        head = action->next;
    if (action->next)
        action->next->prev = action->prev;
    else
        tail = action->prev;
    action->next = action->prev = nullptr;
    --count;
}

}  // namespace Framework
