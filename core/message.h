/*
 * Defines the messages the parts of the game send each other: an id tells which message it is, and
 * a subclass adds the data that goes with it. A receiver gets a Message pointer, reads the id and
 * casts to the class that belongs to it, as CoreEngine::BroadcastMessage does for the pause
 * message. Id and class must therefore stay paired, which the constructors here see to by passing
 * the id to the base. A message can be broadcast directly or handed to the board with Post.
 */
#pragma once

#include "core/object_id.h"

#include <cstddef>
#include <cstdint>

namespace Framework
{

class GameComponent;
class MouseInteraction;

// The numbers have gaps (4, 5, 23 and 36 are unused), so a loop over the ids meets values without
// a message.
enum MessageId
{
    MessageIdNone = 0,
    MessageIdQuit = 1,
    MessageIdCollision = 2,
    MessageIdKeyTriggered = 3,
    MessageIdMouseMove = 6,
    MessageIdMouseTriggered = 7,
    MessageIdMouseHeld = 8,
    MessageIdMouseDoubleClick = 9,
    MessageIdMouseReleased = 10,
    MessageIdMouseDragStart = 11,
    MessageIdMouseDragEnd = 12,
    MessageIdMouseOverStart = 13,
    MessageIdMouseOverEnd = 14,
    MessageIdToggleConsole = 15,
    MessageIdSetDebugDraw = 16,
    MessageIdSetGamePaused = 17,
    MessageIdSetEditorActive = 18,
    MessageIdSaveLevel = 19,
    MessageIdSaveLevelEdit = 20,
    MessageIdPreviousLevel = 21,
    MessageIdNextLevel = 22,
    MessageIdBallBounce = 24,
    MessageIdBallReset = 25,
    MessageIdBallDrop = 26,
    MessageIdBallOffscreen = 27,
    MessageIdLayerStarted = 28,
    MessageIdLayerFinished = 29,
    MessageIdLayerRestarted = 30,
    MessageIdLevelFinished = 31,
    MessageIdMusicBeat = 32,
    MessageIdMusicBar = 33,
    MessageIdMusicGrid = 34,
    MessageIdMusicSegment = 35,
    MessageIdMuteAudio = 37,
    MessageIdNotePlayed = 38,
    // One more than the highest id, so a table of this size can be indexed by id. It has to grow
    // with a new last id.
    MessageIdCount = 39
};

// Base of every message. Posted messages are linked into the board list of their id.
class Message
{
public:
    // Explicit, so a bare number is never turned into a message by accident.
    explicit Message(int messageId) : id(messageId) {}
    // Virtual because messages are deleted through a base pointer, and the subclass's own
    // destructor has to run then.
    virtual ~Message() = default;

    // Hands a heap message to the board, which owns it from now on.
    void Post();
    // Unlinks a listed message from its board list and deletes it.
    void Remove();

