// The game's pictures: a dark stage, one light colour per play layer, soft glows baked in.

#include "images.h"

#include "font_atlas.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace imagegen
{

namespace
{

// Drawn this many times larger than shipped, then filtered down.
constexpr int Detail = 2;

// The palette.
const Color StageTop = Hex(0x0B1026);
const Color StageBottom = Hex(0x1B2A4A);
const Color Staff = Hex(0x3A4A6B, 0.6f);
const Color Layer1 = Hex(0x3FD0E0);
const Color Layer2 = Hex(0xFFB84D);
const Color Layer3 = Hex(0xE0529C);
const Color Chalk = Hex(0xF4F1EA);
const Color Accent = Hex(0x9BE564);

Color WithAlpha(Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }

float D(float finalPixels) { return finalPixels * static_cast<float>(Detail); }

Point At(float x, float y) { return {D(x), D(y)}; }

// A shape, its colour, and a soft halo of the glow colour beneath it.
void Glow(Canvas& picture, const Canvas& mask, Color fill, Color glow, float radius)
{
    picture.Composite(mask.Blurred(static_cast<int>(D(radius) / 2.0f)).Tinted(glow));
    picture.Composite(mask.Tinted(fill));
}

Canvas Mask(const Canvas& like) { return Canvas(like.Width(), like.Height()); }

// Five staff lines that fade in and out at their ends.
void DrawStaff(Canvas& picture, float left, float right, float firstY, float gap, float fade)
{
    const Paint paint = [=](Point p)
    {
        const float fromEdge = std::fmin(p.x - D(left), D(right) - p.x) / D(fade);
        return WithAlpha(Staff, Staff.a * std::fmin(std::fmax(fromEdge, 0.0f), 1.0f));
    };
    for (int line = 0; line < 5; ++line)
    {
        const float y = firstY + gap * static_cast<float>(line);
        picture.Draw([=](Point p) { return std::fabs(p.y - D(y)) - D(1.0f); }, paint, D(left), D(y - 2), D(right),
                     D(y + 2));
    }
}

void DrawTitleText(Canvas& picture, const std::string& text, const TextStyle& style, float centreX, float baseline,
                   Color colour = Chalk, float glow = 10.0f)
{
    Canvas mask = Mask(picture);
    SetText(mask, text, style, D(centreX), D(baseline));
    Glow(picture, mask, colour, WithAlpha(colour, 0.4f), glow);
}

void DrawDot(Canvas& picture, Point centre, float radius, Color color)
{
    Canvas mask = Mask(picture);
    mask.Draw([=](Point p) { return CircleDistance(p, centre, D(radius)); }, Chalk);
    Glow(picture, mask, color, WithAlpha(color, 0.7f), 5.0f);
}

// A plain white square, coloured by the sprites that use it.
Canvas Letterbox()
{
    Canvas picture(4, 4);
    picture.Fill(Hex(0xFFFFFF));
    return picture;
}

// The render tests' atlas, magenta wherever no frame lies: the "Strip" animation's four 24 x 24
// frames 8 pixels apart (red, green, blue, yellow, each with a one-pixel white border), and 32 x 32
// tiles below: "Solid" opaque white, "Half" white at alpha 128, "Marker" red left and blue right.
Canvas TestAtlas()
{
    Canvas picture(128, 64);
    const auto fill = [&](int x0, int y0, int w, int h, uint32_t rgb, uint8_t alpha)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                picture.SetPixel(x, y, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, alpha);
    };
    fill(0, 0, 128, 64, 0xFF00FF, 255);
    const uint32_t frames[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    for (int frame = 0; frame < 4; ++frame)
    {
        fill(frame * 32, 0, 24, 24, 0xFFFFFF, 255);
        fill(frame * 32 + 1, 1, 22, 22, frames[frame], 255);
    }
    fill(0, 32, 32, 32, 0xFFFFFF, 255);
    fill(32, 32, 32, 32, 0xFFFFFF, 128);
    fill(64, 32, 16, 32, 0xFF0000, 255);
    fill(80, 32, 16, 32, 0x0000FF, 255);
    return picture;
}

// The stage behind every level: night blue, with the five pitch bands' staff lines across it
// at y = 168, 84, 0, -84 and -168 world units.
Canvas BlueBackground()
{
    Canvas picture(static_cast<int>(D(1280)), static_cast<int>(D(720)));
    picture.VerticalGradient(StageTop, StageBottom);
    DrawStaff(picture, 0.0f, 1280.0f, 192.0f, 84.0f, 200.0f);
    return picture.Reduced(Detail);
}

// The studio's name, letter-spaced, over a line with one note of each layer's colour.
Canvas QuorvelLogoWhite()
{
    Canvas picture(static_cast<int>(D(720)), static_cast<int>(D(220)));
    DrawTitleText(picture, "QUORVEL", {Weight::Bold, static_cast<int>(D(88)), 0.32f}, 360.0f, 125.0f);
    picture.Draw([](Point p) { return SegmentDistance(p, At(210, 165), At(510, 165), D(1.0f)); },
                 WithAlpha(Chalk, 0.5f));
    const Color colours[] = {Layer1, Layer2, Layer3};
    for (int note = 0; note < 3; ++note)
        DrawDot(picture, At(336.0f + 24.0f * static_cast<float>(note), 165), 5.0f, colours[note]);
    return picture.Reduced(Detail);
}

// The game's name on a staff, with a rising phrase of three notes after it.
Canvas LogoWhite()
{
    Canvas picture(static_cast<int>(D(960)), static_cast<int>(D(256)));
    DrawStaff(picture, 24.0f, 936.0f, 80.0f, 24.0f, 96.0f);
    DrawTitleText(picture, "Halvendrift", {Weight::Bold, static_cast<int>(D(120)), 0.03f}, 432.0f, 170.0f);
    const Color colours[] = {Layer1, Layer2, Layer3};
    for (int note = 0; note < 3; ++note)
        DrawDot(picture, At(800.0f + 40.0f * static_cast<float>(note), 152.0f - 24.0f * static_cast<float>(note)), 9.0f,
                colours[note]);
    return picture.Reduced(Detail);
}

// A title in the middle of a picture over a short stroke of its own colour.
Canvas TitleCard(float width, float height, const std::string& text, float size, float baseline, float strokeY,
                 Color colour)
{
    Canvas picture(static_cast<int>(D(width)), static_cast<int>(D(height)));
    DrawTitleText(picture, text, {Weight::Bold, static_cast<int>(D(size)), 0.06f}, width / 2, baseline);
    Canvas mask = Mask(picture);
    mask.Draw([=](Point p)
              { return SegmentDistance(p, At(width / 2 - 70, strokeY), At(width / 2 + 70, strokeY), D(2.5f)); },
              Chalk);
    Glow(picture, mask, colour, WithAlpha(colour, 0.7f), 6.0f);
    return picture.Reduced(Detail);
}

// A verse's title over a short stroke of its own colour.
Canvas VerseTitle(const std::string& text, Color colour) { return TitleCard(720, 180, text, 96, 112, 146, colour); }

Canvas Verse1Title() { return VerseTitle("Verse One", Layer1); }
Canvas Verse2Title() { return VerseTitle("Verse Two", Layer2); }
Canvas Verse3Title() { return VerseTitle("Verse Three", Layer3); }
Canvas Verse4Title() { return VerseTitle("Verse Four", Accent); }
Canvas TutorialTitle() { return VerseTitle("Tutorial", Chalk); }

// A layer's droplet indicator, two 56 x 72 frames 4 pixels apart: frame 0 an outline while the
// layer waits, frame 1 filled and glowing once it is finished.
Canvas Droplet(Color colour)
{
    constexpr float FrameWidth = 56.0f;
    constexpr float FrameStep = FrameWidth + 4.0f;
    Canvas picture(static_cast<int>(D(FrameStep + FrameWidth)), static_cast<int>(D(72)));
    for (int frame = 0; frame < 2; ++frame)
    {
        const Point centre = At(FrameWidth * 0.5f + FrameStep * static_cast<float>(frame), 47.0f);
        const Distance drop = [=](Point p) { return DropDistance(p, centre, D(16.0f), D(2.0f), D(31.0f)); };
        Canvas mask = Mask(picture);
        if (frame == 0)
        {
            mask.Draw(drop, WithAlpha(Chalk, 0.2f));
            mask.Draw(Outline(drop, D(1.3f)), Chalk);
            Glow(picture, mask, colour, WithAlpha(colour, 0.35f), 3.0f);
            continue;
        }
        mask.Draw(drop, Chalk);
        Glow(picture, mask, colour, WithAlpha(colour, 0.8f), 4.0f);
        const Point shine{centre.x - D(6.0f), centre.y + D(2.0f)};
        picture.Draw([=](Point p) { return CircleDistance(p, shine, D(3.5f)); }, WithAlpha(Chalk, 0.7f));
    }
    return picture.Reduced(Detail);
}

Canvas Droplet1() { return Droplet(Layer1); }
Canvas Droplet2() { return Droplet(Layer2); }
Canvas Droplet3() { return Droplet(Layer3); }

// The ball: a white disc with a soft halo, 24 world units across.
Canvas Ball()
{
    Canvas picture(static_cast<int>(D(48)), static_cast<int>(D(48)));
    Canvas mask = Mask(picture);
    mask.Draw([](Point p) { return CircleDistance(p, At(24, 24), D(12.0f)); }, Chalk);
    Glow(picture, mask, Chalk, WithAlpha(Chalk, 0.6f), 5.0f);
    return picture.Reduced(Detail);
}

// A block of w x h world units: a rounded box filled faintly, with a bright edge and a glow,
// and the emblem of its kind, if it has one: drawn like the edge, or, on a solid block, cut
// into it in the stage's dark so that it shows.
Canvas BlockImage(float width, float height, Color colour, float fillAlpha, const Distance& emblem = nullptr,
                  bool cutEmblem = false)
{
    constexpr float Margin = 8.0f;
    Canvas picture(static_cast<int>(D(width + 2 * Margin)), static_cast<int>(D(height + 2 * Margin)));
    const Point centre = At(width * 0.5f + Margin, height * 0.5f + Margin);
    const Point half = At(width * 0.5f, height * 0.5f);
    const float radius = D(std::fmin(width, height) / 6.0f);
    const Distance box = [=](Point p) { return RoundedBoxDistance(p, centre, half, radius); };
    const Distance placedEmblem = [=](Point p) { return emblem({p.x - centre.x, p.y - centre.y}); };
    Canvas mask = Mask(picture);
    mask.Draw(box, WithAlpha(Chalk, fillAlpha));
    mask.Draw([=](Point p) { return std::fabs(box(p) + D(0.75f)) - D(0.75f); }, Chalk);
    if (emblem && !cutEmblem)
        mask.Draw(placedEmblem, Chalk);
    Glow(picture, mask, colour, WithAlpha(colour, 0.45f), 4.0f);
    if (emblem && cutEmblem)
        picture.Draw(placedEmblem, StageTop);
    return picture.Reduced(Detail);
}

// The block the player moves, 120 x 24; white, so that its sprite colour can give it a layer's.
Canvas Uniblock() { return BlockImage(120.0f, 24.0f, Chalk, 0.3f); }

// A fixed block the ball must hit, 80 x 24, solid in the completion green.
Canvas RequiredBlock() { return BlockImage(80.0f, 24.0f, Accent, 0.85f); }

// The charge block's emblem: a ring with a full core.
float ChargeEmblem(Point p)
{
    const float fromCentre = std::hypot(p.x, p.y);
    return std::fmin(std::fabs(fromCentre - D(7.0f)) - D(1.2f), fromCentre - D(3.0f));
}

// The splitter's emblem: a diamond cut in two by an upright line.
float SplitterEmblem(Point p)
{
    const float diamond = (std::fabs(p.x) + std::fabs(p.y) - D(8.0f)) * 0.70710678f;
    return std::fmin(std::fabs(diamond) - D(1.1f), SegmentDistance(p, {0.0f, -D(10.0f)}, {0.0f, D(10.0f)}, D(1.1f)));
}

// A placed block that charges the ball, 120 x 24.
Canvas ChargeBlock() { return BlockImage(120.0f, 24.0f, Chalk, 0.3f, &ChargeEmblem); }

// A placed block that splits the ball, 120 x 24.
Canvas SplitterBlock() { return BlockImage(120.0f, 24.0f, Chalk, 0.3f, &SplitterEmblem); }

// The long placed block, 180 x 24, in the first layer's cyan.
Canvas BlueBox() { return BlockImage(180.0f, 24.0f, Layer1, 0.35f); }

// The required blocks of the other kinds, solid green with their emblems cut in: the
// splitter's and the charge block's on bars like the required block, a note head on the
// square keynote.
Canvas KeynoteSplitter() { return BlockImage(80.0f, 24.0f, Accent, 0.85f, &SplitterEmblem, true); }
Canvas KeynoteCharged() { return BlockImage(80.0f, 24.0f, Accent, 0.85f, &ChargeEmblem, true); }

// What the ball bounces off again and again without a note: an upright wall, 20 x 200, and a
// barrier lying across, 200 x 16, in a lighter tone of the staff.
const Color WallTone = Hex(0x7A88A8);
Canvas Wall() { return BlockImage(20.0f, 200.0f, WallTone, 0.25f); }
Canvas Barrier() { return BlockImage(200.0f, 16.0f, WallTone, 0.25f); }

// The interface's panel colours.
const Color Panel = Hex(0x141C33, 0.85f);
const Color PanelEdge = WithAlpha(Chalk, 0.5f);

// An interface panel of the given half size and corner radius (final pixels): the fill and,
// one pixel inside its edge, a line of the edge colour.
void DrawPanel(Canvas& picture, Point centre, Point half, float radius, Color fill, Color edge)
{
    picture.Draw([=](Point p) { return RoundedBoxDistance(p, centre, At(half.x - 1, half.y - 1), D(radius)); }, fill);
    picture.Draw(Outline([=](Point p)
                         { return RoundedBoxDistance(p, centre, At(half.x - 2, half.y - 2), D(radius - 1)); },
                         D(1.0f)),
                 edge);
}

// A pointer 32 x 48 with its tip 12 left of and 18 above the middle, where the cursor
// behaviour puts the mouse: chalk with a dark edge, so it shows on the stage and on white.
Canvas Cursor()
{
    Canvas picture(static_cast<int>(D(32)), static_cast<int>(D(48)));
    // The head, a convex outline in drawing order, is inside where it is inside every edge.
    const Point head[] = {At(4, 6), At(4, 34), At(11, 28), At(24, 27)};
    const Distance arrow = [=](Point p)
    {
        float distance = -1e9f;
        for (int corner = 0; corner < 4; ++corner)
        {
            const Point from = head[corner], to = head[(corner + 1) % 4];
            const float length = std::hypot(to.x - from.x, to.y - from.y);
            distance =
                std::fmax(distance, ((to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x)) / length);
        }
        return std::fmin(distance, SegmentDistance(p, At(12, 28), At(18, 40), D(2.5f)));
    };
    picture.Draw([=](Point p) { return arrow(p) - D(1.5f); }, StageTop);
    picture.Draw(arrow, Chalk);
    return picture.Reduced(Detail);
}

// The button that ends a drop, 64 across: a round panel with a stop square.
Canvas StopButton()
{
    Canvas picture(static_cast<int>(D(72)), static_cast<int>(D(72)));
    const Point centre = At(36, 36);
    picture.Draw([=](Point p) { return CircleDistance(p, centre, D(30.0f)); }, Panel);
    picture.Draw(Outline([=](Point p) { return CircleDistance(p, centre, D(29.0f)); }, D(1.0f)), PanelEdge);
    Canvas mask = Mask(picture);
    mask.Draw([=](Point p) { return RoundedBoxDistance(p, centre, At(11, 11), D(3.0f)); }, Chalk);
    Glow(picture, mask, Chalk, WithAlpha(Chalk, 0.5f), 3.0f);
    return picture.Reduced(Detail);
}

// The volume bar's eleven frames in a row, 10 apart: a minus and a plus at the ends, and ten
// steps between them of which frame k lights the first k.
Canvas VolumeBar()
{
    constexpr int Frames = 11;
    constexpr float FrameWidth = 200.0f, FrameHeight = 40.0f, Gap = 10.0f;
    Canvas picture(static_cast<int>(D(Frames * FrameWidth + (Frames - 1) * Gap)), static_cast<int>(D(FrameHeight)));
    for (int frame = 0; frame < Frames; ++frame)
    {
        const float left = static_cast<float>(frame) * (FrameWidth + Gap);
        const Point middle = At(left + FrameWidth / 2, FrameHeight / 2);
        DrawPanel(picture, middle, {FrameWidth / 2, FrameHeight / 2}, 8.0f, Panel, PanelEdge);
        Canvas mask = Mask(picture);
        const Point minus = At(left + 18, FrameHeight / 2), plus = At(left + FrameWidth - 18, FrameHeight / 2);
        mask.Draw(
            [=](Point p) {
                return SegmentDistance(p, {minus.x - D(7), minus.y}, {minus.x + D(7), minus.y}, D(2));
            },
            Chalk);
        mask.Draw(
            [=](Point p)
            {
                return std::fmin(SegmentDistance(p, {plus.x - D(7), plus.y}, {plus.x + D(7), plus.y}, D(2)),
                                 SegmentDistance(p, {plus.x, plus.y - D(7)}, {plus.x, plus.y + D(7)}, D(2)));
            },
            Chalk);
        for (int step = 0; step < 10; ++step)
        {
            const float x = left + 42 + static_cast<float>(step) * 12.0f;
            const float height = 8.0f + static_cast<float>(step) * 1.6f;
            const Point centre = At(x + 4, FrameHeight / 2 + 12 - height / 2);
            mask.Draw([=](Point p) { return RoundedBoxDistance(p, centre, At(4, height / 2), D(2)); },
                      step < frame ? Layer1 : Staff);
        }
        Glow(picture, mask, Chalk, WithAlpha(Layer1, 0.4f), 3.0f);
    }
    return picture.Reduced(Detail);
}

// A particle's dot of the given size: a disc with a soft halo, white like the ball, so that
// each emitter's colours tint it; its halo fades out before the edge of the picture, so the
// square a particle is drawn on never shows.
Canvas ParticleDot(float size, float radius, float glow)
{
    Canvas picture(static_cast<int>(D(size)), static_cast<int>(D(size)));
    Canvas mask = Mask(picture);
    mask.Draw([=](Point p) { return CircleDistance(p, At(size * 0.5f, size * 0.5f), D(radius)); }, Chalk);
    Glow(picture, mask, Chalk, WithAlpha(Chalk, 0.9f), glow);
    return picture.Reduced(Detail);
}

// The small particle most emitters use, 16 x 16.
Canvas TinyCircle() { return ParticleDot(16.0f, 2.5f, 3.0f); }

// The larger particle ("Circle" in an emitter), 32 x 32.
Canvas ParticleCircle() { return ParticleDot(32.0f, 5.0f, 7.0f); }

// A spark's streak ("Zap" in an emitter), 32 x 8: a thin line, brightest in its middle and
// fading towards both round ends, with a faint glow, lying along x, the way an unturned
// particle moves.
Canvas ZapParticle()
{
    Canvas picture(static_cast<int>(D(32)), static_cast<int>(D(8)));
    Canvas mask = Mask(picture);
    const Paint fading = [](Point p)
    { return WithAlpha(Chalk, std::fmax(0.0f, 1.0f - std::fabs(p.x - D(16)) / D(11))); };
    mask.Draw([](Point p) { return SegmentDistance(p, At(5, 4), At(27, 4), D(1.0f)); }, fading, 0.0f, 0.0f, D(32),
              D(8));
    Glow(picture, mask, Chalk, WithAlpha(Chalk, 0.8f), 1.5f);
    return picture.Reduced(Detail);
}

// A tilted oval, near enough to its true distance for a one-pixel edge.
float OvalDistance(Point p, Point centre, float radiusX, float radiusY, float tiltDegrees)
{
    const float tilt = tiltDegrees * 3.1415927f / 180.0f;
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    const float along = (dx * std::cos(tilt) + dy * std::sin(tilt)) / radiusX;
    const float across = (dy * std::cos(tilt) - dx * std::sin(tilt)) / radiusY;
    return (std::hypot(along, across) - 1.0f) * std::fmin(radiusX, radiusY);
}

// The tilt of a written note head, rising to the right (y grows downwards).
constexpr float NoteTilt = -25.0f;

// A staff note, 48 x 48: a hollow head like a written half note, white so that its sprite's
// colour sets how bright it stands; the slant of its hollow shows it turn as it lights.
Canvas StaffNote()
{
    Canvas picture(static_cast<int>(D(48)), static_cast<int>(D(48)));
    const Point centre = At(24, 24);
    Canvas mask = Mask(picture);
    mask.Draw(
        [=](Point p)
        {
            return std::fmax(OvalDistance(p, centre, D(13.0f), D(9.5f), NoteTilt),
                             -OvalDistance(p, centre, D(9.0f), D(4.0f), NoteTilt - 20.0f));
        },
        Chalk);
    Glow(picture, mask, Chalk, WithAlpha(Chalk, 0.6f), 5.0f);
    return picture.Reduced(Detail);
}

// The small mark a played note leaves, 24 x 24: a filled head, white, so that it takes the
// colour of the note that made it.
Canvas NoteWhite()
{
    Canvas picture(static_cast<int>(D(24)), static_cast<int>(D(24)));
    Canvas mask = Mask(picture);
    mask.Draw([](Point p) { return OvalDistance(p, At(12, 12), D(6.5f), D(4.8f), NoteTilt); }, Chalk);
    Glow(picture, mask, Chalk, WithAlpha(Chalk, 0.7f), 3.0f);
    return picture.Reduced(Detail);
}

// The square required block, 40 x 40: solid green with a note head cut in.
Canvas KeynoteGrey()
{
    return BlockImage(
        40.0f, 40.0f, Accent, 0.85f,
        [](Point p) {
            return OvalDistance(p, {0.0f, 0.0f}, D(8.5f), D(6.0f), NoteTilt);
        },
        true);
}

// A tutorial caption: one or two centred lines of chalk on an interface panel, 560 wide.
Canvas Caption(const std::string& first, const std::string& second = "")
{
    constexpr float Width = 560.0f, LineHeight = 32.0f, Padding = 16.0f, Edge = 4.0f;
    const float lines = second.empty() ? 1.0f : 2.0f;
    const float height = 2.0f * Padding + LineHeight * lines;
    Canvas picture(static_cast<int>(D(Width + 2 * Edge)), static_cast<int>(D(height + 2 * Edge)));
    const Point middle = At(Width / 2 + Edge, height / 2 + Edge);
    const Distance panel = [=](Point p) { return RoundedBoxDistance(p, middle, At(Width / 2, height / 2), D(12)); };
    picture.Draw(panel, Panel);
    picture.Draw(Outline([=](Point p) { return panel(p) + D(1.0f); }, D(1.0f)), PanelEdge);
    Canvas mask = Mask(picture);
    const TextStyle style{Weight::Regular, static_cast<int>(D(24)), 0.01f};
    const float baseline = Edge + Padding + LineHeight * 0.75f;
    SetText(mask, first, style, D(Width / 2 + Edge), D(baseline));
    if (!second.empty())
        SetText(mask, second, style, D(Width / 2 + Edge), D(baseline + LineHeight));
    Glow(picture, mask, Chalk, WithAlpha(Chalk, 0.35f), 3.0f);
    return picture.Reduced(Detail);
}

// What each caption asks of the player, in the order its script expects.
Canvas Tutorial0() { return Caption("Hit every green block in one drop", "to finish the layer"); }
Canvas Tutorial1() { return Caption("Click the ball to drop it"); }
Canvas Tutorial2() { return Caption("Missed a green block?", "Move the blocks and drop the ball again"); }
Canvas Tutorial3() { return Caption("A charge block makes the ball", "bounce higher each time it is hit"); }
Canvas Tutorial4() { return Caption("The splitter turns one ball into two"); }
Canvas Tutorial5() { return Caption("Drag the middle of a block to move it"); }
Canvas Tutorial6() { return Caption("Drag an end of a block to turn it"); }
Canvas Tutorial7() { return Caption("Bounce on the charge block", "to carry the ball up to the green one"); }

// An arrow of the shared stroke from its tail to its tip, with a head `head` long.
float ArrowDistance(Point p, Point tail, Point tip, float head, float halfWidth)
{
    const float length = std::hypot(tip.x - tail.x, tip.y - tail.y);
    const float backX = (tail.x - tip.x) / length, backY = (tail.y - tip.y) / length;
    constexpr float Spread = 0.65f;  // radians either side of the shaft
    float distance = SegmentDistance(p, tail, tip, halfWidth);
    for (const float turn : {Spread, -Spread})
    {
        const Point wing{tip.x + head * (backX * std::cos(turn) - backY * std::sin(turn)),
                         tip.y + head * (backX * std::sin(turn) + backY * std::cos(turn))};
        distance = std::fmin(distance, SegmentDistance(p, tip, wing, halfWidth));
    }
    return distance;
}

// The arrows shown over a hovered block, 200 x 96 around a block 120 x 24 at their middle;
// chalk over a faint glow of layer 1.
constexpr float ArrowsWidth = 200.0f, ArrowsHeight = 96.0f;
constexpr float ArrowStroke = 1.5f, ArrowHead = 8.0f;

Canvas ArrowsPicture(const Distance& arrows)
{
    Canvas picture(static_cast<int>(D(ArrowsWidth)), static_cast<int>(D(ArrowsHeight)));
    Canvas mask = Mask(picture);
    mask.Draw(arrows, Chalk);
    Glow(picture, mask, Chalk, WithAlpha(Layer1, 0.6f), 3.0f);
    return picture.Reduced(Detail);
}

// Four arrows pointing away from the block's middle: it can be carried anywhere.
Canvas MoveArrows()
{
    return ArrowsPicture(
        [](Point p)
        {
            const float stroke = D(ArrowStroke), head = D(ArrowHead);
            return std::fmin(std::fmin(ArrowDistance(p, At(162, 48), At(194, 48), head, stroke),
                                       ArrowDistance(p, At(38, 48), At(6, 48), head, stroke)),
                             std::fmin(ArrowDistance(p, At(100, 26), At(100, 5), head, stroke),
                                       ArrowDistance(p, At(100, 70), At(100, 91), head, stroke)));
        });
}

// Two curved arrows round the block's ends, turning the same way: it can be turned.
Canvas RotateArrows()
{
    constexpr float Radius = 84.0f, Reach = 0.45f;  // radians either side of the block's axis
    const Point centre = At(ArrowsWidth * 0.5f, ArrowsHeight * 0.5f);
    const float radius = D(Radius), stroke = D(ArrowStroke), head = D(ArrowHead);
    // One arc round the right end, its head at the lower end pointing on round the turn.
    const auto arc = [=](Point p)
    {
        const float angle = std::atan2(p.y - centre.y, p.x - centre.x);
        if (std::fabs(angle) <= Reach)
            return std::fabs(std::hypot(p.x - centre.x, p.y - centre.y) - radius) - stroke;
        const float end = angle > 0.0f ? Reach : -Reach;
        const Point tip{centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)};
        return std::hypot(p.x - tip.x, p.y - tip.y) - stroke;
    };
    const Point tip{centre.x + radius * std::cos(Reach), centre.y + radius * std::sin(Reach)};
    const Point along{-std::sin(Reach), std::cos(Reach)};
    const Point tail{tip.x - along.x * head, tip.y - along.y * head};
    const auto end = [=](Point p) { return std::fmin(arc(p), ArrowDistance(p, tail, tip, head, stroke)); };
    // The left end is the right one turned half round the middle.
    return ArrowsPicture(
        [=](Point p) {
            return std::fmin(end(p), end({2.0f * centre.x - p.x, 2.0f * centre.y - p.y}));
        });
}

// A box that rises through the main menu, 40 x 40, in the first layer's cyan.
Canvas MenuBox() { return BlockImage(40.0f, 40.0f, Layer1, 0.3f); }

// The closing words of the credits, over a short green stroke.
Canvas TextThanksForPlaying()
{
    Canvas picture(static_cast<int>(D(720)), static_cast<int>(D(140)));
    DrawTitleText(picture, "Thank you for playing", {Weight::Bold, static_cast<int>(D(56)), 0.04f}, 360.0f, 76.0f);
    Canvas mask = Mask(picture);
    mask.Draw([](Point p) { return SegmentDistance(p, At(300, 112), At(420, 112), D(2.5f)); }, Chalk);
    Glow(picture, mask, Accent, WithAlpha(Accent, 0.7f), 6.0f);
    return picture.Reduced(Detail);
}

// One line of the credits: its words, how they are set, and the space above it.
struct CreditLine
{
    const char* text;
    Weight weight;
    float size;  // the em square, world units
    Color colour;
    float gapAbove;  // from the previous line's baseline to this one's
};

// The credits that scroll up through the end of the game, 1280 x 3000: one column right of
// the middle of the view, clear of the verse title in the upper left. Each line is drawn on a
// strip of its own, so that the tall picture never has to be drawn twice its size.
Canvas CreditsText()
{
    constexpr float Width = 1280.0f, Height = 3000.0f;
    constexpr float ColumnCentre = Width * 0.5f + 300.0f;
    constexpr float StripWidth = 640.0f;
    const Color Faint = WithAlpha(Chalk, 0.7f);
    const Color headings[] = {Layer1, Layer2, Layer3, Accent};
    std::vector<CreditLine> lines = {
        {"Halvendrift", Weight::Bold, 88.0f, Chalk, 180.0f},
        {"a game by", Weight::Regular, 30.0f, Faint, 130.0f},
        {"the Halvendrift team", Weight::Bold, 42.0f, Chalk, 56.0f},
    };
    const char* roles[] = {"Game design", "Programming", "Music", "Sound", "Pictures", "Levels"};
    for (size_t role = 0; role < std::size(roles); ++role)
    {
        lines.push_back({roles[role], Weight::Regular, 30.0f, headings[role % std::size(headings)], 230.0f});
        lines.push_back({"the Halvendrift team", Weight::Bold, 42.0f, Chalk, 56.0f});
    }
    lines.push_back({"Made with", Weight::Regular, 30.0f, Accent, 260.0f});
    for (const char* tool :
         {"SDL2", "OpenGL", "FreeType", "FluidSynth", "a General MIDI SoundFont", "the Liberation fonts"})
        lines.push_back({tool, Weight::Bold, 36.0f, Chalk, 56.0f});

    Canvas picture(static_cast<int>(Width), static_cast<int>(Height));
    float baseline = 0.0f;
    for (const CreditLine& line : lines)
    {
        baseline += line.gapAbove;
        // The strip holds the line's ascent and descent and its glow.
        const float above = line.size * 1.1f, below = line.size * 0.5f;
        Canvas strip(static_cast<int>(D(StripWidth)), static_cast<int>(D(above + below)));
        DrawTitleText(strip, line.text, {line.weight, static_cast<int>(D(line.size)), 0.04f}, StripWidth * 0.5f, above,
                      line.colour, 6.0f);
        picture.Composite(strip.Reduced(Detail), static_cast<int>(ColumnCentre - StripWidth * 0.5f),
                          static_cast<int>(baseline - above));
    }

    // Under the game's name, a stroke with one note of each layer's colour.
    constexpr float StrokeY = 220.0f;
    Canvas strip(static_cast<int>(D(StripWidth)), static_cast<int>(D(40)));
    strip.Draw([](Point p) { return SegmentDistance(p, At(170, 20), At(470, 20), D(1.0f)); }, WithAlpha(Chalk, 0.5f));
    for (int note = 0; note < 3; ++note)
        DrawDot(strip, At(296.0f + 24.0f * static_cast<float>(note), 20), 5.0f, headings[note]);
    picture.Composite(strip.Reduced(Detail), static_cast<int>(ColumnCentre - StripWidth * 0.5f),
                      static_cast<int>(StrokeY - 20.0f));
    return picture;
}

// ---- The menus ----

const Color Warning = Hex(0xFF6B5B);
const Color SolidPanel = Hex(0x141C33);  // covers the menu beneath it whole
const Color GreyPanel = Hex(0x141C33, 0.5f);

// A line of text centred on (centreX, baseline), final pixels, in one colour.
void DrawLine(Canvas& picture, const std::string& text, Weight weight, float size, float centreX, float baseline,
              Color colour)
{
    Canvas mask = Mask(picture);
    SetText(mask, text, {weight, static_cast<int>(D(size)), 0.0f}, D(centreX), D(baseline));
    picture.Composite(mask.Tinted(colour));
}

// A chevron of the arrows' stroke, pointing right (+1) or left (-1), centred on a point.
void DrawChevron(Canvas& picture, Point centre, float direction, Color colour)
{
    const Point tip{centre.x + D(5) * direction, centre.y};
    const Point top{centre.x - D(5) * direction, centre.y - D(9)};
    const Point bottom{centre.x - D(5) * direction, centre.y + D(9)};
    picture.Draw([=](Point p)
                 { return std::fmin(SegmentDistance(p, top, tip, D(2.5f)), SegmentDistance(p, bottom, tip, D(2.5f))); },
                 colour);
}

// A menu button: a panel whose centre lies offsetX right of the picture's, so that the object's
// position stays the middle of the picture; an accent stroke of a layer's colour under its
// middle, and its word baked in when the menu gives it no label.
struct ButtonLook
{
    float width = 0.0f, height = 0.0f;  // the panel
    float offsetX = 0.0f;
    Color fill = Panel;
    Color edge = PanelEdge;
    Color accent = {};           // none when clear
    const char* word = nullptr;  // centred on the panel
    float arrow = 0.0f;          // a chevron after (+1) or before (-1) the word
};

Canvas Button(const ButtonLook& look)
{
    constexpr float Margin = 2.0f;
    const float width = look.width + 2 * std::fabs(look.offsetX) + 2 * Margin;
    const float height = look.height + 2 * Margin;
    Canvas picture(static_cast<int>(D(width)), static_cast<int>(D(height)));
    const float middle = width / 2 + look.offsetX;
    DrawPanel(picture, At(middle, height / 2), {look.width / 2, look.height / 2}, 10.0f, look.fill, look.edge);
    if (look.accent.a > 0.0f)
    {
        Canvas mask = Mask(picture);
        const float y = height / 2 + look.height / 2 - 7;
        mask.Draw([=](Point p) { return SegmentDistance(p, At(middle - 18, y), At(middle + 18, y), D(1.5f)); }, Chalk);
        Glow(picture, mask, look.accent, WithAlpha(look.accent, 0.7f), 3.0f);
    }
    if (look.word)
    {
        const float wordX = middle - look.arrow * 10;
        DrawLine(picture, look.word, Weight::Bold, 26, wordX, height / 2 + 9, Chalk);
        if (look.arrow != 0.0f)
            DrawChevron(picture, At(middle + look.arrow * (look.width / 2 - 20), height / 2), look.arrow, Chalk);
    }
    return picture.Reduced(Detail);
}

// The pause and options menus' buttons: wide, the label set on the left.
Canvas ButtonPanel() { return Button({.width = 300, .height = 56}); }
// The closing button of the music player's tour.
Canvas ButtonSmall() { return Button({.width = 150, .height = 56}); }
// The main menu's first button, ringed in the first layer's colour.
Canvas ButtonBegin() { return Button({.width = 180, .height = 70, .edge = WithAlpha(Layer1, 0.9f), .accent = Layer1}); }
// The long labels of the main menu start left of the middle: their panels sit to the right.
Canvas ButtonWide() { return Button({.width = 174, .height = 56, .offsetX = 23}); }
Canvas ButtonClear() { return Button({.width = 240, .height = 56, .offsetX = 58, .edge = WithAlpha(Warning, 0.7f)}); }
// A verse's button in its own colour, and the grey one of a verse not yet open.
Canvas VerseButton1() { return Button({.width = 130, .height = 56, .accent = Layer1}); }
Canvas VerseButton2() { return Button({.width = 130, .height = 56, .accent = Layer2}); }
Canvas VerseButton3() { return Button({.width = 130, .height = 56, .accent = Layer3}); }
Canvas VerseButton4() { return Button({.width = 130, .height = 56, .accent = Accent}); }
Canvas VerseButtonGray() { return Button({.width = 130, .height = 56, .fill = GreyPanel, .edge = Staff}); }
// The confirm dialog's answers.
Canvas ButtonYes() { return Button({.width = 150, .height = 56, .accent = Accent, .word = "Yes"}); }
Canvas ButtonNo() { return Button({.width = 150, .height = 56, .accent = Warning, .word = "No"}); }
// The end of a verse.
Canvas ButtonToMainMenu() { return Button({.width = 220, .height = 64, .word = "Main Menu"}); }
Canvas ButtonKeepEditing() { return Button({.width = 220, .height = 64, .word = "Keep Editing"}); }
Canvas ButtonContinue()
{
    return Button({.width = 220, .height = 64, .edge = WithAlpha(Accent, 0.9f), .accent = Accent, .word = "Continue"});
}
Canvas ButtonFinish()
{
    return Button({.width = 220, .height = 64, .edge = WithAlpha(Accent, 0.9f), .accent = Accent, .word = "Finish"});
}
// The in-level layer steps.
Canvas NextButton() { return Button({.width = 140, .height = 60, .word = "Next", .arrow = 1}); }
Canvas BackButton() { return Button({.width = 140, .height = 60, .word = "Back", .arrow = -1}); }

// A panel of lines of text: a bold title, regular lines under it, and a quiet last line.
struct PanelText
{
    const char* text;
    Weight weight;
    float size;
    float baseline;  // from the panel's top, final pixels
    float alpha = 1.0f;
};

Canvas TextPanel(float width, float height, Color fill, std::initializer_list<PanelText> lines)
{
    constexpr float Margin = 2.0f;
    Canvas picture(static_cast<int>(D(width + 2 * Margin)), static_cast<int>(D(height + 2 * Margin)));
    const float middle = width / 2 + Margin;
    DrawPanel(picture, At(middle, height / 2 + Margin), {width / 2, height / 2}, 14.0f, fill, PanelEdge);
    for (const PanelText& line : lines)
        DrawLine(picture, line.text, line.weight, line.size, middle, Margin + line.baseline,
                 WithAlpha(Chalk, line.alpha));
    return picture.Reduced(Detail);
}

// The options panel: its title, and the names of the three volume bars laid over it to their right.
Canvas OptionsMenu()
{
    constexpr float Width = 500, Height = 440, Margin = 2;
    Canvas picture(static_cast<int>(D(Width + 2 * Margin)), static_cast<int>(D(Height + 2 * Margin)));
    DrawPanel(picture, At(Width / 2 + Margin, Height / 2 + Margin), {Width / 2, Height / 2}, 14.0f, SolidPanel,
              PanelEdge);
    // The panel's top is 240 above the view's middle and its left 250 left of it.
    const auto x = [](float world) { return world + Width / 2 + Margin; };
    const auto y = [](float world) { return 240 + Margin - world; };
    DrawTitleText(picture, "Options", {Weight::Bold, static_cast<int>(D(32)), 0.04f}, x(0), y(192));
    picture.Draw([=](Point p) { return SegmentDistance(p, At(x(-200), y(172)), At(x(200), y(172)), D(0.75f)); },
                 WithAlpha(Chalk, 0.25f));
    const char* const names[] = {"Main Volume", "Music Volume", "Effects Volume"};
    const float bars[] = {145, 80, 20};
    for (int bar = 0; bar < 3; ++bar)
        DrawLine(picture, names[bar], Weight::Regular, 22, x(-140), y(bars[bar] - 8), Chalk);
    return picture.Reduced(Detail);
}

Canvas HowToPlay()
{
    return TextPanel(
        860, 420, SolidPanel,
        {{"How To Play", Weight::Bold, 34, 62},
         {"Drag a block to move it; drag the arrows beside it to turn it.", Weight::Regular, 22, 122},
         {"Click the ball to drop it. The first hit on each block plays a note:", Weight::Regular, 22, 162},
         {"the higher the hit, the higher the note, in the layer's own instrument.", Weight::Regular, 22, 202},
         {"Hit every green block before the balls leave the view to finish the layer.", Weight::Regular, 22, 242},
         {"Its notes then loop with the music, and Next leads on to the next layer.", Weight::Regular, 22, 282},
         {"Finish all three layers to complete the verse, then save it.", Weight::Regular, 22, 322},
         {"Click to close", Weight::Regular, 18, 388, 0.6f}});
}

Canvas Credits()
{
    return TextPanel(640, 420, SolidPanel,
                     {{"Credits", Weight::Bold, 34, 62},
                      {"Halvendrift, a Quorvel game", Weight::Bold, 24, 122},
                      {"Instruments: the TimGM6mb General MIDI SoundFont", Weight::Regular, 20, 182},
                      {"Type: Liberation Sans", Weight::Regular, 20, 222},
                      {"Made with SDL2, OpenGL, FreeType and FluidSynth", Weight::Regular, 20, 262},
                      {"Click to close", Weight::Regular, 18, 382, 0.6f}});
}

// The confirm dialog's questions; its yes and no buttons rest in the lower part.
Canvas ConfirmTextBox() { return TextPanel(440, 190, SolidPanel, {{"Are you sure?", Weight::Bold, 28, 70}}); }

Canvas ConfirmSaveTextBox()
{
    return TextPanel(
        560, 200, SolidPanel,
        {{"This verse was saved before.", Weight::Regular, 24, 46}, {"Save over it?", Weight::Bold, 28, 86}});
}

// A verse's completed text, drawn at the size it grows to.
Canvas VerseCompleted(const std::string& text, Color colour) { return TitleCard(960, 150, text, 64, 90, 122, colour); }
Canvas Verse1Completed() { return VerseCompleted("Verse One Complete", Layer1); }
Canvas Verse2Completed() { return VerseCompleted("Verse Two Complete", Layer2); }
Canvas Verse3Completed() { return VerseCompleted("Verse Three Complete", Layer3); }
Canvas Verse4Completed() { return VerseCompleted("Verse Four Complete", Accent); }

// A line of text with a soft glow, in a picture just large enough.
Canvas GlowingLine(float width, float height, const std::string& text, Weight weight, float size)
{
    Canvas picture(static_cast<int>(D(width)), static_cast<int>(D(height)));
    Canvas mask = Mask(picture);
    SetText(mask, text, {weight, static_cast<int>(D(size)), 0.02f}, D(width / 2), D(height / 2 + size * 0.36f));
    Glow(picture, mask, Chalk, WithAlpha(Chalk, 0.35f), 8.0f);
    return picture.Reduced(Detail);
}

Canvas TextClickAnywhere()
{
    return GlowingLine(760, 60, "Click anywhere or press a key for the menu", Weight::Regular, 26);
}
Canvas TextEncore() { return GlowingLine(900, 90, "Encore: the four verses, once more", Weight::Bold, 40); }

// The panel behind the developer console's text, 640 x 460.
Canvas ConsoleBox()
{
    constexpr float Width = 640.0f, Height = 460.0f;
    Canvas picture(static_cast<int>(D(Width)), static_cast<int>(D(Height)));
    const Point middle = At(Width / 2, Height / 2);
    picture.Draw([=](Point p) { return RoundedBoxDistance(p, middle, At(Width / 2 - 1, Height / 2 - 1), D(10)); },
                 Panel);
    picture.Draw(Outline([=](Point p)
                         { return RoundedBoxDistance(p, middle, At(Width / 2 - 2, Height / 2 - 2), D(9)); },
                         D(1.0f)),
                 PanelEdge);
    return picture.Reduced(Detail);
}

// The verses' skies: each verse's stage has a picture of its own laid over the staff, faint
// enough that the blocks and notes still glow against it, in the colour of the verse's title.
constexpr float StageWidth = 1280.0f, StageHeight = 720.0f;

// Paints every pixel of a stage-sized picture with the colour a function gives it.
Canvas StageWash(const Paint& paint)
{
    Canvas picture(static_cast<int>(D(StageWidth)), static_cast<int>(D(StageHeight)));
    picture.Draw([](Point) { return -1.0f; }, paint, 0.0f, 0.0f, D(StageWidth), D(StageHeight));
    return picture;
}

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Verse one: rings spreading on dark water along the foot of the stage, in cyan.
Canvas Verse1Backdrop()
{
    struct Ripple
    {
        float x, y, reach;
    };
    const Ripple ripples[] = {{300, 650, 300}, {930, 620, 360}, {640, 700, 220}};
    return StageWash(
               [&](Point p)
               {
                   float alpha = 0.0f;
                   for (const Ripple& ripple : ripples)
                   {
                       // Flattened circles: the water is seen from the side.
                       const float dx = p.x / D(1) - ripple.x, dy = (p.y / D(1) - ripple.y) * 4.0f;
                       const float distance = std::hypot(dx, dy);
                       if (distance > ripple.reach)
                           continue;
                       const float ring = std::fabs(std::fmod(distance, 36.0f) - 18.0f);
                       alpha += 0.34f * (1.0f - distance / ripple.reach) * std::exp(-ring * ring / 2.0f);
                   }
                   return WithAlpha(Layer1, std::fmin(alpha, 0.4f));
               })
        .Reduced(Detail);
}

// Verse two: a low amber moon in the upper right, its halo, and the glow of dusk along the
// foot of the stage.
Canvas Verse2Backdrop()
{
    const Point moon{1060, 150};
    return StageWash(
               [=](Point p)
               {
                   const float x = p.x / D(1), y = p.y / D(1);
                   const float distance = std::hypot(x - moon.x, y - moon.y);
                   const float disc = 0.4f * std::clamp(44.0f - distance, 0.0f, 1.0f);
                   const float halo = 0.22f * std::exp(-(distance / 120.0f) * (distance / 120.0f));
                   const float dusk = 0.14f * Smooth(520.0f, 720.0f, y);
                   if (disc > 0.0f)
                       return WithAlpha(Mix(Layer2, Chalk, 0.55f), disc + halo);
                   return WithAlpha(Mix(Layer2, Layer3, dusk / std::fmax(halo + dusk, 1e-6f) * 0.35f),
                                    std::fmin(halo + dusk, 0.4f));
               })
        .Reduced(Detail);
}

// Verse three: curtains of magenta light swaying across the top of the stage.
Canvas Verse3Backdrop()
{
    struct Curtain
    {
        float base, sway, wavelength, phase, height;
        Color colour;
    };
    const Curtain curtains[] = {{90, 40, 210, 0.0f, 30, Layer3},
                                {140, 30, 160, 2.1f, 24, Mix(Layer3, Layer1, 0.45f)},
                                {60, 25, 260, 4.0f, 20, Mix(Layer3, Chalk, 0.3f)}};
    return StageWash(
               [&](Point p)
               {
                   const float x = p.x / D(1), y = p.y / D(1);
                   Color colour{};
                   float alpha = 0.0f;
                   for (const Curtain& curtain : curtains)
                   {
                       const float centre =
                           curtain.base + curtain.sway * std::sin(x / curtain.wavelength + curtain.phase);
                       // Light hangs below the curtain's edge and fades downwards.
                       const float below = (y - centre) / curtain.height;
                       const float fall = below < 0.0f ? std::exp(-below * below * 4.0f) : std::exp(-below * 0.45f);
                       const float folds =
                           0.75f + 0.25f * std::sin(x / 23.0f + 2.0f * std::sin(x / 97.0f + curtain.phase));
                       const float a = 0.16f * fall * folds;
                       colour = Mix(colour, curtain.colour, a / std::fmax(alpha + a, 1e-6f));
                       alpha += a;
                   }
                   return WithAlpha(colour, std::fmin(alpha, 0.35f));
               })
        .Reduced(Detail);
}

// Verse four: a night of stars, two small constellations drawn in faint green.
Canvas Verse4Backdrop()
{
    Canvas picture(static_cast<int>(D(StageWidth)), static_cast<int>(D(StageHeight)));
    // A star: a sharp core and a soft halo, painted only in the square it reaches.
    const auto star = [&picture](Point centre, float radius, float brightness, Color colour)
    {
        const float reach = radius * 6.0f;
        picture.Draw([=](Point p) { return CircleDistance(p, centre, reach); },
                     [=](Point p)
                     {
                         const float distance = std::hypot(p.x - centre.x, p.y - centre.y);
                         const float core = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
                         const float halo = 0.35f * std::exp(-distance * distance / (radius * radius * 4.0f));
                         return WithAlpha(colour, brightness * std::fmin(core + halo, 1.0f));
                     },
                     centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach);
    };
    // A fixed sequence of its own, so the sky is the same on every machine.
    uint32_t seed = 0x48a1d5u;
    const auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int count = 0; count < 110; ++count)
    {
        const Point centre = At(next() * StageWidth, next() * StageHeight);
        const float radius = D(0.6f + 1.4f * next() * next());
        star(centre, radius, 0.25f + 0.5f * next(), Mix(Chalk, Accent, 0.2f));
    }
    // Two small constellations, each a line through its brighter stars.
    const std::vector<std::vector<Point>> figures = {
        {{860, 70}, {915, 105}, {985, 92}, {1040, 140}, {1110, 128}, {1150, 80}},
        {{150, 640}, {210, 600}, {280, 618}, {330, 570}, {300, 520}}};
    for (const std::vector<Point>& figure : figures)
        for (size_t index = 0; index < figure.size(); ++index)
        {
            const Point centre = At(figure[index].x, figure[index].y);
            if (index + 1 < figure.size())
            {
                const Point to = At(figure[index + 1].x, figure[index + 1].y);
                picture.Draw([=](Point p) { return SegmentDistance(p, centre, to, D(0.6f)); },
                             [](Point) { return WithAlpha(Accent, 0.22f); }, std::fmin(centre.x, to.x) - D(2),
                             std::fmin(centre.y, to.y) - D(2), std::fmax(centre.x, to.x) + D(2),
                             std::fmax(centre.y, to.y) + D(2));
            }
            star(centre, D(2.2f), 0.95f, Mix(Chalk, Accent, 0.3f));
        }
    return picture.Reduced(Detail);
}

}  // namespace

