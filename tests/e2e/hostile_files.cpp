// Every kind of file the game reads, each put in its place damaged: a folder, a named pipe, a
// file just over the size the game reads, and numbers far out of range. The whole engine on the
// headless backends starts from a game folder of the test's own and plays its first frames in a
// child process, which an alarm ends should it hang. Each time the game runs on, and says on
// standard error, once, what it could not use; what it can use it takes without a word.

#include "core/engine.h"
#include "core/host.h"
#include "game/engine_builder.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_headless.h"
#include "platform/os/os.h"
#include "platform/os/os_headless.h"
#include "child_process.h"
#include "picture_files.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Framework;
namespace fs = std::filesystem;

namespace
{

// Long enough for a slow machine, far shorter than a hang.
constexpr unsigned ChildSeconds = 20;
constexpr int Frames = 120;

enum class Kind
{
    Configuration,
    Archetype,
    Level,
    ImageDescriptor,
    Png,
    SavedLevel,
    SoundBank,
    UserDirs,
    EffectFile,
    ReplayLog,
    SavedVerse,  // the reader that always looked before it opened: the control
};

enum class Damage
{
    None,  // as shipped
    Folder,
    NamedPipe,
    Huge,            // one byte over the bound of its reader
    ExtremeNumbers,  // numbers or counts the file should never hold
};

// Where each kind lives, below the game folder or the home folder, and the bound of its reader
// (0: none; the file is read whole however large).
struct KindInfo
{
    const char* name;
    const char* file;
    bool inHome;
    size_t bound;
};

constexpr size_t MiB = 1024 * 1024;
constexpr const char* Documents = "Documents/Quorvel/Halvendrift/";

KindInfo Info(Kind kind)
{
    switch (kind)
    {
    case Kind::Configuration:
        return {"Configuration", "Data/ConfigFile.txt", false, 4 * MiB};
    case Kind::Archetype:
        return {"Archetype", "Data/Archetypes/Ball.txt", false, 4 * MiB};
    case Kind::Level:
        return {"Level", "Data/Levels/Segment0.txt", false, 4 * MiB};
    case Kind::ImageDescriptor:
        return {"ImageDescriptor", "Data/Images/Letterbox.txt", false, 4 * MiB};
    case Kind::Png:
        return {"Png", "Data/Images/Letterbox.png", false, 64 * MiB};
    case Kind::SavedLevel:
        return {"SavedLevel", "Documents/Quorvel/Halvendrift/SavedLevels/Segment0.txt", true, 4 * MiB};
    case Kind::SoundBank:
        // Init.bnk declares the names the other bank uses: without it that one says so too.
        return {"SoundBank", "Data/Audio/Default_SoundBank.bnk", false, 4 * MiB};
    case Kind::UserDirs:
        return {"UserDirs", ".config/user-dirs.dirs", true, 64 * 1024};
    case Kind::EffectFile:
        return {"EffectFile", "Data/Shaders/Basic.fx", false, 4 * MiB};
    case Kind::ReplayLog:
        return {"ReplayLog", "Data/ReplayLogs/Verse1.txt", false, 16 * MiB};
    case Kind::SavedVerse:
        return {"SavedVerse", "Documents/Quorvel/Halvendrift/SavedMusic/Segment0.txt", true, 0};
    }
    return {};
}

const char* DamageName(Damage damage)
{
    switch (damage)
    {
    case Damage::None:
        return "Untouched";
    case Damage::Folder:
        return "Folder";
    case Damage::NamedPipe:
        return "NamedPipe";
    case Damage::Huge:
        return "Huge";
    case Damage::ExtremeNumbers:
        return "ExtremeNumbers";
    }
    return "";
}

struct Case
{
    Kind kind;
    Damage damage;
    const char* reason;  // what the one line about the file says; null: the game says nothing
};

void PrintTo(const Case& test, std::ostream* out) { *out << Info(test.kind).name << " " << DamageName(test.damage); }

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(Info(info.param.kind).name) + DamageName(info.param.damage);
}

