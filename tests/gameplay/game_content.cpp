// What the game ships: every archetype, image and level the level manager names exists, the
// images are exactly what the generator draws, and the shipped levels load as they should.
#include "core/camera.h"
#include "core/data_file.h"
#include "core/file_path.h"
#include "gameplay_engine.h"
#include "private_display.h"
#include "render/particle_system.h"
#include "render/text_component.h"

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> NamesIn(const fs::path& folder, const std::string& extension)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension)
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every archetype the rest of the game creates by its name.
constexpr const char* CreatedByName[] = {
    // the renderer's letterbox and the letters of glyph text
    "Letterbox", "Font",
    // the interface: the replay's cursor, the reset button and the options' volume bars
    "Cursor", "StopButton", "MainVolumeAdjust", "MusicVolumeAdjust", "EffectVolumeAdjust",
    // a step between layers, a finished layer and a finished verse
    "LayerTransitionParticles", "LayerFinishParticles", "Layer2Particles", "Layer3Particles", "LevelFinishParticles",
    // a required block hit, the blocks of a finished layer, a charge that peaks
    "Sparkle", "LayerFinishBlockParticles", "ChargeMaxParticles",
    // the arrows over a hovered block
    "MoveArrows", "RotateArrows",
    // the main menu's rising boxes and falling balls
    "MenuBox", "MenuBall",
    // the end of the game: the black over the finished game, the credits and their closing words
    "BlackOverlay", "CreditsText", "TextThanksForPlaying",
    // the pause menu, with the main menu's darkening behind it, and what its buttons show
    "PmButtonResume", "PmButtonRestart", "PmButtonMainMenu", "PmButtonOptions", "PmButtonHowToPlay", "PmButtonCredits",
    "PmButtonQuit", "Overlay", "HowToPlay", "Credits",
    // the main menu, the screensaver's hint and the music player's closing button
    "MmButtonBegin", "MmButtonMusic", "MmButtonVerse1", "MmButtonVerse2", "MmButtonVerse3", "MmButtonVerse4",
    "MmButtonVerse2Gray", "MmButtonVerse3Gray", "MmButtonVerse4Gray", "MmButtonClearData", "MmButtonScreensaver",
    "TextClickAnywhere", "MmButtonScreensaverStop",
    // the options menu
    "OptionsMenu", "OmButtonToggle", "OmButtonReturn",
    // the layer buttons and the confirm dialog
    "NextButton", "BackButton", "ConfirmTextBox", "ConfirmSaveTextBox", "ButtonYes", "ButtonNo",
    // the end of a verse, and the end of the game
    "VerseCompleteOverlay", "Verse1Completed", "Verse2Completed", "Verse3Completed", "Verse4Completed",
    "ButtonToMainMenu", "ButtonKeepEditing", "ButtonContinue", "ButtonFinish", "TitleAsset", "TextEncore",
    "FinishParticles"};

TEST(GameContent, EveryNameTheGameCreatesIsShipped)
{
    std::vector<std::string> archetypes(std::begin(GameplayEngine::ManagerArchetypes),
                                        std::end(GameplayEngine::ManagerArchetypes));
    archetypes.insert(archetypes.end(), std::begin(CreatedByName), std::end(CreatedByName));
    for (const std::string& archetype : archetypes)
        EXPECT_TRUE(fs::exists("Data/Archetypes/" + archetype + ".txt")) << archetype;
    // Every level of the level order, and the template that joins them.
    std::vector<DataBlock> config = ReadBlockFile("Data/ConfigFile.txt");
    const DataBlock* order = FindDataBlock(config, "LevelOrder");
    ASSERT_NE(order, nullptr);
    std::vector<std::string> levels = {"LevelTemplate"};
    for (const DataValue& value : order->values)
        levels.push_back(value.text);
    for (const char* level :
         {"MainMenu", "Segment0", "Segment1", "Segment2", "Segment3", "Transition", "EndLevel", "MusicPlayer"})
        EXPECT_NE(std::find(levels.begin(), levels.end(), level), levels.end()) << level;
    for (const std::string& level : levels)
        EXPECT_TRUE(fs::exists("Data/Levels/" + level + ".txt")) << level;
}

