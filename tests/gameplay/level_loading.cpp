// The level manager builds levels from their files and the template, lists what it made per
// Space, tears it down again, and steps between levels and layers.
#include "core/message_board.h"
#include "gameplay_engine.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// The order passed to the engine unless a fixture gives its own. The fixture below writes a file
// for every name here except "Transition", which stands for a level that has no file.
const std::vector<std::string> FullOrder = {"MainMenu", "TutorialBasics", "Segment0", "Segment1",   "Segment2",
                                            "Alpha",    "Transition",     "EndLevel", "MusicPlayer"};

// Shared setup for the level tests. The constructor only writes archetypes, the template and the
// level files; SetUp then starts the engine, so the files are on disk before it runs. Expected
// lists in the tests follow from the blocks written here, so adding or reordering a block changes
// them.
class LevelsInEngine : public testing::Test
{
protected:
    explicit LevelsInEngine(const std::vector<std::string>& order = FullOrder) : engine(order)
    {
        // "Nothing" is left out on purpose: Alpha has a block of that name, and a block without an
        // archetype must yield no object. "LayerTransitionParticles" is in no level; it is needed
        // by the layer steps, which create it.
        for (const char* name : {"Thing", "Back", "RequiredBlock", "KeynoteGrey", "KeynoteSplitter", "KeynoteCharged",
                                 "RequiredBlocky", "LayerTransitionParticles"})
            engine.WriteObjectArchetype(name);
        // The header's zero charges must not end up in a level built on the template: Alpha is
        // still expected to have 3 and 1.5. Droplet1 starts larger at 0.75, which matches starting
        // on Layer1.
        engine.WriteLevel("LevelTemplate", LevelHeaderText(0, "0.0", "0.0") + LevelBlock("Back", SpaceBackground) +
                                               LevelBlock("RequiredBlock", SpaceLayer1) +
                                               LevelBlock("Droplet1", SpaceInterface, 0, 0, "\tScale = 0.75;\n") +
                                               LevelBlock("Droplet2", SpaceInterface, 0, 0, "\tScale = 0.5;\n") +
                                               LevelBlock("Droplet3", SpaceInterface, 0, 0, "\tScale = 0.5;\n"));
        // Covers the odd cases as well as the plain ones. The block in Space 7 lies outside the
        // range 0 to 4 and is expected in the background list, which is why that list ends with
        // two Things.
        engine.WriteLevel("Alpha",
                          LevelHeaderText(3, "3", "1.5") + LevelBlock("Thing", SpaceLayer1) +
                              LevelBlock("RequiredBlock", SpaceLayer1) + LevelBlock("KeynoteGrey", SpaceLayer2) +
                              LevelBlock("KeynoteSplitter", SpaceLayer2) + LevelBlock("KeynoteCharged", SpaceLayer3) +
                              LevelBlock("RequiredBlocky", SpaceLayer3) + LevelBlock("Thing", SpaceInterface) +
                              LevelBlock("Thing", SpaceBackground) + LevelBlock("Nothing", SpaceLayer1) +
                              LevelBlock("Thing", 7));
        for (const char* name :
             {"MainMenu", "TutorialBasics", "Segment0", "Segment1", "Segment2", "EndLevel", "MusicPlayer"})
            engine.WriteLevel(name, LevelHeaderText(1, "0", "0") + LevelBlock("Thing", SpaceLayer2));
    }

    void SetUp() override
    {
        engine.Start();
        engine.SkipSplash();
    }

    // Returns one inner list per Space, indexed by the Space's number, so that a single comparison
    // checks both the contents and the order of all five.
    std::vector<std::vector<Listed>> AllListed() const
    {
        std::vector<std::vector<Listed>> all;
        for (int space = SpaceBackground; space < SpaceCount; ++space)
            all.push_back(engine.ListedIn(space));
        return all;
    }

    std::vector<float> Alphas() const
    {
        std::vector<float> alphas;
        for (const LayerState& layer : LEVEL_MANAGER->layers)
            alphas.push_back(layer.alpha);
        return alphas;
    }

