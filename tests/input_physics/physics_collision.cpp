/*
 * Exercises the physics system at two levels. The detection tests build real objects from
 * archetype text through a factory, place them, run a detection pass and read back the contacts;
 * the same fixture also checks how bodies are set up, listed, hit by points and drawn as debug
 * lines. The resolution tests skip objects and detection: they fill a contact set by hand and run
 * its position and velocity passes on bare bodies. Creation order matters throughout, because
 * newer colliding bodies come earlier in the list and so decide which contact comes first and,
 * between like shapes, which body is bodyA.
 */
#include "core/data_file.h"
#include "core/game_object.h"
#include "core/object_factory.h"
#include "core/resource.h"
#include "core/transform.h"
#include "input_physics/body.h"
#include "input_physics/collision.h"
#include "input_physics/physics.h"
#include "input_physics/shape.h"
#include "render/debug_draw.h"
#include "data_text.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace Framework;

namespace
{

// Radians in one degree, pi / 180: 90 * Degrees is about 1.5708.
constexpr float Degrees = 0.017453292f;

// Tests fill this by position, so the field order is part of its use: {3.0f, -4.0f} sets only x
// and y and leaves rotation 0, scale 1 and space 0.
struct Placing
{
    float x = 0.0f;
    float y = 0.0f;
    float rotationDegrees = 0.0f;
    float scale = 1.0f;
    int space = 0;
};

// std::to_string writes six decimals, so a radius of 5 becomes "5.000000" and anything finer than
// a millionth is lost. The default mass of 1 makes a body that can move.
std::string Circle(float radius, float mass = 1.0f)
{
    return "Shape = Circle;\nRadius = " + std::to_string(radius) + ";\nMass = " + std::to_string(mass) + ";";
}

// The default mass of 0 gives a static body. Two static bodies are not tested against each other,
// so a box-against-box test must give one of them a mass.
std::string Box(float halfWidth, float halfHeight, float mass = 0.0f)
{
    return "Shape = Box;\nExtents = " + std::to_string(halfWidth) + " " + std::to_string(halfHeight) +
           ";\nMass = " + std::to_string(mass) + ";";
}

// A factory and a physics system of their own, objects built from archetype text.
class PhysicsObjects : public testing::Test
{
protected:
    // Runs before each test body, so the physics is set up before Make creates the first object.
    void SetUp() override { physics.Initialize(); }

    // Scale and body keys go in as archetype text, but the place is written after creation, to the
    // transform and to the body's own position and rotation. Both copies must agree, since a test
    // may read either; setting only one would leave the body where creation put it.
    GameObject* Make(const std::string& bodyText, Placing placing = {})
    {
        // The blocks are appended by hand, so the object's data comes from the texts below. The
        // archetype lives only for this call, while the object stays with the factory.
        ArchetypeResource archetype("NoSuchFile.txt");
        archetype.blocks.push_back(Testing::BlockOf("Transform", "Scale = " + std::to_string(placing.scale) + ";"));
        archetype.blocks.push_back(Testing::BlockOf("Body", bodyText));
        GameObject* object = factory.CreateObject(&archetype, placing.space, nullptr);
        Transform* transform = object->GetTransform();
        transform->x = placing.x;
        transform->y = placing.y;
        transform->rotation = placing.rotationDegrees * Degrees;
        object->GetBody()->position = {placing.x, placing.y};
        object->GetBody()->rotation = transform->rotation;
        return object;
    }

    // The contacts one detection pass finds among the listed bodies.
    std::vector<Contact> Detect()
    {
        // Emptying the set first lets a test call this repeatedly without piling up contacts from
        // earlier passes. The returned vector is a copy and survives the next pass, but its body
        // pointers are good only while the objects exist.
        physics.contacts.count = 0;
        physics.DetectCollisions();
        return {physics.contacts.contacts.begin(), physics.contacts.contacts.begin() + physics.contacts.count};
    }

