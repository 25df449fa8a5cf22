#pragma once

#include "core/action_list.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/transform.h"

#include <gtest/gtest.h>

namespace Framework::Testing
{

// A factory and one action list, updated pass by pass at 60 frames a second.
class TimedActionsTest : public testing::Test
{
protected:
    static constexpr float Step = 1.0f / 60.0f;

    // An object with a Transform and one component of each class given, in that order.
    template <typename... Components>
    GameObject* MakeObject()
    {
        GameObject* object = factory.CreateEmptyObject();
        object->AddComponent(ComponentTypeTransform, new Transform());
        (object->AddComponent(Components::TypeId, new Components()), ...);
        for (GameComponent* component : object->components)
            component->owner = object;
        return object;
    }

    void Run(int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
            list.Update(Step);
    }

    GameObjectFactory factory;
    ActionList list;
};

}  // namespace Framework::Testing
