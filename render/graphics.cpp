#include "render/graphics.h"

namespace Framework
{

Graphics* GRAPHICS = nullptr;

Graphics::Graphics()
{
    GRAPHICS = this;
}

Graphics::~Graphics()
{
    if (GRAPHICS == this)
        GRAPHICS = nullptr;
}

TextureHandle Graphics::LoadTexture(const std::string&)
{
    return nullptr;
}

void Graphics::ReleaseTexture(TextureHandle)
{
}

}  // namespace Framework
