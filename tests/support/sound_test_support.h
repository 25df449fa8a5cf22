#pragma once

// A sound engine started the way the game starts it, through the same start-up and with the
// game's settings, on the offline output and the counting memory hooks below, with the game's
// banks (or banks from a given folder); and helpers that measure what it renders.

#include "audio/audio_engine.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_startup.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace soundtest
{

struct HookCounts
{
    long allocations = 0;
    long frees = 0;
    long pageAllocations = 0;
    long pageFrees = 0;
    long blocksLeft = -1;  // heap blocks still granted before the heap runs dry; -1: no limit
};

inline HookCounts& Counts()
{
    static HookCounts counts;
    return counts;
}

inline void* CountingAllocate(size_t size)
{
    HookCounts& counts = Counts();
    if (counts.blocksLeft == 0)
        return nullptr;
    if (counts.blocksLeft > 0)
        --counts.blocksLeft;
    ++counts.allocations;
    return std::malloc(size);
}
inline void CountingFree(void* block)
{
    ++Counts().frees;
    std::free(block);
}
inline void* CountingAllocatePages(void* address, size_t size, uint32_t, uint32_t)
{
    ++Counts().pageAllocations;
    void* block = mmap(address, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}
inline void CountingFreePages(void* address, size_t size, uint32_t)
{
    ++Counts().pageFrees;
    munmap(address, size);
}

constexpr uint32_t Object = 100;

class SoundSession
{
public:
    explicit SoundSession(const std::string& basePath = "Data/Audio/", sound::Output output = sound::Output::Offline,
                          bool loadBanks = true)
    {
        Counts() = HookCounts{};
        sound::StartUpSettings settings = Framework::GameSoundSettings();
        settings.memory.hooks =
            sound::MemoryHooks{&CountingAllocate, &CountingFree, &CountingAllocatePages, &CountingFreePages};
        settings.platform.output = output;
        settings.basePath = basePath;
        if (!loadBanks)
            settings.banks.clear();  // the base path and language are still set
        initResult = sound::StartUp(settings, fileIo);
        sound::RegisterGameObject(Object, "Human", 1);
        const std::vector<sound::Result> banks = sound::LoadBanks(settings, fileIo);
        if (banks.size() == 2)  // the game's two, Init first
        {
            initBank = banks[0];
            defaultBank = banks[1];
        }
    }

    ~SoundSession() { sound::ShutDown(fileIo); }

    // Hands over the frame's commands and renders that many frames in buffers of 512.
    std::vector<float> Render(size_t frames)
    {
        sound::RenderAudio();
        std::vector<float> samples(2 * frames);
        for (size_t done = 0; done < frames; done += sound::kMaxBufferFrames)
            sound::RenderOffline(samples.data() + 2 * done, std::min<size_t>(sound::kMaxBufferFrames, frames - done));
        return samples;
    }

    sound::BlockingFileIo fileIo;
    sound::Result initResult = sound::Result::Fail;
    sound::Result initBank = sound::Result::Fail;
    sound::Result defaultBank = sound::Result::Fail;
};

inline size_t Seconds(double seconds) { return static_cast<size_t>(std::llround(seconds * sound::kSampleRate)); }

// Left and right averaged, from frame `from` on.
inline std::vector<float> Mono(const std::vector<float>& interleaved, size_t from = 0, size_t count = SIZE_MAX)
{
    std::vector<float> mono;
    const size_t frames = interleaved.size() / 2;
    for (size_t frame = from; frame < frames && mono.size() < count; ++frame)
        mono.push_back(0.5f * (interleaved[2 * frame] + interleaved[2 * frame + 1]));
    return mono;
}

inline double Rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

inline double Peak(const std::vector<float>& samples)
{
    double peak = 0;
    for (float sample : samples)
        peak = std::max(peak, double(std::fabs(sample)));
    return peak;
}

// Fundamental frequency by autocorrelation: the first lag whose correlation comes within 10% of
// the strongest one between 40 Hz and 2 kHz, refined by a parabola through its neighbours.
inline double Fundamental(const std::vector<float>& signal)
{
    const int minimumLag = sound::kSampleRate / 2000;
    const int maximumLag = sound::kSampleRate / 40;
    const int length = static_cast<int>(signal.size());
    std::vector<double> correlation(maximumLag + 2, 0.0);
    for (int lag = minimumLag - 1; lag <= maximumLag + 1; ++lag)
        for (int i = 0; i + lag < length; ++i)
            correlation[lag] += double(signal[i]) * signal[i + lag];
    double strongest = 0;
    for (int lag = minimumLag; lag <= maximumLag; ++lag)
        strongest = std::max(strongest, correlation[lag]);
    for (int lag = minimumLag; lag <= maximumLag; ++lag)
    {
        if (correlation[lag] < 0.9 * strongest || correlation[lag] < correlation[lag - 1] ||
            correlation[lag] < correlation[lag + 1])
            continue;
        const double before = correlation[lag - 1], at = correlation[lag], after = correlation[lag + 1];
        const double offset = 0.5 * (before - after) / (before - 2 * at + after);
        return sound::kSampleRate / (lag + offset);
    }
    return 0.0;
}

inline double MidiFrequency(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// Power of one frequency in the signal (Goertzel), per sample.
inline double PowerAt(const std::vector<float>& signal, double frequency)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sound::kSampleRate);
    double previous = 0, beforePrevious = 0;
    for (float sample : signal)
    {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    return power / (double(signal.size()) * signal.size());
}

struct Notification
{
    uint32_t kind;
    uint64_t sample;
    sound::PlayingId playingId;
};

inline std::vector<Notification>& Heard()
{
    static std::vector<Notification> heard;
    return heard;
}

inline void Record(uint32_t kind, const sound::CallbackInfo* info)
{
    Heard().push_back(Notification{kind, info->samplePosition, info->playingId});
}

}  // namespace soundtest
