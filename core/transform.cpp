/*
 * Fills a transform from its data block, keeping the current value for each absent key.
 */
#include "core/transform.h"

#include "core/data_file.h"
#include "core/vector_math.h"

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
    // Converts whatever rotation holds, so Serialize should run once per transform: 180 becomes
    // about 3.1416.
    rotation = DegreesToRadians(rotation);
}

}  // namespace Framework
