// The OpenGL backend of the graphics layer, drawn offscreen and read back.

#include "picture_files.h"
#include "render_test_support.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

using Framework::Testing::Pixel;
using Framework::Testing::PixelAt;

namespace
{

// Each test gets a window and a device of its own, so render states, textures and resets do not
// carry over. Most tests draw, read the back buffer with ReadPixels and compare single pixels.
class OpenGlDevice : public testing::Test
{
protected:
    // Twice the 24 texels of an atlas frame, so each texel covers exactly 2 x 2 pixels and no
    // pixel centre falls on the border between two texels.
    static constexpr int kSize = 48;

    void SetUp() override
    {
        window = Framework::Testing::OpenTestWindow(kSize, kSize);
        ASSERT_NE(window, nullptr);
        api = gfx::Create();
        // The back buffer's size is left unset, which makes it follow the window: kSize on each
        // side.
        parameters.windowed = true;
        parameters.deviceWindow = window;
        parameters.presentImmediately = true;
        device = api->CreateDevice(window, parameters);
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        // The device goes first, since it was made for the window that is closed next.
        device.reset();
        Framework::Testing::CloseTestWindow();
    }

    // One quad of Technique0 covering the whole back buffer, showing frame `frame` of an
    // atlas rectangle; a texel of a 24 x 24 frame is two pixels.
    void DrawFrame(gfx::Effect& effect, gfx::Texture* texture, gfx::Vector4 rectangle, int frame, int spacing)
    {
        // Four corners of five floats: x, y, z, u, v. The lower corners have v = 1 and the upper
        // ones v = 0, so the picture's first row comes out at the top.
        const float quad[] = {-0.5f, -0.5f, 0, 0, 1, -0.5f, 0.5f, 0, 0, 0, 0.5f, -0.5f, 0, 1, 1, 0.5f, 0.5f, 0, 1, 0};
        auto buffer = device->CreateVertexBuffer(sizeof quad, gfx::kVertexPosition | gfx::kVertexTexture1);
        void* data = buffer->Lock();
        // A fatal check in a helper leaves only the helper. The test that called it goes on, and
        // its pixel checks then fail as well.
        ASSERT_NE(data, nullptr);
        std::memcpy(data, quad, sizeof quad);
        buffer->Unlock();
        device->SetRenderState(gfx::RenderState::CullMode, gfx::kCullNone);
        device->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(gfx::RenderState::SourceBlend, gfx::kBlendSourceAlpha);
        device->SetRenderState(gfx::RenderState::DestinationBlend, gfx::kBlendInverseSourceAlpha);
        ASSERT_TRUE(effect.SetTechnique("Technique0"));
        // The step of 20 bytes is one vertex of the array above, 5 floats x 4 bytes.
        device->SetStreamSource(buffer.get(), 0, 20);
        device->SetVertexFormat(gfx::kVertexPosition | gfx::kVertexTexture1);
        // The parameters are set between Begin and BeginPass, the same order the renderer's sprite
        // draw keeps; BeginPass then starts the drawing with them.
        const uint32_t passes = effect.Begin(0);
        effect.SetMatrix("Rotation", gfx::MatrixRotationZ(0.0f));
        // The quad reaches from -0.5 to 0.5, so scaled by 48 it spans -24 to 24. That is just the
        // range of the projection below, and the quad fills the back buffer to its last pixel.
        effect.SetVector("Scale", {kSize, kSize, 0, 0});
        effect.SetVector("WorldPosition", {0, 0, 0, 0});
        effect.SetMatrix("Projection",
                         gfx::MatrixOrthoOffCenterLH(-kSize / 2, kSize / 2, -kSize / 2, kSize / 2, -1, 1));
        effect.SetTexture("texture0", texture);
        effect.SetVector("color", {1, 1, 1, 1});
        effect.SetInt("CurrentFrame", frame);
        effect.SetInt("Flip", 0);
        effect.SetInt("Spacing", spacing);
        // The size of TestAtlas.png, fixed here. Drawing from an atlas of another size would need
        // this changed, or the rectangle would land on the wrong texels.
        effect.SetVector("AtlasSize", {128, 64, 0, 0});
        effect.SetVector("AtlasPositionAndSize", rectangle);
        effect.SetFloat("Scroll", 0.0f);
        for (uint32_t pass = 0; pass < passes; ++pass)
        {
            effect.BeginPass(pass);
            device->DrawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
            effect.EndPass();
        }
        effect.End();
    }