    std::vector<bool> Paused() const
    {
        std::vector<bool> paused;
        for (const LayerState& layer : LEVEL_MANAGER->layers)
            paused.push_back(layer.paused);
        return paused;
    }

    // Alpha holds several Things, so the name alone does not identify one; the Space picks out the
    // one on the interface. Returns null when the loaded level has none there.
    static GameObject* InterfaceThing()
    {
        for (GameObject* thing : FACTORY->FindObjectsByName("Thing"))
            if (thing->space == SpaceInterface)
                return thing;
        return nullptr;
    }

    // A missing object gives -1, which matches none of the scales expected here, so the check
    // fails with a readable value instead of following a null pointer.
    float ScaleOf(const std::string& name) const
    {
        const GameObject* object = engine.Find(name);
        return object ? object->GetTransform()->scale : -1.0f;
    }

    GameplayEngine engine;
};

TEST_F(LevelsInEngine, LoadingListsEveryObjectInItsSpaceAndUnloadingDestroysThemAll)
{
    // The baseline for both later counts. Alpha adds 5 + 3 + 2 + 2 + 4 = 16 listed objects, and
    // after unloading and one frame the total must be back at this number.
    const size_t before = FACTORY->objects.size();
    // A leftover value, so that the zero expected after loading can only come from the load
    // resetting it.
    GAME_LOGIC->requiredHitsThisDrop = 5;
    LEVEL_MANAGER->GoToLevel("Alpha");

    // One row per Space, from the background to the interface. Within a row the overlay and title
    // come first, then the template's objects, then the level's own in file order. The flag is
    // false for what the template supplied.
    const std::vector<std::vector<Listed>> expected = {
        {{"Overlay", true}, {"Verse4Title", true}, {"Back", false}, {"Thing", true}, {"Thing", true}},
        {{"RequiredBlock", false}, {"Thing", true}, {"RequiredBlock", true}},
        {{"KeynoteGrey", true}, {"KeynoteSplitter", true}},
        {{"KeynoteCharged", true}, {"RequiredBlocky", true}},
        {{"Droplet1", false}, {"Droplet2", false}, {"Droplet3", false}, {"Thing", true}},
    };
    EXPECT_EQ(AllListed(), expected);
    // The count is not simply the length of the list: Layer1 lists two RequiredBlocks but counts
    // one, Layer2 counts both of its keynotes, and Layer3 counts one of its two objects.
    const int32_t required[] = {0, 1, 2, 1, 0};
    for (int space = SpaceBackground; space < SpaceCount; ++space)
        EXPECT_EQ(LEVEL_MANAGER->layers[space].requiredCount, required[space]) << "space " << space;
    EXPECT_EQ(engine.Find("Back")->space, SpaceBackground);
    EXPECT_FLOAT_EQ(GAME_LOGIC->chargeMax, 3.0f);
    EXPECT_FLOAT_EQ(GAME_LOGIC->chargeIncrement, 1.5f);
    EXPECT_EQ(GAME_LOGIC->requiredHitsThisDrop, 0);
    EXPECT_EQ(LEVEL_MANAGER->currentLayer, static_cast<uint32_t>(SpaceLayer1));
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "Alpha");
    const size_t loaded = FACTORY->objects.size();
    EXPECT_EQ(loaded, before + 16);

    // The ids are collected before unloading, because unloading empties the lists they are read
    // from.
    std::vector<uint32_t> oldIds;
    for (const LayerState& layer : LEVEL_MANAGER->layers)
        for (const SpawnedObjectNode* node = layer.spawnedObjects.head; node; node = node->next)
            oldIds.push_back(node->objectId);
    LEVEL_MANAGER->UnloadLevel();
    for (const LayerState& layer : LEVEL_MANAGER->layers)
        EXPECT_EQ(layer.spawnedObjects.count, 0u);
    for (uint32_t id : oldIds)
        EXPECT_EQ(FACTORY->GetObjectById(id), nullptr);
    // The ids stop resolving as soon as the level is unloaded, but the factory's total is compared
    // only after a frame, in which the queued objects are really deleted.
    engine.Frame();
    EXPECT_EQ(FACTORY->objects.size(), before);

    LEVEL_MANAGER->RestartLevel();
    EXPECT_EQ(AllListed(), expected);
    EXPECT_EQ(FACTORY->objects.size(), loaded);
    // Restarting builds new objects with new ids; it does not bring the old ones back.
    EXPECT_GT(LEVEL_MANAGER->layers[SpaceBackground].spawnedObjects.head->objectId, oldIds.back());

    // A listed object that goes during the level leaves its list when the factory deletes it.
    engine.Find("KeynoteGrey")->Destroy();
    engine.Frame();
    // KeynoteSplitter is the one that remains.
    EXPECT_EQ(LEVEL_MANAGER->layers[SpaceLayer2].spawnedObjects.count, 1u);
}