    // Members are built top down and destroyed bottom up, so the factory is there before the
    // physics and outlives it.
    GameObjectFactory factory;
    Physics physics;
};

using Bodies = PhysicsObjects;

// Pins how body text is read. A positive mass gives its inverse (2 gives 0.5), while a missing,
// zero, negative or non-numeric one makes the body static. Shape names are case-sensitive:
// "circle" is not Circle and falls back to a box with zero extents, as does a missing or non-text
// shape.
TEST_F(Bodies, ArchetypeKeysDecideMassShapeAndFlags)
{
    struct Case
    {
        const char* text;
        bool isStatic;
        float inverseMass;
        int shapeType;
        float sizeX;  // radius of a circle, half width of a box
        float sizeY;
    };
    // Extents needs both numbers, so "Extents = 7" leaves 0 by 0. In the last two rows a float
    // tops out near 3.4e38: 1.0e39 becomes infinite, and the inverse of 1.0e-39 would be 1.0e39,
    // which overflows. Both count as static rather than putting an infinity or a zero inverse into
    // a moving body.
    const Case cases[] = {
        {"Shape = Circle;\nRadius = 12;", true, 0.0f, ShapeTypeCircle, 12.0f, 0.0f},
        {"Mass = 2;\nShape = Box;\nExtents = 3.0 4.0;", false, 0.5f, ShapeTypeBox, 3.0f, 4.0f},
        {"Mass = 0.0;\nHasGravity = true;\nShape = Circle;\nRadius = 1.5;", true, 0.0f, ShapeTypeCircle, 1.5f, 0.0f},
        {"Mass = -3.0;\nShape = Box;\nExtents = 3.0 4.0;", true, 0.0f, ShapeTypeBox, 3.0f, 4.0f},
        {"Mass = 4.0;\nShape = circle;\nRadius = 5.0;", false, 0.25f, ShapeTypeBox, 0.0f, 0.0f},
        {"Mass = 1;\nShape = Box;\nExtents = 7;", false, 1.0f, ShapeTypeBox, 0.0f, 0.0f},
        {"Mass = 1;\nShape = Circle;", false, 1.0f, ShapeTypeCircle, 0.0f, 0.0f},
        {"Mass = 1;", false, 1.0f, ShapeTypeBox, 0.0f, 0.0f},
        {"Mass = heavy;\nShape = 5;\nRadius = 3.0;", true, 0.0f, ShapeTypeBox, 0.0f, 0.0f},
        // Masses whose inverse a float cannot hold: infinite, and below the smallest normal.
        {"Mass = 1.0e39;\nShape = Circle;\nRadius = 2.0;", true, 0.0f, ShapeTypeCircle, 2.0f, 0.0f},
        {"Mass = 1.0e-39;\nShape = Circle;\nRadius = 2.0;", true, 0.0f, ShapeTypeCircle, 2.0f, 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        Body* body = Make(test.text)->GetBody();
        // Even text without a usable shape must yield a shape object. The lines below dereference
        // it, so a null has to stop the test here.
        ASSERT_NE(body->shape, nullptr);
        EXPECT_EQ(body->isStatic, test.isStatic);
        EXPECT_FLOAT_EQ(body->inverseMass, test.inverseMass);
        EXPECT_EQ(body->shape->owner, body);
        // An assertion, not an expectation, because the casts below are valid only for the type
        // just checked.
        ASSERT_EQ(body->shape->type, test.shapeType);
        if (test.shapeType == ShapeTypeCircle)
            EXPECT_FLOAT_EQ(static_cast<ShapeCircle*>(body->shape)->radius, test.sizeX);
        else
        {
            EXPECT_FLOAT_EQ(static_cast<ShapeOB*>(body->shape)->halfExtents.x, test.sizeX);
            EXPECT_FLOAT_EQ(static_cast<ShapeOB*>(body->shape)->halfExtents.y, test.sizeY);
        }
    }

    // With neither Mass nor Shape given, this shows that the flags are read independently of those
    // keys.
    Body* flags = Make("Restitution = 1;\nFriction = 0.25;\nCanCollide = false;\nHasGravity = false;\n"
                       "Clickable = false;")
                      ->GetBody();
    EXPECT_FLOAT_EQ(flags->restitution, 1.0f);
    EXPECT_FLOAT_EQ(flags->friction, 0.25f);
    EXPECT_FALSE(flags->canCollide);
    EXPECT_FALSE(flags->hasGravity);
    EXPECT_FALSE(flags->clickable);
    // Only true Bools count: an Int leaves the defaults.
    Body* defaults = Make("CanCollide = 0;\nHasGravity = 0;\nClickable = no;")->GetBody();
    EXPECT_TRUE(defaults->canCollide);
    EXPECT_TRUE(defaults->hasGravity);
    EXPECT_TRUE(defaults->clickable);
    // No text above sets these three, so they are the defaults. Other tests lean on them: two
    // bodies of restitution 0.7 are expected to give a contact of 0.49.
    EXPECT_FLOAT_EQ(defaults->restitution, 0.7f);
    EXPECT_FLOAT_EQ(defaults->friction, 0.99f);
    EXPECT_FLOAT_EQ(defaults->damping, 0.999f);
}

// Colliding bodies go in at the front and non-colliding ones after them, so creating a, b, c
// yields c, a, b. Detection depends on this split, since it stops at the first body that cannot
// collide.
TEST_F(Bodies, ListHoldsCollidingBodiesFirstNewestFirstAndShrinksOnDestruction)
{
    GameObject* a = Make("CanCollide = true;");
    GameObject* b = Make("CanCollide = false;");
    GameObject* c = Make("CanCollide = true;");
    ASSERT_EQ(physics.bodies.count, 3u);
    std::vector<Body*> order;
    for (Body* body = physics.bodies.head; body; body = body->next)
        order.push_back(body);
    EXPECT_EQ(order, (std::vector<Body*>{c->GetBody(), a->GetBody(), b->GetBody()}));
    EXPECT_EQ(physics.bodies.tail, b->GetBody());

    // Destroy only marks the object; the factory's update deletes it and takes its body off the
    // list. After that update a must not be used.
    a->Destroy();
    factory.Update(0.0f);
    ASSERT_EQ(physics.bodies.count, 2u);
    EXPECT_EQ(physics.bodies.head, c->GetBody());
    EXPECT_EQ(c->GetBody()->next, b->GetBody());
    // The neighbours must be joined in both directions once the middle body is gone, so next and
    // prev are checked separately.
    EXPECT_EQ(b->GetBody()->prev, c->GetBody());
    factory.DestroyAllObjects();
    EXPECT_EQ(physics.bodies.count, 0u);
    EXPECT_EQ(physics.bodies.head, nullptr);
    EXPECT_EQ(physics.bodies.tail, nullptr);
}

TEST_F(Bodies, BodyWithoutTransformStaysOutOfThePhysics)
{
    // Built by hand because Make always adds a Transform block, which this test has to leave out.
    ArchetypeResource archetype("NoSuchFile.txt");
    archetype.blocks.push_back(Testing::BlockOf("Body", Circle(5.0f)));
    GameObject* object = factory.CreateObject(&archetype, 0, nullptr);
    ASSERT_NE(object->GetBody(), nullptr);
    EXPECT_EQ(physics.bodies.count, 0u);
    // The origin would lie inside a circle of radius 5 placed there, but without a transform the
    // shape has no place and must answer false.
    EXPECT_FALSE(object->GetBody()->shape->ContainsPoint(0.0f, 0.0f));
    physics.Step();  // nothing listed, nothing to touch
    // Removing a body that was never listed must leave the list alone; the count has to stay 0 and
    // not be lowered again.
    object->Destroy();
    factory.Update(0.0f);
    EXPECT_EQ(physics.bodies.count, 0u);
}

TEST_F(Bodies, PointTestsAreStrictAndIgnoreTheScale)
{
    Shape* circle = Make(Circle(10.0f), {100.0f, 50.0f, 0.0f, 2.0f})->GetBody()->shape;
    // Turned by 45 degrees, the long axis runs along (1, 1). Point (10, 10) is 14.14 along it and
    // 0 across, so inside; (10, -10) is 14.14 across, far beyond the half height of 2. Point (0,
    // 3) is 2.12 across and just misses.
    Shape* box = Make(Box(20.0f, 2.0f), {0.0f, 0.0f, 45.0f, 1.0f})->GetBody()->shape;
    Shape* scaledBox = Make(Box(10.0f, 10.0f), {-100.0f, 0.0f, 0.0f, 2.0f})->GetBody()->shape;
    // An unknown shape name gives a box with zero extents. As the comparison is strict, even its
    // centre counts as outside.
    Shape* empty = Make("Shape = Triangle;")->GetBody()->shape;
    struct Case
    {
        Shape* shape;
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {circle, 109.9f, 50.0f, true},    {circle, 110.0f, 50.0f, false},  // on the circle is outside
        {circle, 115.0f, 50.0f, false},                                    // scale 2 does not widen the test
        {box, 10.0f, 10.0f, true},        {box, 10.0f, -10.0f, false},     // turned by 45 degrees
        {box, -14.0f, -14.0f, true},      {box, 0.0f, 3.0f, false},
        {scaledBox, -91.0f, 9.0f, true},  {scaledBox, -90.0f, 0.0f, false},  // edge, then outside
        {scaledBox, -85.0f, 0.0f, false}, {empty, 0.0f, 0.0f, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.x << ", " << test.y);
        EXPECT_EQ(test.shape->ContainsPoint(test.x, test.y), test.inside);
    }
}

class DebugView : public PhysicsObjects
{
protected:
    void SetUp() override
    {
        PhysicsObjects::SetUp();
        // The colour change closes any open batch, so it has to come before the lists are cleared.
        // The other way round, lines left from an earlier test could turn up as a batch in the
        // fresh list.
        DebugSetColor(0.0f, 0.0f, 0.0f, 0.0f);
        store.lines.clear();
        store.batches.clear();
        store.openCount = 0;
    }

    // Closes the open batch, as the renderer's pass does before drawing.
    void CloseBatch() { DebugSetColor(0.0f, 0.0f, 0.0f, 0.0f); }

    DebugLineStore& store = DebugLines();
};

TEST_F(DebugView, OutlinesAreScaledAndTurned)
{
    // Unlike the point test, the outline does use the scale: radius 10 at scale 2 puts every
    // segment end 20 from the centre. The last segment ends at (120, 50), the circle's rightmost
    // point.
    Make(Circle(10.0f), {100.0f, 50.0f, 0.0f, 2.0f})->GetBody()->shape->DebugDraw();
    ASSERT_EQ(store.lines.size(), 16u);
    for (const DebugLine& line : store.lines)
        EXPECT_NEAR(std::hypot(line.x2 - 100.0f, line.y2 - 50.0f), 20.0f, 1e-3f);
    EXPECT_NEAR(store.lines.back().x2, 120.0f, 1e-3f);

    store.lines.clear();
    Make(Box(20.0f, 10.0f), {0.0f, 0.0f, 90.0f, 0.5f})->GetBody()->shape->DebugDraw();
    ASSERT_EQ(store.lines.size(), 4u);
    // Turned a quarter and halved: corners at (+-5, +-10), a closed loop.
    for (size_t index = 0; index < 4; ++index)
    {
        const DebugLine& line = store.lines[index];
        EXPECT_NEAR(std::fabs(line.x1), 5.0f, 1e-4f);
        EXPECT_NEAR(std::fabs(line.y1), 10.0f, 1e-4f);
        // The modulo joins the last line's end to the first line's start, so a gap anywhere in the
        // outline fails.
        EXPECT_FLOAT_EQ(line.x2, store.lines[(index + 1) % 4].x1);
        EXPECT_FLOAT_EQ(line.y2, store.lines[(index + 1) % 4].y1);
    }
}

TEST_F(DebugView, BodiesDrawInTheirColoursOnSpaceZeroAndTheCurrentLayer)
{
    Make(Box(10.0f, 10.0f), {0.0f, 0.0f, 0.0f, 1.0f, 0});                  // static: blue
    GameObject* ball = Make(Circle(5.0f), {30.0f, 40.0f, 0.0f, 1.0f, 0});  // dynamic: red, velocity green
    // The velocity line is drawn at a quarter of the velocity: from (30, 40) by (8, -4) / 4 to
    // (32, 39). The static box gets no such line, which is why three batches are expected and not
    // four.
    ball->GetBody()->velocity = {8.0f, -4.0f};
    Make(Circle(5.0f), {0.0f, 0.0f, 0.0f, 1.0f, 4});  // interface: not drawn
    Make(Circle(5.0f), {0.0f, 0.0f, 0.0f, 1.0f, 3});  // another layer: not drawn
    physics.DebugDraw();
    // Without this the last colour's lines would still be in the open batch and missing from the
    // list checked below.
    CloseBatch();

    // List order: the ball first (newest), then the box.
    struct Batch
    {
        Vec4 colour;
        int count;
    };
    const Batch expected[] = {{{1, 0, 0, 1}, 16}, {{0, 1, 0, 1}, 1}, {{0, 0, 1, 1}, 4}};
    ASSERT_EQ(store.batches.size(), 3u);
    for (size_t index = 0; index < 3; ++index)
    {
        EXPECT_FLOAT_EQ(store.batches[index].r, expected[index].colour.x);
        EXPECT_FLOAT_EQ(store.batches[index].g, expected[index].colour.y);
        EXPECT_FLOAT_EQ(store.batches[index].b, expected[index].colour.z);
        EXPECT_FLOAT_EQ(store.batches[index].a, expected[index].colour.w);
        EXPECT_EQ(store.batches[index].count, expected[index].count);
    }
    ASSERT_EQ(store.lines.size(), 21u);
    const DebugLine& velocity = store.lines[16];
    EXPECT_FLOAT_EQ(velocity.x1, 30.0f);
    EXPECT_FLOAT_EQ(velocity.y1, 40.0f);
    EXPECT_FLOAT_EQ(velocity.x2, 32.0f);
    EXPECT_FLOAT_EQ(velocity.y2, 39.0f);
}

using NarrowPhase = PhysicsObjects;

TEST_F(NarrowPhase, CircleAgainstCircle)
{
    // Depth is the two scaled radii less the distance: 10 + 10 - 19.9 = 0.1, and 20 + 10 - 29 = 1
    // with A at scale 2. The nearly coincident row is the exception: it expects 10, not the 29.5
    // that sum would give.
    struct Case
    {
        float distance;
        float scaleA;
        bool touches;
        float penetration;
    };
    // Circle A of radius 10 moves away from B (radius 10) along (0.6, 0.8).
    const Case cases[] = {
        {20.0f, 1.0f, false, 0.0f},  // touching circles do not collide
        {19.9f, 1.0f, true, 0.1f},  {5.0f, 1.0f, true, 15.0f},
        {29.0f, 2.0f, true, 1.0f},  // A's scale doubles its radius
        {0.5f, 2.0f, true, 10.0f},  // nearly coincident: A's radius without its scale
        {30.0f, 2.0f, false, 0.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "distance " << test.distance << " scale " << test.scaleA);
        GameObject* b = Make(Circle(10.0f), {3.0f, -4.0f});
        // A is made after B, so it heads the list and becomes bodyA. The direction (0.6, 0.8) has
        // length 1, so the offset is exactly the wanted distance and is also the expected normal,
        // from B to A.
        GameObject* a =
            Make(Circle(10.0f), {3.0f + 0.6f * test.distance, -4.0f + 0.8f * test.distance, 0.0f, test.scaleA});
        std::vector<Contact> found = Detect();
        ASSERT_EQ(found.size(), test.touches ? 1u : 0u);
        if (test.touches)
        {
            const Contact& contact = found[0];
            EXPECT_EQ(contact.bodyA, a->GetBody());
            EXPECT_EQ(contact.bodyB, b->GetBody());
            EXPECT_NEAR(contact.penetration, test.penetration, 1e-4f);
            EXPECT_NEAR(contact.normal.x, 0.6f, 1e-5f);
            EXPECT_NEAR(contact.normal.y, 0.8f, 1e-5f);
            // On B's outline towards A (or at A's centre when that lies inside B).
            const float reach = std::min(test.distance, 10.0f);
            // At distance 29 the reach is capped at B's radius 10, giving (9, 4); at distance 5 it
            // is A's own centre, (6, 0).
            EXPECT_NEAR(contact.point.x, 3.0f + 0.6f * reach, 1e-4f);
            EXPECT_NEAR(contact.point.y, -4.0f + 0.8f * reach, 1e-4f);
            // Restitution is the product of both bodies' defaults, 0.7 * 0.7. Friction is not a
            // product: it stays 0.99, where 0.99 * 0.99 would be 0.9801.
            EXPECT_FLOAT_EQ(contact.restitution, 0.49f);
            EXPECT_FLOAT_EQ(contact.friction, 0.99f);
        }
        factory.DestroyAllObjects();
    }

    Make(Circle(10.0f), {7.0f, 7.0f});
    Make(Circle(4.0f), {7.0f, 7.0f});
    std::vector<Contact> coincident = Detect();
    ASSERT_EQ(coincident.size(), 1u);
    // With equal centres there is no direction to push in, so the normal is zero and the depth is
    // the radius of bodyA, the newer circle of 4.
    EXPECT_FLOAT_EQ(coincident[0].penetration, 4.0f);
    EXPECT_FLOAT_EQ(coincident[0].normal.x, 0.0f);
    EXPECT_FLOAT_EQ(coincident[0].normal.y, 0.0f);
    EXPECT_FLOAT_EQ(coincident[0].point.x, 7.0f);
    EXPECT_FLOAT_EQ(coincident[0].point.y, 7.0f);
}

TEST_F(NarrowPhase, CircleAgainstBoxFacesCornersAndRotations)
{
    // The expected values follow from the box point nearest the circle's centre: the normal runs
    // from it to the centre and the depth is the radius less that distance. For "corner", (13, 14)
    // less (10, 10) is (3, 4) with length 5, so the normal is (0.6, 0.8) and radius 6 leaves depth
    // 1. Radius 5 only touches and does not count. A centre inside the box gives a zero normal and
    // the full radius as depth.
    struct Case
    {
        const char* what;
        float radius;
        Vec2 centre;
        float boxRotationDegrees;
        float boxScale;
        bool touches;
        Vec2 normal;
        float penetration;
        Vec2 point;
    };
    // Sine and cosine of 45 degrees. The turned box has a corner at 10 / root = 14.142136 on the y
    // axis, so a centre at 17 is 2.857864 away and radius 5 goes 2.142136 deep. In the last row
    // (10, 10) is 14.142 along the face normal, 4.142 off the face and out of reach of radius 3.
    const float root = std::sqrt(0.5f);
    // Box of half extents (10, 10) at the origin.
    const Case cases[] = {
        {"top face", 5.0f, {0.0f, 12.0f}, 0.0f, 1.0f, true, {0.0f, 1.0f}, 3.0f, {0.0f, 10.0f}},
        {"left face", 5.0f, {-13.0f, 2.0f}, 0.0f, 1.0f, true, {-1.0f, 0.0f}, 2.0f, {-10.0f, 2.0f}},
        {"bottom face", 5.0f, {4.0f, -14.0f}, 0.0f, 1.0f, true, {0.0f, -1.0f}, 1.0f, {4.0f, -10.0f}},
        {"corner", 6.0f, {13.0f, 14.0f}, 0.0f, 1.0f, true, {0.6f, 0.8f}, 1.0f, {10.0f, 10.0f}},
        {"just off the corner", 5.0f, {13.0f, 14.0f}, 0.0f, 1.0f, false, {}, 0.0f, {}},
        {"touching the face", 5.0f, {0.0f, 15.0f}, 0.0f, 1.0f, false, {}, 0.0f, {}},
        {"scaled box", 5.0f, {0.0f, 24.0f}, 0.0f, 2.0f, true, {0.0f, 1.0f}, 1.0f, {0.0f, 20.0f}},
        {"centre inside", 5.0f, {3.0f, -2.0f}, 0.0f, 1.0f, true, {0.0f, 0.0f}, 5.0f, {3.0f, -2.0f}},
        {"turned box, corner up",
         5.0f,
         {0.0f, 17.0f},
         45.0f,
         1.0f,
         true,
         {0.0f, 1.0f},
         5.0f - (17.0f - 14.142136f),
         {0.0f, 14.142136f}},
        {"turned box, face",
         5.0f,
         {12.0f * root, 12.0f * root},
         45.0f,
         1.0f,
         true,
         {root, root},
         3.0f,
         {10.0f * root, 10.0f * root}},
        {"turned box, off the edge", 3.0f, {10.0f, 10.0f}, 45.0f, 1.0f, false, {}, 0.0f, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        for (bool boxFirst : {false, true})
        {
            // The pair is tested in list order; either way the circle's body is bodyA.
            GameObject* circle = nullptr;
            GameObject* box = nullptr;
            // "First" refers to the list, not to creation: the newest body heads the list, so the
            // box has to be made last to come first.
            if (boxFirst)
            {
                circle = Make(Circle(test.radius), {test.centre.x, test.centre.y});
                box = Make(Box(10.0f, 10.0f), {0.0f, 0.0f, test.boxRotationDegrees, test.boxScale});
            }
            else
            {
                box = Make(Box(10.0f, 10.0f), {0.0f, 0.0f, test.boxRotationDegrees, test.boxScale});
                circle = Make(Circle(test.radius), {test.centre.x, test.centre.y});
            }
            ASSERT_EQ(physics.bodies.head, boxFirst ? box->GetBody() : circle->GetBody());
            std::vector<Contact> found = Detect();
            ASSERT_EQ(found.size(), test.touches ? 1u : 0u);
            if (test.touches)
            {
                const Contact& contact = found[0];
                EXPECT_EQ(contact.bodyA, circle->GetBody());
                EXPECT_EQ(contact.bodyB, box->GetBody());
                EXPECT_NEAR(contact.normal.x, test.normal.x, 1e-5f);
                EXPECT_NEAR(contact.normal.y, test.normal.y, 1e-5f);
                EXPECT_NEAR(contact.penetration, test.penetration, 1e-4f);
                EXPECT_NEAR(contact.point.x, test.point.x, 1e-4f);
                EXPECT_NEAR(contact.point.y, test.point.y, 1e-4f);
            }
            factory.DestroyAllObjects();
        }
    }
}

TEST_F(NarrowPhase, BoxAgainstBoxUnrotated)
{
    GameObject* b = Make(Box(10.0f, 10.0f), {15.0f, 5.0f});
    GameObject* a = Make(Box(10.0f, 10.0f, 1.0f), {0.0f, 0.0f});
    std::vector<Contact> found = Detect();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bodyA, a->GetBody());
    EXPECT_EQ(found[0].bodyB, b->GetBody());
    // The boxes overlap by 5 along x and by 15 along y. The smaller overlap gives the axis, and
    // the sign points from B towards A, which lies to the left.
    EXPECT_FLOAT_EQ(found[0].normal.x, -1.0f);
    EXPECT_FLOAT_EQ(found[0].normal.y, 0.0f);
    EXPECT_FLOAT_EQ(found[0].penetration, 5.0f);
    // The middle of the shared region x 5..10, y -5..10.
    EXPECT_NEAR(found[0].point.x, 7.5f, 1e-4f);
    EXPECT_NEAR(found[0].point.y, 2.5f, 1e-4f);
    factory.DestroyAllObjects();

    // Exactly touching faces meet with depth 0; a hair apart they do not meet.
    Make(Box(10.0f, 10.0f), {20.0f, 3.0f});
    Make(Box(10.0f, 10.0f, 1.0f), {0.0f, 0.0f});
    found = Detect();
    // Boxes differ from circles here: the depth is 10 + 10 - 20 = 0 and still makes a contact,
    // where circles that only touch make none.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FLOAT_EQ(found[0].penetration, 0.0f);
    EXPECT_NEAR(found[0].point.x, 10.0f, 1e-4f);
    factory.DestroyAllObjects();
    Make(Box(10.0f, 10.0f), {20.01f, 3.0f});
    Make(Box(10.0f, 10.0f, 1.0f), {0.0f, 0.0f});
    EXPECT_TRUE(Detect().empty());
}

// The shortest move along any of the four box axes that clears the boxes, worked out from
// the projected corners alone: what the separating-axis test must agree with.
struct Reference
{
    // When set, overlap holds 0 and has no meaning, so callers look at this first.
    bool apart = false;
    float overlap = 0.0f;
};

// Turns each local corner about the centre, going round counter-clockwise from the (+, +) one. At
// 45 degrees with half extents (10, 10) the first corner lands at (0, 14.14) from the centre.
std::array<Vec2, 4> CornersOf(Vec2 centre, float degrees, Vec2 half)
{
    const float c = std::cos(degrees * Degrees);
    const float s = std::sin(degrees * Degrees);
    std::array<Vec2, 4> corners;
    const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int index = 0; index < 4; ++index)
    {
        const float lx = signs[index][0] * half.x;
        const float ly = signs[index][1] * half.y;
        corners[index] = {centre.x + c * lx - s * ly, centre.y + s * lx + c * ly};
    }
    return corners;
}

// Projects both corner sets onto each axis and keeps the smallest overlap. The axes must have unit
// length, or the overlap would not be a distance. For the box at (0, 23) turned 45 degrees, A
// starts at 23 - 14.142 = 8.858 on the y axis and B ends at 10, so the result is 1.142.
Reference ReferenceOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b, const std::vector<Vec2>& axes)
{
    Reference result{false, 1e30f};
    for (Vec2 axis : axes)
    {
        float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
        for (Vec2 p : a)
        {
            minA = std::min(minA, p.x * axis.x + p.y * axis.y);
            maxA = std::max(maxA, p.x * axis.x + p.y * axis.y);
        }
        for (Vec2 p : b)
        {
            minB = std::min(minB, p.x * axis.x + p.y * axis.y);
            maxB = std::max(maxB, p.x * axis.x + p.y * axis.y);
        }
        // How far A must move along the axis, one way or the other, to clear B.
        const float overlap = std::min(maxA - minB, maxB - minA);
        // One axis with a gap is enough to prove the boxes apart. An overlap of exactly 0 still
        // counts as meeting, matching the result for touching faces.
        if (overlap < 0.0f)
            return {true, 0.0f};
        result.overlap = std::min(result.overlap, overlap);
    }
    return result;
}

