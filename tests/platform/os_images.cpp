// The cursor and icon images of the real desktop backend: each one loaded is freed again
// when it is destroyed, and a game run leaves none behind. Under a private X server when a
// display is offered (./test starts Xvfb), else on SDL's offscreen driver, which makes the
// icon's image but has no cursors.

#include "core/engine.h"
#include "core/windows_system.h"
#include "game/engine_builder.h"
#include "platform/gfx/gfx.h"
#include "platform/os/os.h"
#include "private_display.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace Framework;

namespace
{

class DesktopImages : public testing::Test
{
protected:
    // One X server for the whole program: the desktop backend stays on the display it found.
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY") || !Testing::OnPath("Xvfb"))
            return;
        display = std::make_unique<Testing::PrivateDisplay>();
        ASSERT_TRUE(display->Start());
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    // The icon, and the two cursors where the driver makes cursors.
    static int GameImages() { return display ? 3 : 1; }

    static inline std::unique_ptr<Testing::PrivateDisplay> display;
};

TEST_F(DesktopImages, DestroyedCursorsAndIconsFreeTheirImages)
{
    ASSERT_EQ(os::NativeImageCount(), 0);
    os::Icon* icon = os::LoadIcon(os::kIconGame);
    os::Cursor* normal = os::LoadCursor(os::kCursorNormal);
    os::Cursor* ball = os::LoadCursor(os::kCursorBall);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(os::LoadCursor(os::kCursorNormal), normal);
    EXPECT_EQ(os::NativeImageCount(), GameImages());

    // A class naming them and a cursor on screen let go of them as they go.
    os::WindowClass windowClass;
    windowClass.name = "ImageTest";
    windowClass.procedure = [](os::Window* window, const os::WindowMessage& message)
    { os::DefaultWindowProcedure(window, message); };
    windowClass.icon = icon;
    windowClass.cursor = normal;
    ASSERT_TRUE(os::RegisterWindowClass(windowClass));
    os::SetCursor(normal);
    os::DestroyCursor(normal);
    EXPECT_EQ(os::GetCursor(), nullptr);
    os::DestroyIcon(icon);
    os::DestroyCursor(ball);
    EXPECT_EQ(os::NativeImageCount(), 0);

    // A window of the class now opens with neither.
    os::WindowDescription description;
    description.className = "ImageTest";
    description.width = 64;
    description.height = 64;
    ASSERT_NE(os::CreateWindow(description), nullptr);
    os::UnregisterWindowClass("ImageTest", os::ThisModule());

    // Destroying twice, or what was never loaded, changes nothing; loading again makes anew.
    os::DestroyCursor(ball);
    os::DestroyIcon(nullptr);
    os::Icon* again = os::LoadIcon(os::kIconGame);
    EXPECT_EQ(os::NativeImageCount(), 1);
    os::DestroyIcon(again);
    EXPECT_EQ(os::NativeImageCount(), 0);
}

TEST_F(DesktopImages, AGameRunLeavesNoImagesBehind)
{
    gfx::UseHeadless();
    Testing::TestHost host;
    BuildEngine();
    CORE->Initialize();
    for (int frame = 0; frame < 10; ++frame)
        CORE->RunFrame();
    EXPECT_EQ(os::NativeImageCount(), GameImages());
    ShutdownEngine();
    EXPECT_EQ(os::NativeImageCount(), 0);
}

}  // namespace