TEST_F(LevelsInEngine, EachKindOfLevelGetsItsTitleTemplateAndShownLayers)
{
    struct Case
    {
        const char* level;
        const char* title;  // null: no title and no overlay
        bool templated;
        std::vector<float> alphas;
    };
    // A marker that no load sets by itself. Where a case expects it, the load must leave that
    // layer's alpha alone, as it does for Layer3 in MainMenu.
    const float kept = 0.25f;
    // The background, Layer1 and the interface are visible, while Layer2 and Layer3 are hidden
    // until the player steps to them.
    const std::vector<float> playing = {1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    const Case cases[] = {
        {"MainMenu", nullptr, false, {1.0f, 0.5f, 1.0f, kept, 1.0f}},
        {"Segment0", "Verse1Title", true, playing},
        {"Segment1", "Verse2Title", true, playing},
        {"Segment2", "Verse3Title", true, playing},
        {"Alpha", "Verse4Title", true, playing},
        {"TutorialBasics", "TutorialTitle", true, playing},
        {"Transition", nullptr, false, playing},
        {"EndLevel", nullptr, false, playing},
        {"MusicPlayer", nullptr, false, playing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        // Every layer is spoiled before each load, and the current layer moved to Layer3, so the
        // values checked below cannot be left over from the case before.
        for (LayerState& layer : LEVEL_MANAGER->layers)
        {
            layer.alpha = kept;
            layer.finished = true;
        }
        LEVEL_MANAGER->currentLayer = SpaceLayer3;
        LEVEL_MANAGER->GoToLevel(c.level);
        EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), c.level);

        std::vector<Listed> background = engine.ListedIn(SpaceBackground);
        const bool titled = c.title != nullptr;
        // Guards the two index accesses below; for an untitled level the bound is zero and always
        // holds.
        ASSERT_GE(background.size(), titled ? 2u : 0u);
        if (titled)
        {
            EXPECT_EQ(background[0], (Listed{"Overlay", true}));
            EXPECT_EQ(background[1], (Listed{c.title, true}));
            // The title and the overlay are listed under the background but live in Layer1, so the
            // list an object is in does not tell its Space.
            EXPECT_EQ(engine.Find(c.title)->space, SpaceLayer1);
            EXPECT_EQ(engine.Find("Overlay")->space, SpaceLayer1);
        }
        else
            EXPECT_EQ(engine.Find("Overlay"), nullptr);
        EXPECT_EQ(engine.Find("Back") != nullptr, c.templated);
        EXPECT_EQ(Alphas(), c.alphas);
        // The same for each kind of level, even MainMenu, whose Layer2 is fully visible and yet
        // paused.
        EXPECT_EQ(Paused(), (std::vector<bool>{false, false, true, true, false}));
        EXPECT_EQ(LEVEL_MANAGER->currentLayer, static_cast<uint32_t>(SpaceLayer1));
        for (const LayerState& layer : LEVEL_MANAGER->layers)
            EXPECT_FALSE(layer.finished);
        engine.Frame();  // the last level's objects are deleted
    }
    // A level without a file is entered empty.
    EXPECT_TRUE(engine.ListedIn(SpaceLayer2).empty() == false);
    // The level before it left a Thing in Layer2, so the empty lists show that entering a level
    // without a file still clears the old one.
    LEVEL_MANAGER->GoToLevel("Transition");
    for (int space = SpaceBackground; space < SpaceCount; ++space)
        EXPECT_TRUE(engine.ListedIn(space).empty()) << "space " << space;
    EXPECT_FLOAT_EQ(GAME_LOGIC->chargeMax, 0.0f);
}

