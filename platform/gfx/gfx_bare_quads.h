#pragma once

// A yardstick for the renderer's cost: textured, alpha-blended quads drawn straight through
// OpenGL on the current context, one draw call each, with nothing around them. Only the
// real backend has it; benchmarks measure the renderer's frame against it.

#include "platform/gfx/gfx.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx
{

struct BareQuad
{
    float x, y;           // centre, world units
    float width, height;  // world units
    float r, g, b, a;
};

class BareQuadLoop
{
public:
    // The image's rectangle (pixels) is what every quad shows. False from Ready() when
    // there is no current context or the image does not load.
    BareQuadLoop(const std::string& imagePath, float left, float top, float width, float height);
    ~BareQuadLoop();
    BareQuadLoop(const BareQuadLoop&) = delete;
    BareQuadLoop& operator=(const BareQuadLoop&) = delete;

    bool Ready() const;
    void Draw(const Matrix& projection, const std::vector<BareQuad>& quads);

private:
    struct State;
    std::unique_ptr<State> state;
};

// Sprites as the renderer draws them, for a bare program to draw the same.
struct BareSprite
{
    int texture = -1;              // an index from BareProgram::AddTexture; -1 shows plain white
    float x = 0, y = 0;            // centre, world units
    float width = 0, height = 0;   // world units
    float rotation = 0;            // radians, counter-clockwise
    float frameX = 0, frameY = 0;  // the picture's rectangle in its atlas, pixels
    float frameWidth = 0, frameHeight = 0;
    float atlasWidth = 0, atlasHeight = 0;  // 0: the picture's own size
    float r = 1, g = 1, b = 1, a = 1;
};

// A corner of a triangle list already projected, as the particle pass fills it.
struct BareVertex
{
    float x, y, z;
    uint32_t argb;
    float u, v;
};

// Triangles drawn once the first `afterSprites` sprites of their frame are.
struct BareTriangles
{
    size_t afterSprites = 0;
    int texture = -1;
    std::vector<BareVertex> vertices;
};

struct BareFrame
{
    std::vector<BareSprite> sprites;
    std::vector<BareTriangles> triangles;
};

// What a plain SDL2 + OpenGL 3.3 program does to show a frame of sprites: a window and context
// of its own, an offscreen target blitted to the window and swapped, pictures read straight
// from their PNG files with a full mip chain sampled trilinearly, one draw call per sprite.
// Benchmarks replay the renderer's frames through it. Every call leaves the context that was
// current before it current again.
class BareProgram
{
public:
    BareProgram(int width, int height);
    ~BareProgram();
    BareProgram(const BareProgram&) = delete;
    BareProgram& operator=(const BareProgram&) = delete;

    // False when there is no window, context or program.
    bool Ready() const;
    // The index of the picture for BareSprite::texture, or -1 when it does not load.
    int AddTexture(const std::string& pngPath);
    // Clears, draws, blits, swaps, and waits until it is all carried out.
    void DrawFrame(const Matrix& projection, const BareFrame& frame);
    // The offscreen target as the last frame left it, alpha made opaque.
    Image ReadPixels();

private:
    struct State;
    std::unique_ptr<State> state;
};

// Waits until every command given so far has been carried out.
void FinishRendering();

}  // namespace gfx
