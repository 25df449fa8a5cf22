#include "gameplay/level_manager.h"

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/action.h"
#include "core/diagnostics.h"
#include "core/engine.h"
#include "core/game_object.h"
#include "core/level_names.h"
#include "core/message.h"
#include "core/object_factory.h"
#include "core/resource_manager.h"
#include "core/transform.h"
#include "gameplay/game_logic.h"
#include "gameplay/logic_component.h"
#include "input_physics/input.h"
#include "menus/menu_system.h"
#include "render/particle_system.h"
#include "render/sprite.h"

namespace Framework
{

LevelManager* LEVEL_MANAGER = nullptr;

namespace
{

constexpr float Shown = 1.0f;
constexpr float Hidden = 0.0f;
// On the main menu the first layer runs at half alpha, with the second at full alpha beside it.
constexpr float MainMenuFirstLayerAlpha = 0.5f;
constexpr float DropletSmall = 0.5f;
constexpr float DropletLarge = 0.75f;
constexpr float DropletSeconds = 1.0f;
constexpr float TransitionParticlesX = 100.0f;
constexpr float TransitionParticlesSeconds = 0.5f;

// The objects whose count a layer must hit to be finished.
const char* const RequiredObjectNames[] = {"RequiredBlock", "KeynoteGrey", "KeynoteSplitter", "KeynoteCharged"};

// Names must match in full; a new kind of required block has to be added to the table above, or a
// layer will finish without it.
bool IsRequiredObject(const std::string& name)
{
    for (const char* required : RequiredObjectNames)
        if (name == required)
            return true;
    return false;
}

// A level that matches no test gets the fourth verse's title, so a new level that is not a verse
// needs a case of its own.
std::string TitleOf(const std::string& level)
{
    if (level == FirstVerseLevel)
        return "Verse1Title";
    if (level == SecondVerseLevel)
        return "Verse2Title";
    if (level == ThirdVerseLevel)
        return "Verse3Title";
    // A tutorial is not a verse: "Verse Four" over it would mislead a new player.
    if (level.starts_with(TutorialLevelPrefix))
        return "TutorialTitle";
    return "Verse4Title";
}

// The menu, end, player and transition levels do without the objects that the others share.
bool HasTemplateObjects(const std::string& level)
{
    return level != MainMenuLevel && level != EndLevel && level != MusicPlayerLevel && level != TransitionLevel;
}

ObjectId IdOf(const GameObject* object) { return object ? object->id : 0; }

void PushScale(const char* droplet, float from, float to)
{
    if (GameObject* object = FACTORY->FindObjectByName(droplet))
        CORE->actions.PushFront(new ScaleAction(0.0f, DropletSeconds, object->id, from, to));
}

// The droplet indicators show which play layer is current: the one left shrinks, the one
// entered grows. Only steps between neighbouring play layers move them.
void MoveDroplets(Space from, Space to)
{
    static const char* const Droplets[] = {nullptr, "Droplet1", "Droplet2", "Droplet3"};
    if (!IsPlayLayer(from) || !IsPlayLayer(to))
        return;
    PushScale(Droplets[from], DropletLarge, DropletSmall);
    PushScale(Droplets[to], DropletSmall, DropletLarge);
}

// The verse title flies in, grows and fades in, then grows on as it fades out with the overlay.
void AnimateTitle(ObjectId titleId, ObjectId overlayId)
{
    ActionList& actions = CORE->actions;
    actions.PushFront(new MoveAction(0.0f, 2.0f, titleId, 0.0f, -200.0f, 0.0f, 0.0f));
    actions.PushFront(new ScaleAction(0.0f, 2.0f, titleId, 0.2f, 1.0f));
    actions.PushFront(new FadeAction(0.0f, 3.0f, titleId, 0.0f, 1.0f, false));
    actions.PushFront(new FadeAction(3.0f, 1.0f, titleId, 1.0f, 0.0f, false));
    actions.PushFront(new ScaleAction(3.0f, 1.0f, titleId, 1.0f, 2.0f));
    actions.PushFront(new DeleteObjectAction(4.0f, titleId));
    actions.PushFront(new FadeAction(3.0f, 1.0f, overlayId, 1.0f, 0.0f, false));
    actions.PushFront(new DeleteObjectAction(4.0f, overlayId));
}

}  // namespace

GameObject* CreateNamedObject(const std::string& archetype, Space space)
{
    return FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(archetype), space, nullptr);
}

