/*
 * Builds the paths the game reads and writes by joining strings: a kind picks the folder and the
 * file name is appended to it. SetFilePath can be called again to point the same object at another
 * file in that folder.
 */
#include "core/file_path.h"

#include "core/windows_system.h"

#include <ctime>

namespace Framework
{

std::string UserFolder() { return WINDOWS ? WINDOWS->userFolder : std::string(); }

bool IsPlainFileName(const std::string& name)
{
    // The explicit length 3 keeps the zero byte in the set; without it the string would end before
    // that byte.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string LocalTimeFileName(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64] = {};
    std::strftime(name, sizeof name, format, &local);
    return name;
}

FilePath::FilePath(int kind, const std::string& fileName)
{
    switch (kind)
    {
    case FilePathArchetype:
        directory = "Data/Archetypes/";
        break;
    case FilePathData:
        directory = "Data/";
        break;
    case FilePathImage:
        directory = "Data/Images/";
        break;
    case FilePathLevel:
        directory = "Data/Levels/";
        break;
    case FilePathShader:
        directory = "Data/Shaders/";
        break;
    case FilePathAudio:
        directory = "Data/Audio/";
        break;
    case FilePathLog:
        directory = "Files/Logs/";
        break;
    case FilePathReplayLog:
        directory = "Data/ReplayLogs/";
        break;
    case FilePathSavedLevel:
        // The user folder brings its own separator. Before WINDOWS is set it is empty, which
        // leaves a path relative to the working directory.
        directory = UserFolder() + "SavedLevels/";
        break;
    case FilePathSavedMusic:
        directory = UserFolder() + "SavedMusic/";
        break;
    // An unknown kind leaves the directory empty, so the full path is the bare file name.
    default:
        break;
    }
    SetFilePath(fileName);
}

void FilePath::SetFilePath(const std::string& fileName)
{
    // Only the last point splits the name: "a.b.txt" gives the stem "a.b" and the extension
    // ".txt".
    const size_t point = fileName.rfind('.');
    if (point == std::string::npos)
    {
        extension.clear();
        stem = fileName;
    }
    else
    {
        extension = fileName.substr(point);
        stem = fileName.substr(0, point);
    }
    fullPath = directory + fileName;
}

}  // namespace Framework
