#pragma once

namespace Framework
{

struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vec4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// 3x3 matrix, row by row; points are column vectors, m02 and m12 translate.
struct Mat3
{
    float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f;
    float m20 = 0.0f, m21 = 0.0f, m22 = 1.0f;

    Mat3& operator*=(const Mat3& other);
    float At(int row, int column) const;
    float& At(int row, int column);
    Vec2 TransformPoint(Vec2 point) const;
    static Mat3 Rotation(float radians);
};

}  // namespace Framework
