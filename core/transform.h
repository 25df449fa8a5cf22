#pragma once

#include "core/component.h"

namespace Framework
{

// Places an object: position (world units, y up), uniform scale, drawing depth, rotation (radians).
class Transform : public GameComponent
{
public:
    static constexpr int TypeId = ComponentTypeTransform;

    void Serialize(DataBlock& block, ArchetypeResource& archetype) override;

    float x = 0.0f;
    float y = 0.0f;
    float scale = 1.0f;
    int z = 0;
    float rotation = 0.0f;
};

}  // namespace Framework
