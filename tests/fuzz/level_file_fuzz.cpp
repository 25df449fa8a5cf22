// Feeds arbitrary bytes to the level reader as the start-up reads a level file, then writes
// what it kept as the level save would. That text must read back to itself: a level once saved
// always loads again as it was saved.
//
// Fuzz sources: core/data_file.cpp core/vector_math.cpp core/level_reader.cpp gameplay/level_file.cpp
// Fuzz sources: platform/os/os_files.cpp
// Fuzz seeds: Data/Levels/*.txt
#include "core/data_file.h"
#include "gameplay/level_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

using namespace Framework;

const std::string& FilePath()
{
    // The reader takes a path; a file in memory keeps each run cheap.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/halvendrift-level-fuzz-" + std::to_string(getpid()) + ".txt";
    static const bool cleanup = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)cleanup;
    return path;
}

// The object as the factory would place it from its block (keys of other types are ignored),
// or false when it holds a value no file can carry back: a float that is not finite, or a
// negative Space, which is written unsigned.
bool Placed(DataBlock& block, LevelObject& object)
{
    object.name = block.name;
    object.placed = true;
    Vec2 position;
    if (ReadVec2(&block, "Position", position))
    {
        object.x = position.x;
        object.y = position.y;
    }
    ReadIntOrFloat(&block, "Rotation", object.rotationDegrees);
    ReadIntOrFloat(&block, "Scale", object.scale);
    int space = 0;
    ReadInt(&block, "Space", space);
    object.space = space;
    return std::isfinite(object.x) && std::isfinite(object.y) && std::isfinite(object.rotationDegrees) &&
           std::isfinite(object.scale) && space >= 0;
}

// The level in the file, read and written again; false when it cannot be carried whole.
bool Rewrite(const std::string& contents, std::string& written)
{
    FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file)
        return false;
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);

    LevelHeader header;
    std::vector<DataBlock> objects;
    ReadLevelBlocks(ReadBlockFile(FilePath()), header, objects);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    WriteLevelHeader(out, header);
    bool whole = std::isfinite(header.chargeMax) && std::isfinite(header.chargeIncrement);
    for (DataBlock& block : objects)
    {
        LevelObject object;
        whole = Placed(block, object) && whole;
        WriteLevelObject(out, object);
    }
    written = out.str();
    return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string first;
    if (!Rewrite(std::string(reinterpret_cast<const char*>(data), size), first))
        return 0;
    std::string second;
    if (!Rewrite(first, second) || second != first)
    {
        std::fprintf(stderr, "a saved level does not read back as it was written:\n%s\n---\n%s\n", first.c_str(),
                     second.c_str());
        std::abort();
    }
    return 0;
}
