/*
 * Checks Mat3's in-place product and its rotation against results worked out by hand, comparing
 * matrices entry by entry.
 */
#include "core/vector_math.h"

#include <gtest/gtest.h>

using namespace Framework;

namespace
{

// Holds 1 to 9 row by row; no two entries are equal, so swapped rows or columns show up.
Mat3 Sample()
{
    Mat3 m;
    float value = 1.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.At(row, column) = value++;
    return m;
}

void ExpectEqual(const Mat3& a, const Mat3& b)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_EQ(a.At(row, column), b.At(row, column)) << row << "," << column;
}

TEST(Mat3Product, IdentityOnEitherSideLeavesTheMatrix)
{
    Mat3 left;
    left *= Sample();
    ExpectEqual(left, Sample());
    Mat3 right = Sample();
    right *= Mat3();
    ExpectEqual(right, Sample());
}

TEST(Mat3Product, MultiplyingByItselfSquares)
{
    Mat3 m = Sample();
    // Both operands are one object: a product that overwrote entries it still had to read would
    // fail here.
    m *= m;
    Mat3 expected;
    // Row by row; the first entry is 1*1 + 2*4 + 3*7 = 30.
    const float square[9] = {30, 36, 42, 66, 81, 96, 102, 126, 150};
    for (int index = 0; index < 9; ++index)
        expected.At(index / 3, index % 3) = square[index];
    ExpectEqual(m, expected);
}

TEST(Mat3Rotation, QuarterTurnMapsXOntoY)
{
    const Vec2 turned = Mat3::Rotation(3.1415927f / 2.0f).TransformPoint({1.0f, 0.0f});
    // The float angle only approximates a quarter turn, so x need not be exactly 0.
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    const Vec2 zero;
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
}

}  // namespace
