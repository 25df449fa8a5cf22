/*
 * Finds and reads whole files for the sound engine through one registered file object. A single
 * static StreamManager holds whether streaming exists, the current language and the resolver;
 * CreateStreamManager must come before BlockingFileIo::Init, which registers the object there.
 * After that stream::ReadWholeFile forwards to the resolver, which tries the language folder and
 * then the base path. Nothing here locks, so reads must not overlap with changes to that state.
 */
#include "platform/sound/sound.h"
#include "platform/sound/sound_stream.h"

#include <fstream>
#include <iterator>

namespace sound
{
namespace
{

struct StreamManager
{
    bool exists = false;
    std::string language;
    const BlockingFileIo* resolver = nullptr;  // where files are found
};

StreamManager& Streams()
{
    static StreamManager streams;
    return streams;
}

bool ReadFileAt(const std::string& path, std::vector<char>& contents)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace

StreamSettings GetDefaultStreamSettings() { return StreamSettings{}; }

bool CreateStreamManager(const StreamSettings& settings)
{
    StreamManager& streams = Streams();
    // Memory has to be up first, and a second manager is refused until the first is destroyed.
    if (!IsMemoryInitialized() || streams.exists)
        return false;
    streams.exists = true;
    (void)settings;
    return true;
}

bool StreamManagerExists() { return Streams().exists; }

void DestroyStreamManager()
{
    StreamManager& streams = Streams();
    streams.exists = false;
    // The language survives this, and the file object keeps its own initialized flag until its
    // Term runs.
    streams.resolver = nullptr;
}

DeviceSettings GetDefaultDeviceSettings() { return DeviceSettings{}; }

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
    // One resolver at a time: a second object is refused while another is registered.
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
    // Another object may hold the registration, so it is cleared just for its owner.
    if (streams.resolver == this)
        streams.resolver = nullptr;
    initialized = false;
}

Result BlockingFileIo::SetBasePath(const char* path)
{
    if (path == nullptr)
        return Result::InvalidParameter;
    basePath = path;
    // Lets later code join names directly: "banks" becomes "banks/", while an empty path stays
    // empty.
    if (!basePath.empty() && basePath.back() != '/')
        basePath += '/';
    return Result::Success;
}

bool BlockingFileIo::ReadWholeFile(const std::string& fileName, std::vector<char>& contents, std::string* path) const
{
    contents.clear();
    // Set before the checks, so a failed read still has a path to report.
    if (path != nullptr)
        *path = basePath + fileName;
    // Refuses ".." anywhere, even inside a name such as "a..b".
    if (!initialized || fileName.empty() || fileName.find("..") != std::string::npos || fileName.front() == '/')
        return false;
    const std::string& language = Streams().language;
    const std::string inLanguage = basePath + language + "/" + fileName;
    if (!language.empty() && ReadFileAt(inLanguage, contents))
    {
        if (path != nullptr)
            *path = inLanguage;
        return true;
    }
    return ReadFileAt(basePath + fileName, contents);
}

namespace stream
{

bool ReadWholeFile(const std::string& fileName, std::vector<char>& contents, std::string* path)
{
    StreamManager& streams = Streams();
    if (!streams.exists || streams.resolver == nullptr)
    {
        if (path != nullptr)
            *path = fileName;
        return false;
    }
    return streams.resolver->ReadWholeFile(fileName, contents, path);
}

}  // namespace stream
}  // namespace sound
