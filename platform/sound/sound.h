#pragma once

// The sound engine: banks of events, music segments and instruments, played by id on
// registered game objects. Music segments run a sample-counted clock that reports its
// beats, bars, grid points and cues to the caller's callback from the audio thread.
//
// Everything here is called from one game thread, except the callbacks, which the engine
// calls on its audio thread. Calls queue commands; RenderAudio hands a frame's commands to
// the audio thread, which drains them at the start of its next buffer. No call throws: each
// reports a failure in its result.
//
// Start-up and shutdown each have one order, which sound_startup.h runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sound
{

enum class Result
{
    Success,
    Fail,
    NotInitialized,  // a step it depends on has not run
    AlreadyInitialized,
    InvalidParameter,
    FileNotFound,
    BankReadError,  // not a bank file
    BankAlreadyLoaded,
    UnknownGameObject,
    InsufficientMemory,  // the engine's pool had no room: nothing was queued, registered or loaded
};

using PlayingId = uint32_t;  // 0: nothing was started
using GameObjectId = uint32_t;

constexpr GameObjectId kAllGameObjects = 0xFFFFFFFF;
constexpr int32_t kDefaultPool = -1;
constexpr int kSampleRate = 48000;
constexpr int kMaxBufferFrames = 512;

// ---- Memory manager ----------------------------------------------------------------------

// Block types of the page-level hooks.
enum VirtualAllocation : uint32_t
{
    kReserveAndCommit = 1,  // reserve address space and back it with zeroed pages
};
enum VirtualProtection : uint32_t
{
    kReadWrite = 1,  // readable and writable, not executable
};
enum VirtualFreeType : uint32_t
{
    kRelease = 1,  // give the whole block back
};

// The engine allocates only through these: small blocks from the heap pair, large
// buffers (command queue, mixing state) from the page pair.
struct MemoryHooks
{
    void* (*allocate)(size_t size) = nullptr;
    void (*free)(void* block) = nullptr;
    void* (*virtualAllocate)(void* address, size_t size, uint32_t allocationType,
                             uint32_t protection) = nullptr;  // null on failure
    void (*virtualFree)(void* address, size_t size, uint32_t freeType) = nullptr;
};

struct MemorySettings
{
    uint32_t maxPools = 0;  // the engine needs one pool, the default one
    MemoryHooks hooks;
};

Result InitMemory(const MemorySettings& settings);
bool IsMemoryInitialized();
void TermMemory();

// ---- Streaming and file access -----------------------------------------------------------

// Nothing to choose yet: files are read whole, one at a time, on the caller's thread.
struct StreamSettings
{
};
StreamSettings GetDefaultStreamSettings();

// Created once; the file I/O hook registers itself with it as the place files are found.
bool CreateStreamManager(const StreamSettings& settings);
bool StreamManagerExists();
void DestroyStreamManager();

struct DeviceSettings
{
};
DeviceSettings GetDefaultDeviceSettings();

// Files are looked up in "<base path><language>/" first, then in the base path itself.
Result SetCurrentLanguage(const char* language);

// Opens files with blocking reads. One instance serves the stream manager between Init and Term.
class BlockingFileIo
{
public:
    Result Init(const DeviceSettings& settings, bool asynchronousOpen);
    void Term();
    Result SetBasePath(const char* path);

    // Banks are small text: a file larger than this is refused rather than read.
    static constexpr size_t kMostFileBytes = 4 * 1024 * 1024;

    // Reads a whole regular file of at most kMostFileBytes into memory; empty result and false
    // when there is none. `path`, when given, gets where the file was read, or else where it
    // belongs (the base path); `problem` why it was not read (static text).
    bool ReadWholeFile(const std::string& fileName, std::vector<char>& contents, std::string* path = nullptr,
                       std::string_view* problem = nullptr) const;

private:
    bool initialized = false;
    std::string basePath;
};

// ---- Sound engine ------------------------------------------------------------------------

struct InitSettings
{
    uint32_t commandQueueCapacity = 4096;  // commands a frame may hand over; rounded up to a power of two
};
InitSettings GetDefaultInitSettings();

// Where the mixed sound goes; chosen once before Init.
enum class Output
{
    Device,   // the sound card, or a silent device that keeps the clock running when none opens
    Offline,  // nothing runs by itself: RenderOffline pulls samples on the caller's thread
};

struct PlatformInitSettings
{
    Output output = Output::Device;
    uint32_t bufferFrames = kMaxBufferFrames;
    std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
};
PlatformInitSettings GetDefaultPlatformInitSettings();

// The output that GetDefaultPlatformInitSettings gives; the binary keeps the device, tests
// pick the offline render.
void SelectOutput(Output output);

Result Init(const InitSettings& settings, const PlatformInitSettings& platformSettings);
bool IsInitialized();
void Term();

Result RegisterGameObject(GameObjectId object, const char* name, uint32_t listenerMask);

// Why LoadBank did not load a bank: the file's path (where it was read, or where it belongs) and
// what was wrong with it.
struct BankProblem
{
    std::string path;
    std::string_view reason;  // static text
};

// Reads a bank through the file I/O hook into the given pool (kDefaultPool is the only pool).
// When it fails and `problem` is given, says why there.
Result LoadBank(const char* fileName, int32_t poolId, uint32_t& bankId, BankProblem* problem = nullptr);

// Notification kinds, also the flags that ask for them.
enum Notification : uint32_t
{
    kMusicBeat = 0x0100,
    kMusicBar = 0x0200,
    kMusicGrid = 0x1000,
    kMusicCue = 0x2000,
};
constexpr uint32_t kAllMusicNotifications = 0x7f00;

struct CallbackInfo
{
    PlayingId playingId;
    uint32_t eventId;
    void* cookie;
    uint64_t samplePosition;  // output frame, counted from Init, at which the notification falls
};
using EventCallback = void (*)(uint32_t notification, const CallbackInfo* info);

PlayingId PostEvent(uint32_t eventId, GameObjectId object, uint32_t flags, EventCallback callback, void* cookie);
Result PostTrigger(uint32_t triggerId, GameObjectId object);
Result SetState(uint32_t stateGroup, uint32_t state);
Result SetSwitch(uint32_t switchGroup, uint32_t value, GameObjectId object);

enum class Curve
{
    Linear,
};
// Game parameters are global: the only object accepted is kAllGameObjects.
Result SetGameParameter(uint32_t parameter, float value, GameObjectId object, int32_t rampMilliseconds, Curve curve);

// Hands the commands of this frame to the audio thread. Call once per frame.
Result RenderAudio();

struct MusicSettings
{
    uint32_t maxSegments = 8;  // music segments playing at once
};
MusicSettings GetDefaultMusicSettings();
Result InitMusic(const MusicSettings& settings);
bool IsMusicInitialized();
void TermMusic();

// Offline output only: renders interleaved stereo float frames on the calling thread,
// exactly as the audio thread would. Returns the frames written (0 without an offline engine).
size_t RenderOffline(float* interleaved, size_t frames);

// Frames the audio side has rendered since Init.
uint64_t RenderedFrames();

}  // namespace sound
