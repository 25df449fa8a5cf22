/*
 * Finds overlapping pairs of circles and boxes and pushes their bodies apart.
 * CollisionTable::Collide picks a test by the two shape types; the test reads position and
 * rotation from the bodies and scale from their transforms, and appends at most one Contact to the
 * ContactSet. After the tests, ResolvePositions corrects the overlaps and ResolveVelocities turns
 * approach into rebound, both by treating the worst contact again and again. The normal runs from
 * bodyB towards bodyA throughout, and the signs in both solvers rest on that. Positions and
 * velocities change here, rotations do not.
 */
#include "input_physics/collision.h"

#include "core/transform.h"
#include "input_physics/body.h"
#include "input_physics/shape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Framework
{

namespace
{
Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }

Vec2 Subtract(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }

Vec2 Scale(Vec2 a, float factor) { return {a.x * factor, a.y * factor}; }

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

float ScaleOf(const Body& body) { return body.transform ? body.transform->scale : 1.0f; }

// A shape's placement for one step: the body's integrated position and rotation.
struct Placement
{
    // Dereferences shape.owner, so a shape must have its owner set before it is tested.
    explicit Placement(const Shape& shape)
        : body(*shape.owner),
          position(body.position),
          scale(ScaleOf(body)),
          cosine(std::cos(body.rotation)),
          sine(std::sin(body.rotation))
    {
    }

    // A vector of the shape's own frame turned into the world.
    Vec2 ToWorld(Vec2 local) const { return {cosine * local.x - sine * local.y, sine * local.x + cosine * local.y}; }
    // A world vector turned into the shape's own frame.
    Vec2 ToLocal(Vec2 world) const { return {cosine * world.x + sine * world.y, -sine * world.x + cosine * world.y}; }
    Vec2 AxisX() const { return {cosine, sine}; }
    Vec2 AxisY() const { return {-sine, cosine}; }

    // Must stay the first member: members are initialised in declaration order, and the others are
    // computed from this reference.
    Body& body;
    Vec2 position;
    float scale;
    float cosine;
    float sine;
};

// Returns null when the set is full; the tests then report false, as if the pair did not touch.
Contact* StartContact(ContactSet& contacts, Body& bodyA, Body& bodyB, Vec2 normal, float penetration, Vec2 point)
{
    Contact* contact = contacts.Append();
    if (!contact)
        return nullptr;
    contact->bodyA = &bodyA;
    contact->bodyB = &bodyB;
    contact->point = point;
    contact->normal = normal;
    contact->penetration = penetration;
    // A product, so one body with restitution 0 stops all bounce; two bodies at 0.7 give 0.49.
    contact->restitution = bodyA.restitution * bodyB.restitution;
    contact->friction = std::sqrt(bodyA.friction * bodyB.friction);
    return contact;
}

// The four corner offsets of a box, counter-clockwise.
struct Corners
{
    Vec2 points[4];
};

// u and v are the box's half-extent vectors in the world. Neighbours in the result share an edge,
// which ClipPolygon relies on. Centre (0, 0), u = (2, 0) and v = (0, 1) give (2, 1), (-2, 1), (-2,
// -1), (2, -1).
Corners CornersOf(Vec2 centre, Vec2 u, Vec2 v)
{
    return {{Add(centre, Add(u, v)), Add(centre, Subtract(v, u)), Subtract(centre, Add(u, v)),
             Add(centre, Subtract(u, v))}};
}

// Convex polygon clipping (Sutherland-Hodgman) against one half plane: keeps points
// with point.axis - offset <= limit.
int ClipPolygon(const Vec2* input, int inputCount, Vec2* output, Vec2 axis, float offset, float limit)
{
    int outputCount = 0;
    for (int index = 0; index < inputCount; ++index)
    {
        const Vec2 current = input[index];
        // The modulo joins the last point to the first, closing the outline.
        const Vec2 following = input[(index + 1) % inputCount];
        const float distanceCurrent = Dot(current, axis) - offset - limit;
        const float distanceFollowing = Dot(following, axis) - offset - limit;
        if (distanceCurrent <= 0.0f)
            output[outputCount++] = current;
        // Both comparisons are strict: a point exactly on the line was already kept above, and
        // counting it as a crossing too would add it twice.
        if ((distanceCurrent < 0.0f && distanceFollowing > 0.0f) ||
            (distanceCurrent > 0.0f && distanceFollowing < 0.0f))
        {
            // The two distances have opposite signs here, so the divisor cannot be zero. Distances
            // of -1 and 3 give -1 / -4 = 0.25, a quarter of the way along the edge.
            const float share = distanceCurrent / (distanceCurrent - distanceFollowing);
            output[outputCount++] = Add(current, Scale(Subtract(following, current), share));
        }
    }
    return outputCount;
}

// The middle of the region two overlapping boxes share: the vertex average of A's outline
// clipped by B's four sides. When rounding leaves nothing (boxes only touching, boxes of
// size zero), A's corner deepest towards B stands in.
Vec2 OverlapCentre(const Corners& cornersA, const Placement& boxB, Vec2 halfB, Vec2 normal)
{
    // A clip keeps each point inside and adds one per edge that crosses the side, at most
    // half again the points it is given. On a convex outline that is one point more, but
    // rounding bends the outline of boxes a few float steps wide, so four clips can take
    // 4 points to 6, 9, 13 and 19.
    constexpr int MostClippedPoints = 19;
    // Each clip reads one buffer and writes the other, since ClipPolygon cannot overwrite points
    // it has yet to read.
    Vec2 buffers[2][MostClippedPoints];
    int count = 4;
    std::copy(cornersA.points, cornersA.points + 4, buffers[0]);
    const Vec2 axes[2] = {boxB.AxisX(), boxB.AxisY()};
    const float limits[2] = {halfB.x, halfB.y};
    int source = 0;
    for (int side = 0; side < 4 && count > 0; ++side)
    {
        // Sides 0 and 1 are B's +x and -x, sides 2 and 3 its +y and -y. Flipping the axis also
        // flips the projected centre, so the same half extent serves as the limit for both.
        const float direction = side % 2 == 0 ? 1.0f : -1.0f;
        const Vec2 axis = Scale(axes[side / 2], direction);
        count =
            ClipPolygon(buffers[source], count, buffers[1 - source], axis, Dot(boxB.position, axis), limits[side / 2]);
        source = 1 - source;
    }
    if (count > 0)
    {
        // For A centred at (1.5, 0) and B at (0, 0), both unrotated with half extents 1, the
        // clipped outline spans x 0.5 to 1 and y -1 to 1, and the average is (0.75, 0).
        Vec2 sum;
        for (int index = 0; index < count; ++index)
            sum = Add(sum, buffers[source][index]);
        return Scale(sum, 1.0f / static_cast<float>(count));
    }
    Vec2 deepest = cornersA.points[0];
    for (const Vec2& corner : cornersA.points)
        if (Dot(corner, normal) < Dot(deepest, normal))
            deepest = corner;
    return deepest;
}

// One axis of the separating-axis test; false when the boxes are apart along it.
bool TestSeparatingAxis(Vec2 axis, float ownHalfExtent, Vec2 offset, Vec2 otherU, Vec2 otherV, float& smallestOverlap,
                        Vec2& bestAxis)
{
    // Of the four corner offsets +-u +-v the largest absolute projection is |u.a| + |v.a|.
    const float otherRadius = std::fabs(Dot(otherU, axis)) + std::fabs(Dot(otherV, axis));
    const float distance = std::fabs(Dot(offset, axis));
    // Strict, so boxes that exactly touch pass with an overlap of 0.
    if (distance > otherRadius + ownHalfExtent)
        return false;
    const float overlap = otherRadius + ownHalfExtent - distance;
    // On a tie the axis tested first stays, so the order of the calls in DetectBoxBox decides
    // between equal overlaps.
    if (overlap < smallestOverlap)
    {
        smallestOverlap = overlap;
        bestAxis = axis;
    }
    return true;
}
}  // namespace