// Every sprite's texture has its descriptor and its picture, of the size the descriptor gives;
// every behaviour is one the game knows; every block carried by its middle has its ghost;
// every level block names an archetype.
TEST(GameContent, ArchetypesImagesAndLevelsFitTogether)
{
    for (const std::string& name : NamesIn("Data/Archetypes", ".txt"))
    {
        SCOPED_TRACE(name);
        std::vector<DataBlock> blocks = ReadBlockFile("Data/Archetypes/" + name + ".txt");
        if (const DataBlock* logic = FindDataBlock(blocks, "LogicComponent"))
            for (const DataValue& value : logic->values)
            {
                std::unique_ptr<Behavior> behavior(CreateBehavior(value.text));
                EXPECT_NE(behavior, nullptr) << value.key << " = " << value.text;
            }
        // A block carried by its middle drags its ghost, the archetype of its name and "Drag".
        for (DataBlock& block : blocks)
        {
            std::string label;
            if (block.name == "MouseInteraction" && ReadString(&block, "Label", label) && label == "Move")
            {
                EXPECT_TRUE(fs::exists("Data/Archetypes/" + name + "Drag.txt"));
            }
        }
        std::string texture;
        if (!ReadString(FindDataBlock(blocks, "Sprite"), "Texture", texture))
            continue;
        DataBlock descriptor = ReadFlatFile("Data/Images/" + texture + ".txt");
        Vec2 size;
        ASSERT_TRUE(ReadVec2(&descriptor, "Size", size)) << texture;
        gfx::Image image;
        ASSERT_TRUE(gfx::LoadImage("Data/Images/" + texture + ".png", image)) << texture;
        EXPECT_EQ(image.width, static_cast<int>(size.x));
        EXPECT_EQ(image.height, static_cast<int>(size.y));
        // Without animations a sprite shows SpriteSize pixels from the atlas origin: the whole
        // picture only at its own size. The plain white square is the one picture stretched.
        int animations = 0;
        Vec2 spriteSize;
        if (!ReadInt(&descriptor, "NumberOfAnimations", animations) && texture != "Letterbox" &&
            ReadVec2(FindDataBlock(blocks, "Sprite"), "SpriteSize", spriteSize))
        {
            EXPECT_EQ(spriteSize.x, size.x);
            EXPECT_EQ(spriteSize.y, size.y);
        }
    }
    for (const std::string& level : NamesIn("Data/Levels", ".txt"))
        for (const DataBlock& block : ReadBlockFile("Data/Levels/" + level + ".txt"))
            if (block.name != "AudioInfo" && block.name != "ChargeInfo")
            {
                EXPECT_TRUE(fs::exists("Data/Archetypes/" + block.name + ".txt")) << level << ": " << block.name;
            }
}

TEST(GameContent, TheImageGeneratorDrawsEveryShippedPictureByteForByte)
{
    TemporaryFolder drawn;
    ASSERT_TRUE(RunProgram({IMAGEGEN_PROGRAM, drawn.path.string()}, std::chrono::seconds(120)).has_value());
    EXPECT_EQ(NamesIn(drawn.path, ".png"), NamesIn("Data/Images", ".png"));
    for (const std::string& name : NamesIn(drawn.path, ".png"))
        EXPECT_TRUE(ReadBytes(drawn.path / (name + ".png")) == ReadBytes("Data/Images/" + name + ".png")) << name;
}

// The shipped data, as the game starts with it.
class ShippedGame : public testing::Test
{
protected:
    void SetUp() override { engine.Start(); }

    GameplayEngine engine{GameplayEngine::ShippedData{}};
};

// Built in the running game, every object the game creates by name has its pictures: each
// sprite and each particle emitter finds its texture, and a label's text lays letters of the font.
TEST_F(ShippedGame, EveryObjectCreatedByNameLoadsWithItsPictures)
{
    std::vector<const char*> names(std::begin(GameplayEngine::ManagerArchetypes),
                                   std::end(GameplayEngine::ManagerArchetypes));
    names.insert(names.end(), std::begin(CreatedByName), std::end(CreatedByName));
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        GameObject* object = FACTORY->CreateObject(RESOURCE_MANAGER->FindArchetype(name), SpaceInterface, nullptr);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->GetTransform(), nullptr);
        if (const Sprite* sprite = object->GetSprite())
        {
            EXPECT_NE(sprite->textureId, 0) << sprite->textureName;
        }
        if (auto* emitter = static_cast<ParticleEmitter*>(object->GetComponent(ComponentTypeParticleEmitter)))
        {
            EXPECT_NE(emitter->textureId, 0);
        }
        if (auto* text = static_cast<TextComponent*>(object->GetComponent(ComponentTypeTextComponent)))
        {
            text->SetText("Ab");
            ASSERT_EQ(text->layout.letterIds.size(), 2u);
            EXPECT_NE(FACTORY->GetObjectById(text->layout.letterIds[0])->GetSprite()->textureId, 0);
        }
        object->Destroy();
    }
}

