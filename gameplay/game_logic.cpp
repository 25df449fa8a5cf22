/*
 * Turns balls leaving the view into finished layers and levels. SendMessage counts the balls of a
 * drop against ballsPerLayer; the last one calls SettleDrop, which compares the required hits with
 * what the layer needs, broadcasts the outcome and then the ball reset. Finishing the last layer
 * for the first time only sets a pending flag, which later calls of Update turn into the
 * level-finished message. Update also moves attached objects and feeds the main menu its
 * decorations. These paths use LEVEL_MANAGER, CORE and FACTORY without a null test, so all three
 * must exist first.
 */
#include "gameplay/game_logic.h"

#include "audio/sound_ids.h"
#include "core/action.h"
#include "core/camera.h"
#include "core/data_file.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/level_names.h"
#include "core/message.h"
#include "core/message_board.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "gameplay/level_manager.h"
#include "gameplay/logic_component.h"
#include "platform/sound/sound.h"
#include "render/sprite.h"

#include <cstdlib>

namespace Framework
{

GameLogic* GAME_LOGIC = nullptr;

namespace
{

constexpr float LevelFinishDelay = 2.0f;
constexpr float LevelFinishParticlesSeconds = 6.0f;
constexpr float LayerFinishParticlesSeconds = 2.0f;
constexpr float DropletSmall = 0.75f;
constexpr float DropletLarge = 0.9f;
constexpr float DropletSeconds = 0.3f;
constexpr unsigned DropletFilledFrame = 1;

// Main-menu decorations: they travel from just outside the view for 30 s.
constexpr float MenuDecorationSeconds = 30.0f;
constexpr float MenuDecorationMargin = 50.0f;
constexpr float MenuBoxIntervalMin = 0.5f;
constexpr float MenuBoxIntervalRange = 1.5f;
constexpr float MenuBoxTurnMin = 45.0f;
constexpr float MenuBoxTurnRange = 315.0f;
// The square of 50 units, so that distances can be compared without a square root.
constexpr float MenuBoxMinDistanceSquared = 2500.0f;
// A view too narrow for two spawn points 50 units apart would redraw forever; after this many
// draws the last one stands.
constexpr int MenuBoxMaxRedraws = 16;

constexpr float WinDropBelowView = 150.0f;

// The fifteen random bits the decorations were tuned with, as a float from 0 to 1.
float Random01()
{
    // The standard puts RAND_MAX at 32767 or more, so these low bits exist everywhere and the
    // range stays the same. Both ends can occur: 0 gives 0.0 and 32767 gives 1.0.
    constexpr int Bits = 0x7fff;
    return static_cast<float>(std::rand() & Bits) / static_cast<float>(Bits);
}

Camera* MainCamera() { return CORE ? CORE->mainCamera : nullptr; }
// Without a main camera both sizes are 0, so spawn points fall around the origin instead of
// failing.
float ViewWidth() { return MainCamera() ? MainCamera()->viewWidth : 0.0f; }
float ViewHeight() { return MainCamera() ? MainCamera()->viewHeight : 0.0f; }

// A random x across the view, 50 units in from either edge.
float RandomViewX()
{
    const float reach = ViewWidth() * 0.5f - MenuDecorationMargin;
    const float r = Random01();
    // In a view 800 wide reach is 350, and r = 0.25 gives -350 + 175 = -175. A view narrower than
    // 100 has a negative reach and gets the centre.
    return reach >= 0.0f ? -reach + 2.0f * reach * r : 0.0f;
}

void DeleteAfter(const GameObject& object, float seconds)
{
    CORE->actions.PushFront(new DeleteObjectAction(seconds, object.id));
}

const char* DropletOf(Space layer)
{
    switch (layer)
    {
    case SpaceLayer1:
        return "Droplet1";
    case SpaceLayer2:
        return "Droplet2";
    case SpaceLayer3:
        return "Droplet3";
    default:
        // A Space without a droplet gives null, which the caller must test before searching by
        // name.
        return nullptr;
    }
}

}  // namespace

void PostGameTrigger(uint32_t triggerId) { sound::PostTrigger(triggerId, SoundGameObject); }

GameObject* CreateListedObject(const std::string& archetype, Space space, Space listSpace, bool saveable)
{
    GameObject* object = CreateNamedObject(archetype, space);
    if (object)
        LEVEL_MANAGER->AddToSpawnedObjectList(object->id, saveable, listSpace);
    return object;
}

void PlaceObject(GameObject& object, float x, float y)
{
    if (Transform* transform = object.GetTransform())
    {
        transform->x = x;
        transform->y = y;
    }
}

void GameLogic::Initialize()
{
    FACTORY->RegisterCreator("LogicComponent", new ComponentCreatorType<LogicComponent>(ComponentTypeLogicComponent));
    ReadBool(RESOURCE_MANAGER->ConfigBlock("Logic"), "LogPlaytestData", logPlaytestData);
    if (logPlaytestData)
        OpenPlaytestTable(playtestLog);
}

void GameLogic::CountBall(Space space, int delta)
{
    // Guards the array index. A delta of -1 becomes 4294967295, and unsigned wrap-around makes
    // adding it take one off: 2 becomes 1. No more balls may be taken off than were added, or the
    // count wraps to a huge number.
    if (IsSpace(space))
        ballsPerLayer[space] += static_cast<uint32_t>(delta);
}

void GameLogic::Update(float dt)
{
    UpdateAttachments();
    // Everything below stands still during a pause, including the wait before the level-finished
    // message.
    if (CORE->paused)
        return;
    lastHoveredBlockId = NoObject;
    if (LEVEL_MANAGER->GetCurrentLevelName() == MainMenuLevel && !LEVEL_MANAGER->splashActive)
        UpdateMainMenu(dt);
    UpdateLevelFinish(dt);
}

// Runs while paused too, so letters stay on buttons that move in a paused menu. Entries
// whose child or parent is gone stay and are skipped.
void GameLogic::UpdateAttachments()
{
    for (const auto& [childId, attachment] : attachments)
    {
        GameObject* child = FACTORY->GetObjectById(childId);
        GameObject* parent = FACTORY->GetObjectById(attachment.parentId);
        if (!child || !parent)
            continue;
        Transform* childTransform = child->GetTransform();
        const Transform* parentTransform = parent->GetTransform();
        if (childTransform && parentTransform)
        {
            // Overwrites the child's own position every frame, so moving the child itself has no
            // lasting effect; change the offset instead. The offset does not turn or scale with
            // the parent. The map has no fixed order, so a child whose parent is itself attached
            // can trail by a frame.
            childTransform->x = parentTransform->x + attachment.offsetX;
            childTransform->y = parentTransform->y + attachment.offsetY;
        }
        Sprite* childSprite = child->GetSprite();
        const Sprite* parentSprite = parent->GetSprite();
        if (childSprite && parentSprite)
            childSprite->color.w = parentSprite->color.w;
    }
}

void GameLogic::UpdateMainMenu(float dt)
{
    boxTimer += dt;
    // The interval starts at 0, so the first box comes with the first frame that has a positive
    // dt. Later ones follow after 0.5 to 2 seconds.
    if (boxTimer > boxInterval)
    {
        boxTimer = 0.0f;
        boxInterval = MenuBoxIntervalMin + MenuBoxIntervalRange * Random01();
        SpawnMenuBox();
    }
    // At most one bar is taken per frame, and marking it handled records that it has had its ball.
    if (Message* bar = MESSAGING->Oldest(MessageIdMusicBar))
    {
        SpawnMenuBall();
        bar->handled = true;
    }
}

// A box rises through the view from just below it, turning as it goes.
void GameLogic::SpawnMenuBox()
{
    GameObject* box = CreateListedObject("MenuBox", SpaceLayer1, SpaceBackground, true);
    // The turn is between 45 and 360, for example 45 + 315 * 0.5 = 202.5, and is negated about
    // half the time so that boxes turn both ways.
    float angle = MenuBoxTurnMin + MenuBoxTurnRange * Random01();
    if (100.0f * Random01() < 50.0f)
        angle = -angle;
    const float y = -(ViewHeight() * 0.5f) - MenuDecorationMargin;
    float x = RandomViewX();
    for (int redraw = 0; redraw < MenuBoxMaxRedraws; ++redraw)
    {
        // While the view keeps its height, successive boxes share the same y, so this comes down
        // to 50 units between their x values. The first box passes at once, because its y is at
        // least 50 away from the initial lastBoxY of 0.
        const float dx = x - lastBoxX;
        const float dy = y - lastBoxY;
        if (dx * dx + dy * dy >= MenuBoxMinDistanceSquared)
            break;
        x = RandomViewX();
    }
    // Remembered even if no box could be created, since the null test comes after the draws.
    lastBoxX = x;
    lastBoxY = y;
    if (!box)
        return;
    ActionList& actions = CORE->actions;
    actions.PushFront(new RotateAction(0.0f, MenuDecorationSeconds, box->id, 0.0f, angle));
    // Sets the starting point at once, without waiting for the move action to run for the first
    // time.
    PlaceObject(*box, x, y);
    actions.PushFront(
        new MoveAction(0.0f, MenuDecorationSeconds, box->id, x, y, x, ViewHeight() * 0.5f + MenuDecorationMargin));
    // The same 30 seconds as the move, so the box goes when it arrives 50 units above the view.
    DeleteAfter(*box, MenuDecorationSeconds);
}

// On every bar of the music a ball falls in from just above the view.
void GameLogic::SpawnMenuBall()
{
    GameObject* ball = CreateListedObject("MenuBall", SpaceLayer1, SpaceBackground, true);
    const float x = RandomViewX();
    if (!ball)
        return;
    PlaceObject(*ball, x, ViewHeight() * 0.5f + MenuDecorationMargin);
    DeleteAfter(*ball, MenuDecorationSeconds);
}

void GameLogic::UpdateLevelFinish(float dt)
{
    if (!levelFinishPending)
        return;
    levelFinishTimer += dt;
    if (levelFinishTimer <= LevelFinishDelay)
        return;
    // Cleared before the broadcast, so that one finished level is announced once and the next wait
    // starts from zero.
    levelFinishPending = false;
    levelFinishTimer = 0.0f;
    // Lives on the stack, so a receiver must not keep its address after the broadcast.
    MessageLevelFinished finished;
    CORE->BroadcastMessage(&finished);
}

void GameLogic::SendMessage(Message* message)
{
    // Every drop counts afresh: balls gone from a drop that was cut short (its level left or
    // restarted) must not count towards the next one.
    if (message->id == MessageIdBallDrop)
        ballsOffscreen = 0;
    if (message->id != MessageIdBallOffscreen)
        return;
    ++ballsOffscreen;
    // Compared with the layer that is current now. With three balls the first two return here and
    // the third settles the drop; with a count of 0 the first report settles it.
    if (ballsOffscreen < ballsPerLayer[LEVEL_MANAGER->currentLayer])
        return;
    // Reset before settling, so whatever reacts to the broadcasts in SettleDrop already finds a
    // fresh count.
    ballsOffscreen = 0;
    SettleDrop();
}

// Every ball of the drop has left the view: the layer is finished if every required block was
// hit, and the ball goes back either way.
void GameLogic::SettleDrop()
{
    const Space layer = LEVEL_MANAGER->currentLayer;
    LayerState& state = LEVEL_MANAGER->layers[layer];
    // Needs an exact match: with three required blocks, two hits only bring the ball back. A layer
    // that requires none is finished by a drop with zero hits.
    if (requiredHitsThisDrop == state.requiredCount)
    {
        if (!state.finished)
        {
            // Set before the broadcast, so receivers that look at the layer already see it
            // finished. The message carries true the first time and false on repeats.
            state.finished = true;
            MessageLayerFinished finished(true);
            CORE->BroadcastMessage(&finished);
            FinishLayerFirstTime(layer);
        }
        else
        {
            MessageLayerFinished finished(false);
            CORE->BroadcastMessage(&finished);
            PostGameTrigger(LayerDoneTrigger);
        }
        // Repeated finishes get these particles too, unlike the droplet and the next layer's
        // particles.
        if (GameObject* particles = CreateListedObject("LayerFinishParticles", SpaceBackground, SpaceBackground, false))
            DeleteAfter(*particles, LayerFinishParticlesSeconds);
    }
    // Sent last, so receivers hear that the layer is finished before they are told to reset.
    MessageBallReset reset;
    CORE->BroadcastMessage(&reset);
}

void GameLogic::FinishLayerFirstTime(Space layer)
{
    if (layer == LastPlayLayer)
    {
        // Starts the two-second wait in UpdateLevelFinish.
        levelFinishPending = true;
        if (GameObject* particles = CreateListedObject("LevelFinishParticles", SpaceBackground, SpaceBackground, false))
            DeleteAfter(*particles, LevelFinishParticlesSeconds);
        PostGameTrigger(LevelDoneTrigger);
    }
    else
        PostGameTrigger(LayerDoneTrigger);

    // The layer's droplet fills and gives a small jump.
    if (const char* dropletName = DropletOf(layer))
        if (GameObject* droplet = FACTORY->FindObjectByName(dropletName))
        {
            if (Sprite* sprite = droplet->GetSprite())
                sprite->SetFrame(DropletFilledFrame);
            // The second action's delay equals the first one's duration: the droplet grows from
            // 0.75 to 0.9 until 0.3 s and shrinks back until 0.6 s.
            CORE->actions.PushFront(new ScaleAction(0.0f, DropletSeconds, droplet->id, DropletSmall, DropletLarge));
            CORE->actions.PushFront(
                new ScaleAction(DropletSeconds, DropletSeconds, droplet->id, DropletLarge, DropletSmall));
        }

    // The next layer's particles wait for the player until the level is left.
    if (layer == SpaceLayer1)
        CreateListedObject("Layer2Particles", SpaceBackground, SpaceBackground, false);
    else if (layer == SpaceLayer2)
        CreateListedObject("Layer3Particles", SpaceBackground, SpaceBackground, false);
}

void WinCurrentLayer()
{
    const Space layer = LEVEL_MANAGER->currentLayer;
    // Makes the equality test in SettleDrop succeed once the ball reports itself gone.
    GAME_LOGIC->requiredHitsThisDrop = LEVEL_MANAGER->layers[layer].requiredCount;
    for (GameObject* ball : FACTORY->FindObjectsByName("Ball"))
        if (ball->space == layer)
        {
            if (Transform* transform = ball->GetTransform())
                transform->y = -(ViewHeight() * 0.5f) - WinDropBelowView;
            // Only the first ball found on the layer is moved; any others must still leave the
            // view before the drop settles.
            return;
        }
}

void StartCredits()
{
    ActionList& actions = CORE->actions;
    if (GameObject* overlay = FACTORY->FindObjectByName("BlackOverlay"))
    {
        actions.PushFront(new FadeAction(1.0f, 3.0f, overlay->id, 1.0f, 0.0f, false));
        actions.PushFront(new DeleteObjectAction(3.8f, overlay->id));
    }
    if (GameObject* title = CreateListedObject("Verse1Title", SpaceBackground, SpaceBackground, false))
    {
        PlaceObject(*title, -600.0f, 0.0f);
        actions.PushFront(new MoveAction(0.0f, 2.0f, title->id, 0.0f, 0.0f, -350.0f, 250.0f));
        actions.PushFront(new FadeAction(0.0f, 3.0f, title->id, 0.0f, 1.0f, false));
    }
    // Scrolls 4600 units in 80 seconds, or 57.5 units per second, after waiting one second.
    if (GameObject* credits = CreateListedObject("CreditsText", SpaceBackground, SpaceBackground, false))
        actions.PushFront(new MoveAction(1.0f, 80.0f, credits->id, 0.0f, -2100.0f, 0.0f, 2500.0f));
    sound::SetState(MusicLayerStateGroup, MusicVerseFinishedState);

    VerseRecorder& recorder = LEVEL_MANAGER->verseRecorder;
    // The mode and both counters are set before the first slot is played, so the playback starts
    // from the beginning whatever an earlier run left behind.
    recorder.autoPlay = true;
    recorder.autoPlayIndex = 0;
    recorder.autoPlayCount = 0;
    recorder.PlaySavedSlot(0);
}

}  // namespace Framework
