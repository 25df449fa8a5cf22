// The game started where its data is missing or broken: it runs on as if nothing were
// wrong, and says on standard error, one line each, which file or folder it could not use
// and why. The whole engine on the headless backends, from a game folder of the test's own.

#include "core/engine.h"
#include "core/resource_manager.h"
#include "game/engine_builder.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_headless.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Framework;
namespace fs = std::filesystem;

namespace
{

constexpr const char* Missing = "No such file or directory";

class MissingData : public testing::Test
{
protected:
    MissingData() : repository(fs::current_path()) {}

    // The shipped Data folder in the game folder, to be broken by the test.
    void CopyData() const { fs::copy(repository / "Data", game.path / "Data", fs::copy_options::recursive); }

    // Builds and starts the engine in the game folder and runs some frames; what it says on
    // standard error meanwhile is kept, line by line.
    void Run()
    {
        Testing::ScopedWorkingDirectory inGame(game.path);
        os::UseHeadless();
        gfx::UseHeadless();
        os::headless::Reset();
        gfx::headless::Reset();
        testing::internal::CaptureStderr();
        BuildEngine();
        CORE->Initialize();
        for (int frame = 0; frame < 120; ++frame)
            CORE->RunFrame();
        AcquireTwice("Broken");
        std::istringstream lines(testing::internal::GetCapturedStderr());
        for (std::string line; std::getline(lines, line);)
            said.push_back(line);
        EXPECT_TRUE(CORE->active);
        ShutdownEngine();
    }

    // A texture acquired, released and acquired again: a failed image is tried each time.
    static void AcquireTwice(const std::string& texture)
    {
        const int32_t id = RESOURCE_MANAGER->AcquireResource(texture, ResourceTexture);
        RESOURCE_MANAGER->ReleaseResource(id);
        RESOURCE_MANAGER->AcquireResource(texture, ResourceTexture);
    }

    std::string Full(const std::string& relative) const { return (game.path / relative).lexically_normal().string(); }

    // The lines about the game folder's own files; the sound banks speak for themselves.
    std::vector<std::string> LinesAboutTheGame() const
    {
        std::vector<std::string> found;
        for (const std::string& line : said)
            if (line.find(game.path.string()) != std::string::npos && line.find("/Data/Audio/") == std::string::npos)
                found.push_back(line);
        return found;
    }

    // The one line about a file, starting with its full path; empty when there is none or more.
    std::string LineAbout(const std::string& relative) const
    {
        const std::string prefix = "Halvendrift: " + Full(relative) + ": ";
        std::string found;
        int count = 0;
        for (const std::string& line : said)
            if (line.starts_with(prefix))
            {
                found = line.substr(prefix.size());
                ++count;
            }
        return count == 1 ? found : std::string();
    }

    Testing::TestHost host;
    fs::path repository;
    Testing::TemporaryFolder game;
    std::vector<std::string> said;
};

TEST_F(MissingData, StartedWithoutDataItSaysWhatItLacksAndRunsOn)
{
    Run();
    EXPECT_EQ(LineAbout("Data/ConfigFile.txt"), Missing);
    EXPECT_EQ(LineAbout("Data"), Missing);
    for (const char* effect : {"Basic.fx", "Debug.fx", "Light.fx"})
        EXPECT_EQ(LineAbout(std::string("Data/Shaders/") + effect), Missing) << effect;
    // Nothing more: the folders below Data are not each said again.
    EXPECT_EQ(LinesAboutTheGame().size(), 5u) << testing::PrintToString(said);
}

TEST_F(MissingData, BrokenAndMissingFilesAreEachSaidOnceWithTheirReason)
{
    CopyData();
    const fs::path data = game.path / "Data";
    // A refused effect, a missing one, a missing image, a broken one, a descriptor that is
    // a folder, and no level folder.
    std::ofstream(data / "Shaders/Basic.fx") << "@technique Technique0\n@pass Pass0 NoVertex NoFragment\n";
    fs::remove(data / "Shaders/Debug.fx");
    fs::remove(data / "Images/Letterbox.png");
    std::ofstream(data / "Images/Broken.txt") << "Size = 4.0 4.0;\n";
    std::ofstream(data / "Images/Broken.png") << "\x89PNG not really";
    fs::create_directory(data / "Images/Folder.txt");
    fs::remove_all(data / "Levels");
    Run();

    EXPECT_EQ(LineAbout("Data/Shaders/Basic.fx"), "line 2: no vertex program NoVertex");
    EXPECT_EQ(LineAbout("Data/Shaders/Debug.fx"), Missing);
    EXPECT_EQ(LineAbout("Data/Images/Letterbox.png"), Missing);
    EXPECT_TRUE(LineAbout("Data/Images/Broken.png").starts_with("not an image the loader reads"))
        << testing::PrintToString(said);
    EXPECT_EQ(LineAbout("Data/Images/Folder.txt"), "Is a directory");
    EXPECT_EQ(LineAbout("Data/Levels"), Missing);
    EXPECT_EQ(LinesAboutTheGame().size(), 6u) << testing::PrintToString(said);
}

TEST_F(MissingData, AConfigurationThatCannotBeReadIsSaidAndTheGameRunsOn)
{
    CopyData();
    fs::remove(game.path / "Data/ConfigFile.txt");
    fs::create_directory(game.path / "Data/ConfigFile.txt");
    Run();
    EXPECT_EQ(LineAbout("Data/ConfigFile.txt"), "Is a directory");
}

TEST_F(MissingData, TheShippedDataIsReadWithoutAWord)
{
    CopyData();
    Run();
    EXPECT_TRUE(LinesAboutTheGame().empty()) << testing::PrintToString(said);
}

}  // namespace