Contact* ContactSet::Append()
{
    if (Full())
        return nullptr;
    // The array is reused between steps, so the record is reset; otherwise moves and an impulse
    // from an earlier step would remain in it.
    Contact* contact = &contacts[count++];
    *contact = Contact{};
    return contact;
}

bool DetectCircleCircle(const Shape& circleA, const Shape& circleB, ContactSet& contacts)
{
    const Placement a(circleA);
    const Placement b(circleB);
    const float radiusA = static_cast<const ShapeCircle&>(circleA).radius;
    const float scaledRadiusB = static_cast<const ShapeCircle&>(circleB).radius * b.scale;
    const Vec2 d = Subtract(a.position, b.position);
    const float reach = radiusA * a.scale + scaledRadiusB;
    // Squared lengths are compared so that the root is taken only for a hit. A NaN makes the
    // comparison below fail, which leaves the pair out.
    const float distanceSquared = Dot(d, d);
    // Touching circles do not collide.
    if (!(reach * reach > distanceSquared))
        return false;
    const float distance = std::sqrt(distanceSquared);
    const float penetration = distanceSquared < 1.0f ? radiusA : reach - distance;
    const Vec2 normal = distance > 0.0f ? Scale(d, 1.0f / distance) : d;
    // The point of B's disc nearest to A's centre, as the circle-box test gives for the box.
    const Vec2 point = Add(b.position, Scale(normal, std::min(distance, scaledRadiusB)));
    return StartContact(contacts, a.body, b.body, normal, penetration, point) != nullptr;
}

