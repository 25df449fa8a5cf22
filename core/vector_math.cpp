#include "core/vector_math.h"

#include <cmath>

namespace Framework
{

namespace
{
// The nine cells by index, row by row: named members are not an array to step through.
constexpr float Mat3::*Cells[9] = {&Mat3::m00, &Mat3::m01, &Mat3::m02, &Mat3::m10, &Mat3::m11,
                                   &Mat3::m12, &Mat3::m20, &Mat3::m21, &Mat3::m22};
}  // namespace

float Mat3::At(int row, int column) const { return this->*Cells[row * 3 + column]; }

float& Mat3::At(int row, int column) { return this->*Cells[row * 3 + column]; }

Mat3& Mat3::operator*=(const Mat3& other)
{
    // Into a temporary first, so that m *= m squares the matrix.
    Mat3 product;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            product.At(row, column) =
                At(row, 0) * other.At(0, column) + At(row, 1) * other.At(1, column) + At(row, 2) * other.At(2, column);
    *this = product;
    return *this;
}

Vec2 Mat3::TransformPoint(Vec2 point) const
{
    return {m00 * point.x + m01 * point.y + m02, m10 * point.x + m11 * point.y + m12};
}

Mat3 Mat3::Rotation(float radians)
{
    Mat3 rotation;
    rotation.m00 = std::cos(radians);
    rotation.m01 = -std::sin(radians);
    rotation.m10 = std::sin(radians);
    rotation.m11 = std::cos(radians);
    Mat3 result;
    result *= rotation;
    return result;
}

}  // namespace Framework
