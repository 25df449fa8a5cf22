#pragma once

#include "core/component.h"
#include "core/vector_math.h"

#include <string>

namespace Framework
{

class Transform;

// A circle or oriented-box mouse area placed on an object's Transform and turning with it.
class MouseInteraction : public GameComponent
{
public:
    MouseInteraction();
    ~MouseInteraction() override;

    void Initialize() override;
    void Serialize(DataBlock& block, ArchetypeResource& archetype) override;

    // Strict: a point on the edge is outside.
    bool ContainsPoint(Vec2 worldPoint) const;
    // Queues the outline as debug lines.
    void DrawDebugShape() const;

    std::string label;
    Transform* transform = nullptr;
    Vec2 positionOffset;
    Vec2 extents;
    float radius = 0.0f;
    MouseInteraction* next = nullptr;
    MouseInteraction* previous = nullptr;
};

}  // namespace Framework
