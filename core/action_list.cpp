/*
 * Owns and steps a chain of actions: Update walks from head to tail, stops at an unfinished
 * blocking action, then unlinks and deletes those that finished.
 */
#include "core/action_list.h"

#include "core/intrusive_list.h"

#include <vector>

namespace Framework
{

ActionList::~ActionList() { Clear(); }

void ActionList::PushFront(Action* action)
{
    action->owner = this;
    LinkAtHead(*this, action);
}

void ActionList::PushBack(Action* action)
{
    action->owner = this;
    LinkAtTail(*this, action);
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
        // Read only after Update, so an action that has just pushed a copy at the tail leads the
        // walk on to it.
        action = action->next;
    }
    for (Action* action : finished)
    {
        Unlink(*this, action);
        delete action;
    }
}

void ActionList::Clear()
{
    while (head)
    {
        Action* action = head;
        Unlink(*this, action);
        delete action;
    }
}

}  // namespace Framework
