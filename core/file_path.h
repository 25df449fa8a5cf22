#pragma once

#include <string>

namespace Framework
{

enum FilePathKind
{
    FilePathArchetype = 0,
    FilePathData = 1,
    FilePathImage = 2,
    FilePathLevel = 3,
    FilePathShader = 4,
    FilePathAudio = 5,
    FilePathLog = 6,
    FilePathReplayLog = 7,
    FilePathSavedLevel = 8,
    FilePathSavedMusic = 9
};

// A file name resolved against one of the game's fixed folders. Touches no disk.
class FilePath
{
public:
    FilePath(int kind, const std::string& fileName);
    void SetFilePath(const std::string& fileName);

    std::string extension;  // from the last "." on, "." included
    std::string stem;
    std::string directory;  // with its trailing separator
    std::string fullPath;
};

// Whether a name taken from the game's files can stand for one file in a folder: not empty,
// not "." or "..", and without a separator of either kind (or a zero byte, which ends a path).
bool IsPlainFileName(const std::string& name);

// A file name made from the local time now with a strftime format ("InputLog_%m%d_%H%M.txt").
std::string LocalTimeFileName(const char* format);

// The per-user folder (Documents/Quorvel/Halvendrift/), ending in a separator.
std::string UserFolder();

}  // namespace Framework