// The title flies in, grows and fades in over 3 s, then fades out with the overlay and both go at 4 s.
TEST_F(LevelsInEngine, TheVerseTitleAndTheOverlayComeAndGoInFourSeconds)
{
    LEVEL_MANAGER->GoToLevel("Segment0");
    GameObject* title = engine.Find("Verse1Title");
    GameObject* overlay = engine.Find("Overlay");
    // Both objects are deleted before the test ends, so the last checks look them up by id; the
    // pointers must not be used after the 4 s mark.
    const uint32_t titleId = title->id;
    const uint32_t overlayId = overlay->id;
    const float start = CORE->totalTime;
    engine.RunUntil(start + 1.0f);
    EXPECT_GT(title->GetTransform()->y, -200.0f);
    EXPECT_LT(title->GetTransform()->y, 0.0f);
    EXPECT_GT(GameplayEngine::AlphaOf(title), 0.0f);
    EXPECT_LT(GameplayEngine::AlphaOf(title), 1.0f);
    // Just before 3 s the title already rests at height 0 and scale 1, with the overlay opaque.
    // Half a second later the title has grown past 1 and the overlay is fading.
    engine.RunUntil(start + 2.9f);
    EXPECT_FLOAT_EQ(title->GetTransform()->y, 0.0f);
    EXPECT_FLOAT_EQ(title->GetTransform()->scale, 1.0f);
    EXPECT_FLOAT_EQ(GameplayEngine::AlphaOf(overlay), 1.0f);
    engine.RunUntil(start + 3.5f);
    EXPECT_GT(title->GetTransform()->scale, 1.0f);
    EXPECT_LT(GameplayEngine::AlphaOf(overlay), 1.0f);
    engine.RunUntil(start + 4.1f);
    EXPECT_EQ(FACTORY->GetObjectById(titleId), nullptr);
    EXPECT_EQ(FACTORY->GetObjectById(overlayId), nullptr);
}

TEST_F(LevelsInEngine, TheObjectsOfTheLevelLeftHearTheNewLevelStart)
{
    LEVEL_MANAGER->GoToLevel("Alpha");
    GameObject* old = engine.Find("Thing");
    const uint32_t oldId = old->id;
    engine.Record(old, "old");
    LEVEL_MANAGER->GoToLevel("Segment0");
    EXPECT_EQ(FACTORY->GetObjectById(oldId), nullptr);  // queued for destruction
    // The journal is read by label, not through the object, so it can still be checked once the
    // object is gone. One entry means the old object heard the announcement exactly once.
    EXPECT_EQ(engine.JournalOf("old"), (std::vector<std::string>{"message 28"}));
}

