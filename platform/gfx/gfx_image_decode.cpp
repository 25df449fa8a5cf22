/*
 * Reads image files into RGBA mip chains, either on the spot or ahead of time on worker threads.
 * DecodeImageFile checks the size in the header, decodes to four channels, then halves level after
 * level down to 1 x 1. ImagePrefetch keeps one job per path in a table guarded by its mutex: Start
 * fills it, Work decodes outside the lock, and Take hands over the result or decodes the file
 * itself. A worker takes a job from Waiting through Decoding to Ready; Take leaves it Gone.
 */
#include "platform/gfx/gfx_image_decode.h"

#include "platform/gfx/gfx_backends.h"
#include "platform/os/os.h"

#include "stb_image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace gfx
{

namespace
{

// Where each pixel of a row (or column) of the half-size level reads the one above: the two
// neighbouring texels about its centre and the weight of the second, in 256ths. The centre is
// found as a rasterizer steps across a row, in normalised coordinates, then fixed to 8 bits of
// fraction.
struct Tap
{
    int first;
    int second;
    int weight;
};

// From 5 texels to 2, the centres fall at 0.75 and 3.25, or 192 and 832 in 256ths: texels 0 and 1
// with weight 192, then 3 and 4 with weight 64. The count to must be above zero, which HalveLevel
// sees to.
std::vector<Tap> Taps(int from, int to)
{
    std::vector<Tap> taps(static_cast<size_t>(to));
    const float step = 1.0f / static_cast<float>(to);
    const float firstCentre = 0.5f * step;
    for (int i = 0; i < to; ++i)
    {
        const float normalised = firstCentre + step * static_cast<float>(i);
        const long fixed = std::lrint((normalised * static_cast<float>(from) - 0.5f) * 256.0f);
        const int first = static_cast<int>(fixed >> 8);
        // The clamp keeps both reads inside the level: from 1 texel to 1, second would be 1 and
        // becomes 0.
        taps[static_cast<size_t>(i)] = {std::clamp(first, 0, from - 1), std::clamp(first + 1, 0, from - 1),
                                        static_cast<int>(fixed & 255)};
    }
    return taps;
}

// A step from a towards b of weight/256, rounded to the nearest.
int Lerp(int a, int b, int weight) { return a + (((b - a) * weight + 128) >> 8); }

std::string NotAnImage() { return std::string("not an image the loader reads (") + stbi_failure_reason() + ")"; }

}  // namespace

void Pixels::Free(void* allocated) { std::free(allocated); }

Pixels::Pixels(size_t size) : bytes(static_cast<uint8_t*>(std::calloc(size, 1)), &Pixels::Free), count(size)
{
    // calloc may return null for a size of zero, so null is a failure only when bytes were asked
    // for.
    if (size > 0 && !bytes)
        throw std::bad_alloc();
}

// Takes ownership of the buffer; release must match the allocator it came from.
Pixels::Pixels(uint8_t* bytes, size_t size, void (*release)(void*)) : bytes(bytes, release), count(size) {}

bool Pixels::operator==(const Pixels& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

// Odd sides round down and a side of 1 stays 1, so 5 x 2 becomes 2 x 1. Output is written in
// sequence, so the loops must run row, column, channel.
MipChain::Level HalveLevel(const MipChain::Level& level)
{
    MipChain::Level half;
    half.width = std::max(1, level.width / 2);
    half.height = std::max(1, level.height / 2);
    half.rgba = Pixels(static_cast<size_t>(half.width) * half.height * 4);
    const std::vector<Tap> columns = Taps(level.width, half.width);
    const std::vector<Tap> rows = Taps(level.height, half.height);
    const size_t stride = static_cast<size_t>(level.width) * 4;
    uint8_t* out = half.rgba.data();
    for (const Tap& row : rows)
    {
        const uint8_t* upper = level.rgba.data() + static_cast<size_t>(row.first) * stride;
        const uint8_t* lower = level.rgba.data() + static_cast<size_t>(row.second) * stride;
        for (const Tap& column : columns)
        {
            const size_t left = static_cast<size_t>(column.first) * 4;
            const size_t right = static_cast<size_t>(column.second) * 4;
            for (size_t channel = 0; channel < 4; ++channel)
            {
                const int top = Lerp(upper[left + channel], upper[right + channel], column.weight);
                const int bottom = Lerp(lower[left + channel], lower[right + channel], column.weight);
                *out++ = static_cast<uint8_t>(Lerp(top, bottom, row.weight));
            }
        }
    }
    return half;
}

bool ReadImageFile(const std::string& path, int maxSide, ImageFile& file, std::string* errors)
{
    std::string problem;
    file = ImageFile();
    if (!os::ReadRegularFile(path, kMostImageFileBytes, file.bytes, problem))
    {
        if (errors)
            *errors = problem;
        return false;
    }
    // The decoder's reason is kept per thread: it is read here, on the thread that failed.
    int channels = 0;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.bytes.data());
    const int length = static_cast<int>(file.bytes.size());
    // This reads the size from the header without decoding, so an oversized image is refused
    // before memory for its pixels is needed.
    if (!stbi_info_from_memory(bytes, length, &file.width, &file.height, &channels))
    {
        if (errors)
            *errors = NotAnImage();
        return false;
    }
    const int limit = std::min(maxSide, kMostImageSide);
    if (file.width > limit || file.height > limit)
    {
        if (errors)
            *errors = std::to_string(file.width) + " x " + std::to_string(file.height) + " pixels, more than the " +
                      std::to_string(limit) + " a side may have";
        return false;
    }
    return true;
}

bool DecodeImageFile(const std::string& path, int maxSide, MipChain& chain, std::string* errors)
{
    // Cleared first, so a failure leaves the chain empty and not holding an earlier image.
    chain.levels.clear();
    ImageFile file;
    if (!ReadImageFile(path, maxSide, file, errors))
        return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                                            static_cast<int>(file.bytes.size()), &width, &height, &channels, 4);
    // Drops the compressed bytes before the levels are built, since both need not be in memory
    // together.
    file = ImageFile();
    if (!pixels)
    {
        if (errors)
            *errors = NotAnImage();
        return false;
    }
    chain.levels.reserve(static_cast<size_t>(FullMipChainLevels(width, height)));
    MipChain::Level& base = chain.levels.emplace_back();
    base.width = width;
    base.height = height;
    // The base level takes over the decoder's buffer without a copy and gives it back through
    // stbi_image_free.
    base.rgba = Pixels(pixels, static_cast<size_t>(width) * height * 4, stbi_image_free);
    while (chain.levels.back().width > 1 || chain.levels.back().height > 1)
        chain.levels.push_back(HalveLevel(chain.levels.back()));
    return true;
}

