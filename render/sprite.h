#pragma once

#include "core/component.h"
#include "core/vector_math.h"

namespace Framework
{

// Not built yet: a drawn quad; fade actions write the alpha of its colour.
class Sprite : public GameComponent
{
public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Framework