// Works in the box's own frame, where the box is axis-aligned and its nearest point is a plain
// clamp. Half extents (2, 1) and a centre at (3, 0.5) give the nearest point (2, 0.5) and distance
// 1, so a radius of 1.5 penetrates by 0.5.
bool DetectCircleBox(const Shape& circle, const Shape& box, ContactSet& contacts)
{
    const Placement a(circle);
    const Placement b(box);
    const float radius = static_cast<const ShapeCircle&>(circle).radius * a.scale;
    const Vec2 half = Scale(static_cast<const ShapeOB&>(box).halfExtents, b.scale);
    const Vec2 local = b.ToLocal(Subtract(a.position, b.position));
    // std::clamp requires its lower bound not to exceed the upper, so half extents and scale must
    // not make these negative.
    const Vec2 nearest = {std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y)};
    const Vec2 e = Subtract(local, nearest);
    const float distanceSquared = Dot(e, e);
    if (!(radius * radius > distanceSquared))
        return false;
    const float distance = std::sqrt(distanceSquared);
    Vec2 normal = b.ToWorld(e);
    const float normalLength = std::sqrt(Dot(normal, normal));
    // The length is zero when the circle's centre lies within the box; dividing then would give
    // NaN, so the normal stays (0, 0).
    if (normalLength > 0.0f)
        normal = Scale(normal, 1.0f / normalLength);
    const Vec2 point = Add(b.position, b.ToWorld(nearest));
    return StartContact(contacts, a.body, b.body, normal, radius - distance, point) != nullptr;
}

// Two boxes overlap unless one of their four side directions separates them, so the first gap
// found ends the test. The direction with the least overlap becomes the normal, being the shortest
// way out.
bool DetectBoxBox(const Shape& boxA, const Shape& boxB, ContactSet& contacts)
{
    const Placement a(boxA);
    const Placement b(boxB);
    const Vec2 halfA = Scale(static_cast<const ShapeOB&>(boxA).halfExtents, a.scale);
    const Vec2 halfB = Scale(static_cast<const ShapeOB&>(boxB).halfExtents, b.scale);
    const Vec2 uA = Scale(a.AxisX(), halfA.x);
    const Vec2 vA = Scale(a.AxisY(), halfA.y);
    const Vec2 uB = Scale(b.AxisX(), halfB.x);
    const Vec2 vB = Scale(b.AxisY(), halfB.y);
    const Vec2 d = Subtract(a.position, b.position);

    float smallestOverlap = FLT_MAX;
    Vec2 normal;
    if (!TestSeparatingAxis(a.AxisX(), halfA.x, d, uB, vB, smallestOverlap, normal) ||
        !TestSeparatingAxis(a.AxisY(), halfA.y, d, uB, vB, smallestOverlap, normal) ||
        !TestSeparatingAxis(b.AxisX(), halfB.x, d, uA, vA, smallestOverlap, normal) ||
        !TestSeparatingAxis(b.AxisY(), halfB.y, d, uA, vA, smallestOverlap, normal))
        return false;
    // A tested axis has no preferred sense; it is turned to point from B to A, as the solvers
    // expect.
    if (Dot(d, normal) < 0.0f)
        normal = Scale(normal, -1.0f);
    const Vec2 point = OverlapCentre(CornersOf(a.position, uA, vA), b, halfB, normal);
    return StartContact(contacts, a.body, b.body, normal, smallestOverlap, point) != nullptr;
}

bool CollideCircleCircle(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts)
{
    return DetectCircleCircle(shapeA, shapeB, contacts);
}

bool CollideCircleBox(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts)
{
    return DetectCircleBox(shapeA, shapeB, contacts);
}

// Swapped, so that the circle's body becomes bodyA.
bool CollideBoxCircle(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts)
{
    return DetectCircleBox(shapeB, shapeA, contacts);
}

bool CollideBoxBox(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts)
{
    return DetectBoxBox(shapeA, shapeB, contacts);
}

// The order must match the index in Collide, which takes a circle's type as 0 and a box's as 1.
CollisionTable::CollisionTable() : tests{CollideCircleCircle, CollideCircleBox, CollideBoxCircle, CollideBoxBox} {}

