#include "input_physics/body.h"

#include "core/data_file.h"
#include "core/game_object.h"
#include "core/transform.h"
#include "input_physics/physics.h"
#include "input_physics/shape.h"

#include <cmath>
#include <string>

namespace Framework
{

Body::~Body()
{
    delete shape;
    shape = nullptr;
    if (linked && PHYSICS)
        PHYSICS->RemovePhysicsBody(this);
}

void Body::Serialize(DataBlock& block, ArchetypeResource&)
{
    ReadIntOrFloat(&block, "Mass", mass);
    ReadIntOrFloat(&block, "Friction", friction);
    ReadIntOrFloat(&block, "Restitution", restitution);
    ReadBool(&block, "CanCollide", canCollide);
    ReadBool(&block, "HasGravity", hasGravity);
    ReadBool(&block, "Clickable", clickable);

    // A block read twice would otherwise leak the first shape.
    delete shape;
    std::string shapeName;
    ReadString(&block, "Shape", shapeName);
    if (shapeName == "Circle")
    {
        ShapeCircle* circle = new ShapeCircle();
        ReadIntOrFloat(&block, "Radius", circle->radius);
        shape = circle;
    }
    else
    {
        // "Box", and anything unknown as a box of size zero.
        ShapeOB* box = new ShapeOB();
        if (shapeName == "Box")
            ReadVec2(&block, "Extents", box->halfExtents);
        shape = box;
    }
    shape->owner = this;
}

void Body::Initialize()
{
    // A body built without Serialize still needs a shape: a box of size zero.
    if (!shape)
    {
        shape = new ShapeOB();
        shape->owner = this;
    }
    transform = owner ? owner->GetTransform() : nullptr;
    // Without a Transform there is nothing to place: the body stays out of the physics.
    if (!transform)
        return;
    position = {transform->x, transform->y};
    rotation = transform->rotation;
    if (PHYSICS && !linked)
        PHYSICS->AddPhysicsBody(this);
    // A mass whose inverse a float cannot hold (infinite, or too small) would turn the
    // step's divisions into NaN: such a body stays static, as a mass of 0 does.
    const float inverse = mass > 0.0f ? 1.0f / mass : 0.0f;
    if (std::isfinite(inverse) && inverse > 0.0f)
    {
        inverseMass = inverse;
        isStatic = false;
    }
}

Body* GameObject::GetBody() const { return GetComponent<Body>(); }

}  // namespace Framework
