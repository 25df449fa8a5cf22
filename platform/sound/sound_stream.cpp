/*
 * Finds files on disk and reads them whole into memory. One process-wide record holds whether the
 * stream manager exists, the current language and the single registered resolver.
 * stream::ReadWholeFile follows that record to the resolver, whose own ReadWholeFile tries the
 * language folder before the base path. The order is memory manager, CreateStreamManager,
 * BlockingFileIo::Init, then reads; a read through the stream manager before that returns false.
 */
#include "platform/sound/sound.h"
#include "platform/sound/sound_stream.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sound
{
namespace
{

struct StreamManager
{
    bool exists = false;
    std::string language;
    // Borrowed, not owned: Init sets it and Term or DestroyStreamManager clears it, so the object
    // must outlive its registration.
    const BlockingFileIo* resolver = nullptr;  // where files are found
};

StreamManager& Streams()
{
    static StreamManager streams;
    return streams;
}

// Only a regular file is read, and its open never waits: a named pipe opened for reading waits
// for a writer, and a folder opened as a stream throws on its first read. Null on success, else
// why not.
const char* ReadFileAt(const std::string& path, std::vector<char>& contents)
{
    contents.clear();
    // O_NOCTTY keeps a terminal device from becoming the controlling one; O_CLOEXEC keeps the
    // descriptor out of programs started by exec.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return errno == ENOENT || errno == ENOTDIR ? "not found" : "cannot be opened";
    const char* problem = nullptr;
    struct stat status;
    if (fstat(file, &status) != 0 || S_ISDIR(status.st_mode))
        problem = "a folder, not a file";
    else if (!S_ISREG(status.st_mode))
        problem = "not a regular file";
    else if (static_cast<uintmax_t>(status.st_size) > BlockingFileIo::kMostFileBytes)
        problem = "larger than a bank may be";
    else
    {
        // One byte past the bound is read when the file grows meanwhile, and refuses it.
        contents.resize(static_cast<size_t>(status.st_size) + 1);
        size_t got = 0;
        // For a 100-byte file the buffer is 101 bytes: one read brings 100, the next brings 0 and
        // ends the loop. If the file grew and filled all 101, the buffer doubles to 202, capped at
        // one byte past the bound.
        while (got < contents.size())
        {
            const ssize_t step = read(file, contents.data() + got, contents.size() - got);
            // A signal arrived before any data did; the read is simply repeated.
            if (step < 0 && errno == EINTR)
                continue;
            if (step < 0)
                problem = "cannot be read";
            if (step <= 0)
                break;
            got += static_cast<size_t>(step);
            if (got == contents.size() && got <= BlockingFileIo::kMostFileBytes)
                contents.resize(std::min(BlockingFileIo::kMostFileBytes + 1, 2 * got));
        }
        if (problem == nullptr && got > BlockingFileIo::kMostFileBytes)
            problem = "larger than a bank may be";
        // Drops the spare room on success, and empties the buffer on failure so that no partial
        // file gets out.
        contents.resize(problem == nullptr ? got : 0);
    }
    close(file);
    return problem;
}

}  // namespace

StreamSettings GetDefaultStreamSettings() { return StreamSettings{}; }

bool CreateStreamManager(const StreamSettings& settings)
{
    StreamManager& streams = Streams();
    if (!IsMemoryInitialized() || streams.exists)
        return false;
    streams.exists = true;
    (void)settings;
    return true;
}

bool StreamManagerExists() { return Streams().exists; }

// The language survives, so a later CreateStreamManager starts with it. A BlockingFileIo
// registered until now still counts itself as initialized and needs Term before it can Init again.
void DestroyStreamManager()
{
    StreamManager& streams = Streams();
    streams.exists = false;
    streams.resolver = nullptr;
}

DeviceSettings GetDefaultDeviceSettings() { return DeviceSettings{}; }

// Works with or without a stream manager. An empty language turns the language folder search off.
Result SetCurrentLanguage(const char* language)
{
    if (language == nullptr)
        return Result::InvalidParameter;
    Streams().language = language;
    return Result::Success;
}

Result BlockingFileIo::Init(const DeviceSettings& settings, bool asynchronousOpen)
{
    StreamManager& streams = Streams();
    if (!streams.exists)
        return Result::NotInitialized;
    // One resolver at a time: a second object is refused until the first is unregistered.
    if (initialized || streams.resolver != nullptr)
        return Result::AlreadyInitialized;
    (void)settings;
    // Every open and read here blocks the caller; there is no asynchronous path to offer.
    if (asynchronousOpen)
        return Result::InvalidParameter;
    initialized = true;
    streams.resolver = this;
    return Result::Success;
}

void BlockingFileIo::Term()
{
    StreamManager& streams = Streams();
    // Terminating an object that isn't the registered one leaves the other's registration alone.
    if (streams.resolver == this)
        streams.resolver = nullptr;
    initialized = false;
}

Result BlockingFileIo::SetBasePath(const char* path)
{
    if (path == nullptr)
        return Result::InvalidParameter;
    basePath = path;
    // "banks" becomes "banks/". An empty path stays empty, so names are relative to the working
    // directory, not the root.
    if (!basePath.empty() && basePath.back() != '/')
        basePath += '/';
    return Result::Success;
}

bool BlockingFileIo::ReadWholeFile(const std::string& fileName, std::vector<char>& contents, std::string* path,
                                   std::string_view* problem) const
{
    contents.clear();
    // Both outputs are filled before any check, so a refused name can still be reported. The
    // problem means something only when the result is false.
    if (path != nullptr)
        *path = basePath + fileName;
    if (problem != nullptr)
        *problem = "not found";
    if (!initialized || fileName.empty() || fileName.find("..") != std::string::npos || fileName.front() == '/')
        return false;
    const std::string& language = Streams().language;
    const std::string inLanguage = basePath + language + "/" + fileName;
    // Any failure in the language folder falls through to the base path, and only the base path's
    // reason is reported.
    if (!language.empty() && ReadFileAt(inLanguage, contents) == nullptr)
    {
        if (path != nullptr)
            *path = inLanguage;
        return true;
    }
    const char* why = ReadFileAt(basePath + fileName, contents);
    if (why != nullptr && problem != nullptr)
        *problem = why;
    return why == nullptr;
}

namespace stream
{

bool ReadWholeFile(const std::string& fileName, std::vector<char>& contents, std::string* path,
                   std::string_view* problem)
{
    StreamManager& streams = Streams();
    if (!streams.exists || streams.resolver == nullptr)
    {
        // With no resolver there is no base path to add, so the bare name is given; contents and
        // problem stay as the caller left them.
        if (path != nullptr)
            *path = fileName;
        return false;
    }
    return streams.resolver->ReadWholeFile(fileName, contents, path, problem);
}

}  // namespace stream
}  // namespace sound
