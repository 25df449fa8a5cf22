/*
 * Checks the message board without an engine: posting, reading at both ends, removal and expiry.
 * Messages of one id form a doubly linked list with the oldest at the head, and each expiry pass
 * ages them by one. Post and ExpireMessages are given no board but work on the fixture's, so a
 * board has to exist before either is called.
 */
#include "core/message.h"
#include "core/message_board.h"

#include <gtest/gtest.h>

using namespace Framework;

namespace
{

class MessageBoard : public testing::Test
{
protected:
    MessagingSystem board;

    // Follows the next links alone, so prev links and the count need checks of their own.
    std::vector<Message*> Listed(int id)
    {
        std::vector<Message*> found;
        for (Message* message = board.Oldest(id); message; message = message->next)
            found.push_back(message);
        return found;
    }
};

TEST_F(MessageBoard, AgeThirteenStaysAndFourteenGoes)
{
    Message* message = new MessageKeyTriggered('a');
    message->Post();
    for (int pass = 0; pass < 13; ++pass)
        ExpireMessages();
    EXPECT_EQ(board.Oldest(MessageIdKeyTriggered), message);
    EXPECT_EQ(message->age, 13u);
    // Brings the age to 14 and drops the message. The board deletes what was posted to it, so
    // `message` must not be read after this.
    ExpireMessages();
    EXPECT_EQ(board.Oldest(MessageIdKeyTriggered), nullptr);
    EXPECT_EQ(board.List(MessageIdKeyTriggered).count, 0u);
    EXPECT_EQ(board.Newest(MessageIdKeyTriggered), nullptr);
}

TEST_F(MessageBoard, HeadReaderSeesOnlyTheFirstOfTwoUnlessItRemovesIt)
{
    (new MessageKeyTriggered('a'))->Post();
    (new MessageKeyTriggered('b'))->Post();
    auto* oldest = static_cast<MessageKeyTriggered*>(board.Oldest(MessageIdKeyTriggered));
    EXPECT_EQ(oldest->key, 'a');
    EXPECT_EQ(static_cast<MessageKeyTriggered*>(board.Newest(MessageIdKeyTriggered))->key, 'b');

    // Like the console: remove what was read, and the next one shows at once.
    oldest->Remove();
    EXPECT_EQ(static_cast<MessageKeyTriggered*>(board.Oldest(MessageIdKeyTriggered))->key, 'b');
    EXPECT_EQ(board.List(MessageIdKeyTriggered).count, 1u);
}

TEST_F(MessageBoard, RemovingFromTheMiddleOrTheOnlyMessageKeepsTheListWhole)
{
    Message* first = new MessageBallReset();
    Message* middle = new MessageBallReset();
    Message* last = new MessageBallReset();
    first->Post();
    middle->Post();
    last->Post();

    middle->Remove();
    EXPECT_EQ(Listed(MessageIdBallReset), (std::vector<Message*>{first, last}));
    // The backward link has to skip the removed message too, or a later removal of `last` would
    // write to the wrong neighbour.
    EXPECT_EQ(last->prev, first);
    EXPECT_EQ(board.List(MessageIdBallReset).count, 2u);

    first->Remove();
    last->Remove();
    EXPECT_EQ(board.Oldest(MessageIdBallReset), nullptr);
    EXPECT_EQ(board.Newest(MessageIdBallReset), nullptr);
    EXPECT_EQ(board.List(MessageIdBallReset).count, 0u);
}

TEST_F(MessageBoard, UnownedMessagesExpireWithoutBeingDeleted)
{
    MessageBallDrop onStack;
    MessageList& list = board.List(MessageIdBallDrop);
    // Linked by hand instead of posted, so the board does not own it; deleting an object on the
    // stack would be undefined behaviour.
    list.head = list.tail = &onStack;
    list.count = 1;
    for (int pass = 0; pass < 14; ++pass)
        ExpireMessages();
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(onStack.age, 14u);
}

TEST(MessageIds, MouseMessagesWithoutAnAreaCarryNoObject)
{
    MessageMouseTriggered click(0, 1.0f, 2.0f, nullptr);
    EXPECT_EQ(click.id, MessageIdMouseTriggered);
    // -1 stands for no object.
    EXPECT_EQ(click.objectId, -1);
    MessageMouseOverEnd hover(nullptr);
    EXPECT_EQ(hover.id, MessageIdMouseOverEnd);
    EXPECT_EQ(hover.objectId, -1);
}

}  // namespace