TEST_F(LevelsInEngine, NextAndBackStepThroughThePlayLayersWithTheDroplets)
{
    LEVEL_MANAGER->GoToLevel("Alpha");
    engine.Record(InterfaceThing(), "interface");
    // Runs one layer step and checks what the interface object heard, keeping only journal lines
    // that begin with "message". The messages are checked before any frame runs, so they must
    // arrive during the call itself. The 61 frames afterwards let alphas and scales settle for the
    // checks that follow.
    const auto step = [&](void (*action)(), uint32_t layer, const std::string& announced)
    {
        engine.journal.clear();
        action();
        EXPECT_EQ(LEVEL_MANAGER->currentLayer, layer);
        std::vector<std::string> heard;
        for (const std::string& line : engine.JournalOf("interface"))
            if (line.rfind("message", 0) == 0)
                heard.push_back(line);
        EXPECT_EQ(heard, announced.empty() ? std::vector<std::string>{} : std::vector<std::string>{announced});
        engine.Frame(61);
    };
    const auto shown = [&](uint32_t layer)
    {
        for (int space = SpaceLayer1; space <= SpaceLayer3; ++space)
        {
            EXPECT_FLOAT_EQ(LEVEL_MANAGER->layers[space].alpha, space == static_cast<int>(layer) ? 1.0f : 0.0f);
            EXPECT_EQ(LEVEL_MANAGER->layers[space].paused, space != static_cast<int>(layer));
        }
    };
    // The droplet of the current layer is at 0.75 and the other two at 0.5.
    const auto droplets = [&](float first, float second, float third)
    {
        EXPECT_FLOAT_EQ(ScaleOf("Droplet1"), first);
        EXPECT_FLOAT_EQ(ScaleOf("Droplet2"), second);
        EXPECT_FLOAT_EQ(ScaleOf("Droplet3"), third);
    };

    step(&LevelManager::NextLayer, 2, "message 28");
    shown(2);
    droplets(0.5f, 0.75f, 0.5f);
    step(&LevelManager::NextLayer, 3, "message 28");
    shown(3);
    droplets(0.5f, 0.5f, 0.75f);
    // Layer3 is the last play layer, so the step changes nothing and announces nothing.
    step(&LevelManager::NextLayer, 3, "");
    step(&LevelManager::PreviousLayer, 2, "message 28");
    droplets(0.5f, 0.75f, 0.5f);
    // Entering a finished layer is announced with message 30 instead of 28. The flag stays set, so
    // the later step from the background into Layer1 also expects 30.
    LEVEL_MANAGER->layers[SpaceLayer1].finished = true;
    step(&LevelManager::PreviousLayer, 1, "message 30");
    shown(1);
    droplets(0.75f, 0.5f, 0.5f);
    step(&LevelManager::PreviousLayer, 1, "");

    // The transition sparkle shows on the interface for half a second.
    LevelManager::NextLayer();
    GameObject* sparkle = engine.Find("LayerTransitionParticles");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->space, SpaceInterface);
    EXPECT_FLOAT_EQ(sparkle->GetTransform()->x, 100.0f);
    engine.Frame(35);
    EXPECT_EQ(engine.Find("LayerTransitionParticles"), nullptr);

    // Steps from outside the play layers move no droplet; leaving the background hides it.
    LEVEL_MANAGER->currentLayer = SpaceBackground;
    step(&LevelManager::NextLayer, 1, "message 30");
    EXPECT_FLOAT_EQ(LEVEL_MANAGER->layers[SpaceBackground].alpha, 0.0f);
    EXPECT_TRUE(LEVEL_MANAGER->layers[SpaceBackground].paused);
    // Still the scales from the step to Layer2 above, although the current layer is now 1.
    droplets(0.5f, 0.75f, 0.5f);
    LEVEL_MANAGER->SetCurrentLayer(SpaceInterface);
    step(&LevelManager::PreviousLayer, 3, "message 28");
    droplets(0.5f, 0.75f, 0.5f);
}