LevelManager::LevelManager()
{
    LEVEL_MANAGER = this;
    ResourceManager::savedVerseLoader = this;
    GameObjectFactory::levelObjects = this;
}

LevelManager::~LevelManager()
{
    // Only a run that skipped shutdown still has listed objects; their nodes go with us.
    for (LayerState& layer : layers)
        while (SpawnedObjectNode* node = layer.spawnedObjects.head)
        {
            Unlink(layer.spawnedObjects, node);
            delete node;
        }
    if (LEVEL_MANAGER == this)
        LEVEL_MANAGER = nullptr;
    if (ResourceManager::savedVerseLoader == this)
        ResourceManager::savedVerseLoader = nullptr;
    if (GameObjectFactory::levelObjects == this)
        GameObjectFactory::levelObjects = nullptr;
}

void LevelManager::Initialize()
{
    if (DataBlock* order = RESOURCE_MANAGER->ConfigBlock("LevelOrder"))
        for (const DataValue& value : order->values)
            levelOrder.push_back(value.text);
    // Without it the splash ends on an empty stage: whoever started the game hears why, unless
    // the configuration could not be read at all, which has said so itself.
    const ConfigResource* config = RESOURCE_MANAGER->Config();
    if (levelOrder.empty() && config && config->read)
        ReportProblem("Data/ConfigFile.txt gives no level order (a LevelOrder block of Level0 = <level>; lines): "
                      "there is no level to play");
    currentLevel = 0;
    levelTemplateId = RESOURCE_MANAGER->AcquireResource(TemplateLevel, ResourceLevel);
    currentLayer = SpaceBackground;
    ShowLayer(SpaceBackground, Shown, true);
    StartStartupMusic();
}

void LevelManager::StartStartupMusic()
{
    PostMusicEvent(StartupMusicPlayEvent);
    // The first level music stops this one.
    verseRecorder.currentVerse.stopEvent = StartupMusicStopEvent;
}

std::string LevelManager::GetCurrentLevelName() const
{
    // An index outside the order gives an empty name instead of a bad read.
    return currentLevel < levelOrder.size() ? levelOrder[currentLevel] : std::string();
}

SpawnedObjectNode* LevelManager::AddToSpawnedObjectList(ObjectId objectId, bool saveable, Space space)
{
    // An object on a Space outside the five is listed with the background, so that leaving
    // the level still destroys it.
    SpawnedObjectNode* node = new SpawnedObjectNode();
    node->objectId = objectId;
    node->saveable = saveable;
    LinkAtTail(layers[IsSpace(space) ? space : SpaceBackground].spawnedObjects, node);
    return node;
}

void LevelManager::RemoveFromSpawnedObjectList(ObjectId objectId)
{
    for (LayerState& layer : layers)
        for (SpawnedObjectNode* node = layer.spawnedObjects.head; node; node = node->next)
            if (node->objectId == objectId)
            {
                Unlink(layer.spawnedObjects, node);
                delete node;
                return;
            }
}

void LevelManager::CreateLevelObjects(LevelResource& level, bool saveable, int32_t requiredCounts[SpaceCount])
{
    for (DataBlock& block : level.objectBlocks)
    {
        // A block naming no archetype builds nothing.
        const int32_t archetypeId = RESOURCE_MANAGER->AcquireResource(block.name, ResourceArchetype);
        auto* archetype = static_cast<ArchetypeResource*>(RESOURCE_MANAGER->GetResource(archetypeId));
        GameObject* object = FACTORY->CreateObject(archetype, SpaceBackground, &block);
        if (!object)
            continue;
        AddToSpawnedObjectList(object->id, saveable, object->space);
        if (requiredCounts && IsRequiredObject(object->name) && IsSpace(object->space))
            ++requiredCounts[object->space];
    }
}

