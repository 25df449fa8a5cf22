/*
 * Rasterises shapes given as signed distance functions onto a float canvas and saves it as PNG.
 * Draw samples a distance at each pixel centre, turns it into coverage and passes it to Blend,
 * which lays the colour over what is there. Pixels stay premultiplied throughout, so blending,
 * blurring and averaging are plain weighted sums; only WritePng divides the alpha out again. Later
 * drawing covers earlier drawing, so the order of calls matters.
 */
#include "canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace imagegen
{

Color Hex(uint32_t rgb, float alpha)
{
    // 0xFF8000 gives red 1, green 128 / 255 = 0.502 and blue 0; bits above the lowest 24 are
    // ignored.
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

Color Mix(Color from, Color to, float t)
{
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

float CircleDistance(Point p, Point centre, float radius)
{
    return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
}

float RoundedBoxDistance(Point p, Point centre, Point halfSize, float radius)
{
    // qx and qy are measured from the centre of the corner's arc, after folding all four corners
    // onto one.
    const float qx = std::fabs(p.x - centre.x) - halfSize.x + radius;
    const float qy = std::fabs(p.y - centre.y) - halfSize.y + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term counts outside the inner box, the second inside it. With half size (10, 6)
    // and radius 2, a point 13 to the right has q = (5, -4) and distance 5 - 2 = 3; the centre has
    // q = (-8, -4) and distance -4 - 2 = -6.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(Point p, Point from, Point to, float halfWidth)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // This is the squared length, which the projection below divides by. A segment of no length
    // keeps t at 0 and becomes a disc.
    const float length = dx * dx + dy * dy;
    const float t = length > 0.0f ? std::clamp(((p.x - from.x) * dx + (p.y - from.y) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - from.x - dx * t, p.y - from.y - dy * t) - halfWidth;
}

float DropDistance(Point p, Point centre, float bottom, float tip, float height)
{
    // Two circles joined by their common tangents, measured with y pointing up the drop.
    const float x = std::fabs(p.x - centre.x);
    const float y = centre.y - p.y;
    // b and a are the sine and cosine of the side's tilt. The height must exceed the difference of
    // the radii, or no common tangent exists and the root fails. Radii 5 and 3 at height 10 give b
    // = 0.2 and a = 0.98.
    const float b = (bottom - tip) / height;
    const float a = std::sqrt(1.0f - b * b);
    // k is the position along the slanted side: below 0 the bottom circle is nearest, beyond a *
    // height the tip, and between them the straight side.
    const float k = -b * x + a * y;
    if (k < 0.0f)
        return std::hypot(x, y) - bottom;
    if (k > a * height)
        return std::hypot(x, y - height) - tip;
    return a * x + b * y - bottom;
}

Distance Outline(Distance shape, float halfWidth)
{
    // The absolute value makes both sides of the edge count alike: a circle of radius 10 with
    // half-width 1 becomes a ring from 9 to 11.
    return [shape = std::move(shape), halfWidth](Point p) { return std::fabs(shape(p)) - halfWidth; };
}

Canvas::Canvas(int width, int height)
    : width(width), height(height), pixels(static_cast<size_t>(width) * static_cast<size_t>(height))
{
}

void Canvas::Fill(Color color)
{
    for (Premultiplied& pixel : pixels)
        pixel = {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
}

void Canvas::VerticalGradient(Color top, Color bottom)
{
    for (int y = 0; y < height; ++y)
    {
        // Dividing by height - 1 lets the last row reach the bottom colour exactly; a single row
        // takes the top colour.
        const Color row = Mix(top, bottom, height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f);
        for (int x = 0; x < width; ++x)
            At(x, y) = {row.r * row.a, row.g * row.a, row.b * row.a, row.a};
    }
}

void Canvas::Blend(int x, int y, Color color, float coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f)
        return;
    const float alpha = color.a * std::min(coverage, 1.0f);
    Premultiplied& pixel = At(x, y);
    const float keep = 1.0f - alpha;
    pixel.r = color.r * alpha + pixel.r * keep;
    pixel.g = color.g * alpha + pixel.g * keep;
    pixel.b = color.b * alpha + pixel.b * keep;
    pixel.a = alpha + pixel.a * keep;
}

void Canvas::Draw(const Distance& shape, const Paint& paint, float left, float top, float right, float bottom)
{
    const int x0 = std::max(0, static_cast<int>(std::floor(left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(top)));
    // The right and bottom limits are exclusive, and the extra 1 keeps room for the soft edge:
    // right = 10.2 draws up to column 11.
    const int x1 = std::min(width, static_cast<int>(std::ceil(right)) + 1);
    const int y1 = std::min(height, static_cast<int>(std::ceil(bottom)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const Point centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // The edge is spread over one pixel: distance -0.5 or less covers fully, 0 covers
            // half, and 0.5 or more not at all.
            const float coverage = std::clamp(0.5f - shape(centre), 0.0f, 1.0f);
            if (coverage > 0.0f)
                Blend(x, y, paint(centre), coverage);
        }
}

void Canvas::Draw(const Distance& shape, Color color)
{
    Draw(
        shape, [color](Point) { return color; }, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

void Canvas::Composite(const Canvas& layer, int x, int y, float opacity)
{
    for (int row = 0; row < layer.height; ++row)
        for (int column = 0; column < layer.width; ++column)
        {
            const int tx = x + column;
            const int ty = y + row;
            if (tx < 0 || ty < 0 || tx >= width || ty >= height)
                continue;
            const Premultiplied& source = layer.At(column, row);
            Premultiplied& pixel = At(tx, ty);
            // The layer's colour already carries its alpha, so opacity scales all four channels
            // alike.
            const float keep = 1.0f - source.a * opacity;
            pixel.r = source.r * opacity + pixel.r * keep;
            pixel.g = source.g * opacity + pixel.g * keep;
            pixel.b = source.b * opacity + pixel.b * keep;
            pixel.a = source.a * opacity + pixel.a * keep;
        }
}

Canvas Canvas::Tinted(Color color) const
{
    Canvas tinted(width, height);
    for (size_t index = 0; index < pixels.size(); ++index)
    {
        const float alpha = pixels[index].a * color.a;
        tinted.pixels[index] = {color.r * alpha, color.g * alpha, color.b * alpha, alpha};
    }
    return tinted;
}

void Canvas::BoxBlurRows(int radius)
{
    std::vector<Premultiplied> row(static_cast<size_t>(width));
    // The divisor stays the full window even at the borders, so pixels beyond the canvas count as
    // clear and the picture fades there.
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            Premultiplied sum;
            for (int offset = -radius; offset <= radius; ++offset)
            {
                const int sx = x + offset;
                if (sx < 0 || sx >= width)
                    continue;
                const Premultiplied& source = At(sx, y);
                sum.r += source.r;
                sum.g += source.g;
                sum.b += source.b;
                sum.a += source.a;
            }
            row[static_cast<size_t>(x)] = {sum.r * scale, sum.g * scale, sum.b * scale, sum.a * scale};
        }
        // The row is written back only when complete, since the sums above must read unblurred
        // neighbours.
        std::copy(row.begin(), row.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
}

void Canvas::Transpose()
{
    std::vector<Premultiplied> turned(pixels.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            turned[static_cast<size_t>(x) * height + y] = At(x, y);
    // The sizes are swapped after the loops, which index by the old width and height.
    pixels = std::move(turned);
    std::swap(width, height);
}

Canvas Canvas::Blurred(int radius) const
{
    Canvas blurred = *this;
    for (int pass = 0; pass < 3; ++pass)
        blurred.BoxBlurRows(radius);
    // Turning the canvas lets the row blur work on columns; the second turn restores the layout.
    // Three passes spread a pixel by up to three times the radius.
    blurred.Transpose();
    for (int pass = 0; pass < 3; ++pass)
        blurred.BoxBlurRows(radius);
    blurred.Transpose();
    return blurred;
}

Canvas Canvas::Reduced(int factor) const
{
    // Integer division drops leftover columns and rows, so sizes should be multiples of the
    // factor.
    Canvas reduced(width / factor, height / factor);
    const float scale = 1.0f / static_cast<float>(factor * factor);
    for (int y = 0; y < reduced.height; ++y)
        for (int x = 0; x < reduced.width; ++x)
        {
            Premultiplied sum;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx)
                {
                    const Premultiplied& source = At(x * factor + dx, y * factor + dy);
                    sum.r += source.r;
                    sum.g += source.g;
                    sum.b += source.b;
                    sum.a += source.a;
                }
            reduced.At(x, y) = {sum.r * scale, sum.g * scale, sum.b * scale, sum.a * scale};
        }
    return reduced;
}

void Canvas::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const float alpha = static_cast<float>(a) / 255.0f;
    // Unlike Blend, this replaces the pixel and checks no bounds, so x and y must lie on the
    // canvas.
    At(x, y) = {static_cast<float>(r) / 255.0f * alpha, static_cast<float>(g) / 255.0f * alpha,
                static_cast<float>(b) / 255.0f * alpha, alpha};
}

namespace
{

uint8_t Byte(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

bool Canvas::WritePng(const std::string& path) const
{
    // The renderer blends straight alpha, so the colour is divided out again. Clear pixels take
    // the colour of the shapes near them: a filtered texture then fades out at its edges instead
    // of darkening towards black.
    const Canvas near = Blurred(2);
    std::vector<uint8_t> bytes(pixels.size() * 4);
    for (size_t index = 0; index < pixels.size(); ++index)
    {
        const uint8_t alpha = Byte(pixels[index].a);
        // The choice uses the rounded alpha, so a pixel too faint to store also takes its
        // neighbours' colour.
        const Premultiplied& pixel = alpha > 0 ? pixels[index] : near.pixels[index];
        // Where even the blurred copy is clear, dividing by 1 leaves black and avoids a division
        // by zero.
        const float divisor = pixel.a > 0.0f ? pixel.a : 1.0f;
        bytes[index * 4 + 0] = Byte(pixel.r / divisor);
        bytes[index * 4 + 1] = Byte(pixel.g / divisor);
        bytes[index * 4 + 2] = Byte(pixel.b / divisor);
        bytes[index * 4 + 3] = alpha;
    }
    return stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4) != 0;
}

}  // namespace imagegen
