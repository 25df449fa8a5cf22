/*
 * Gives tests a disposable environment: temporary folders, a replaced global host and a changed
 * working directory, each undone by a destructor. ConfiguredGame stacks them, and its member order
 * decides both setup and teardown.
 */
#include "test_host.h"

#include <fstream>
#include <iterator>
#include <random>

namespace Framework::Testing
{

TemporaryFolder::TemporaryFolder()
{
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    do
        path = base / ("halvendrift-test-" + std::to_string(device()));
    while (std::filesystem::exists(path));
    std::filesystem::create_directories(path);
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code error;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path, error);
}

void TemporaryFolder::Write(const std::string& relativePath, const std::string& contents) const
{
    const auto file = path / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << contents;
}

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TestHost::TestHost() : saved(GetHost())
{
    documents = folder.path / "Documents";
    std::filesystem::create_directories(documents);
    // The step is added before returning, so with the defaults the first reading is 1. The lambda
    // holds this, so the object must stay where it is.
    GetHost().milliseconds = [this] { return now += stepPerReading; };
    const std::string documentsPath = documents.string();
    GetHost().documentsFolder = [documentsPath] { return documentsPath; };
}

TestHost::~TestHost() { GetHost() = saved; }

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& folder)
    : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() { std::filesystem::current_path(previous); }

namespace
{

// The file is written before the folder is entered, so the resource manager reads it.
const std::filesystem::path& WithConfigFile(const TemporaryFolder& folder, const char* configFile)
{
    if (configFile)
        folder.Write("Data/ConfigFile.txt", configFile);
    return folder.path;
}

}  // namespace

// Members are built in declaration order: host, folder, inFolder, resources. Teardown runs
// backwards, so the working directory is left before its folder is deleted.
ConfiguredGame::ConfiguredGame(const char* configFile) : inFolder(WithConfigFile(folder, configFile)) {}

}  // namespace Framework::Testing