TEST_F(NarrowPhase, SeparatingAxesAtRotatedAngles)
{
    // The first two rows sit on either side of the limit: at height 24.5 the turned corner reaches
    // down only to 10.358, above B's top at 10. At (20, 20) the bounding boxes overlap, yet along
    // the diagonal A begins at 18.284 and B ends at 14.142. At (14, 14) A begins at 9.799 on that
    // axis, so the boxes meet.
    struct Case
    {
        Vec2 centreA;
        float degreesA;
        Vec2 halfA;
        float degreesB;
        Vec2 halfB;
    };
    // B sits at the origin. Includes pairs whose bounding boxes overlap while a turned axis
    // separates them, and pairs that meet only corner to face.
    const Case cases[] = {
        {{0.0f, 23.0f}, 45.0f, {10.0f, 10.0f}, 0.0f, {10.0f, 10.0f}},
        {{0.0f, 24.5f}, 45.0f, {10.0f, 10.0f}, 0.0f, {10.0f, 10.0f}},
        {{20.0f, 20.0f}, 45.0f, {10.0f, 10.0f}, 0.0f, {10.0f, 10.0f}},
        {{14.0f, 14.0f}, 45.0f, {10.0f, 10.0f}, 0.0f, {10.0f, 10.0f}},
        {{12.0f, -9.0f}, 30.0f, {15.0f, 4.0f}, -20.0f, {8.0f, 12.0f}},
        {{-18.0f, 6.0f}, 80.0f, {3.0f, 20.0f}, 10.0f, {10.0f, 5.0f}},
        {{5.0f, 30.0f}, 135.0f, {25.0f, 2.0f}, 60.0f, {20.0f, 6.0f}},
        {{26.0f, 9.0f}, -35.0f, {9.0f, 9.0f}, 15.0f, {14.0f, 7.0f}},
        {{1.0f, 2.0f}, 17.0f, {30.0f, 1.0f}, 107.0f, {30.0f, 1.0f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "A at " << test.centreA.x << ", " << test.centreA.y << " turned "
                                        << test.degreesA);
        Make(Box(test.halfB.x, test.halfB.y), {0.0f, 0.0f, test.degreesB});
        // A is made last to become bodyA, and it has a mass because a pair of static boxes would
        // be skipped.
        GameObject* a = Make(Box(test.halfA.x, test.halfA.y, 1.0f), {test.centreA.x, test.centreA.y, test.degreesA});
        const auto cornersA = CornersOf(test.centreA, test.degreesA, test.halfA);
        const auto cornersB = CornersOf({0.0f, 0.0f}, test.degreesB, test.halfB);
        std::vector<Vec2> axes;
        // Each box contributes its own angle and that angle plus 90 degrees, the directions of its
        // two face normals. For two boxes in the plane these four axes decide whether they meet.
        for (float degrees : {test.degreesA, test.degreesA + 90.0f, test.degreesB, test.degreesB + 90.0f})
            axes.push_back({std::cos(degrees * Degrees), std::sin(degrees * Degrees)});
        const Reference expected = ReferenceOverlap(cornersA, cornersB, axes);

        std::vector<Contact> found = Detect();
        ASSERT_EQ(found.size(), expected.apart ? 0u : 1u);
        if (!expected.apart)
        {
            const Contact& contact = found[0];
            EXPECT_NEAR(contact.penetration, expected.overlap, 1e-3f);
            EXPECT_NEAR(std::hypot(contact.normal.x, contact.normal.y), 1.0f, 1e-5f);
            // From B towards A.
            EXPECT_GT(contact.normal.x * test.centreA.x + contact.normal.y * test.centreA.y, 0.0f);
            // Pushing A out along the normal by the depth parts the boxes; a little less does not.
            Body* body = a->GetBody();
            // Only the body's position is moved, not the transform. The margin of 0.01 is ten
            // times the depth tolerance above, so the two passes bracket the true depth from both
            // sides.
            body->position = {test.centreA.x + contact.normal.x * (contact.penetration - 0.01f),
                              test.centreA.y + contact.normal.y * (contact.penetration - 0.01f)};
            const Vec2 point = contact.point;
            EXPECT_EQ(Detect().size(), 1u);
            body->position = {test.centreA.x + contact.normal.x * (contact.penetration + 0.01f),
                              test.centreA.y + contact.normal.y * (contact.penetration + 0.01f)};
            EXPECT_TRUE(Detect().empty());
            // The reported point lies in the region both boxes cover.
            body->position = test.centreA;
            // Four copies of the point act as a box of zero size, so the same projection serves as
            // a containment test: no gap on any axis means that the point lies in that box or on
            // its edge.
            EXPECT_TRUE(ReferenceOverlap(cornersA, {point, point, point, point}, axes).apart == false);
            EXPECT_TRUE(ReferenceOverlap(cornersB, {point, point, point, point}, axes).apart == false);
        }
        factory.DestroyAllObjects();
    }
}

TEST_F(NarrowPhase, SliverBoxesNearEachOtherStillGiveAPointBetweenThem)
{
    // Boxes a few float steps wide, far from the origin: rounding bends the clipped outline
    // of their shared region, so a clip can add more than one corner.
    struct Case
    {
        // Near 5000 neighbouring floats are about 0.00049 apart, so a half extent of 0.00018 is
        // less than one step and corners round onto one another.
        Vec2 centreA;
        float radiansA;
        Vec2 halfA;
        Vec2 centreB;
        float radiansB;
        Vec2 halfB;
    };
    const Case cases[] = {
        {{5000.75977f, 4998.79395f},
         0.612538159f,
         {0.000996705727f, 0.000179604176f},
         {5000.75977f, 4998.79395f},
         -2.48087668f,
         {0.00099424948f, 0.000226360688f}},
        {{4997.80664f, 5000.90381f},
         -2.29251337f,
         {0.000529995479f, 0.00089217152f},
         {4997.80713f, 5000.90381f},
         -1.37367308f,
         {0.000858533429f, 0.000148143299f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "A at " << test.centreA.x << ", " << test.centreA.y);
        // The text supplies only the shape and mass. Extents and angle are written directly,
        // because six decimals would turn 0.000179604 into 0.000180 and going through degrees
        // could change the angle's last bits, losing the exact geometry these cases need.
        auto sliver = [this](const std::string& text, Vec2 centre, float radians, Vec2 half)
        {
            Body* body = Make(text, {centre.x, centre.y})->GetBody();
            static_cast<ShapeOB*>(body->shape)->halfExtents = half;
            body->transform->rotation = radians;
            body->rotation = radians;
            return body;
        };
        sliver(Box(1.0f, 1.0f), test.centreB, test.radiansB, test.halfB);
        Body* a = sliver(Box(1.0f, 1.0f, 1.0f), test.centreA, test.radiansA, test.halfA);
        std::vector<Contact> found = Detect();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].bodyA, a);
        for (const Vec2 centre : {test.centreA, test.centreB})
        {
            // The tolerance is about twenty float steps at this distance: loose beside the boxes,
            // yet tight enough to reject a point thrown far off. A NaN fails it as well.
            EXPECT_NEAR(found[0].point.x, centre.x, 0.01f);
            EXPECT_NEAR(found[0].point.y, centre.y, 0.01f);
        }
        factory.DestroyAllObjects();
    }
}

