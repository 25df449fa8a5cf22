// Feeds arbitrary bytes to the data-file readers as a file of blocks and as an image descriptor.
//
// Fuzz sources: core/data_file.cpp core/vector_math.cpp platform/os/os_files.cpp
// Fuzz seeds: Data/ConfigFile.txt Data/Archetypes/*.txt Data/Images/*.txt
#include "core/data_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers take a path; a file in memory keeps each run cheap.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/halvendrift-fuzz-" + std::to_string(getpid()) + ".txt";
    static const bool cleanup = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)cleanup;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    for (Framework::DataBlock& block : Framework::ReadBlockFile(path))
        for (Framework::DataValue& value : block.values)
            Framework::FindDataValue(&block, value.key);
    Framework::ReadFlatFile(path);
    return 0;
}
