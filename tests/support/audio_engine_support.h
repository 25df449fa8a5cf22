#pragma once

// The engine built as the game builds it, with the sound engine on its offline output (or SDL's
// dummy device), and ways to look at the music messages on the board.

#include "audio/audio_engine.h"
#include "audio/sound_ids.h"
#include "core/engine.h"
#include "core/message.h"
#include "core/message_board.h"
#include "game/engine_builder.h"
#include "engine_fixture.h"
#include "gameplay/level_manager.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_headless.h"
#include "platform/sound/sound.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace audiotest
{

using namespace Framework;

constexpr size_t FrameSamples = sound::kSampleRate / 60;

// Whatever music the game itself started stops, so a test hears only its own.
inline void StopAllMusic()
{
    for (const LevelMusicEvent& music : LevelMusicEvents)
        PostSoundEvent(music.stopEvent);
}

// The engine started on the headless backends from the current folder, without its start-up
// music.
inline void StartEngine(sound::Output output)
{
    Testing::BuildTestEngine(Testing::EngineSetup{.output = output, .fromGameFolder = false});
    CORE->Initialize();
    StopAllMusic();
}

// One frame of the game on the fake clock, 16 ms after the one before.
inline void RunFrame(Testing::TestHost& host) { Testing::RunFrameAfter(host, 16); }

inline void SetMusicId(int32_t id) { LEVEL_MANAGER->verseRecorder.musicId.store(id, std::memory_order_relaxed); }

// Messages of an id on the board that no earlier look has seen; marks them seen.
inline size_t TakeNew(int messageId)
{
    size_t count = 0;
    for (Message* message = MESSAGING->Oldest(messageId); message; message = message->next)
        if (!message->handled)
        {
            message->handled = true;
            ++count;
        }
    return count;
}

inline std::vector<Message*> OnBoard(int messageId)
{
    std::vector<Message*> messages;
    for (Message* message = MESSAGING->Oldest(messageId); message; message = message->next)
        messages.push_back(message);
    return messages;
}

// The engine on the sound engine's offline output, from the current folder unless a fixture
// built on it asks for its game folder, started for each test without its start-up music.
class AudioInEngine : public testing::Test, public Testing::EngineFixture
{
protected:
    AudioInEngine() : EngineFixture(Testing::EngineSetup{.fromGameFolder = false}) {}

    void SetUp() override
    {
        Start();
        StopAllMusic();
    }
    void TearDown() override { Stop(); }

    // One frame of the game, then the sound the audio thread would make in that time.
    void Frame()
    {
        FrameAfter16Ms();
        std::vector<float> samples(2 * FrameSamples);
        sound::RenderOffline(samples.data(), FrameSamples);
        if (!keepFrameRecords)
        {
            gfx::headless::ClearCalls();
            return;
        }
        rendered.insert(rendered.end(), samples.begin(), samples.end());
    }

    std::vector<float> rendered;
    // Off for a long run that neither listens nor looks at the device calls: each frame's
    // sound and headless drawing calls are dropped instead of piling up.
    bool keepFrameRecords = true;
};

}  // namespace audiotest