TEST_F(NarrowPhase, ExcludedPairsAreNeverTested)
{
    // Clears the previous pair first, so each case has just its own two bodies. The second one is
    // newer and heads the list when both can collide.
    auto overlappingPair =
        [this](const std::string& first, Placing firstPlace, const std::string& second, Placing secondPlace)
    {
        factory.DestroyAllObjects();
        GameObject* one = Make(first, firstPlace);
        GameObject* two = Make(second, secondPlace);
        return std::pair{one, two};
    };

    // Two static bodies.
    overlappingPair(Box(10.0f, 10.0f), {}, Circle(5.0f, 0.0f), {});
    EXPECT_TRUE(Detect().empty());
    // Different spaces.
    overlappingPair(Circle(5.0f), {0.0f, 0.0f, 0.0f, 1.0f, 1}, Circle(5.0f), {0.0f, 1.0f, 0.0f, 1.0f, 2});
    EXPECT_TRUE(Detect().empty());
    // A collision-ignoring body on either side.
    for (int ignoring = 0; ignoring < 2; ++ignoring)
    {
        auto [one, two] = overlappingPair(Circle(5.0f), {}, Circle(5.0f), {1.0f, 0.0f});
        // Shows that the pair does collide before the flag is set, so the empty result afterwards
        // can only come from the flag.
        EXPECT_EQ(Detect().size(), 1u);
        (ignoring == 0 ? one : two)->GetBody()->ignoreCollisions = true;
        EXPECT_TRUE(Detect().empty());
    }
    // An object marked destroyed, still listed until the factory deletes it.
    {
        // There is no factory update between the mark and the pass, so the destroyed body is still
        // in the list and has to be skipped there.
        overlappingPair(Circle(5.0f), {}, Box(5.0f, 5.0f), {}).first->Destroy();
        EXPECT_TRUE(Detect().empty());
    }
    // A non-colliding body never collides, and once the head of the list stops colliding
    // the pass ends there.
    {
        overlappingPair(Circle(5.0f), {}, "CanCollide = false;\n" + Circle(5.0f), {});
        EXPECT_TRUE(Detect().empty());
        factory.DestroyAllObjects();
        Make(Circle(5.0f), {});
        Make(Circle(5.0f), {2.0f, 0.0f});
        // Too far away to touch the other two, so the single contact below is theirs.
        GameObject* head = Make(Circle(5.0f), {50.0f, 0.0f});
        EXPECT_EQ(Detect().size(), 1u);
        // Changing the flag directly does not move the body within the list. It stays at the head,
        // and the pass stops there although the two overlapping circles come later.
        head->GetBody()->canCollide = false;
        EXPECT_TRUE(Detect().empty());
    }
}

