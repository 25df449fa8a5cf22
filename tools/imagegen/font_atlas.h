#pragma once

// The glyph atlas of the game's text, drawn from the game's own glyph table.

#include "canvas.h"

namespace imagegen
{

// White glyphs of Liberation Sans on clear, each inside its rectangle of the glyph table.
Canvas FontAtlas();

}  // namespace imagegen