const std::vector<Image>& Images()
{
    static const std::vector<Image> images = {
        {"Letterbox", &Letterbox},
        {"TestAtlas", &TestAtlas},
        {"BlueBackground", &BlueBackground},
        {"QuorvelLogoWhite", &QuorvelLogoWhite},
        {"LogoWhite", &LogoWhite},
        {"Verse1Title", &Verse1Title},
        {"Verse2Title", &Verse2Title},
        {"Verse3Title", &Verse3Title},
        {"Verse4Title", &Verse4Title},
        {"TutorialTitle", &TutorialTitle},
        {"Droplet1", &Droplet1},
        {"Droplet2", &Droplet2},
        {"Droplet3", &Droplet3},
        {"Ball", &Ball},
        {"Uniblock", &Uniblock},
        {"RequiredBlock", &RequiredBlock},
        {"Font", &FontAtlas},
        {"Cursor", &Cursor},
        {"StopButton", &StopButton},
        {"VolumeBar", &VolumeBar},
        {"TinyCircle", &TinyCircle},
        {"circle", &ParticleCircle},
        {"ZapParticle", &ZapParticle},
        {"ChargeBlock", &ChargeBlock},
        {"SplitterBlock", &SplitterBlock},
        {"StaffNote", &StaffNote},
        {"NoteWhite", &NoteWhite},
        {"Tutorial_0", &Tutorial0},
        {"Tutorial_1", &Tutorial1},
        {"Tutorial_2", &Tutorial2},
        {"Tutorial_3", &Tutorial3},
        {"Tutorial_4", &Tutorial4},
        {"Tutorial_5", &Tutorial5},
        {"Tutorial_6", &Tutorial6},
        {"Tutorial_7", &Tutorial7},
        {"MenuBox", &MenuBox},
        {"TextThanksForPlaying", &TextThanksForPlaying},
        {"MoveArrows", &MoveArrows},
        {"RotateArrows", &RotateArrows},
        {"NextButton", &NextButton},
        {"BackButton", &BackButton},
        {"CreditsText", &CreditsText},
        {"BlueBox", &BlueBox},
        {"KeynoteGrey", &KeynoteGrey},
        {"KeynoteSplitter", &KeynoteSplitter},
        {"KeynoteCharged", &KeynoteCharged},
        {"Wall", &Wall},
        {"Barrier", &Barrier},
        {"Verse1Backdrop", &Verse1Backdrop},
        {"Verse2Backdrop", &Verse2Backdrop},
        {"Verse3Backdrop", &Verse3Backdrop},
        {"Verse4Backdrop", &Verse4Backdrop},
        {"ButtonPanel", &ButtonPanel},
        {"ButtonSmall", &ButtonSmall},
        {"ButtonBegin", &ButtonBegin},
        {"ButtonWide", &ButtonWide},
        {"ButtonClear", &ButtonClear},
        {"VerseButton1", &VerseButton1},
        {"VerseButton2", &VerseButton2},
        {"VerseButton3", &VerseButton3},
        {"VerseButton4", &VerseButton4},
        {"VerseButtonGray", &VerseButtonGray},
        {"ButtonYes", &ButtonYes},
        {"ButtonNo", &ButtonNo},
        {"ButtonToMainMenu", &ButtonToMainMenu},
        {"ButtonKeepEditing", &ButtonKeepEditing},
        {"ButtonContinue", &ButtonContinue},
        {"ButtonFinish", &ButtonFinish},
        {"OptionsMenu", &OptionsMenu},
        {"HowToPlay", &HowToPlay},
        {"Credits", &Credits},
        {"ConfirmTextBox", &ConfirmTextBox},
        {"ConfirmSaveTextBox", &ConfirmSaveTextBox},
        {"Verse1Completed", &Verse1Completed},
        {"Verse2Completed", &Verse2Completed},
        {"Verse3Completed", &Verse3Completed},
        {"Verse4Completed", &Verse4Completed},
        {"TextClickAnywhere", &TextClickAnywhere},
        {"TextEncore", &TextEncore},
        {"ConsoleBox", &ConsoleBox},
    };
    return images;
}

}  // namespace imagegen
