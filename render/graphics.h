#pragma once

#include "core/resource.h"
#include "core/system.h"

#include <string>

namespace Framework
{

// Not built yet: the renderer. Textures are loaded through it on first acquisition.
class Graphics : public System
{
public:
    Graphics();
    ~Graphics() override;
    void Update(float) override {}
    std::string GetName() override { return "Graphics"; }

    TextureHandle LoadTexture(const std::string& fileName);
    void ReleaseTexture(TextureHandle texture);
};

extern Graphics* GRAPHICS;

}  // namespace Framework
