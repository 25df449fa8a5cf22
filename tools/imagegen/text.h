#pragma once

// Lines of text set in the game's typeface and drawn into a canvas as coverage.

#include "canvas.h"

#include <string>

namespace imagegen
{

enum class Weight
{
    Regular,
    Bold,
};

struct TextStyle
{
    Weight weight = Weight::Bold;
    int pixelSize = 64;     // the em square, canvas pixels
    float tracking = 0.0f;  // extra space between letters, in ems
};

// One line laid out centred on (centreX, baseline): every glyph's coverage in white, the rest
// clear, on a canvas of the given size. False when the font cannot be read.
bool SetText(Canvas& target, const std::string& text, const TextStyle& style, float centreX, float baseline);

}  // namespace imagegen