bool CollisionTable::Collide(const Shape& shapeA, const Shape& shapeB, ContactSet& contacts) const
{
    // A box against a circle gives 0 + 2 * 1 = 2, CollideBoxCircle. The index is not checked, so
    // both types must be 0 or 1.
    return tests[shapeB.type + 2 * shapeA.type](shapeA, shapeB, contacts);
}

// Moves the deepest contact's bodies apart, corrects the stored depths and looks again, until no
// depth exceeds the slop or the passes run out. Depths are not measured anew from the shapes.
void ContactSet::ResolvePositions()
{
    constexpr float SlopPenetration = 0.2f;
    constexpr float CorrectionShare = 0.8f;
    const uint32_t passes = 5 * count;
    for (uint32_t pass = 0; pass < passes; ++pass)
    {
        Contact* worst = nullptr;
        // Starting at the slop leaves shallower contacts alone, so resting bodies are not nudged
        // every step.
        float worstPenetration = SlopPenetration;
        for (uint32_t index = 0; index < count; ++index)
            if (contacts[index].penetration > worstPenetration)
            {
                worst = &contacts[index];
                worstPenetration = worst->penetration;
            }
        if (!worst)
            return;

        Body& bodyA = *worst->bodyA;
        Body& bodyB = *worst->bodyB;
        // The correction is split by inverse mass, so a static body stays put. The sum must not be
        // zero: a pair needs at least one body that can move. Depth 1 with inverse masses 1 and 0
        // moves bodyA by 0.8 and leaves about 0.2.
        const float share = worst->penetration / (bodyA.inverseMass + bodyB.inverseMass);
        const Vec2 move = Scale(worst->normal, share * CorrectionShare);
        const Vec2 moveA = Scale(move, bodyA.inverseMass);
        const Vec2 moveB = Scale(move, -bodyB.inverseMass);
        bodyA.position = Add(bodyA.position, moveA);
        bodyB.position = Add(bodyB.position, moveB);
        worst->moveA = moveA;
        worst->moveB = moveB;

        // Either moved body may take part in other contacts, on either side, and the worst contact
        // itself is updated here too. Moving a bodyA along the normal reduces the depth, moving a
        // bodyB along it increases it.
        for (uint32_t index = 0; index < count; ++index)
        {
            Contact& other = contacts[index];
            if (other.bodyA == &bodyA)
                other.penetration -= Dot(moveA, other.normal);
            else if (other.bodyA == &bodyB)
                other.penetration -= Dot(moveB, other.normal);
            if (other.bodyB == &bodyA)
                other.penetration += Dot(moveA, other.normal);
            else if (other.bodyB == &bodyB)
                other.penetration += Dot(moveB, other.normal);
        }
    }
}

// Applies an impulse to the fastest-approaching contact until none approaches or the passes run
// out. Separation is recomputed from the velocities in each pass, so a change to a shared body
// reaches its other contacts by itself.
void ContactSet::ResolveVelocities(float stepTime)
{
    const uint32_t passes = 5 * count;
    for (uint32_t pass = 0; pass < passes; ++pass)
    {
        Contact* worst = nullptr;
        float worstSeparation = 0.0f;
        for (uint32_t index = 0; index < count; ++index)
        {
            const Contact& contact = contacts[index];
            const float separation = Dot(Subtract(contact.bodyA->velocity, contact.bodyB->velocity), contact.normal);
            if (separation < worstSeparation)
            {
                worst = &contacts[index];
                worstSeparation = separation;
            }
        }
        if (!worst)
            return;

        Body& bodyA = *worst->bodyA;
        Body& bodyB = *worst->bodyB;
        // With separation -10 and restitution 0.49 the target is 4.9; inverse masses 1 and 0 then
        // give an impulse of 14.9, which takes bodyA from -10 to 4.9 along the normal.
        float target = -worst->restitution * worstSeparation;
        // Resting contact: the speed gained from acceleration this step is not bounced back.
        const float gained = Dot(Subtract(bodyA.acceleration, bodyB.acceleration), worst->normal) * stepTime;
        // Negative when acceleration drives the bodies together. If the whole approach of -0.5 was
        // gained this step, the bounce cancels to 0 and the body rests; the clamp keeps the target
        // from becoming an approach.
        if (gained < 0.0f)
        {
            target += worst->restitution * gained;
            if (target < 0.0f)
                target = 0.0f;
        }
        const float impulse = (target - worstSeparation) / (bodyA.inverseMass + bodyB.inverseMass);
        worst->impulse = impulse;
        bodyA.velocity = Add(bodyA.velocity, Scale(worst->normal, impulse * bodyA.inverseMass));
        bodyB.velocity = Subtract(bodyB.velocity, Scale(worst->normal, impulse * bodyB.inverseMass));
    }
}

}  // namespace Framework
