#pragma once

// A picture being drawn: premultiplied float colour, shapes given by signed distance, written
// out as straight-alpha 8-bit PNG. Images are drawn at a multiple of their final size and
// filtered down, which gives every edge its anti-aliasing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imagegen
{

struct Color
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;  // straight alpha, 0 to 1
};

// An sRGB colour written as 0xRRGGBB.
Color Hex(uint32_t rgb, float alpha = 1.0f);
Color Mix(Color from, Color to, float t);

struct Point
{
    float x = 0.0f, y = 0.0f;
};

// Distance from a point to a shape's edge, negative inside, in canvas pixels.
using Distance = std::function<float(Point)>;
// The colour of a shape at a point, for shapes that are not of one colour.
using Paint = std::function<Color(Point)>;

float CircleDistance(Point p, Point centre, float radius);
float RoundedBoxDistance(Point p, Point centre, Point halfSize, float radius);
float SegmentDistance(Point p, Point from, Point to, float halfWidth);
// A drop: a round bottom of radius `bottom` at `centre`, narrowing to a round tip of radius `tip`
// `height` pixels above it (y grows downwards, so the tip is at centre.y - height).
float DropDistance(Point p, Point centre, float bottom, float tip, float height);
// The band of half-width halfWidth along a shape's edge.
Distance Outline(Distance shape, float halfWidth);

class Canvas
{
public:
    Canvas(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }

    void Fill(Color color);
    void VerticalGradient(Color top, Color bottom);
    // Colour over the pixel by the given coverage.
    void Blend(int x, int y, Color color, float coverage);
    // A shape inside the box (left, top, right, bottom), anti-aliased over one pixel.
    void Draw(const Distance& shape, const Paint& paint, float left, float top, float right, float bottom);
    void Draw(const Distance& shape, Color color);
    // Another canvas laid over this one at (x, y), scaled in alpha.
    void Composite(const Canvas& layer, int x = 0, int y = 0, float opacity = 1.0f);
    // The canvas with every pixel's alpha as coverage of one colour.
    Canvas Tinted(Color color) const;
    // A soft copy: three box blurs of the radius, close to a Gaussian.
    Canvas Blurred(int radius) const;
    // Averages factor x factor blocks: the final picture of a drawing made that much larger.
    Canvas Reduced(int factor) const;

    bool WritePng(const std::string& path) const;

    // Exact 8-bit pixels, for images whose every byte is specified.
    void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

private:
    struct Premultiplied
    {
        float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    };
    Premultiplied& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Premultiplied& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void BoxBlurRows(int radius);
    void Transpose();

    int width;
    int height;
    std::vector<Premultiplied> pixels;
};

}  // namespace imagegen
