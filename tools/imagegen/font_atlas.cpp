// The atlas the game sets its text with. The glyph table fixes each character's rectangle,
// where its centre stands from the pen and how far the pen moves; the letters are fitted into
// that: one size and one baseline for all, so the letters of a word line up, and each glyph
// only as wide as its rectangle and its neighbours in a word leave room for.

#include "font_atlas.h"

#include "../../render/text_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace imagegen
{

namespace
{

using Framework::Glyph;
using Framework::GlyphEntry;

constexpr const char* FontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int AtlasSize = 512;
constexpr int Detail = 2;            // drawn this many times larger, then filtered down
constexpr float EmPixels = 76.0f;    // the type size, atlas pixels
constexpr float BaselineY = -20.0f;  // the baseline, glyph pixels above the pen
constexpr float Margin = 1.0f;       // clear pixels inside each rectangle's edge
constexpr float LetterGap = 3.0f;    // the least clear space between two letters of a word
constexpr float TailWidth = 0.09f;   // the Q's short tail, in ems
// Outline units (26.6 fixed point, at the drawing's detail) per atlas pixel.
constexpr float Unit = 64.0f * Detail;

struct FaceDeleter
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

struct LibraryDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

// An outline the drawing owns, copied from the face or made here.
struct OwnedOutline
{
    FT_Library library = nullptr;
    FT_Outline outline{};

    OwnedOutline(FT_Library library, int points, int contours) : library(library)
    {
        FT_Outline_New(library, static_cast<FT_UInt>(points), contours, &outline);
    }
    OwnedOutline(const OwnedOutline&) = delete;
    OwnedOutline& operator=(const OwnedOutline&) = delete;
    ~OwnedOutline() { FT_Outline_Done(library, &outline); }
};

// Letters that stand side by side in words: small letters after any letter, capitals after
// capitals, digits after digits.
bool Neighbours(unsigned char before, unsigned char after)
{
    if (std::islower(after))
        return std::isalpha(before) != 0;
    return !std::islower(before) && !std::isdigit(before) == !std::isdigit(after);
}

// One glyph on its way into the atlas: its outlines in atlas pixels about the pen, and how it
// is fitted to its rectangle.
struct Shape
{
    const GlyphEntry* entry = nullptr;
    std::vector<std::unique_ptr<OwnedOutline>> outlines;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;  // the ink's box
    float fit = 1.0f;        // the whole glyph shrinks about the baseline when too tall
    float squash = 1.0f;     // and what lies below the baseline, when that is still too deep
    float halfWidth = 0.0f;  // the fitted ink's, narrowed to leave neighbours their room
};

float RowOfBaseline(const Glyph& glyph) { return glyph.offsetY + glyph.height / 2.0f - BaselineY; }

void Grow(Shape& shape, const FT_Outline& outline)
{
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    shape.left = std::min(shape.left, static_cast<float>(box.xMin) / Unit);
    shape.right = std::max(shape.right, static_cast<float>(box.xMax) / Unit);
    shape.top = std::max(shape.top, static_cast<float>(box.yMax) / Unit);
    shape.bottom = std::min(shape.bottom, static_cast<float>(box.yMin) / Unit);
}

// A straight stroke of four corners from one point to another, in atlas pixels.
std::unique_ptr<OwnedOutline> Stroke(FT_Library library, Point from, Point to, float width)
{
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    const float nx = -(to.y - from.y) / length * width / 2.0f;
    const float ny = (to.x - from.x) / length * width / 2.0f;
    const Point corners[4] = {
        {from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}};
    auto stroke = std::make_unique<OwnedOutline>(library, 4, 1);
    for (int corner = 0; corner < 4; ++corner)
    {
        stroke->outline.points[corner] = {std::lround(corners[corner].x * Unit), std::lround(corners[corner].y * Unit)};
        stroke->outline.tags[corner] = FT_CURVE_TAG_ON;
    }
    stroke->outline.contours[0] = 3;
    return stroke;
}

bool Measure(FT_Library library, FT_Face face, const GlyphEntry& entry, Shape& shape)
{
    shape.entry = &entry;
    // Liberation's Q has a long tail that the capitals' rectangles leave no room for below the
    // baseline: the atlas's Q is its O with a short tail across the lower right.
    const bool shortTail = entry.code == 'Q';
    if (FT_Load_Char(face, shortTail ? 'O' : entry.code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return false;
    const FT_Outline& source = face->glyph->outline;
    auto copy = std::make_unique<OwnedOutline>(library, source.n_points, source.n_contours);
    FT_Outline_Copy(&source, &copy->outline);
    shape.left = shape.bottom = 1e9f;
    shape.right = shape.top = -1e9f;
    Grow(shape, copy->outline);
    shape.outlines.push_back(std::move(copy));
    if (shortTail)
    {
        const float width = shape.right - shape.left, height = shape.top - shape.bottom;
        shape.outlines.push_back(Stroke(library, {shape.left + 0.58f * width, shape.bottom + 0.28f * height},
                                        {shape.right + 0.04f * width, shape.bottom - 0.5f}, TailWidth * EmPixels));
        Grow(shape, shape.outlines.back()->outline);
    }

    const Glyph& glyph = entry.glyph;
    const float above = RowOfBaseline(glyph) - Margin;
    const float below = glyph.height - RowOfBaseline(glyph) - Margin;
    shape.fit = shape.top > above ? above / shape.top : 1.0f;
    shape.squash = -shape.bottom * shape.fit > below ? below / (-shape.bottom * shape.fit) : 1.0f;
    shape.halfWidth = std::min((shape.right - shape.left) * shape.fit / 2.0f, glyph.width / 2.0f - Margin);
    return true;
}

// Narrows glyphs until, set one after the other as a text sets them, every two neighbours keep
// the gap between their inks; the wider of two gives way first.
void MakeRoom(std::vector<Shape>& shapes)
{
    for (bool changed = true; changed;)
    {
        changed = false;
        for (Shape& before : shapes)
            for (Shape& after : shapes)
            {
                if (!Neighbours(before.entry->code, after.entry->code))
                    continue;
                const Glyph& first = before.entry->glyph;
                const Glyph& second = after.entry->glyph;
                const float excess =
                    first.offsetX + before.halfWidth + LetterGap - (first.advance + second.offsetX - after.halfWidth);
                if (excess <= 1e-3f)
                    continue;
                changed = true;
                if (&before == &after)
                {
                    before.halfWidth -= excess / 2.0f;
                    continue;
                }
                Shape& wider = before.halfWidth >= after.halfWidth ? before : after;
                Shape& narrower = &wider == &before ? after : before;
                const float alone = std::min(excess, wider.halfWidth - narrower.halfWidth);
                wider.halfWidth -= alone + (excess - alone) / 2.0f;
                narrower.halfWidth -= (excess - alone) / 2.0f;
            }
    }
}

// The glyph's coverage at the drawing's detail, into its rectangle of the canvas.
void Draw(FT_Library library, Shape& shape, Canvas& atlas)
{
    const Glyph& glyph = shape.entry->glyph;
    const int width = static_cast<int>(glyph.width) * Detail;
    const int height = static_cast<int>(glyph.height) * Detail;
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    const float narrow = shape.halfWidth * 2.0f / ((shape.right - shape.left) * shape.fit);
    const FT_Matrix matrix{std::lround(shape.fit * narrow * 65536.0f), 0, 0, std::lround(shape.fit * 65536.0f)};
    // The ink's middle on the rectangle's middle, the baseline on its row; bitmaps grow upwards.
    const float middle = (shape.left + shape.right) / 2.0f * shape.fit * narrow;
    const FT_Pos moveX = std::lround((glyph.width / 2.0f - middle) * Unit);
    const FT_Pos moveY = std::lround((glyph.height - RowOfBaseline(glyph)) * Unit);
    for (const auto& owned : shape.outlines)
    {
        FT_Outline& outline = owned->outline;
        FT_Outline_Transform(&outline, &matrix);
        if (shape.squash < 1.0f)
            for (int point = 0; point < outline.n_points; ++point)
                if (outline.points[point].y < 0)
                    outline.points[point].y = std::lround(static_cast<float>(outline.points[point].y) * shape.squash);
        FT_Outline_Translate(&outline, moveX, moveY);
        std::vector<uint8_t> layer(coverage.size(), 0);
        FT_Bitmap bitmap{};
        bitmap.rows = static_cast<unsigned>(height);
        bitmap.width = static_cast<unsigned>(width);
        bitmap.pitch = width;
        bitmap.buffer = layer.data();
        bitmap.num_grays = 256;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        FT_Outline_Get_Bitmap(library, &outline, &bitmap);
        for (size_t index = 0; index < layer.size(); ++index)
            coverage[index] = std::max(coverage[index], layer[index]);
    }
    const int left = static_cast<int>(glyph.atlasX) * Detail;
    const int top = static_cast<int>(glyph.atlasY) * Detail;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            atlas.Blend(left + x, top + y, Color{1.0f, 1.0f, 1.0f, 1.0f},
                        static_cast<float>(coverage[static_cast<size_t>(y) * width + x]) / 255.0f);
}

}  // namespace

Canvas FontAtlas()
{
    Canvas atlas(AtlasSize * Detail, AtlasSize * Detail);
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return atlas.Reduced(Detail);
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, FontFile, 0, &rawFace) != 0)
        return atlas.Reduced(Detail);
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(EmPixels * Detail));

    std::vector<Shape> shapes;
    for (const GlyphEntry& entry : Framework::GlyphTable)
    {
        // The space has no rectangle, and the digit 0 is drawn as the capital O.
        if (entry.glyph.width == 0.0f || entry.code == '0')
            continue;
        shapes.emplace_back();
        if (!Measure(rawLibrary, rawFace, entry, shapes.back()))
            shapes.pop_back();
    }
    MakeRoom(shapes);
    for (Shape& shape : shapes)
        Draw(rawLibrary, shape, atlas);
    return atlas.Reduced(Detail);
}

}  // namespace imagegen