void LevelManager::LoadLevel(const std::string& name)
{
    if (name == MainMenuLevel)
        OpenMainMenu();
    else if (name == MusicPlayerLevel)
        OpenMusicPlayerMenu();
    else if (name != EndLevel && name != TransitionLevel)
    {
        GameObject* overlay = CreateNamedObject("Overlay", SpaceLayer1);
        GameObject* title = CreateNamedObject(TitleOf(name), SpaceLayer1);
        for (GameObject* object : {overlay, title})
            if (object)
                AddToSpawnedObjectList(object->id, true, SpaceBackground)->levelStart = true;
        PostMusicEvent(TitleStingEvent);
        AnimateTitle(IdOf(title), IdOf(overlay));
    }

    if (HasTemplateObjects(name))
        if (auto* shared = static_cast<LevelResource*>(RESOURCE_MANAGER->GetResource(levelTemplateId)))
            CreateLevelObjects(*shared, false, nullptr);

    // A level without a file is built as an empty one: no objects, no music, no charge.
    auto* level = static_cast<LevelResource*>(
        RESOURCE_MANAGER->GetResource(RESOURCE_MANAGER->AcquireResource(name, ResourceLevel)));
    GAME_LOGIC->chargeMax = level ? level->chargeMax : 0.0f;
    GAME_LOGIC->chargeIncrement = level ? level->chargeIncrement : 0.0f;
    int32_t requiredCounts[SpaceCount] = {};
    if (level)
        CreateLevelObjects(*level, true, requiredCounts);

    for (Space space = SpaceBackground; space < SpaceCount; ++space)
    {
        layers[space].requiredCount = requiredCounts[space];
        layers[space].paused = true;
        layers[space].finished = false;
    }

    if (name == EndLevel)
        StartCredits();
    else if (name == MusicPlayerLevel)
        verseRecorder.PlaySavedVerse(FirstVerseLevel);
    else
        verseRecorder.StartMusic(level ? level->audioGroup : 0);

    GAME_LOGIC->requiredHitsThisDrop = 0;
    currentLayer = SpaceLayer1;

    ShowLayer(SpaceBackground, Shown, true);
    if (name == MainMenuLevel)
    {
        layers[SpaceLayer1].alpha = MainMenuFirstLayerAlpha;
        layers[SpaceLayer2].alpha = Shown;
    }
    else
    {
        layers[SpaceLayer1].alpha = Shown;
        layers[SpaceLayer2].alpha = Hidden;
        layers[SpaceLayer3].alpha = Hidden;
    }
    layers[SpaceLayer1].paused = false;
    ShowLayer(SpaceInterface, Shown, true);

    MessageLayerStarted started;
    CORE->BroadcastMessage(&started);
}

void LevelManager::UnloadLevel()
{
    for (LayerState& layer : layers)
        while (SpawnedObjectNode* node = layer.spawnedObjects.head)
        {
            const ObjectId objectId = node->objectId;
            Unlink(layer.spawnedObjects, node);
            delete node;
            if (GameObject* object = FACTORY->GetObjectById(objectId))
                object->Destroy();
        }

    const std::string name = GetCurrentLevelName();
    if (MENUS && name == MainMenuLevel)
    {
        MENUS->CloseMenu("MainMenu");
        MENUS->CloseMenu("MainMenu2");
    }
    else if (MENUS && (name == EndLevel || name == MusicPlayerLevel))
        MENUS->CloseMenu("EndLevelMenu");
    // A verse left while its end is shown (a restart, the console) takes the end-of-verse menu
    // and its question along: their buttons would act on the next level.
    if (MENUS)
    {
        MENUS->CloseMenu("LevelEndMenu");
        MENUS->CloseMenu("ConfirmMenu");
        MENUS->confirmYesAction = nullptr;
        MENUS->confirmNoAction = nullptr;
    }

    // A verse's end that was still due belongs to it: it would end whatever level came next.
    if (GAME_LOGIC)
    {
        GAME_LOGIC->levelFinishPending = false;
        GAME_LOGIC->levelFinishTimer = 0.0f;
    }
    // A drop cut short gives the mouse back, as its ball reset would have: the next level's
    // ball could not be clicked otherwise.
    if (INPUT)
        INPUT->playInputEnabled = true;

    if (PARTICLES)
        PARTICLES->KillAllParticles();

    if (GAME_LOGIC && GAME_LOGIC->logPlaytestData)
    {
        WritePlaytestRow(GAME_LOGIC->playtestLog, GAME_LOGIC->playtest);
        GAME_LOGIC->playtest.Reset();
    }
}