    os::Window* window = nullptr;
    std::unique_ptr<gfx::Api> api;
    gfx::PresentParameters parameters;
    std::unique_ptr<gfx::Device> device;
};

TEST_F(OpenGlDevice, ClearFillsTheWindowSizedBackBuffer)
{
    // The colour is written as 0xAARRGGBB: FF, 80 and 00 are red 255, green 128 and blue 0. Three
    // different values would show up swapped channels.
    device->Clear(0x00FF8000);
    const gfx::Image image = device->ReadPixels();
    ASSERT_EQ(image.width, kSize);
    ASSERT_EQ(image.height, kSize);
    EXPECT_EQ(PixelAt(image, 0, 0), (Pixel{255, 128, 0}));
    // The opposite corner shows that the clear reached the whole back buffer and not just a part
    // of it.
    EXPECT_EQ(PixelAt(image, kSize - 1, kSize - 1), (Pixel{255, 128, 0}));
    EXPECT_EQ(device->Present(), gfx::Result::Ok);
}

TEST_F(OpenGlDevice, ShippedEffectsCompileWithTheirTechniques)
{
    for (const char* file : {"Basic.fx", "Debug.fx", "Light.fx"})
    {
        std::string errors;
        auto effect = device->CreateEffectFromFile(std::string("Data/Shaders/") + file, &errors);
        EXPECT_NE(effect, nullptr) << errors;
    }
    std::string errors;
    auto basic = device->CreateEffectFromFile("Data/Shaders/Basic.fx", &errors);
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->CurrentTechnique(), "Technique0");
    EXPECT_TRUE(basic->SetTechnique("Technique2"));
    // Begin returns the number of passes, which a caller has to loop over as DrawFrame does.
    EXPECT_EQ(basic->Begin(0), 1u);
    // A technique the effect does not have is refused, and the one chosen before stays in use.
    EXPECT_FALSE(basic->SetTechnique("Technique1"));
    EXPECT_EQ(basic->CurrentTechnique(), "Technique2");
}

TEST_F(OpenGlDevice, BrokenEffectsGiveNullWithTheReason)
{
    const auto folder = std::filesystem::temp_directory_path() / "halvendrift_gfx_effects";
    std::filesystem::create_directories(folder);
    struct Case
    {
        const char* text;
        // Only a part of the message is compared. For a shader that fails to compile the rest is
        // the driver's own wording, so that case looks just for the technique and pass, "T.P".
        const char* reason;
    } cases[] = {
        {"@vertex V\nvoid main() { gl_Position = vec4(0); }\n", "no technique"},
        {"@technique T\n@pass P V F\n", "no vertex program V"},
        {"stray text\n", "text outside a code section"},
        {"@sampler texture0 fuzzy clamp\n", "unknown filter fuzzy"},
        {"@vertex V\nvoid main() { gl_Position = vec4(0); }\n@fragment F\nout vec4 c; void main() { c = 1; }\n"
         "@technique T\n@pass P V F\n",
         "T.P"},
    };
    for (const Case& test : cases)
    {
        const auto path = folder / "broken.fx";
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the device opens it.
        std::ofstream(path) << test.text;
        std::string errors;
        EXPECT_EQ(device->CreateEffectFromFile(path.string(), &errors), nullptr) << test.text;
        EXPECT_NE(errors.find(test.reason), std::string::npos) << errors;
    }
    std::string errors;
    EXPECT_EQ(device->CreateEffectFromFile((folder / "missing.fx").string(), &errors), nullptr);
    // A file that cannot be opened gives the system's reason, unlike one that opens but does not
    // parse.
    EXPECT_EQ(errors, "No such file or directory");
    std::filesystem::remove_all(folder);
}

