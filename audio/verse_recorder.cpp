#include "audio/verse_recorder.h"

namespace Framework
{

// Not built yet: the level manager's calls, with nothing behind them so far.
void VerseRecorder::Update(float dt) { (void)dt; }

void VerseRecorder::OnMessage(Message* message) { (void)message; }

void VerseRecorder::StartMusic(int32_t id) { (void)id; }

bool VerseRecorder::PlaySavedVerse(const std::string& name)
{
    (void)name;
    return false;
}

void VerseRecorder::LoadVerseFile(const std::string& fileName)
{
    (void)fileName;  // saved verses are not read yet
}

}  // namespace Framework
