// The shipped main menu in a window whose size the desktop changed, on the headless desktop:
// Begin keeps its shape in the picture, and a click where it is drawn enters the first level,
// also after switching to full screen and back.

#include "menu_game.h"

#include "core/camera.h"
#include "render/graphics.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// Where a world point lands in the client area: the frame is drawn with the renderer's
// projection and fills the client area, whatever size the back buffer has.
Vec2 DrawnAt(Vec2 world, os::Point client)
{
    const gfx::Matrix& p = GRAPHICS->projection;
    const float clipX = world.x * p.m[0][0] + p.m[3][0];
    const float clipY = world.y * p.m[1][1] + p.m[3][1];
    return {(clipX + 1.0f) * 0.5f * static_cast<float>(client.x), (1.0f - clipY) * 0.5f * static_cast<float>(client.y)};
}

class ResizedWindow : public MenuGame
{
};

TEST_F(ResizedWindow, BeginIsHitWhereItIsDrawnAndKeepsItsShape)
{
    enum class Change
    {
        Desktop,  // the window manager resizes the window
        Toggle,   // the game switches between windowed and full screen
    };
    struct Case
    {
        const char* name;
        Change change;
        int width = 0, height = 0;
    } cases[] = {
        {"as configured", Change::Desktop, 1280, 720},
        {"wider", Change::Desktop, 1600, 720},
        {"taller", Change::Desktop, 1280, 960},
        {"larger, same shape", Change::Desktop, 1920, 1080},
        {"smaller", Change::Desktop, 960, 540},
        {"full screen", Change::Toggle},
        {"full screen, a panel kept free", Change::Desktop, 1920, 1040},
        {"windowed again", Change::Toggle},
        {"windowed, resized again", Change::Desktop, 1000, 720},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Enter("MainMenu");
        if (test.change == Change::Desktop)
            os::headless::Resize(window, test.width, test.height);
        else
            GRAPHICS->ToggleFullscreen();
        Seconds(1.0f);  // the menu comes to rest
        const os::Point client = os::GetClientSize(window);
        if (test.change == Change::Desktop)
        {
            ASSERT_EQ(client.x, test.width);
            ASSERT_EQ(client.y, test.height);
        }

        const GameObject* begin = Find("MmButtonBegin");
        ASSERT_NE(begin, nullptr);
        const Transform& place = *begin->GetTransform();
        const Vec2 half{begin->GetSprite()->spriteSize.x * place.scale * 0.5f,
                        begin->GetSprite()->spriteSize.y * place.scale * 0.5f};
        const Vec2 centre = DrawnAt({place.x, place.y}, client);
        const Vec2 lowerLeft = DrawnAt({place.x - half.x, place.y - half.y}, client);
        const Vec2 upperRight = DrawnAt({place.x + half.x, place.y + half.y}, client);
        // Its shape on the screen is its sprite's; the view's 3-pixel edge alone may bend it.
        const float drawnShape = (upperRight.x - lowerLeft.x) / (lowerLeft.y - upperRight.y);
        EXPECT_NEAR(drawnShape / (half.x / half.y), 1.0f, 0.015f)
            << "drawn " << upperRight.x - lowerLeft.x << " x " << lowerLeft.y - upperRight.y << " pixels";

        eventTime += 1000;
        const int x = static_cast<int>(std::lround(centre.x));
        const int y = static_cast<int>(std::lround(centre.y));
        os::headless::Press(window, 0, x, y, eventTime);
        os::headless::Release(window, 0, x, y);
        Frame();
        EXPECT_EQ(CurrentLevel(), "TutorialBasics") << "the click at (" << x << ", " << y << ") missed Begin";
        Seconds(1.1f);
    }
}

}  // namespace
