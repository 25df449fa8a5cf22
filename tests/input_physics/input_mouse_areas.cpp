/*
 * Checks mouse areas on their own, without a window or a running engine. Archetype text is written
 * to a temporary file, read back into blocks and built into an object by the factory; the tests
 * then ask the object's area for its size, whether it contains a world point, and what it draws.
 * Input has to be initialised before the first object is built, because that registers the area's
 * creator, and it also holds the list the areas are linked into. Outlines go to the shared debug
 * line store, which is emptied around each test.
 */
#include "core/data_file.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/transform.h"
#include "input_physics/body.h"
#include "input_physics/input.h"
#include "input_physics/mouse_interaction.h"
#include "render/debug_draw.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace Framework;

namespace
{

constexpr float Degrees = 0.017453292f;

// A standalone Input and factory: enough for areas to be built from text, listed and tested.
class MouseAreas : public testing::Test
{
protected:
    // Initialising Input registers the creator for mouse areas but not the one for bodies, so that
    // is added by hand. The fixture's members are already constructed at this point, so the
    // factory exists when Input needs it.
    void SetUp() override
    {
        input.Initialize();
        factory.RegisterCreator("Body", new ComponentCreatorType<Body>(ComponentTypeBody));
        ClearDebugLines();
    }
    void TearDown() override { ClearDebugLines(); }

    // The store is shared by the whole process, so lines left by one test would be counted by the
    // next. The current colour is not reset, so a test that depends on it has to set it first.
    static void ClearDebugLines()
    {
        DebugLineStore& store = DebugLines();
        store.lines.clear();
        store.batches.clear();
        store.openCount = 0;
    }

    // An object built from archetype text the way the factory builds one from a file.
    GameObject* Build(const std::string& text, int space = 0)
    {
        folder.Write("InputTestArea.txt", text);
        // The archetype's own name belongs to no file; its blocks are filled in by hand from the
        // text just written. The fixture then keeps it, so the object can go on referring to it.
        auto archetype = std::make_unique<ArchetypeResource>("InputTestAreaNotOnDisk.txt");
        archetype->blocks = ReadBlockFile((folder.path / "InputTestArea.txt").string());
        GameObject* object = factory.CreateObject(archetype.get(), space, nullptr);
        archetypes.push_back(std::move(archetype));
        return object;
    }

    // Gives null for an object without an area. The cast is unchecked and relies on the component
    // type id alone.
    static MouseInteraction* AreaOf(GameObject* object)
    {
        return static_cast<MouseInteraction*>(object->GetComponent(ComponentTypeMouseInteraction));
    }

    static std::string Transform(float x, float y, float rotationDegrees, float scale)
    {
        return "Transform\n{\nPosition = " + std::to_string(x) + " " + std::to_string(y) +
               ";\nRotation = " + std::to_string(rotationDegrees) + ";\nScale = " + std::to_string(scale) + ";\n}\n";
    }

