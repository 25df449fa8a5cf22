#pragma once

#include "core/host.h"
#include "core/resource_manager.h"

#include <filesystem>
#include <string>

namespace Framework::Testing
{

// A fresh empty folder under the system's temporary folder, removed by its destructor.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    void Write(const std::string& relativePath, const std::string& contents) const;

    std::filesystem::path path;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// Puts a fake millisecond clock and a temporary Documents folder in place of the machine's
// for as long as it lives. The clock moves only when a test (or a frame's wait) reads it.
class TestHost
{
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Each reading of the clock advances it by this many milliseconds.
    int stepPerReading = 1;
    int now = 0;
    TemporaryFolder folder;
    std::filesystem::path documents;

private:
    Host saved;
};

// Runs the body with the current directory set to a folder, then goes back.
class ScopedWorkingDirectory
{
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& folder);
    ~ScopedWorkingDirectory();

private:
    std::filesystem::path previous;
};

// A system built under a configuration file: a fake host and a fresh game folder whose only
// file is the given Data/ConfigFile.txt (none at all for null), entered as the working
// directory, with a resource manager that has read it, all for as long as it lives.
class ConfiguredGame
{
public:
    explicit ConfiguredGame(const char* configFile);

    TestHost host;
    TemporaryFolder folder;

private:
    ScopedWorkingDirectory inFolder;
    ResourceManager resources;
};

}  // namespace Framework::Testing