TEST_F(OpenGlDevice, TexturesKeepTheImageSizeWithAFullMipChain)
{
    std::string errors;
    gfx::Texture* atlas = device->CreateTextureFromFile("Data/Images/TestAtlas.png", &errors);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->Width(), 128);
    EXPECT_EQ(atlas->Height(), 64);
    // 128 halves down to 1 in eight levels: 128, 64, 32, 16, 8, 4, 2, 1. The longer side decides;
    // the height reaches 1 a level earlier and stays there.
    EXPECT_EQ(atlas->MipLevels(), 8);
    EXPECT_EQ(device->CreateTextureFromFile("Data/Images/NoSuchImage.png", &errors), nullptr);
    EXPECT_EQ(errors, "No such file or directory");
    const auto broken = std::filesystem::temp_directory_path() / "halvendrift_broken.png";
    // The first bytes look like a PNG's, so the file is found and opened and fails only when the
    // image is read. The error must say so, and not that the file is missing.
    std::ofstream(broken) << "\x89PNG not really";
    EXPECT_EQ(device->CreateTextureFromFile(broken.string(), &errors), nullptr);
    EXPECT_TRUE(errors.starts_with("not an image the loader reads")) << errors;
    std::filesystem::remove(broken);
    // A texture comes as a plain pointer, so the test hands it back to the device itself.
    device->ReleaseTexture(atlas);
}

// A picture of a few bytes that declares itself 16000 pixels square is refused on its header,
// whether it was read ahead or asked for at once, before a byte of it is decoded.
TEST_F(OpenGlDevice, APictureLargerThanATextureMayBeIsRefusedOnItsHeader)
{
    Framework::Testing::TemporaryFolder folder;
    folder.Write("Vast.png", Framework::Testing::PngDeclaringSize(16000, 16000));
    // One pixel wide and small in area, but too tall: the limit holds for each side, not for the
    // number of pixels.
    folder.Write("Tall.png", Framework::Testing::PngDeclaringSize(1, 9000));
    const std::string vast = (folder.path / "Vast.png").string();
    const std::string tall = (folder.path / "Tall.png").string();
    // Only the first picture is read ahead. The loop then asks for it twice, so the refusal must
    // also hold on a repeat, and for the tall one with no reading ahead at all.
    device->PrefetchImages({vast});
    for (const std::string& path : {vast, vast, tall})
    {
        std::string errors;
        EXPECT_EQ(device->CreateTextureFromFile(path, &errors), nullptr);
        EXPECT_EQ(errors, path == vast ? "16000 x 16000 pixels, more than the 8192 a side may have"
                                       : "1 x 9000 pixels, more than the 8192 a side may have");
    }
}

