// Draws every image of the game into a folder (by default Data/Images/ below the current
// directory). The same program on the same machine writes the same bytes every time.

#include "images.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "Data/Images";
    int failures = 0;
    for (const imagegen::Image& image : imagegen::Images())
    {
        const std::string path = folder + "/" + image.name + ".png";
        if (!image.draw().WritePng(path))
        {
            std::fprintf(stderr, "imagegen: could not write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
