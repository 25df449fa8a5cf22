// The start-up splash: two logos and a background in 14.5 s, then the first level of the order;
// a click or a key from the second frame on skips straight to it.
#include "gameplay_engine.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

class SplashInEngine : public testing::Test
{
protected:
    void SetUp() override
    {
        engine.WriteObjectArchetype("Thing");
        engine.WriteLevel("MainMenu", LevelHeaderText(0, "0", "0") + LevelBlock("Thing", SpaceLayer2));
        engine.Start();
    }

    bool FirstLevelEntered() const { return engine.Find("Thing") != nullptr; }

    void Click()
    {
        os::headless::Press(WINDOWS->window, 0, 640, 360, clickTime += 1000);
        os::headless::Release(WINDOWS->window, 0, 640, 360);
    }

    uint32_t clickTime = 0;
    GameplayEngine engine;
};

enum class Seen
{
    Absent,
    Clear,   // alpha 0
    Fading,  // between
    Full,    // alpha 1
};

Seen Look(const GameObject* object)
{
    // A logo is destroyed once it has faded out, so a null object is an expected state and must be
    // caught before its alpha is read.
    if (!object)
        return Seen::Absent;
    const float alpha = GameplayEngine::AlphaOf(object);
    return alpha <= 0.0f ? Seen::Clear : alpha >= 1.0f ? Seen::Full : Seen::Fading;
}

TEST_F(SplashInEngine, LogosComeAndGoOneAfterTheOtherThenTheFirstLevelBegins)
{
    engine.Frame();
    EXPECT_EQ(engine.ListedIn(SpaceBackground),
              (std::vector<Listed>{{"QuorvelLogoWhite", false}, {"LogoWhite", false}, {"BlueBackground", false}}));
    for (const char* name : {"QuorvelLogoWhite", "LogoWhite", "BlueBackground"})
        EXPECT_EQ(engine.Find(name)->space, SpaceBackground);

    struct Moment
    {
        float time;
        Seen firstLogo, secondLogo, background;
    };
    // The times lie inside the phases rather than on their edges, so a frame more or less does not
    // change the result. The first logo, for example, is clear at 0.4 s, rising at 1.5 s, full at
    // 3.5 s, falling at 5.0 s and gone by 6.0 s.
    const Moment moments[] = {
        {0.4f, Seen::Clear, Seen::Clear, Seen::Clear},    {1.5f, Seen::Fading, Seen::Clear, Seen::Clear},
        {3.5f, Seen::Full, Seen::Clear, Seen::Clear},     {5.0f, Seen::Fading, Seen::Clear, Seen::Clear},
        {6.0f, Seen::Absent, Seen::Clear, Seen::Clear},   {7.5f, Seen::Absent, Seen::Fading, Seen::Clear},
        {9.5f, Seen::Absent, Seen::Full, Seen::Clear},    {11.0f, Seen::Absent, Seen::Fading, Seen::Clear},
        {12.0f, Seen::Absent, Seen::Absent, Seen::Clear}, {13.5f, Seen::Absent, Seen::Absent, Seen::Fading},
    };
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(testing::Message() << "at " << moment.time << " s");
        engine.RunUntil(moment.time);
        EXPECT_EQ(Look(engine.Find("QuorvelLogoWhite")), moment.firstLogo);
        EXPECT_EQ(Look(engine.Find("LogoWhite")), moment.secondLogo);
        EXPECT_EQ(Look(engine.Find("BlueBackground")), moment.background);
        EXPECT_TRUE(LEVEL_MANAGER->splashActive);
        EXPECT_FALSE(FirstLevelEntered());
        EXPECT_EQ(LEVEL_MANAGER->currentLayer, static_cast<uint32_t>(SpaceBackground));
    }
    // 14.4 s and 14.7 s bracket the end at 14.5 s: the background is almost full just before, and
    // gone with the level entered just after.
    engine.RunUntil(14.4f);
    EXPECT_GT(GameplayEngine::AlphaOf(engine.Find("BlueBackground")), 0.95f);
    EXPECT_FALSE(FirstLevelEntered());

    engine.RunUntil(14.7f);
    EXPECT_FALSE(LEVEL_MANAGER->splashActive);
    EXPECT_TRUE(FirstLevelEntered());
    EXPECT_EQ(engine.Find("BlueBackground"), nullptr);
    EXPECT_EQ(LEVEL_MANAGER->currentLayer, static_cast<uint32_t>(SpaceLayer1));
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "MainMenu");
}

// Halfway through its two-second fade the first logo stands at sin(pi / 4).
TEST_F(SplashInEngine, TheFirstLogoFadesInAlongAQuarterSine)
{
    engine.RunUntil(1.5f);
    // A linear fade would stand at 0.5 here, far outside the tolerance.
    EXPECT_NEAR(GameplayEngine::AlphaOf(engine.Find("QuorvelLogoWhite")), 0.7071f, 0.01f);
}

