#include "core/message_board.h"

#include "core/engine.h"

namespace Framework
{

MessagingSystem* MESSAGING = nullptr;

MessagingSystem::MessagingSystem()
{
    MESSAGING = this;
}

MessagingSystem::~MessagingSystem()
{
    // Whatever is still listed at shutdown belongs to the board.
    for (MessageList& list : lists)
    {
        while (list.head)
        {
            Message* message = list.head;
            list.head = message->next;
            if (message->owned)
                delete message;
        }
        list = MessageList{};
    }
    if (MESSAGING == this)
        MESSAGING = nullptr;
}

void Message::Post()
{
    owned = true;
    MessageList& list = MESSAGING->lists[id];
    ++list.count;
    prev = list.tail;
    next = nullptr;
    if (list.tail)
        list.tail->next = this;
    else
        list.head = this;
    list.tail = this;
}

void Message::Remove()
{
    MessageList& list = MESSAGING->lists[id];
    if (prev)
        prev->next = next;
    else
        list.head = next;
    if (next)
        next->prev = prev;
    else
        list.tail = prev;
    --list.count;
    delete this;
}

void ExpireMessages()
{
    if (!MESSAGING)
        return;
    const uint32_t systemCount = CORE ? static_cast<uint32_t>(CORE->systems.size()) : 13u;
    for (MessageList& list : MESSAGING->lists)
    {
        for (Message* message = list.head; message; message = message->next)
            ++message->age;
        while (list.count > 0 && list.head->age > systemCount)
        {
            Message* expired = list.head;
            list.head = expired->next;
            if (list.head)
                list.head->prev = nullptr;
            else
                list.tail = nullptr;
            --list.count;
            if (expired->owned)
                delete expired;
        }
    }
}

}  // namespace Framework