TEST_F(NarrowPhase, AFullContactSetTakesNoMore)
{
    // 50 overlapping circles make 1225 pairs, more than the set holds.
    std::vector<GameObject*> circles;
    // At 0.1 apart the outermost centres are 4.9 from each other, well under the 20 at which they
    // would stop overlapping, so every pair collides: 50 * 49 / 2 = 1225.
    for (int index = 0; index < 50; ++index)
        circles.push_back(Make(Circle(10.0f), {static_cast<float>(index) * 0.1f, 0.0f}));
    std::vector<Contact> found = Detect();
    ASSERT_EQ(found.size(), MaxContacts);
    // The first pairs in list order are the ones kept.
    EXPECT_EQ(found[0].bodyA, circles[49]->GetBody());
    EXPECT_EQ(found[0].bodyB, circles[48]->GetBody());
    // A full set answers with null and leaves its count alone, so anyone appending has to check
    // the result.
    EXPECT_EQ(physics.contacts.Append(), nullptr);
    EXPECT_EQ(physics.contacts.count, MaxContacts);
    // A whole step with a full set still resolves and reports every kept contact.
    physics.Step();
    EXPECT_EQ(physics.contacts.count, MaxContacts);
}

// The resolution passes on contacts set up by hand.
class Resolution : public testing::Test
{
protected:
    // The returned reference points into the set, so a test can read the penetration, move or
    // impulse a pass has written there. Append's result is used unchecked, which holds only while
    // the set has room. Setting set.count to 0 frees the slots for reuse, so references taken
    // earlier should not be read after that.
    Contact& Add(Body& a, Body& b, Vec2 normal, float penetration, float restitution = 0.5f)
    {
        Contact& contact = *set.Append();
        contact.bodyA = &a;
        contact.bodyB = &b;
        contact.normal = normal;
        contact.penetration = penetration;
        contact.restitution = restitution;
        return contact;
    }

