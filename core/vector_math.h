#pragma once

#include <numbers>

namespace Framework
{

constexpr float Pi = std::numbers::pi_v<float>;

// Files, the console and the particle settings give angles in degrees; a Transform turns in
// radians. Degrees go over by one product with pi/180 as a float, the way objects have always
// been placed from their files, and come back as the level save has always written them.
constexpr float DegreesToRadians(float degrees) { return degrees * (Pi / 180.0f); }
constexpr float RadiansToDegrees(float radians) { return radians * 180.0f / Pi; }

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
