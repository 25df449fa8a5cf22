#include "audio/verse_recorder.h"

namespace Framework
{

void VerseRecorder::LoadVerseFile(const std::string& fileName)
{
    (void)fileName;  // saved verses are not read yet
}

}  // namespace Framework