std::string Repeat(const std::string& text, size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// A game folder with a copy of the shipped data, and a home folder whose Documents hold a saved
// level and a saved verse, as a player's would after some play.
struct GameFolders
{
    GameFolders() : game(root.path / "game"), home(root.path / "home")
    {
        fs::create_directories(game);
        fs::copy(fs::current_path() / "Data", game / "Data", fs::copy_options::recursive);
        root.Write("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
        root.Write(std::string("home/") + Documents + "SavedLevels/Segment0.txt",
                   Testing::ReadWholeFile(game / "Data/Levels/Segment0.txt"));
        root.Write(std::string("home/") + Documents + "SavedMusic/Segment0.txt", Verse(0));
        // The replay logs are read only when a replay starts: one from the first frame.
        std::string config = Testing::ReadWholeFile(game / "Data/ConfigFile.txt");
        const std::string off = "PlayRandomFiles = false;";
        config.replace(config.find(off), off.size(), "PlayRandomFiles = true;");
        root.Write("game/Data/ConfigFile.txt", config);
        fs::remove(game / "Data/ReplayLogs/Verse1Retry.txt");
    }

    // A saved verse of that many notes on its first layer.
    static std::string Verse(size_t notes)
    {
        return "509543964\r\n1714701838\r\n3646283347\r\n999\r\n" +
               Repeat("3298531297\r\n408582742\r\n339713560\r\n1.5\r\n-12.5\r\n10.5\r\n", notes) +
               "999\r\n999\r\n999\r\n999\r\n";
    }

    Testing::TemporaryFolder root;
    fs::path game;
    fs::path home;
};

class HostileFiles : public testing::TestWithParam<Case>, protected GameFolders
{
protected:
    fs::path File() const { return (Info(GetParam().kind).inHome ? home : game) / Info(GetParam().kind).file; }

    void DamageTheFile() const
    {
        const KindInfo info = Info(GetParam().kind);
        const fs::path file = File();
        const std::string original = Testing::ReadWholeFile(file);
        switch (GetParam().damage)
        {
        case Damage::None:
            break;
        case Damage::Folder:
            fs::remove(file);
            fs::create_directory(file);
            fs::create_directory(file / "inside");
            break;
        case Damage::NamedPipe:
            fs::remove(file);
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
            break;
        case Damage::Huge:
            // The file's own text, then more of what its reader steps over, up to the bound and
            // one byte past it; a file with no bound is the largest that might be written.
            if (info.bound == 0)
            {
                std::ofstream(file, std::ios::binary) << Verse(4 * MiB / 60);
                break;
            }
            std::ofstream(file, std::ios::binary) << original;
            fs::resize_file(file, info.bound + 1);
            break;
        case Damage::ExtremeNumbers:
            std::ofstream(file, std::ios::binary) << ExtremeText(original);
            break;
        }
    }

    std::string ExtremeText(const std::string& original) const
    {
        switch (GetParam().kind)
        {
        case Kind::Png:
            return Testing::PngDeclaringSize(16000, 16000);
        case Kind::SoundBank:
        {
            // A cue whose tick, as a 32-bit product of bars and ticks, wraps to inside the segment.
            std::string text = original;
            const size_t header = text.find("\nsegment Verse1 ");
            text.insert(text.find('\n', header + 1) + 1, "  cue 1118482\n");
            return text;
        }
        case Kind::Level:
            return "AudioInfo\n{\n\tAudioGroup = 1;\n}\n" + Repeat("Note1\n{\n}\n", 100000);
        case Kind::ReplayLog:
            return "0.01=mouseposition=99999999999,-99999999999\n1e30=mousedown=2147483648=1,1=9\n"
                   "3.4e39=keydown=a\n-1e30=mouseup=-99999999999=0,0\n";
        case Kind::SavedVerse:
            return "4294967295\n99999999999999\n0\n" + Repeat("4294967295\n0\n4294967296\n1e39\n-1e39\nnan\n", 3) +
                   "999\n999\n999\n999\n999\n";
        default:
            return original;
        }
    }
};

// The game as a player starts it, in the game folder with the home folder as $HOME; 0 when it is
// still running after its first frames.
int PlayFirstFrames(const fs::path& game, const fs::path& home)
{
    alarm(ChildSeconds);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    Testing::TestHost host;
    GetHost().documentsFolder = [] { return os::DocumentsFolder(); };
    Testing::ScopedWorkingDirectory inGame(game);
    os::UseHeadless();
    gfx::UseHeadless();
    os::headless::Reset();
    gfx::headless::Reset();
    BuildEngine();
    CORE->Initialize();
    for (int frame = 0; frame < Frames; ++frame)
        CORE->RunFrame();
    const bool running = CORE->active;
    ShutdownEngine();
    return running ? 0 : 1;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_P(HostileFiles, TheGameRunsOnAndSaysOnceWhatItCouldNotUse)
{
    DamageTheFile();
    const Testing::ChildResult result = Testing::RunInChild([this] { return PlayFirstFrames(game, home); });
    ASSERT_FALSE(WIFSIGNALED(result.status) && WTERMSIG(result.status) == SIGALRM)
        << "still reading after " << ChildSeconds << " s; it said:\n" << result.errors;
    ASSERT_TRUE(result.ExitedWith(0)) << "ended with status " << result.status << "; it said:\n" << result.errors;

    const std::vector<std::string> said = Lines(result.errors);
    if (!GetParam().reason)
    {
        EXPECT_TRUE(said.empty()) << result.errors;
        return;
    }
    ASSERT_EQ(said.size(), 1u) << result.errors;
    // A bank's own warnings name it as the game asks for it, without the folder.
    const fs::path file = Info(GetParam().kind).file;
    const std::string named = GetParam().kind == Kind::SoundBank ? file.filename().string() : file.string();
    EXPECT_NE(said[0].find(named), std::string::npos) << said[0];
    EXPECT_NE(said[0].find(GetParam().reason), std::string::npos) << said[0];
}

constexpr const char* Folder = "Is a directory";
constexpr const char* Pipe = "not a regular file";
constexpr const char* TooLarge = "larger than";

INSTANTIATE_TEST_SUITE_P(
    EveryKind, HostileFiles,
    testing::Values(
        Case{Kind::Configuration, Damage::None, nullptr}, Case{Kind::Configuration, Damage::Folder, Folder}, Case{Kind::Configuration, Damage::NamedPipe, Pipe},
        Case{Kind::Configuration, Damage::Huge, TooLarge},

        Case{Kind::Archetype, Damage::Folder, Folder}, Case{Kind::Archetype, Damage::NamedPipe, Pipe},
        Case{Kind::Archetype, Damage::Huge, TooLarge},

        Case{Kind::Level, Damage::Folder, Folder}, Case{Kind::Level, Damage::NamedPipe, Pipe},
        Case{Kind::Level, Damage::Huge, TooLarge}, Case{Kind::Level, Damage::ExtremeNumbers, "more than 16384 objects"},

        Case{Kind::ImageDescriptor, Damage::Folder, Folder}, Case{Kind::ImageDescriptor, Damage::NamedPipe, Pipe},
        Case{Kind::ImageDescriptor, Damage::Huge, TooLarge},

        Case{Kind::Png, Damage::Folder, Folder}, Case{Kind::Png, Damage::NamedPipe, Pipe},
        Case{Kind::Png, Damage::Huge, TooLarge},
        Case{Kind::Png, Damage::ExtremeNumbers, "16000 x 16000 pixels, more than the 8192 a side may have"},

        Case{Kind::SavedLevel, Damage::Folder, Folder}, Case{Kind::SavedLevel, Damage::NamedPipe, Pipe},
        Case{Kind::SavedLevel, Damage::Huge, TooLarge},

        Case{Kind::SoundBank, Damage::Folder, "a folder, not a file"},
        Case{Kind::SoundBank, Damage::NamedPipe, Pipe}, Case{Kind::SoundBank, Damage::Huge, "larger than a bank may be"},
        Case{Kind::SoundBank, Damage::ExtremeNumbers, "cue needs a bar count within the segment"},

        Case{Kind::UserDirs, Damage::Folder, Folder}, Case{Kind::UserDirs, Damage::NamedPipe, Pipe},
        Case{Kind::UserDirs, Damage::Huge, TooLarge},

        Case{Kind::EffectFile, Damage::Folder, Folder}, Case{Kind::EffectFile, Damage::NamedPipe, Pipe},
        Case{Kind::EffectFile, Damage::Huge, TooLarge},

        Case{Kind::ReplayLog, Damage::Folder, Folder}, Case{Kind::ReplayLog, Damage::NamedPipe, Pipe},
        Case{Kind::ReplayLog, Damage::Huge, TooLarge}, Case{Kind::ReplayLog, Damage::ExtremeNumbers, nullptr},

        Case{Kind::SavedVerse, Damage::Folder, Folder}, Case{Kind::SavedVerse, Damage::NamedPipe, Pipe},
        Case{Kind::SavedVerse, Damage::Huge, nullptr}, Case{Kind::SavedVerse, Damage::ExtremeNumbers, nullptr}),
    CaseName);

// A save cut off part-way leaves the temporary file it was writing beside the saved one. The
// next start removes those of both per-user folders, and only those: every other file stays.
TEST(LeftoverSaves, TheNextStartRemovesTheTemporaryFilesOfKilledSavesAndNothingElse)
{
    GameFolders folders;
    const fs::path user = folders.home / Documents;
    const std::vector<std::string> leftovers = {"SavedMusic/Segment0.txt.Ab12Cd", "SavedMusic/Segment3.txt.000000",
                                                "SavedLevels/Segment0.txt.zZ9yY8", "SavedLevels/My Level.txt.QwErTy"};
    const std::vector<std::string> others = {
        "SavedMusic/Segment0.txt",        "SavedLevels/Segment0.txt",  "SavedMusic/Notes.md.Ab12Cd",
        "SavedMusic/Segment0.txt.Ab12C",  "SavedMusic/Segment0.txt.Ab12Cde", "SavedMusic/Segment0.txt.Ab-2Cd",
        "SavedMusic/Segment0.txt.bak",    "SavedLevels/.txt.Ab12Cd.keep", "Logs/InputLog.txt.Ab12Cd"};
    for (const std::string& name : leftovers)
        folders.root.Write("home/" + std::string(Documents) + name, "1\n2\n");
    for (const std::string& name : others)
        if (!fs::exists(user / name))
            folders.root.Write("home/" + std::string(Documents) + name, "kept\n");
    fs::create_directory(user / "SavedLevels/Folder.txt.Ab12Cd");

    const Testing::ChildResult result =
        Testing::RunInChild([&folders] { return PlayFirstFrames(folders.game, folders.home); });
    ASSERT_TRUE(result.ExitedWith(0)) << result.errors;
    EXPECT_EQ(result.errors, "");
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(user / name)) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(user / name)) << name;
    EXPECT_TRUE(fs::is_directory(user / "SavedLevels/Folder.txt.Ab12Cd"));
}

}  // namespace