// An unknown name changes nothing and the present level runs on. The name of the present level
// reloads it, and of duplicates the first entry is taken.
void LevelManager::GoToLevel(const std::string& name)
{
    for (size_t entry = 0; entry < levelOrder.size(); ++entry)
        if (levelOrder[entry] == name)
        {
            UnloadLevel();
            currentLevel = entry;
            LoadLevel(name);
            return;
        }
}

// Both steps compare names, not places: a name that also ends the order stops them anywhere.
void LevelManager::NextLevel()
{
    if (levelOrder.empty() || GetCurrentLevelName() == levelOrder.back())
        return;
    UnloadLevel();
    // Stays in range, because the last entry's own name stops the step above.
    ++currentLevel;
    LoadLevel(GetCurrentLevelName());
}

void LevelManager::PreviousLevel()
{
    if (levelOrder.empty() || GetCurrentLevelName() == levelOrder.front())
        return;
    UnloadLevel();
    // Cannot go below 0, because entry 0 bears the front name and stops the step above.
    --currentLevel;
    LoadLevel(GetCurrentLevelName());
}

void LevelManager::RestartLevel()
{
    // The index is untouched, so the same entry is built again from its file.
    UnloadLevel();
    LoadLevel(GetCurrentLevelName());
}

void LevelManager::RestartGame()
{
    UnloadLevel();
    // The level's music and the loops of its finished layers stop, as at start-up, before the
    // start-up music begins again under the splash.
    verseRecorder.StartMusic(0);
    splashActive = true;
    splashTimer = 0.0f;
    currentLevel = 0;
    currentLayer = SpaceBackground;
    ShowLayer(SpaceBackground, Shown, true);
    StartStartupMusic();
}

void LevelManager::ShowLayer(Space space, float alpha, bool running)
{
    layers[space].alpha = alpha;
    layers[space].paused = !running;
}

void LevelManager::StepLayer(Space from, Space to)
{
    MoveDroplets(from, to);
    ShowLayer(from, Hidden, false);
    currentLayer = to;
    ShowLayer(to, Shown, true);

    if (layers[to].finished)
    {
        MessageLayerRestarted restarted;
        CORE->BroadcastMessage(&restarted);
    }
    else
    {
        MessageLayerStarted started;
        CORE->BroadcastMessage(&started);
    }

    // Listed with the level: a step just before leaving it would leave them over the next.
    if (GameObject* particles = CreateNamedObject("LayerTransitionParticles", SpaceInterface))
    {
        AddToSpawnedObjectList(particles->id, false, SpaceInterface);
        if (Transform* transform = particles->GetTransform())
        {
            transform->x = TransitionParticlesX;
            transform->y = 0.0f;
        }
        CORE->actions.PushFront(new DeleteObjectAction(TransitionParticlesSeconds, particles->id));
    }
    PostSoundEvent(LayerStepEvent);
}

void LevelManager::NextLayer()
{
    if (LEVEL_MANAGER && LEVEL_MANAGER->currentLayer < LastPlayLayer)
        LEVEL_MANAGER->StepLayer(LEVEL_MANAGER->currentLayer, LEVEL_MANAGER->currentLayer + 1);
}

void LevelManager::PreviousLayer()
{
    if (LEVEL_MANAGER && LEVEL_MANAGER->currentLayer > FirstPlayLayer)
        LEVEL_MANAGER->StepLayer(LEVEL_MANAGER->currentLayer, LEVEL_MANAGER->currentLayer - 1);
}

void LevelManager::SetCurrentLayer(Space layer)
{
    if (layer >= FirstPlayLayer && layer <= SpaceInterface)
    {
        for (Space space = FirstPlayLayer; space <= LastPlayLayer; ++space)
            ShowLayer(space, Hidden, false);
        currentLayer = layer;
        ShowLayer(layer, Shown, true);
    }
    if (!layers[currentLayer].finished)
    {
        MessageLayerStarted started;
        CORE->BroadcastMessage(&started);
    }
}

void LevelManager::SendMessage(Message* message)
{
    // Paused layers too: a paused layer's behaviours miss frames, never messages.
    for (LayerState& layer : layers)
        for (LogicComponent* component = layer.logicComponents.head; component; component = component->next)
            component->SendMessage(message);
    // The recorder is no component, so it is served separately, after the layers.
    verseRecorder.OnMessage(message);
}

}  // namespace Framework