    int id;
    // The links are part of the message itself, so it can be in only one list at a time.
    Message* next = nullptr;  // newer neighbour in its board list
    Message* prev = nullptr;  // older neighbour in its board list
    bool handled = false;
    uint32_t age = 0;
    bool owned = false;
};

// A message whose id says everything. Each id gives a separate type, so the aliases below can't be
// mixed up where a type is expected.
template <int Id>
class SimpleMessage : public Message
{
public:
    SimpleMessage() : Message(Id) {}
};

using MessageQuit = SimpleMessage<MessageIdQuit>;
using MessageToggleConsole = SimpleMessage<MessageIdToggleConsole>;
using MessageSaveLevel = SimpleMessage<MessageIdSaveLevel>;
using MessagePreviousLevel = SimpleMessage<MessageIdPreviousLevel>;
using MessageNextLevel = SimpleMessage<MessageIdNextLevel>;
using MessageBallReset = SimpleMessage<MessageIdBallReset>;
using MessageBallDrop = SimpleMessage<MessageIdBallDrop>;
using MessageBallOffscreen = SimpleMessage<MessageIdBallOffscreen>;
using MessageLayerStarted = SimpleMessage<MessageIdLayerStarted>;
using MessageLayerRestarted = SimpleMessage<MessageIdLayerRestarted>;
using MessageLevelFinished = SimpleMessage<MessageIdLevelFinished>;
using MessageMusicBeat = SimpleMessage<MessageIdMusicBeat>;
using MessageMusicBar = SimpleMessage<MessageIdMusicBar>;
using MessageMusicGrid = SimpleMessage<MessageIdMusicGrid>;
using MessageMusicSegment = SimpleMessage<MessageIdMusicSegment>;

// Names both objects by id rather than by pointer, so a message that outlives one of them holds no
// dangling address. A receiver looks the object up again.
class MessageCollision : public Message
{
public:
    MessageCollision(float normalX, float normalY, float impulse, ObjectId objectIdA, ObjectId objectIdB, float pointX,
                     float pointY)
        : Message(MessageIdCollision),
          normalX(normalX),
          normalY(normalY),
          impulse(impulse),
          objectIdA(objectIdA),
          objectIdB(objectIdB),
          pointX(pointX),
          pointY(pointY)
    {
    }
    float normalX, normalY, impulse;
    ObjectId objectIdA, objectIdB;
    float pointX, pointY;
};

// The key is kept as an unsigned char, so codes from 128 to 255 stay positive when widened to an
// int.
class MessageKeyTriggered : public Message
{
public:
    explicit MessageKeyTriggered(unsigned char key) : Message(MessageIdKeyTriggered), key(key) {}
    unsigned char key;
};

class MessageMouseMove : public Message
{
public:
    MessageMouseMove(float x, float y, float dx, float dy) : Message(MessageIdMouseMove), x(x), y(y), dx(dx), dy(dy) {}
    float x, y, dx, dy;
};

// The id of the object that owns a mouse area, or -1 without one.
ObjectId InteractionOwnerId(const GameComponent* interaction);

// The mouse area a mouse message carries, or none, and the id of the object that owns it. The
// engine knows the area's class only by name: its owner is read where the message is made.
struct MouseArea
{
    // Not explicit, so a sender without an area can pass nullptr where a MouseArea is wanted; the
    // fields then keep their defaults.
    MouseArea(std::nullptr_t = nullptr) {}
    // A template because the conversions from the area's class to GameComponent and
    // MouseInteraction need its full definition, which only the calling code has to include. A
    // literal nullptr has no type to deduce Area from and so takes the constructor above.
    template <typename Area>
    MouseArea(Area* area) : objectId(InteractionOwnerId(area)), interaction(area)
    {
    }

