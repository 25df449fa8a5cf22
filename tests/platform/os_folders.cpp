// Folders and files of the platform layer: the Documents folder as the desktop names it,
// folder creation, listing by pattern, deletion and whole-file replacement.

#include "platform/os/os.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace
{

// Sets or clears an environment variable for the life of a test, then puts it back.
class ScopedVariable
{
public:
    // Only the pointer to the name is kept, so it must outlive the object; the tests pass string
    // literals. The text of the new value goes to setenv, which makes its own copy, so a temporary
    // will do there.
    ScopedVariable(const char* name, std::optional<std::string> value) : name(name)
    {
        // The old value is copied into a string before the variable changes, because the pointer
        // from getenv may no longer be good after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A variable that was unset is removed again instead of being left empty. This runs on a
    // failed assertion's early return too, so later tests in the process see the old environment.
    ~ScopedVariable()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

struct DocumentsCase
{
    const char* name;
    const char* userDirsFile;  // null: no file
    const char* environment;   // XDG_DOCUMENTS_DIR, null: unset
    std::string expected;      // "~" stands for the temporary home
};

TEST(DocumentsFolder, FollowsTheUserDirsFileThenTheVariableThenTheHomeDefault)
{
    // Where the file's entry is refused and the variable is unset, the answer falls back to
    // ~/Documents. The "/srv/docs/" case also fixes two details: blanks before the key are
    // accepted, and the trailing slash is dropped.
    const std::vector<DocumentsCase> cases = {
        {"nothing configured", nullptr, nullptr, "~/Documents"},
        {"home-relative entry", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", nullptr, "~/Papers"},
        {"absolute entry, comments and other keys",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n",
         nullptr, "/srv/docs"},
        {"escaped characters", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", nullptr, "~/My \"Docs\""},
        {"the file wins over the variable", "XDG_DOCUMENTS_DIR=\"$HOME/FromFile\"\n", "/from/variable", "~/FromFile"},
        {"variable when the file has no entry", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/from/variable", "/from/variable"},
        // Shell syntax is read, never run: a command in the file is not a folder.
        {"command substitution is not a folder", "XDG_DOCUMENTS_DIR=\"$(touch /tmp/halvendrift-pwned)\"\n", nullptr,
         "~/Documents"},
        {"unquoted value", "XDG_DOCUMENTS_DIR=$HOME/Bare\n", nullptr, "~/Documents"},
        {"relative value", "XDG_DOCUMENTS_DIR=\"Documents\"\n", nullptr, "~/Documents"},
        {"$HOME glued to a name", "XDG_DOCUMENTS_DIR=\"$HOMEwork\"\n", nullptr, "~/Documents"},
        {"relative variable", nullptr, "relative/path", "~/Documents"},
    };
    for (const DocumentsCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // Each case gets a new home, so a user-dirs.dirs written by an earlier case cannot answer
        // for a later one. Being declared first, the folder is destroyed after the variables that
        // refer to it are put back.
        Framework::Testing::TemporaryFolder home;
        const std::string homePath = home.path.string();
        ScopedVariable homeVariable("HOME", homePath);
        // Cleared so that a setting on the developer's machine cannot lead the lookup away from
        // .config under the temporary home.
        ScopedVariable configVariable("XDG_CONFIG_HOME", std::nullopt);
        // The null pointer has to become nullopt here, since a std::string cannot be built from
        // null.
        ScopedVariable documentsVariable("XDG_DOCUMENTS_DIR", testCase.environment
                                                                  ? std::optional<std::string>(testCase.environment)
                                                                  : std::nullopt);
        if (testCase.userDirsFile)
            home.Write(".config/user-dirs.dirs", testCase.userDirsFile);
        std::string expected = testCase.expected;
        // Only a leading "~" is replaced: with a home of /tmp/h, "~/Papers" becomes
        // "/tmp/h/Papers", while "/srv/docs" stays as it is.
        if (expected.starts_with("~"))
            expected = homePath + expected.substr(1);
        EXPECT_EQ(os::DocumentsFolder(), expected);
    }
    // The returned folder alone would not show whether the command in the file had run; the file
    // it would have touched does.
    EXPECT_FALSE(std::filesystem::exists("/tmp/halvendrift-pwned"));
}

TEST(DocumentsFolder, ReadsTheUserDirsFileUnderXdgConfigHome)
{
    Framework::Testing::TemporaryFolder home;
    ScopedVariable homeVariable("HOME", home.path.string());
    ScopedVariable configVariable("XDG_CONFIG_HOME", (home.path / "elsewhere").string());
    ScopedVariable documentsVariable("XDG_DOCUMENTS_DIR", std::nullopt);
    // The file lies directly in XDG_CONFIG_HOME, with no .config between. "$HOME" in the entry
    // still means the home, so the answer is "Elsewhere" beside the "elsewhere" that holds the
    // file.
    home.Write("elsewhere/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n");
    EXPECT_EQ(os::DocumentsFolder(), (home.path / "Elsewhere").string());
}

// GoogleTest builds a new fixture object for each test, so files made by one test are not seen by
// the next.
class FolderFiles : public testing::Test
{
protected:
    std::string Path(const std::string& relative) const { return (folder.path / relative).string(); }

    Framework::Testing::TemporaryFolder folder;
};

TEST_F(FolderFiles, CreateDirectoryReportsOnlyAFreshFolder)
{
    EXPECT_TRUE(os::CreateDirectory(Path("New")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("New")));
    EXPECT_FALSE(os::CreateDirectory(Path("New")));
    // Only the last folder of a path is created: a missing parent is a failure, and the parent is
    // not made on the way.
    EXPECT_FALSE(os::CreateDirectory(Path("Missing/Child")));
    EXPECT_FALSE(std::filesystem::exists(Path("Missing")));
}

TEST_F(FolderFiles, BackslashesAreSeparators)
{
    ASSERT_TRUE(os::CreateDirectory(Path("Saved")));
    // The path mixes both separators. A backslash is an ordinary character in a Linux file name,
    // so unless it is converted this would name a single oddly named entry, and the check through
    // "Saved/Music" would fail.
    ASSERT_TRUE(os::CreateDirectory(folder.path.string() + "\\Saved\\Music"));
    EXPECT_TRUE(std::filesystem::is_directory(Path("Saved/Music")));
    folder.Write("Saved/Music/Segment0.txt", "x");
    // FindFiles gives bare names without their folder, so a caller has to join them to the folder
    // again before passing them to DeleteFile.
    EXPECT_EQ(os::FindFiles(folder.path.string() + "\\Saved\\Music\\*.txt"), std::vector<std::string>{"Segment0.txt"});
    EXPECT_TRUE(os::DeleteFile(folder.path.string() + "\\Saved\\Music\\Segment0.txt"));
    EXPECT_FALSE(std::filesystem::exists(Path("Saved/Music/Segment0.txt")));
}

TEST_F(FolderFiles, FindFilesMatchesTheExtensionSortedAndIncludesFolders)
{
    folder.Write("b.txt", "");
    folder.Write("a.txt", "");
    folder.Write("C.TXT", "");
    folder.Write("notes.txt.bak", "");
    folder.Write("plain", "");
    folder.Write(".hidden.txt", "");
    ASSERT_TRUE(os::CreateDirectory(Path("folder.txt")));
    // The order is by byte value, not alphabetical: '.' (46), then 'C' (67), then 'a' (97).
    // "C.TXT" shows that the extension matches in either case, and the absent "notes.txt.bak" that
    // the pattern must reach the end of the name.
    EXPECT_EQ(os::FindFiles(Path("*.txt")),
              (std::vector<std::string>{".hidden.txt", "C.TXT", "a.txt", "b.txt", "folder.txt"}));
    EXPECT_TRUE(os::FindFiles(Path("*.fx")).empty());
    // A missing folder gives an empty list just as a folder without matches does, so the result
    // does not tell the two apart.
    EXPECT_TRUE(os::FindFiles(Path("missing/*.txt")).empty());
}

TEST_F(FolderFiles, DeleteFileRemovesFilesOnly)
{
    folder.Write("gone.txt", "x");
    ASSERT_TRUE(os::CreateDirectory(Path("kept")));
    EXPECT_TRUE(os::DeleteFile(Path("gone.txt")));
    EXPECT_FALSE(std::filesystem::exists(Path("gone.txt")));
    EXPECT_FALSE(os::DeleteFile(Path("gone.txt")));
    // The folder is empty, so it is refused for being a folder and not for having contents.
    EXPECT_FALSE(os::DeleteFile(Path("kept")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("kept")));
}

// Only a regular file is read, at most the bound and never a byte more, and nothing waits: a
// named pipe with no writer is refused at once.
TEST_F(FolderFiles, ReadRegularFileReadsPlainFilesUpToItsBound)
{
    folder.Write("small.txt", "abc");
    // 4096 and 4097 bytes stand on either side of the bound passed below: a file of exactly the
    // bound is read whole, and one byte more refuses it entirely instead of cutting it short.
    folder.Write("bound.txt", std::string(4096, 'x'));
    folder.Write("over.txt", std::string(4097, 'x'));
    ASSERT_TRUE(os::CreateDirectory(Path("folder.txt")));
    ASSERT_EQ(mkfifo(Path("pipe.txt").c_str(), 0644), 0);
    // The link's target is its own name, so following it never reaches a file and the system gives
    // up with the error expected below.
    std::filesystem::create_symlink("loop.txt", Path("loop.txt"));
    struct Case
    {
        const char* name;
        const char* problem;  // null: read
        size_t size;
    };
    const Case cases[] = {
        {"small.txt", nullptr, 3},
        {"bound.txt", nullptr, 4096},
        {"over.txt", "larger than 4096 bytes", 0},
        {"missing.txt", "No such file or directory", 0},
        {"folder.txt", "Is a directory", 0},
        {"pipe.txt", "not a regular file", 0},
        {"loop.txt", "Too many levels of symbolic links", 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Starts non-empty so that the size of 0 expected for refused files proves the old
        // contents were cleared.
        std::string contents = "left over";
        std::string problem;
        EXPECT_EQ(os::ReadRegularFile(Path(test.name), 4096, contents, problem), test.problem == nullptr);
        EXPECT_EQ(problem, test.problem ? test.problem : "");
        EXPECT_EQ(contents.size(), test.size);
        // Whether it opens at all: a file over the bound does.
        const bool opens = test.problem == nullptr || std::string(test.problem).starts_with("larger");
        EXPECT_EQ(os::FileProblem(Path(test.name)), opens ? "" : test.problem);
    }
}

// A replaced file says why it could not be written, and a failure leaves nothing beside it.
TEST_F(FolderFiles, ReplaceFileContentsGivesItsReason)
{
    folder.Write("old.txt", "old");
    ASSERT_TRUE(os::CreateDirectory(Path("folder.txt")));
    struct Case
    {
        const char* name;
        const char* problem;  // empty: written
        const char* after;    // the file's contents afterwards, null: none
    };
    const Case cases[] = {
        {"old.txt", "", "new"},
        {"fresh.txt", "", "new"},
        {"missing/new.txt", "No such file or directory", nullptr},
        {"folder.txt", "Is a directory", nullptr},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(os::ReplaceFileContents(Path(test.name), "new"), test.problem);
        std::string contents;
        std::string problem;
        // Reading back must fail for the missing folder and for the directory, which leaves the
        // contents empty; 16 bytes is ample for "new".
        EXPECT_EQ(os::ReadRegularFile(Path(test.name), 16, contents, problem), test.after != nullptr);
        EXPECT_EQ(contents, test.after ? test.after : "");
    }
    // The pattern takes in every name, hidden ones included, so a temporary file left by any of
    // the four replacements would show up here. The absence of "missing" shows that no parent
    // folder was made.
    EXPECT_EQ(os::FindFiles(Path("*")), (std::vector<std::string>{"folder.txt", "fresh.txt", "old.txt"}));
}

TEST(CurrentDirectory, IsTheProcessWorkingDirectory)
{
    EXPECT_EQ(os::CurrentDirectory(), std::filesystem::current_path().string());
}

}  // namespace