    // Declared before the factory and so destroyed after it. Areas are linked into a list whose
    // ends sit in this object, so it has to outlive them.
    Input input;
    GameObjectFactory factory;
    Testing::TemporaryFolder folder;
    std::vector<std::unique_ptr<ArchetypeResource>> archetypes;
};

TEST_F(MouseAreas, SizeComesFromTheBodyOnlyWhenNoneIsGiven)
{
    struct Case
    {
        const char* what;
        std::string blocks;
        float radius;
        Vec2 extents;
        std::string label;
    };
    // The body's size is taken only when both the radius and the x of the extents are zero; y is
    // not asked. In the first case the circle's 20 is taken and the 12 stays as written. The
    // second works only if the size is taken once all components are there, since the area comes
    // before its body. In the third, 5 by 0 counts as given, so the circle is ignored.
    const Case cases[] = {
        {"zero radius and zero extents x take the circle, whatever extents y says",
         "Body\n{\nShape = Circle;\nRadius = 20;\n}\nMouseInteraction\n{\nRadius = 0;\nExtents = 0.0 12.0;\n}\n",
         20.0f,
         {0.0f, 12.0f},
         ""},
        {"an area listed before its body still takes the body's box",
         "MouseInteraction\n{\nLabel = Move;\n}\nBody\n{\nShape = Box;\nExtents = 7.0 3.0;\n}\n",
         0.0f,
         {7.0f, 3.0f},
         "Move"},
        {"given extents keep the area a box on a circle body",
         "Body\n{\nShape = Circle;\nRadius = 20;\n}\nMouseInteraction\n{\nExtents = 5.0 0.0;\n}\n",
         0.0f,
         {5.0f, 0.0f},
         ""},
        {"an Int radius counts as a size",
         "Body\n{\nShape = Box;\nExtents = 7.0 3.0;\n}\nMouseInteraction\n{\nRadius = 10;\n}\n",
         10.0f,
         {0.0f, 0.0f},
         ""},
        {"values of the wrong type are ignored",
         "MouseInteraction\n{\nRadius = big;\nExtents = 4.0;\nPositionOffset = 3;\nLabel = 5;\n}\n",
         0.0f,
         {0.0f, 0.0f},
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MouseInteraction* area = AreaOf(Build(Transform(0, 0, 0, 1) + c.blocks));
        ASSERT_NE(area, nullptr);
        EXPECT_FLOAT_EQ(area->radius, c.radius);
        EXPECT_FLOAT_EQ(area->extents.x, c.extents.x);
        EXPECT_FLOAT_EQ(area->extents.y, c.extents.y);
        EXPECT_EQ(area->label, c.label);
        EXPECT_FLOAT_EQ(area->positionOffset.x, 0.0f);
    }
}

TEST_F(MouseAreas, ContainmentTurnsWithTheTransformAndIsStrict)
{
    struct Case
    {
        const char* what;
        std::string transform;
        std::string area;
        Vec2 point;
        bool inside;
    };
    const std::string circle10 = "MouseInteraction\n{\nRadius = 10.0;\n}\n";
    const std::string box20by2 = "MouseInteraction\n{\nExtents = 20.0 2.0;\n}\n";
    const std::string box10by5 = "MouseInteraction\n{\nExtents = 10.0 5.0;\n}\n";
    const std::string offsetDot = "MouseInteraction\n{\nPositionOffset = 0.0 30.0;\nRadius = 1.0;\n}\n";
    // A circle's radius is not scaled: 65 is 15 from the centre and lies outside 10, though 20
    // would hold it. A box is scaled: 10 by 5 at scale 2 reaches 20 by 10. On the 45 degree bar,
    // 10, 10 lies 14.1 along it, within 20, while 10, -10 lies 14.1 across it, beyond 2. The
    // offset 0, 30 turned by 90 degrees becomes -30, 0, so the dot sits at 70, 100. Points exactly
    // on an edge are outside.
    const Case cases[] = {
        {"circle ignores the scale", Transform(50, 50, 0, 2), circle10, {65, 50}, false},
        {"circle just inside", Transform(50, 50, 0, 2), circle10, {59.9f, 50}, true},
        {"circle edge is outside", Transform(50, 50, 0, 2), circle10, {60, 50}, false},
        {"45 degree box along its length", Transform(0, 0, 45, 1), box20by2, {10, 10}, true},
        {"45 degree box across it", Transform(0, 0, 45, 1), box20by2, {10, -10}, false},
        {"offset turns with the rotation", Transform(100, 100, 90, 1), offsetDot, {70, 100}, true},
        {"unturned offset is not the centre", Transform(100, 100, 90, 1), offsetDot, {100, 130}, false},
        {"box edge is outside", Transform(0, 0, 0, 1), box10by5, {10, 0}, false},
        {"box just inside", Transform(0, 0, 0, 1), box10by5, {9.99f, 4.99f}, true},
        {"box scales", Transform(0, 0, 0, 2), box10by5, {19.9f, 9.9f}, true},
        {"box scaled edge", Transform(0, 0, 0, 2), box10by5, {0, 10}, false},
        {"no size holds nothing", Transform(0, 0, 0, 1), "MouseInteraction\n{\n}\n", {0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MouseInteraction* area = AreaOf(Build(c.transform + c.area));
        EXPECT_EQ(area->ContainsPoint(c.point), c.inside);
    }
}

TEST_F(MouseAreas, AreaWithoutTransformHoldsNothingAndDrawsNothing)
{
    // The point tested is 0, 0 with a radius of 50, so only the missing transform can keep it out.
    MouseInteraction* area = AreaOf(Build("MouseInteraction\n{\nRadius = 50.0;\n}\n"));
    EXPECT_EQ(area->transform, nullptr);
    EXPECT_FALSE(area->ContainsPoint({0, 0}));
    area->DrawDebugShape();
    EXPECT_TRUE(DebugLines().lines.empty());
}

TEST_F(MouseAreas, OutlinesAreMagentaTurnedBoxesAndScaledCircles)
{
    // A line in another colour first: the outline's colour change closes that batch.
    DebugSetColor(0, 0, 1, 1);
    DebugMovePen(0, 0);
    DebugLineTo(1, 1);

    MouseInteraction* box = AreaOf(Build(Transform(100, 50, 90, 1) + "MouseInteraction\n{\nExtents = 20.0 10.0;\n}\n"));
    box->DrawDebugShape();
    const DebugLineStore& store = DebugLines();
    // The one closed batch holds the first line alone. The outline's own lines are still in the
    // open batch, which no later colour change has closed.
    ASSERT_EQ(store.batches.size(), 1u);
    EXPECT_EQ(store.batches[0].count, 1);
    EXPECT_FLOAT_EQ(store.currentColor.x, 1.0f);
    EXPECT_FLOAT_EQ(store.currentColor.y, 0.0f);
    EXPECT_FLOAT_EQ(store.currentColor.z, 1.0f);
    EXPECT_FLOAT_EQ(store.currentColor.w, 1.0f);
    ASSERT_EQ(store.lines.size(), 5u);
    // Turned by 90 degrees, the box of 40 by 20 stands 20 wide and 40 tall.
    const Vec2 corners[] = {{90, 70}, {110, 70}, {110, 30}, {90, 30}, {90, 70}};
    // The outline starts at the box's top right corner and runs clockwise. The half sizes 20, 10
    // turned by 90 degrees become -10, 20, which at 100, 50 gives the first corner, 90, 70. Index
    // 0 in the store is the line drawn beforehand, hence the 1 added.
    for (int edge = 0; edge < 4; ++edge)
    {
        const DebugLine& line = store.lines[1 + edge];
        EXPECT_NEAR(line.x1, corners[edge].x, 1e-3f);
        EXPECT_NEAR(line.y1, corners[edge].y, 1e-3f);
        EXPECT_NEAR(line.x2, corners[edge + 1].x, 1e-3f);
        EXPECT_NEAR(line.y2, corners[edge + 1].y, 1e-3f);
    }

    ClearDebugLines();
    MouseInteraction* circle = AreaOf(Build(Transform(5, 5, 0, 2) + "MouseInteraction\n{\nRadius = 10.0;\n}\n"));
    circle->DrawDebugShape();
    // `store` is a reference to the shared store, so it shows the cleared and refilled lines. The
    // circle is drawn as 16 segments beginning at angle zero: 5 + 10 * 2 = 25, at the height of
    // the centre.
    ASSERT_EQ(store.lines.size(), 16u);
    EXPECT_NEAR(store.lines[0].x1, 25.0f, 1e-3f);  // radius times scale
    EXPECT_NEAR(store.lines[0].y1, 5.0f, 1e-3f);
}

TEST_F(MouseAreas, ShowMouseoverOutlinesInterfaceAndLayerAreasButNotTheOverlay)
{
    const std::string area = Transform(0, 0, 0, 1) + "MouseInteraction\n{\nExtents = 5.0 5.0;\n}\n";
    Build(area, 0);
    Build(area, 4);
    input.Update(0.016f);
    EXPECT_TRUE(DebugLines().lines.empty());

    // The first update drew nothing because the flag starts off. Had both areas been drawn now,
    // there would be eight lines.
    input.showMouseover = true;
    input.Update(0.016f);
    EXPECT_EQ(DebugLines().lines.size(), 4u);  // one box: the Space 4 area is not drawn
}

// Areas join the list when they are built, even with no size, as here. The order matters to
// picking, where the older of two equally deep areas gets the click.
TEST_F(MouseAreas, ListHoldsEveryLiveAreaInCreationOrder)
{
    const std::string area = Transform(0, 0, 0, 1) + "MouseInteraction\n{\nLabel = First;\n}\n";
    GameObject* first = Build(area);
    GameObject* second = Build(Transform(0, 0, 0, 1) + "MouseInteraction\n{\nLabel = Second;\n}\n");
    GameObject* third = Build(area);
    ASSERT_EQ(input.mouseInteractions.count, 3u);
    EXPECT_EQ(input.mouseInteractions.head, AreaOf(first));
    EXPECT_EQ(input.mouseInteractions.tail, AreaOf(third));

    second->Destroy();
    // Destroy only marks the object. The factory's update deletes it, and its area then leaves the
    // list, so the two neighbours have to be joined to each other in both directions.
    factory.Update(0.0f);
    EXPECT_EQ(input.mouseInteractions.count, 2u);
    EXPECT_EQ(AreaOf(first)->next, AreaOf(third));
    EXPECT_EQ(AreaOf(third)->prev, AreaOf(first));
}

}  // namespace
