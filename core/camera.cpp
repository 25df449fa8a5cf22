/*
 * Keeps the ratio of world units to window pixels and uses it to scale the camera's transform and
 * to turn pixels into world positions around it.
 */
#include "core/camera.h"

#include "core/game_object.h"
#include "core/transform.h"

namespace Framework
{

void Camera::Initialize()
{
    transform = owner ? owner->GetTransform() : nullptr;
    scaleFactor = 2.0f;
    if (transform)
        transform->scale = unitsPerPixel;
}

void Camera::SetWindowSize(float width, float height, float internalWidth, float internalHeight)
{
    windowWidth = width;
    windowHeight = height;
    viewWidth = internalWidth;
    viewHeight = internalHeight;
    // Taken from the width alone and used for both axes: 1024 units across 1280 pixels give 0.8.
    unitsPerPixel = internalWidth / windowWidth;
    if (transform)
        transform->scale = scaleFactor * 0.5f * unitsPerPixel;
}

Vec2 Camera::ScreenToWorld(float pixelX, float pixelY) const
{
    const float cameraX = transform ? transform->x : 0.0f;
    const float cameraY = transform ? transform->y : 0.0f;
    return {(pixelX - windowWidth * 0.5f) * unitsPerPixel + cameraX,
            cameraY - (pixelY - windowHeight * 0.5f) * unitsPerPixel};
}

}  // namespace Framework
