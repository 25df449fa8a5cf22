// The cooperative level both graphics backends share, driven through the headless ones:
// focus comes and goes as the desktop would move it.

#include "platform/os/os_headless.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace
{

class CooperativeLevel : public testing::Test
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
        os::headless::SetActiveWindow(window);
        api = gfx::Create();
    }

    void TearDown() override
    {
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

    os::Window* window = nullptr;
    std::unique_ptr<gfx::Api> api;
    std::unique_ptr<gfx::Device> device;
};

TEST_F(CooperativeLevel, FullScreenDeviceIsLostWithoutFocusAndResetAfterIt)
{
    Create(false);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::Ok);
    os::headless::SetActiveWindow(nullptr);
    EXPECT_EQ(device->Present(), gfx::Result::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), gfx::Result::DeviceLost);
    gfx::PresentParameters parameters;
    EXPECT_EQ(device->Reset(parameters), gfx::Result::Failed);

    os::headless::SetActiveWindow(window);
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
    gfx::Texture* target = device->CreateRenderTarget(64, 64);
    auto backBuffer = device->GetBackBuffer();
    EXPECT_EQ(device->Reset(fullScreen), gfx::Result::Failed);
    device->ReleaseTexture(target);
    EXPECT_EQ(device->Reset(fullScreen), gfx::Result::Failed);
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

}  // namespace