TEST_F(ShippedGame, TheTestLevelFillsItsThreeLayersOnTheTemplate)
{
    LEVEL_MANAGER->splashActive = false;
    LEVEL_MANAGER->LoadLevel("TestLevel");
    const int32_t required[] = {0, 1, 2, 1, 0};
    const uint32_t balls[] = {0, 1, 1, 1, 0};
    for (int space = SpaceBackground; space < SpaceCount; ++space)
    {
        EXPECT_EQ(LEVEL_MANAGER->layers[space].requiredCount, required[space]) << space;
        EXPECT_EQ(GAME_LOGIC->ballsPerLayer[space], balls[space]) << space;
    }
    for (const char* name : {"Background", "Droplet1", "Droplet2", "Droplet3", "Verse4Title", "Overlay"})
    {
        const GameObject* object = FACTORY->FindObjectByName(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_NE(object->GetSprite()->textureId, 0) << name;
    }
    EXPECT_FLOAT_EQ(FACTORY->FindObjectByName("Droplet1")->GetTransform()->scale, 0.75f);
    EXPECT_EQ(FACTORY->FindObjectByName("Droplet1")->space, SpaceInterface);
    EXPECT_FLOAT_EQ(GAME_LOGIC->chargeMax, 3.0f);
}

// Between the last verse and the credits: black over an empty stage, the interlude playing, so
// that the saved verses the credits play have a music clock to keep to.
TEST_F(ShippedGame, TheTransitionIsBlackWhileTheInterludePlays)
{
    engine.SkipSplash();
    LEVEL_MANAGER->GoToLevel("Transition");
    ASSERT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "Transition");
    EXPECT_EQ(LEVEL_MANAGER->verseRecorder.musicId.load(), 100);
    for (const char* absent : {"Background", "Droplet1", "Verse4Title", "Overlay"})
        EXPECT_EQ(FACTORY->FindObjectByName(absent), nullptr) << absent;
    const GameObject* black = FACTORY->FindObjectByName("BlackOverlay");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->space, SpaceBackground);
    const Sprite* sprite = black->GetSprite();
    EXPECT_NE(sprite->textureId, 0);
    EXPECT_EQ(sprite->color.x + sprite->color.y + sprite->color.z, 0.0f);
    EXPECT_EQ(sprite->color.w, 1.0f);
    EXPECT_GE(sprite->spriteSize.x, CORE->mainCamera->viewWidth);
    EXPECT_GE(sprite->spriteSize.y, CORE->mainCamera->viewHeight);
}

// The credits: black at first, which fades to show the staff with its notes, the first verse's
// title flown to the upper left and the credits rising through the view.
TEST_F(ShippedGame, TheCreditsOpenFromBlackAndScrollUpOverTheStage)
{
    engine.SkipSplash();
    LEVEL_MANAGER->GoToLevel("EndLevel");
    ASSERT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "EndLevel");
    const float start = CORE->totalTime;
    const GameObject* black = FACTORY->FindObjectByName("BlackOverlay");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->space, SpaceInterface);
    EXPECT_EQ(black->GetSprite()->color.w, 1.0f);
    for (const char* name : {"Background", "Note1", "Note2", "Note3", "Note4", "Note5"})
        EXPECT_NE(FACTORY->FindObjectByName(name), nullptr) << name;
    const GameObject* credits = FACTORY->FindObjectByName("CreditsText");
    ASSERT_NE(credits, nullptr);
    const uint32_t creditsId = credits->id;

    engine.RunUntil(start + 5.0f);
    EXPECT_EQ(FACTORY->FindObjectByName("BlackOverlay"), nullptr);
    const GameObject* title = FACTORY->FindObjectByName("Verse1Title");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->GetTransform()->x, -350.0f, 1.0f);
    EXPECT_NEAR(title->GetTransform()->y, 250.0f, 1.0f);
    const Sprite* words = FACTORY->GetObjectById(creditsId)->GetSprite();

    // A quarter of the way the credits fill the view; after their 80 s they have left it.
    engine.RunUntil(start + 21.0f);
    const float quarter = FACTORY->GetObjectById(creditsId)->GetTransform()->y;
    EXPECT_LT(quarter - words->spriteSize.y * 0.5f, -CORE->mainCamera->viewHeight * 0.5f);
    EXPECT_GT(quarter + words->spriteSize.y * 0.5f, CORE->mainCamera->viewHeight * 0.5f);
    engine.RunUntil(start + 81.5f);
    const float end = FACTORY->GetObjectById(creditsId)->GetTransform()->y;
    EXPECT_GT(end - words->spriteSize.y * 0.5f, CORE->mainCamera->viewHeight * 0.5f);
}

TEST_F(ShippedGame, TheSplashShowsTheShippedLogosAndLeadsToTheMainMenu)
{
    engine.Frame();
    for (const char* name : {"QuorvelLogoWhite", "LogoWhite", "BlueBackground"})
    {
        const GameObject* object = FACTORY->FindObjectByName(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_NE(object->GetSprite()->textureId, 0) << name;
    }
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "MainMenu");
    while (LEVEL_MANAGER->splashActive || FACTORY->FindObjectByName("BlueBackground"))
        engine.Frame();
    EXPECT_NE(FACTORY->FindObjectByName("LogoWhite"), nullptr);
    EXPECT_EQ(FACTORY->FindObjectByName("LogoWhite")->space, SpaceLayer2);
    EXPECT_FLOAT_EQ(LEVEL_MANAGER->layers[SpaceLayer1].alpha, 0.5f);
}

}  // namespace
