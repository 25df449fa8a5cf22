// Textures of the headless graphics device: the mip chain of an image's own size, and the
// device keeping what it made until it is released once.

#include "platform/os/os_headless.h"
#include "render_test_support.h"
#include "test_host.h"

#include <gtest/gtest.h>

namespace
{

// Runs the headless graphics device through loading textures from files and releasing them. Each
// test gets a window and a device of its own, made after the headless backends are chosen and
// reset. One test writes pictures of known sizes to a temporary folder and loads them back; the
// other reads which release calls were recorded and watches when a reset is refused.
class HeadlessTextures : public testing::Test
{
protected:
    void SetUp() override
    {
        os::UseHeadless();
        gfx::UseHeadless();
        os::headless::Reset();
        gfx::headless::Reset();
        window = Framework::Testing::OpenTestWindow(64, 64);
        ASSERT_NE(window, nullptr);
        api = gfx::Create();
        gfx::PresentParameters parameters;
        parameters.windowed = true;
        parameters.deviceWindow = window;
        device = api->CreateDevice(window, parameters);
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        // The device was made on this window, so it goes first. This also runs when an assertion
        // in SetUp failed, where the pointer may still be null.
        device.reset();
        Framework::Testing::CloseTestWindow();
    }

    std::string WriteImage(int width, int height) const
    {
        gfx::Image image;
        image.width = width;
        image.height = height;
        // The cast widens the product before it is multiplied out; at four bytes a pixel, 3 x 5
        // gives 60 bytes, an opaque white picture.
        image.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
        // The size is the name, so a second picture of the same size in one test replaces the
        // first.
        const std::string path =
            (folder.path / (std::to_string(width) + "x" + std::to_string(height) + ".png")).string();
        // A fatal assertion needs a function returning void, so this one only records the failure.
        EXPECT_TRUE(gfx::SaveImage(path, image));
        return path;
    }

    Framework::Testing::TemporaryFolder folder;
    os::Window* window = nullptr;
    std::unique_ptr<gfx::Api> api;
    std::unique_ptr<gfx::Device> device;
};

TEST_F(HeadlessTextures, ImagesKeepTheirSizeWithAFullMipChainDownToOnePixel)
{
    struct Case
    {
        // The larger side decides the count, halved and rounded down until it is 1: 100, 50, 25,
        // 12, 6, 3, 1 makes 7 levels for 100 x 30.
        int width, height, levels;
    } cases[] = {{1, 1, 1}, {3, 5, 3}, {128, 64, 8}, {1, 256, 9}, {100, 30, 7}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.width) + " x " + std::to_string(test.height));
        gfx::Texture* texture = device->CreateTextureFromFile(WriteImage(test.width, test.height), nullptr);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Width(), test.width);
        EXPECT_EQ(texture->Height(), test.height);
        EXPECT_EQ(texture->MipLevels(), test.levels);
        device->ReleaseTexture(texture);
    }
}

TEST_F(HeadlessTextures, AReleaseCountsOnceAndForeignTexturesAreIgnored)
{
    gfx::Texture* target = device->CreateRenderTarget(8, 8);
    ASSERT_NE(target, nullptr);
    // An image still alive when the device goes goes with it.
    ASSERT_NE(device->CreateTextureFromFile(WriteImage(4, 4), nullptr), nullptr);

    gfx::PresentParameters parameters;
    parameters.windowed = true;
    auto other = api->CreateDevice(window, parameters);
    gfx::Texture* foreign = other->CreateRenderTarget(8, 8);
    device->ReleaseTexture(foreign);
    device->ReleaseTexture(nullptr);
    // Neither another device's texture nor null may leave a recorded release.
    EXPECT_TRUE(Framework::Testing::ArgumentsOf("device", "ReleaseTexture").empty());

    // While the render target lives a reset fails; once released it goes ahead.
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Failed);
    device->ReleaseTexture(target);
    device->ReleaseTexture(target);
    // The 4 x 4 picture is still alive here, so only the render target held the reset back.
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Ok);
    EXPECT_EQ(Framework::Testing::ArgumentsOf("device", "ReleaseTexture"), (std::vector<std::string>{"render target"}));
    other->ReleaseTexture(foreign);
}

}  // namespace