// Frame k of the strip lies k x (24 + 8) pixels right of frame 0; the quad shows exactly
// that rectangle: its white border at the edges, its colour inside, never the magenta gap.
TEST_F(OpenGlDevice, SpriteTechniqueShowsExactlyTheFrameRectangle)
{
    std::string errors;
    auto effect = device->CreateEffectFromFile("Data/Shaders/Basic.fx", &errors);
    ASSERT_NE(effect, nullptr) << errors;
    gfx::Texture* atlas = device->CreateTextureFromFile("Data/Images/TestAtlas.png", nullptr);
    ASSERT_NE(atlas, nullptr);
    // The inner colour of each frame in the strip, by frame number. All four differ, so a wrong
    // offset shows up as a neighbour's colour.
    const Pixel colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int frame = 0; frame < 4; ++frame)
    {
        device->Clear(0);
        // The rectangle is that of frame 0, and the spacing of 8 leads to the others: frame 3
        // starts at 3 x 32 = 96 and ends at 120, still within the atlas's 128.
        DrawFrame(*effect, atlas, {0, 0, 24, 24}, frame, 8);
        const gfx::Image image = device->ReadPixels();
        EXPECT_EQ(PixelAt(image, 0, 0), (Pixel{255, 255, 255})) << frame;
        EXPECT_EQ(PixelAt(image, kSize - 1, kSize - 1), (Pixel{255, 255, 255})) << frame;
        // Pixel 24 shows texel 12, well inside the white border.
        EXPECT_EQ(PixelAt(image, kSize / 2, kSize / 2), colours[frame]) << frame;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const Pixel p = PixelAt(image, x, y);
                // Red and blue without green is found in neither the white border nor the four
                // colours, so even a faint trace of the gap is caught, and the first such pixel
                // ends the test.
                ASSERT_FALSE(p.r > 0 && p.b > 0 && p.g == 0) << "magenta at " << x << ", " << y << " frame " << frame;
            }
    }
    device->ReleaseTexture(atlas);
}

TEST_F(OpenGlDevice, NullTextureDrawsInTheColourAlone)
{
    std::string errors;
    auto effect = device->CreateEffectFromFile("Data/Shaders/Basic.fx", &errors);
    ASSERT_NE(effect, nullptr) << errors;
    // Cleared to black, so the white in the middle can only come from the quad, drawn in the
    // colour of 1, 1, 1, 1 that DrawFrame sets.
    device->Clear(0);
    DrawFrame(*effect, nullptr, {0, 0, 24, 24}, 0, 0);
    EXPECT_EQ(PixelAt(device->ReadPixels(), kSize / 2, kSize / 2), (Pixel{255, 255, 255}));
}

TEST_F(OpenGlDevice, FontDrawsInItsColourFromTheTopLeft)
{
    // The same font the renderer asks for at its start-up.
    auto font = device->CreateFont({16, 8, 600, "Arial"});
    ASSERT_NE(font, nullptr);
    device->Clear(0);
    font->DrawText("Hi", 4, 10, 0xFF00FF00);
    const gfx::Image image = device->ReadPixels();
    // The bounds start at the far ends, so the first lit pixel replaces them. With nothing drawn
    // they would stay impossible, and the count of lit pixels fails too.
    int lit = 0, top = kSize, bottom = -1, left = kSize;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const Pixel p = PixelAt(image, x, y);
            if (p == Pixel{0, 0, 0})
                continue;
            // Smoothed edges are darker greens over the black clear, so red and blue stay at 0 on
            // every lit pixel, while green may have any strength.
            EXPECT_EQ(p.r, 0);
            EXPECT_EQ(p.b, 0);
            ++lit;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
        }
    EXPECT_GT(lit, 20);
    // Capitals stand on the baseline of a 16-pixel cell, starting near the pen.
    EXPECT_GE(top, 10);
    // The text was placed at 4, 10, and its 16-pixel cell ends at row 26.
    EXPECT_LE(bottom, 10 + 16);
    EXPECT_GE(left, 4);
    EXPECT_LE(left, 6);
}

TEST_F(OpenGlDevice, ResetResizesTheBackBufferAndWaitsForRenderTargets)
{
    gfx::Texture* target = device->CreateRenderTarget(kSize, kSize);
    ASSERT_NE(target, nullptr);
    gfx::PresentParameters smaller = parameters;
    smaller.backBufferWidth = 32;
    smaller.backBufferHeight = 16;
    // The sizes are valid; it is the held render target that makes the reset fail. From then on
    // the device reports itself as not reset until a later Reset succeeds, so the renderer has to
    // release its targets before it resets.
    EXPECT_EQ(device->Reset(smaller), gfx::Result::Failed);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::DeviceNotReset);
    device->ReleaseTexture(target);
    EXPECT_EQ(device->Reset(smaller), gfx::Result::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::Ok);
    device->Clear(0x000000FF);
    const gfx::Image image = device->ReadPixels();
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 16);
    // The last pixel of the new 32 x 16 size, cleared along with the rest.
    EXPECT_EQ(PixelAt(image, 31, 15), (Pixel{0, 0, 255}));
}

