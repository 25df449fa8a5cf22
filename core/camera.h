#pragma once

#include "core/component.h"
#include "core/vector_math.h"

namespace Framework
{

class Transform;

// The view: its size in world units, the window's size in pixels and the units per pixel.
class Camera : public GameComponent
{
public:
    static constexpr int TypeId = ComponentTypeCamera;

    void Initialize() override;

    // Follows a new client size W x H for the configured internal size.
    void SetWindowSize(float width, float height, float internalWidth, float internalHeight);
    // Client pixels (y down) to world units (y up).
    Vec2 ScreenToWorld(float pixelX, float pixelY) const;

    Transform* transform = nullptr;
    float scaleFactor = 1.0f;
    float viewWidth = 1024.0f;
    float viewHeight = 576.0f;
    float windowWidth = 1024.0f;
    float windowHeight = 576.0f;
    float unitsPerPixel = 1.0f;
};

}  // namespace Framework
