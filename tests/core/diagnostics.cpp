// The lines the game says on standard error: one per problem, whatever the reason's shape.

#include "core/diagnostics.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Framework;

namespace
{

TEST(Diagnostics, AFileProblemIsOneLineWithTheFullPath)
{
    // The first path is relative and is resolved against the working directory, so the expected
    // text has to be built at run time.
    const std::string here = std::filesystem::current_path().string();
    struct Case
    {
        const char* path;
        const char* reason;
        // The whole output, newline included. In the second case the dot segments collapse, the
        // blank line between the errors yields a single "; ", and the trailing spaces and newline
        // are trimmed.
        std::string line;
    } cases[] = {
        {"Data/ConfigFile.txt", "No such file or directory",
         "Halvendrift: " + here + "/Data/ConfigFile.txt: No such file or directory\n"},
        {"/somewhere/./Data/../Data/Basic.fx", "Technique0.Pass0: 0:3(1): error: a\n\n  0:4(2): error: b  \n",
         "Halvendrift: /somewhere/Data/Basic.fx: Technique0.Pass0: 0:3(1): error: a; 0:4(2): error: b\n"},
    };
    for (const Case& test : cases)
    {
        testing::internal::CaptureStderr();
        ReportFileProblem(test.path, test.reason);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), test.line);
    }
}

}  // namespace