    // Read once, when the message is made, so a receiver can learn the owner without following the
    // interaction pointer.
    ObjectId objectId = NoObject;
    MouseInteraction* interaction = nullptr;
};

// Button messages, ids 7 to 10.
class MouseButtonMessage : public Message
{
public:
    // Takes the id as an argument because four messages share this layout. The area is unpacked
    // into two plain fields, so receivers don't deal with MouseArea.
    MouseButtonMessage(int messageId, int button, float x, float y, MouseArea area)
        : Message(messageId), button(button), x(x), y(y), objectId(area.objectId), interaction(area.interaction)
    {
    }
    int button;
    float x, y;
    ObjectId objectId;
    // Borrowed: no message class deletes it. It is null when the message was made without an area.
    MouseInteraction* interaction;
};

// Fixes the id for one button message and adds no data, so code handling ids 7 to 10 can cast any
// of them to MouseButtonMessage.
template <int Id>
class MouseButtonMessageOf : public MouseButtonMessage
{
public:
    MouseButtonMessageOf(int button, float x, float y, MouseArea area) : MouseButtonMessage(Id, button, x, y, area)
    {
    }
};

using MessageMouseTriggered = MouseButtonMessageOf<MessageIdMouseTriggered>;
using MessageMouseHeld = MouseButtonMessageOf<MessageIdMouseHeld>;
using MessageMouseDoubleClick = MouseButtonMessageOf<MessageIdMouseDoubleClick>;
using MessageMouseReleased = MouseButtonMessageOf<MessageIdMouseReleased>;

// Drag messages, ids 11 and 12.
template <int Id>
class MouseDragMessage : public Message
{
public:
    // Drag messages have no common base besides Message, so a receiver casts to the alias that
    // matches the id, start or end.
    MouseDragMessage(float x, float y, MouseArea area)
        : Message(Id), x(x), y(y), objectId(area.objectId), interaction(area.interaction)
    {
    }
    float x, y;
    ObjectId objectId;
    MouseInteraction* interaction;
};

using MessageMouseDragStart = MouseDragMessage<MessageIdMouseDragStart>;
using MessageMouseDragEnd = MouseDragMessage<MessageIdMouseDragEnd>;

// Hover messages, ids 13 and 14.
template <int Id>
class MouseOverMessage : public Message
{
public:
    // Carries no position, only the area and its owner. Start and end are separate types here too.
    explicit MouseOverMessage(MouseArea area) : Message(Id), objectId(area.objectId), interaction(area.interaction)
    {
    }
    ObjectId objectId;
    MouseInteraction* interaction;
};

using MessageMouseOverStart = MouseOverMessage<MessageIdMouseOverStart>;
using MessageMouseOverEnd = MouseOverMessage<MessageIdMouseOverEnd>;

class MessageSetDebugDraw : public Message
{
public:
    explicit MessageSetDebugDraw(bool on) : Message(MessageIdSetDebugDraw), on(on) {}
    bool on;
};

// BroadcastMessage copies this flag into the engine before the systems see the message, so a
// system that reads CORE->paused in its handler finds the new state.
class MessageSetGamePaused : public Message
{
public:
    explicit MessageSetGamePaused(bool paused) : Message(MessageIdSetGamePaused), paused(paused) {}
    // True holds the engine's actions, false lets them run again.
    bool paused;
};

class MessageSetEditorActive : public Message
{
public:
    explicit MessageSetEditorActive(bool active) : Message(MessageIdSetEditorActive), active(active) {}
    bool active;
};

// Needs a class of its own because of the flag; MessageIdSaveLevel carries no data and is a
// SimpleMessage.
class MessageSaveLevelEdit : public Message
{
public:
    explicit MessageSaveLevelEdit(bool copy) : Message(MessageIdSaveLevelEdit), copy(copy) {}
    bool copy;
};

class MessageBallBounce : public Message
{
public:
    MessageBallBounce(float x, float y, bool required, bool charge, bool split)
        : Message(MessageIdBallBounce), x(x), y(y), required(required), charge(charge), split(split)
    {
    }
    float x, y;
    // Three separate flags, so a bounce can have several of them set at once.
    bool required, charge, split;
};

// Of the three layer messages, ids 28 to 30, this is the one with data; started and restarted are
// told by their id alone.
class MessageLayerFinished : public Message
{
public:
    explicit MessageLayerFinished(bool firstTime) : Message(MessageIdLayerFinished), firstTime(firstTime) {}
    bool firstTime;
};

// Carries the wanted state rather than a toggle, so sending the same value twice asks for nothing
// new.
class MessageMuteAudio : public Message
{
public:
    explicit MessageMuteAudio(bool mute) : Message(MessageIdMuteAudio), mute(mute) {}
    bool mute;
};

class MessageNotePlayed : public Message
{
public:
    MessageNotePlayed(float x, float y, uint32_t layerSwitch)
        : Message(MessageIdNotePlayed), x(x), y(y), layerSwitch(layerSwitch)
    {
    }
    float x, y;
    uint32_t layerSwitch;
};

}  // namespace Framework
