#include "audio/audio_engine.h"

namespace Framework
{

AudioEngine* AUDIO = nullptr;

}  // namespace Framework