// Resized from outside, a window keeps presenting its whole picture: a back buffer sized by
// the window takes the window's new size at the next clear, never beyond what the device can
// draw; one of a size of its own keeps it.
TEST_F(OpenGlDevice, AWindowSizedBackBufferTakesTheWindowsNewSizeAtTheNextClear)
{
    // The device's own limit, asked for at run time, since it differs from one machine to another.
    const int widest = device->GetLimits().MaxBackBufferWidth();
    struct Case
    {
        const char* name;
        // Given to the reset, while the window size below is set after it. A back buffer that
        // follows the window must therefore notice the change without a further reset.
        uint32_t backBufferWidth, backBufferHeight;  // of the reset before the resize; 0: the window's
        int windowWidth, windowHeight;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {"wider and lower", 0, 0, 80, 30, 80, 30},
        {"narrower and taller", 0, 0, 20, 64, 20, 64},
        {"beyond the device", 0, 0, widest + 100, 2, widest, 2},
        {"a size of its own", 32, 16, 90, 40, 32, 16},
        {"sized by the window again", 0, 0, 50, 40, 50, 40},
        {"back to its first size", 0, 0, kSize, kSize, kSize, kSize},
    };
    // The cases share one device and one window and run in order, so each starts from the size the
    // one before left. The fifth shows that the fixed size of the fourth does not stick.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        gfx::PresentParameters reset = parameters;
        reset.backBufferWidth = test.backBufferWidth;
        reset.backBufferHeight = test.backBufferHeight;
        ASSERT_EQ(device->Reset(reset), gfx::Result::Ok);
        os::SetWindowOuterSize(window, test.windowWidth, test.windowHeight);
        // The checks below mean something only if the window really took the size asked for, even
        // one wider than the device can draw.
        ASSERT_EQ(os::GetClientSize(window).x, test.windowWidth);
        // The clear is the step that takes up the new size, so reading the pixels without one
        // would not test it.
        device->Clear(0x0000FF00);
        const gfx::Image image = device->ReadPixels();
        ASSERT_EQ(image.width, test.expectedWidth);
        ASSERT_EQ(image.height, test.expectedHeight);
        // The last corner would stay unpainted if the picture grew but the drawing area kept its
        // old size.
        EXPECT_EQ(PixelAt(image, image.width - 1, image.height - 1), (Pixel{0, 255, 0}));
        EXPECT_EQ(device->Present(), gfx::Result::Ok);
    }
}

TEST_F(OpenGlDevice, TheLargestBackBufferItReportsIsOneItCanDraw)
{
    const gfx::DeviceLimits limits = device->GetLimits();
    // The least a full-screen picture of 1920 x 1080 needs, the size the renderer's full-screen
    // tests run at.
    EXPECT_GE(limits.MaxBackBufferWidth(), 1920);
    EXPECT_GE(limits.MaxBackBufferHeight(), 1080);
    gfx::PresentParameters widest = parameters;
    widest.backBufferWidth = static_cast<uint32_t>(limits.MaxBackBufferWidth());
    // Two rows are enough to try the full width and keep the picture read back small.
    widest.backBufferHeight = 2;
    ASSERT_EQ(device->Reset(widest), gfx::Result::Ok);
    device->Clear(0x0000FF00);
    const gfx::Image image = device->ReadPixels();
    ASSERT_EQ(image.width, limits.MaxBackBufferWidth());
    // The outermost column has to be painted as well: a width that is accepted but only partly
    // drawn would fail here.
    EXPECT_EQ(PixelAt(image, image.width - 1, 1), (Pixel{0, 255, 0}));
}

}  // namespace
