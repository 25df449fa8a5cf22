/*
 * Holds posted messages in one list per id until a reader removes them or they grow too old. Post
 * links at the tail through MESSAGING, which the constructor sets, and ExpireMessages ages the
 * lists and trims them from the head.
 */
#include "core/message_board.h"

#include "core/component.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/intrusive_list.h"
#include "core/message.h"

namespace Framework
{

MessagingSystem* MESSAGING = nullptr;

MessagingSystem::MessagingSystem() { MESSAGING = this; }

ObjectId InteractionOwnerId(const GameComponent* interaction)
{
    if (!interaction || !interaction->owner)
        return NoObject;
    return interaction->owner->id;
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
    // Hands the message to the board, which will delete it, so it must come from new.
    owned = true;
    LinkAtTail(MESSAGING->lists[id], this);
}

void Message::Remove()
{
    Unlink(MESSAGING->lists[id], this);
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
        // Posting at the tail keeps the oldest at the head: with a count of 13, age 13 stays and
        // 14 goes.
        while (list.count > 0 && list.head->age > systemCount)
        {
            Message* expired = list.head;
            Unlink(list, expired);
            if (expired->owned)
                delete expired;
        }
    }
}

}  // namespace Framework
