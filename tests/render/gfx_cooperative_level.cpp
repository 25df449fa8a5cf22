// The cooperative level both graphics backends share, driven through the headless ones:
// focus comes and goes as the desktop would move it. Also the textures the device keeps:
// images at their own size with a full mip chain, each released once.

#include "platform/os/os_headless.h"
#include "render_test_support.h"
#include "test_host.h"

#include <gtest/gtest.h>

namespace
{

class CooperativeLevel : public testing::Test
{
protected:
    // Both headless backends are chosen and emptied before the window and the API are made from
    // them. The window is then made active, so each test begins with the focus.
    void SetUp() override
    {
        os::UseHeadless();
        gfx::UseHeadless();
        os::headless::Reset();
        gfx::headless::Reset();
        window = Framework::Testing::OpenTestWindow(64, 64);
        ASSERT_NE(window, nullptr);
        os::headless::SetActiveWindow(window);
        api = gfx::Create();
    }

    void TearDown() override
    {
        // The device was made for the window, so it has to go first.
        device.reset();
        Framework::Testing::CloseTestWindow();
    }

    void Create(bool windowed)
    {
        gfx::PresentParameters parameters;
        parameters.windowed = windowed;
        parameters.deviceWindow = window;
        device = api->CreateDevice(window, parameters);
        ASSERT_NE(device, nullptr);
    }

    // A white PNG of that size in the test's folder.
    std::string WriteImage(int width, int height) const
    {
        gfx::Image image;
        image.width = width;
        image.height = height;
        // Four bytes a pixel, all 255: white and opaque. The cast stands first so that the whole
        // product is worked out in size_t.
        image.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
        const std::string path =
            (folder.path / (std::to_string(width) + "x" + std::to_string(height) + ".png")).string();
        EXPECT_TRUE(gfx::SaveImage(path, image));
        return path;
    }

    os::Window* window = nullptr;
    std::unique_ptr<gfx::Api> api;
    std::unique_ptr<gfx::Device> device;
    Framework::Testing::TemporaryFolder folder;
};

TEST_F(CooperativeLevel, FullScreenDeviceIsLostWithoutFocusAndResetAfterIt)
{
    Create(false);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::Ok);
    os::headless::SetActiveWindow(nullptr);
    EXPECT_EQ(device->Present(), gfx::Result::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::DeviceLost);
    gfx::PresentParameters parameters;
    // Without the focus even a Reset fails; the device has to wait until its window is active
    // again.
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Failed);

    os::headless::SetActiveWindow(window);
    // The focus alone does not bring the device back. It moves from DeviceLost to DeviceNotReset,
    // Present goes on failing, and only a Reset that succeeds makes both calls answer Ok again.
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::DeviceNotReset);
    EXPECT_EQ(device->Present(), gfx::Result::DeviceLost);
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::Ok);
    EXPECT_EQ(device->Present(), gfx::Result::Ok);
}

TEST_F(CooperativeLevel, WindowedDeviceIsNeverLost)
{
    Create(true);
    os::headless::SetActiveWindow(nullptr);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::Ok);
    EXPECT_EQ(device->Present(), gfx::Result::Ok);
}

TEST_F(CooperativeLevel, ResetWaitsUntilDefaultPoolObjectsAreReleased)
{
    Create(true);
    gfx::PresentParameters fullScreen;
    fullScreen.windowed = false;
    // Two objects hold up the reset, and each is given back in its own way: the texture through
    // ReleaseTexture, the back buffer by dropping its pointer. One of them left is enough to make
    // it fail.
    gfx::Texture* target = device->CreateRenderTarget(64, 64);
    auto backBuffer = device->GetBackBuffer();
    EXPECT_EQ(device->Reset(fullScreen), gfx::Result::Failed);
    device->ReleaseTexture(target);
    EXPECT_EQ(device->Reset(fullScreen), gfx::Result::Failed);
    // A failed Reset leaves even a windowed device in DeviceNotReset, until a later one works.
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::DeviceNotReset);
    backBuffer.reset();
    EXPECT_EQ(device->Reset(fullScreen), gfx::Result::Ok);

    // Now full screen: losing the focus loses the device.
    os::headless::SetActiveWindow(nullptr);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::DeviceLost);
}

TEST_F(CooperativeLevel, ToldToFailResetLeavesTheDeviceWaiting)
{
    Create(true);
    gfx::headless::SetResetFails(true);
    gfx::PresentParameters parameters;
    parameters.windowed = true;
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Failed);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::DeviceNotReset);
    gfx::headless::SetResetFails(false);
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Ok);
}

TEST_F(CooperativeLevel, ImagesKeepTheirSizeWithAFullMipChainDownToOnePixel)
{
    Create(true);
    struct Case
    {
        // The longer side is halved, rounding down, until it is 1, and each size is a level. For
        // 100 x 30 that is 100, 50, 25, 12, 6, 3, 1, so 7 levels; 3 x 5 gives 5, 2, 1, so 3.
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

TEST_F(CooperativeLevel, AReleaseCountsOnceAndForeignTexturesAreIgnored)
{
    Create(true);
    gfx::Texture* target = device->CreateRenderTarget(8, 8);
    ASSERT_NE(target, nullptr);
    // An image still alive when the device goes goes with it.
    ASSERT_NE(device->CreateTextureFromFile(WriteImage(4, 4), nullptr), nullptr);

    gfx::PresentParameters parameters;
    parameters.windowed = true;
    // A second device on the same window owns `foreign`. The first one neither releases nor
    // records a texture that it does not hold, nor a null one.
    auto other = api->CreateDevice(window, parameters);
    gfx::Texture* foreign = other->CreateRenderTarget(8, 8);
    device->ReleaseTexture(foreign);
    device->ReleaseTexture(nullptr);
    EXPECT_TRUE(Framework::Testing::ArgumentsOf("device", "ReleaseTexture").empty());

    // While the render target lives a reset fails; once released it goes ahead.
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Failed);
    device->ReleaseTexture(target);
    // The pointer no longer belongs to the device, so this call is ignored and the list below has
    // a single entry. The Reset then succeeds although the 4 x 4 image is still alive: an image
    // from a file does not hold it up as a render target does.
    device->ReleaseTexture(target);
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Ok);
    EXPECT_EQ(Framework::Testing::ArgumentsOf("device", "ReleaseTexture"), (std::vector<std::string>{"render target"}));
    // Released by its own device, and only after the check of the list, which expects no second
    // entry.
    other->ReleaseTexture(foreign);
}

}  // namespace
