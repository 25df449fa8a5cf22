#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace imagegen
{

// One image of Data/Images/: its name (the PNG is the name with ".png") and how it is drawn.
struct Image
{
    std::string name;
    Canvas (*draw)();
};

// Every image the game ships, in the order they are written. A new image is one more drawing
// function and one more entry.
const std::vector<Image>& Images();

}  // namespace imagegen
