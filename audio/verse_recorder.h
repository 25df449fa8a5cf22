#pragma once

#include <string>

namespace Framework
{

// Not built yet: the music state of the level manager.
class VerseRecorder
{
public:
    void LoadVerseFile(const std::string& fileName) { (void)fileName; }
};

}  // namespace Framework
