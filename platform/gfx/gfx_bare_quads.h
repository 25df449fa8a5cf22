#pragma once

// A yardstick for the renderer's cost: textured, alpha-blended quads drawn straight through
// OpenGL on the current context, one draw call each, with nothing around them. Only the
// real backend has it; benchmarks measure the renderer's frame against it.

#include "platform/gfx/gfx.h"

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

// Waits until every command given so far has been carried out.
void FinishRendering();

}  // namespace gfx
