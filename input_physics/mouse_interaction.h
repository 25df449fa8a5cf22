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
    static constexpr int TypeId = ComponentTypeMouseInteraction;

    MouseInteraction();
    ~MouseInteraction() override;

    void Initialize() override;
    void Serialize(DataBlock& block, ArchetypeResource& archetype) override;

    // Strict: a point on the edge is outside.
    bool ContainsPoint(Vec2 worldPoint) const;
    // Queues the outline as debug lines.
    void DrawDebugShape() const;

    // The area's centre and its turned axes in world units.
    struct Frame
    {
        Vec2 centre;
        float cosine = 1.0f;
        float sine = 0.0f;
        float scale = 1.0f;
    };
    Frame WorldFrame() const;  // needs the Transform

    std::string label;
    Transform* transform = nullptr;
    Vec2 positionOffset;
    Vec2 extents;
    float radius = 0.0f;
    MouseInteraction* next = nullptr;  // newer neighbour in Input's list
    MouseInteraction* prev = nullptr;  // older neighbour
    bool linked = false;               // in Input's list
};

}  // namespace Framework