    // Keeps mass, inverse mass and the static flag in step; the mass must not be 0. Ground and
    // wall never pass through here and stay immovable.
    static void Dynamic(Body& body, float mass)
    {
        body.mass = mass;
        body.inverseMass = 1.0f / mass;
        body.isStatic = false;
    }

    ContactSet set;
    // Bare bodies with no game object or shape. The contacts supply all the geometry, so the
    // passes need only the bodies' motion and mass.
    Body ball, other, ground, wall;
};

TEST_F(Resolution, CorrectingOneContactMovesTheOthersOnTheSameBody)
{
    Dynamic(ball, 1.0f);
    const float root = std::sqrt(0.5f);
    Contact& deep = Add(ball, ground, {0.0f, 1.0f}, 0.5f);
    Contact& slanted = Add(ball, wall, {root, root}, 0.3f);
    // Each turn takes the deepest contact and removes 80 percent of its depth. Here 0.5 becomes
    // 0.1, and the slanted one falls to 0.3 - 0.4 * 0.7071 = 0.017 without a turn of its own.
    set.ResolvePositions();
    // The deep one first: the ball rises 0.4, which lifts it out of the slanted wall by
    // 0.4 along that normal too, leaving nothing above 0.2 to correct.
    EXPECT_NEAR(deep.penetration, 0.1f, 1e-5f);
    EXPECT_NEAR(slanted.penetration, 0.3f - 0.4f * root, 1e-5f);
    EXPECT_NEAR(ball.position.y, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(ball.position.x, 0.0f);
    EXPECT_NEAR(deep.moveA.y, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(ground.position.y, 0.0f);

    // A contact is corrected again while it stays above 0.2, and between two moving
    // bodies the move is shared by inverse mass.
    Body light, heavy;
    Dynamic(light, 1.0f);
    Dynamic(heavy, 3.0f);
    // Empties the set so that the ball's two contacts take no part in the next pass.
    set.count = 0;
    Contact& shared = Add(light, heavy, {1.0f, 0.0f}, 4.0f);
    set.ResolvePositions();
    EXPECT_NEAR(shared.penetration, 0.16f, 1e-5f);  // 4 to 0.8 to 0.16
    // The inverse masses are 1 and 1/3, so the light body takes three quarters of the total 3.84
    // and moves 2.88, while the heavy one moves 0.96 the other way.
    EXPECT_NEAR(light.position.x, 0.75f * 3.84f, 1e-5f);
    EXPECT_NEAR(heavy.position.x, -0.25f * 3.84f, 1e-5f);
}

TEST_F(Resolution, ImpulseBouncesByRestitutionAndKeepsMomentum)
{
    Dynamic(ball, 1.0f);
    Dynamic(other, 2.0f);
    ball.velocity = {-30.0f, 0.0f};
    other.velocity = {15.0f, 0.0f};
    Contact& contact = Add(ball, other, {1.0f, 0.0f}, 0.1f, 0.5f);
    set.ResolveVelocities(1.0f / 60.0f);
    // Approach at 45, part at 22.5; momentum 0 before and after.
    EXPECT_NEAR(ball.velocity.x - other.velocity.x, 22.5f, 1e-4f);
    EXPECT_NEAR(ball.velocity.x * 1.0f + other.velocity.x * 2.0f, 0.0f, 1e-4f);
    // The relative speed has to change from -45 to 22.5, which is 67.5. The impulse of 45 takes
    // the ball from -30 to 15 and the other body from 15 to -7.5.
    EXPECT_NEAR(contact.impulse, 45.0f, 1e-3f);  // 67.5 over the summed inverse masses 1.5

    // Resting: gravity pressing the ball into the ground is not bounced back.
    Body resting;
    Dynamic(resting, 1.0f);
    resting.velocity = {0.0f, -5.0f};
    // In one step of 1/60 this acceleration adds 10 of downward speed, more than the 5 the ball
    // has. The whole approach is therefore put down to gravity and only stopped; a plain bounce
    // would send it up at 0.7 * 5 = 3.5.
    resting.acceleration = {0.0f, -600.0f};
    set.count = 0;
    Add(resting, ground, {0.0f, 1.0f}, 0.1f, 0.7f);
    set.ResolveVelocities(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(resting.velocity.y, 0.0f);
}

TEST_F(Resolution, EachPassTurnsAtMostFiveTimesPerContact)
{
    // One deep contact keeps a fifth of its depth per turn: five turns leave 1000 x 0.2^5.
    Dynamic(ball, 1.0f);
    Contact& deep = Add(ball, ground, {0.0f, 1.0f}, 1000.0f);
    set.ResolvePositions();
    // 0.32 is still above the 0.2 at which correction stops, so it is the turn limit and not the
    // depth that ends this pass.
    EXPECT_NEAR(deep.penetration, 0.32f, 1e-3f);
    EXPECT_NEAR(ball.position.y, 999.68f, 1e-2f);

    // A ball caught between two walls bounces from one to the other, halving its speed
    // each turn; two contacts allow ten turns.
    ball.position = {};
    ball.velocity = {-10.0f, 0.0f};
    set.count = 0;
    Add(ball, ground, {1.0f, 0.0f}, 0.1f, 0.5f);
    Add(ball, wall, {-1.0f, 0.0f}, 0.1f, 0.5f);
    set.ResolveVelocities(1.0f / 60.0f);
    // Each bounce halves the speed and flips its sign: -10, 5, -2.5 and so on. Ten turns divide by
    // 2^10 = 1024, and the even number of flips leaves it negative.
    EXPECT_FLOAT_EQ(ball.velocity.x, -10.0f / 1024.0f);
}

TEST_F(Resolution, DegenerateContactsEndWithinTheirPasses)
{
    Dynamic(ball, 1.0f);
    Dynamic(other, 1.0f);
    // Coincident centres: no normal, so neither pass can make progress.
    Contact& stuck = Add(ball, other, {0.0f, 0.0f}, 10.0f);
    set.ResolvePositions();
    set.ResolveVelocities(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(stuck.penetration, 10.0f);
    EXPECT_FLOAT_EQ(ball.position.x, 0.0f);
}

}  // namespace
