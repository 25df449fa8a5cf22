/*
 * Fills a transform from its data block: a Position that is not a Vec2 is ignored, and degrees
 * become radians, 180 giving about 3.14159.
 */
#include "core/transform.h"

#include "core/data_file.h"

namespace Framework
{

void Transform::Serialize(DataBlock& block, ArchetypeResource&)
{
    if (DataValue* position = FindDataValue(&block, "Position"); position && position->type == DataValueType::Vec2)
    {
        x = position->vec2Value.x;
        y = position->vec2Value.y;
    }
    ReadIntOrFloat(&block, "Scale", scale);
    ReadIntOrFloat(&block, "Rotation", rotation);
    rotation = rotation * 0.017453292f;
}

}  // namespace Framework