ImagePrefetch::~ImagePrefetch()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    // Joined with the mutex released: a worker needs it to mark its job ready, and holding it here
    // would deadlock. Each worker finishes the decode it is in, then sees stopping.
    for (std::thread& thread : threads)
        thread.join();
}

// Size and modification time in nanoseconds identify the file's contents; a path that cannot be
// read by stat gets the default stamp.
ImagePrefetch::FileStamp ImagePrefetch::StampOf(const std::string& path)
{
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return FileStamp{};
    return FileStamp{static_cast<int64_t>(status.st_size),
                     static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

void ImagePrefetch::SetMaxSide(int pixels)
{
    std::lock_guard<std::mutex> lock(mutex);
    maxSide = pixels;
}

void ImagePrefetch::Start(const std::vector<std::string>& paths, unsigned workers)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only the first non-empty list counts. Workers rely on the job table keeping its size once
    // they run.
    if (!threads.empty() || !jobs.empty())
        return;
    // A repeated path adds no job: a, b, a gives two jobs, at indices 0 and 1.
    for (const std::string& path : paths)
        if (byPath.emplace(path, jobs.size()).second)
            jobs.emplace_back().path = path;
    workers = std::min<unsigned>(workers, static_cast<unsigned>(jobs.size()));
    for (unsigned worker = 0; worker < workers; ++worker)
        threads.emplace_back(&ImagePrefetch::Work, this);
}

void ImagePrefetch::Work()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping)
    {
        // Passes over jobs that Take claimed while they were still waiting.
        while (next < jobs.size() && jobs[next].state != State::Waiting)
            ++next;
        if (next == jobs.size())
            return;
        Job& job = jobs[next++];
        job.state = State::Decoding;
        const int side = maxSide;
        lock.unlock();
        // Only this worker touches the job until it is marked ready; the table itself never grows.
        job.stamp = StampOf(job.path);
        // The stamp is taken before the read, so if the file changes during the decode, Take sees
        // a different stamp and decodes again.
        job.decoded = DecodeImageFile(job.path, side, job.chain, &job.errors);
        lock.lock();
        job.state = State::Ready;
        ready.notify_all();
    }
}

// Each prefetched result is handed out once. A job still waiting is not waited for but decoded
// here, and a later Take of the same path reads the disk again.
bool ImagePrefetch::Take(const std::string& path, MipChain& chain, std::string* errors)
{
    const FileStamp onDisk = StampOf(path);
    {
        std::unique_lock<std::mutex> lock(mutex);
        const auto found = byPath.find(path);
        if (found != byPath.end())
        {
            Job& job = jobs[found->second];
            ready.wait(lock, [&job] { return job.state != State::Decoding; });
            // A failed decode is also Ready, so its error is reported without a second try while
            // the file is unchanged.
            const bool usable = job.state == State::Ready && job.stamp == onDisk;
            job.state = State::Gone;
            MipChain made = std::move(job.chain);
            job.chain = MipChain();
            if (usable)
            {
                chain = std::move(made);
                if (!job.decoded && errors)
                    *errors = job.errors;
                return job.decoded;
            }
        }
    }
    return DecodeImageFile(path, maxSide, chain, errors);
}

}  // namespace gfx
