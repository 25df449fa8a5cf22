#pragma once

#include "core/intrusive_list.h"
#include "core/message.h"
#include "core/system.h"

#include <cstdint>

namespace Framework
{

using MessageList = IntrusiveList<Message>;

// The message board: one first-in-first-out list per message id. Nobody is called;
// readers look at the lists when they run, and ageing drops a message once every
// system has had an update while it was listed.
class MessagingSystem : public System
{
public:
    MessagingSystem();
    ~MessagingSystem() override;

    void Update(float) override {}
    std::string GetName() override { return "Message System"; }

    MessageList& List(int messageId) { return lists[messageId]; }
    Message* Oldest(int messageId) const { return lists[messageId].head; }
    Message* Newest(int messageId) const { return lists[messageId].tail; }

    MessageList lists[MessageIdCount];
};

extern MessagingSystem* MESSAGING;

// The ageing pass, run after every single system update.
void ExpireMessages();

}  // namespace Framework