TEST_F(SplashInEngine, AClickOrAKeySkipsFromTheSecondFrameOn)
{
    struct Case
    {
        const char* label;
        bool key;
    };
    for (const Case c : {Case{"click", false}, Case{"key", true}})
    {
        SCOPED_TRACE(c.label);
        LEVEL_MANAGER->RestartGame();
        const auto press = [&]
        {
            if (c.key)
                os::headless::Type(WINDOWS->window, 'x');
            else
                Click();
        };
        press();
        engine.Frame();  // the splash's first frame
        EXPECT_TRUE(LEVEL_MANAGER->splashActive);
        ASSERT_NE(engine.Find("QuorvelLogoWhite"), nullptr);
        engine.Frame(30);
        EXPECT_TRUE(LEVEL_MANAGER->splashActive);
        EXPECT_FALSE(FirstLevelEntered());

        const uint32_t logoId = engine.Find("QuorvelLogoWhite")->id;
        press();
        engine.Frame();
        EXPECT_FALSE(LEVEL_MANAGER->splashActive);
        EXPECT_TRUE(FirstLevelEntered());
        EXPECT_EQ(FACTORY->GetObjectById(logoId), nullptr);
        EXPECT_EQ(CORE->actions.count, 0);
        EXPECT_EQ(LEVEL_MANAGER->currentLayer, static_cast<uint32_t>(SpaceLayer1));

        // Later clicks are the level's own.
        press();
        engine.Frame(60);
        EXPECT_TRUE(FirstLevelEntered());
    }
}

// The splash's clock runs paused or not, its fades only while the game runs: after a long pause
// the splash is over but the first level waits for the fades to reach it.
TEST_F(SplashInEngine, APauseHoldsTheFadesButNotTheSplashClock)
{
    engine.RunUntil(1.0f);
    MessageSetGamePaused pause(true);
    CORE->BroadcastMessage(&pause);
    // At 1.0 s the logo is a quarter through its fade, at about sin(pi / 8) = 0.38, so any
    // progress during the pause would show.
    const float alpha = GameplayEngine::AlphaOf(engine.Find("QuorvelLogoWhite"));
    engine.RunUntil(16.0f);
    EXPECT_FALSE(LEVEL_MANAGER->splashActive);
    EXPECT_FALSE(FirstLevelEntered());
    EXPECT_FLOAT_EQ(GameplayEngine::AlphaOf(engine.Find("QuorvelLogoWhite")), alpha);

    // Over, the splash no longer takes clicks: nothing skips.
    Click();
    engine.Frame();
    EXPECT_FALSE(FirstLevelEntered());

    MessageSetGamePaused resume(false);
    CORE->BroadcastMessage(&resume);
    // One second of the fades ran before the pause, so 13.5 s of the 14.5 s remain from 16.0 s on.
    // The level is due at about 29.5 s: not yet at 29 s, entered by 30 s.
    engine.RunUntil(16.0f + 13.0f);
    EXPECT_FALSE(FirstLevelEntered());
    engine.RunUntil(16.0f + 14.0f);
    EXPECT_TRUE(FirstLevelEntered());
}

// With no level order, the splash ends on the empty stage.
TEST(SplashWithoutLevelOrder, EndsOnAnEmptyStage)
{
    GameplayEngine engine(std::vector<std::string>{});
    engine.Start();
    EXPECT_TRUE(LEVEL_MANAGER->levelOrder.empty());
    engine.RunUntil(15.0f);
    EXPECT_FALSE(LEVEL_MANAGER->splashActive);
    for (int space = SpaceBackground; space < SpaceCount; ++space)
        EXPECT_TRUE(engine.ListedIn(space).empty());
    os::headless::Type(WINDOWS->window, 'x');
    engine.Frame(2);
    EXPECT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "");
}

// A configuration that gives no level to play says so in one line at the start, rather than
// leave an empty window unexplained; a configuration that cannot be read is told of once, by
// its reader.
TEST(SplashWithoutLevelOrder, TheStartSaysThereIsNoLevelToPlay)
{
    struct Case
    {
        const char* label;
        const char* order;  // the LevelOrder block, or none
        bool said;
        bool configured = true;  // else there is no configuration file, which its reader tells of
    };
    const Case cases[] = {
        {"no configuration", nullptr, false, false},
        {"no LevelOrder block", nullptr, true},
        {"an empty LevelOrder block", "LevelOrder\n{\n}\n", true},
        {"a LevelOrder block without key lines", "LevelOrder\n{\n\t[ none yet ]\n}\n", true},
        {"one level", "LevelOrder\n{\n\tLevel0 = MainMenu;\n}\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GameplayEngine engine(std::vector<std::string>{});
        if (!c.configured)
            std::filesystem::remove(engine.game.path / "Data/ConfigFile.txt");
        else
            engine.game.Write("Data/ConfigFile.txt",
                              std::string("WindowsSystem\n{\n\tFullscreen = false;\n}\n") + (c.order ? c.order : ""));
        testing::internal::CaptureStderr();
        engine.Start();
        engine.Frame();
        const std::string errors = testing::internal::GetCapturedStderr();
        size_t lines = 0;
        for (size_t at = errors.find("no level order"); at != std::string::npos;
             at = errors.find("no level order", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.said ? 1u : 0u) << errors;
        if (c.said)
        {
            EXPECT_NE(errors.find("Halvendrift: Data/ConfigFile.txt gives no level order"), std::string::npos)
                << errors;
        }
    }
}

}  // namespace