TEST_F(LevelsInEngine, SetCurrentLayerShowsOneLayerAndAnnouncesItUnlessFinished)
{
    LEVEL_MANAGER->GoToLevel("Alpha");
    engine.Record(InterfaceThing(), "interface");
    struct Case
    {
        uint32_t requested;
        bool currentFinished;
        uint32_t current;
        size_t announcements;
    };
    // The cases run in order, each starting from the layer the last one left. Requests 0, 5 and 9
    // are refused and keep the current layer, yet 0 and 5 still announce it, since it is
    // unfinished. Request 4, the interface, is accepted.
    const Case cases[] = {{2, false, 2, 1}, {0, false, 2, 1}, {5, false, 2, 1},
                          {4, false, 4, 1}, {3, true, 3, 0},  {9, true, 3, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layer " << c.requested);
        engine.journal.clear();
        // The flag goes on the layer the call should end in, not the requested one, because 9
        // would be outside the layers.
        LEVEL_MANAGER->layers[c.current].finished = c.currentFinished;
        LEVEL_MANAGER->SetCurrentLayer(c.requested);
        EXPECT_EQ(LEVEL_MANAGER->currentLayer, c.current);
        EXPECT_EQ(engine.CountOf("interface", "message 28"), c.announcements);
        for (int space = SpaceLayer1; space <= LastPlayLayer; ++space)
        {
            EXPECT_FLOAT_EQ(LEVEL_MANAGER->layers[space].alpha, space == static_cast<int>(c.current) ? 1.0f : 0.0f)
                << "space " << space;
        }
    }
}

TEST_F(LevelsInEngine, RestartingTheGameArmsTheSplashAgain)
{
    // Leaves the game in a loaded level on Layer2, so that the reset of level, layer and lists is
    // visible.
    LEVEL_MANAGER->GoToLevel("Alpha");
    LevelManager::NextLayer();
    LEVEL_MANAGER->RestartGame();
    EXPECT_TRUE(LEVEL_MANAGER->splashActive);
    EXPECT_EQ(LEVEL_MANAGER->splashTimer, 0.0f);
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "MainMenu");
    EXPECT_EQ(LEVEL_MANAGER->currentLayer, static_cast<uint32_t>(SpaceBackground));
    EXPECT_FLOAT_EQ(LEVEL_MANAGER->layers[SpaceBackground].alpha, 1.0f);
    EXPECT_FALSE(LEVEL_MANAGER->layers[SpaceBackground].paused);
    // The level name is already MainMenu, but none of its objects are loaded while the splash is
    // due.
    for (int space = SpaceBackground; space < SpaceCount; ++space)
        EXPECT_TRUE(engine.ListedIn(space).empty());
    engine.Frame();
    EXPECT_NE(engine.Find("QuorvelLogoWhite"), nullptr);
}

// Board requests: one level step a frame, a next request winning over a previous one.
TEST_F(LevelsInEngine, LevelRequestsOnTheBoardStepOneLevelAFrame)
{
    LEVEL_MANAGER->GoToLevel("Segment1");
    (new MessageNextLevel())->Post();
    (new MessagePreviousLevel())->Post();
    engine.Frame();
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "Segment2");
    // The losing request is dropped, not kept for a later frame: two more frames do not step back.
    engine.Frame(2);
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "Segment2");
    (new MessagePreviousLevel())->Post();
    engine.Frame();
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "Segment1");
}

// Runs on an order in which one name appears twice. No files are written for "A" and "B", so these
// levels are entered empty; only the index matters here.
class LevelStepping : public LevelsInEngine
{
protected:
    LevelStepping() : LevelsInEngine({"A", "B", "A"}) {}
};

// Names decide, not places: "A" ends the order, so no step leaves either of its entries forwards,
// and it also starts the order, so no step leaves either backwards.
TEST_F(LevelStepping, StepsCompareLevelNamesNotPlaces)
{
    struct Case
    {
        void (*step)();
        size_t from;
        size_t to;
    };
    // Lambdas without captures convert to the plain function pointer in the table, which a member
    // function called on the manager would not.
    const auto next = [] { LEVEL_MANAGER->NextLevel(); };
    const auto previous = [] { LEVEL_MANAGER->PreviousLevel(); };
    // From index 1, "B", both directions work: forwards to 2, backwards to 0. From 0 a step
    // forwards stays, because "A" is also the last name; from 2 a step backwards stays, because
    // "A" is also the first.
    const Case cases[] = {{next, 0, 0},     {next, 1, 2},     {next, 2, 2},
                          {previous, 2, 2}, {previous, 1, 0}, {previous, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from);
        LEVEL_MANAGER->currentLevel = c.from;
        c.step();
        EXPECT_EQ(LEVEL_MANAGER->currentLevel, c.to);
    }
    LEVEL_MANAGER->currentLevel = 1;
    // A name that occurs twice leads to its first entry, 0 and not 2. An unknown name leaves the
    // index as it was.
    LEVEL_MANAGER->GoToLevel("A");
    EXPECT_EQ(LEVEL_MANAGER->currentLevel, 0u);
    LEVEL_MANAGER->GoToLevel("Zed");
    EXPECT_EQ(LEVEL_MANAGER->currentLevel, 0u);
}

}  // namespace
