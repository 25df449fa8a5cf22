// The program's own cursor and icon images, drawn here so the binary needs no image files.

#include "platform/os/os_internal.h"

#include <cmath>

namespace os::detail
{
namespace
{

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The usual arrow: 'X' outline, 'o' fill, ' ' clear; the hot spot is its tip.
constexpr const char* kArrow[] = {
    "X           ", "XX          ", "XoX         ", "XooX        ", "XoooX       ", "XooooX      ", "XoooooX     ",
    "XooooooX    ", "XoooooooX   ", "XooooooooX  ", "XoooooooooX ", "XooooooXXXXX", "XoooXooX    ", "XooXXooX    ",
    "XoX  XooX   ", "XX   XooX   ", "X     XooX  ", "      XooX  ", "       XX   ",
};

Image ArrowCursor()
{
    Image image;
    image.width = 12;
    image.height = static_cast<int>(std::size(kArrow));
    for (const char* row : kArrow)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(row[x] == 'X' ? kBlack : row[x] == 'o' ? kWhite : kClear);
    return image;
}

// A ball with a dark rim, shown while a ball is in play; the hot spot is its centre.
Image BallCursor()
{
    Image image;
    image.width = 17;
    image.height = 17;
    image.hotX = 8;
    image.hotY = 8;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const float distance = std::hypot(static_cast<float>(x - 8), static_cast<float>(y - 8));
            uint32_t pixel = kClear;
            if (distance <= 6.0f)
                pixel = std::hypot(static_cast<float>(x - 6), static_cast<float>(y - 6)) <= 2.0f ? kWhite : 0xFFE8C040;
            else if (distance <= 7.5f)
                pixel = kBlack;
            image.pixels.push_back(pixel);
        }
    return image;
}

// An eighth note on a rounded dark square.
Image GameIcon()
{
    Image image;
    image.width = 32;
    image.height = 32;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const int cornerX = x < 5 ? 5 - x : x > 26 ? x - 26 : 0;
            const int cornerY = y < 5 ? 5 - y : y > 26 ? y - 26 : 0;
            uint32_t pixel = cornerX * cornerX + cornerY * cornerY <= 25 ? 0xFF1C3550 : kClear;
            const float headX = static_cast<float>(x - 12) / 5.5f;
            const float headY = static_cast<float>(y - 23) / 4.0f;
            const bool head = headX * headX + headY * headY <= 1.0f;
            const bool stem = x >= 16 && x <= 17 && y >= 6 && y <= 23;
            const bool flag = x >= 18 && x <= 18 + (y - 6) / 2 && y >= 6 && y <= 13 && x <= 23;
            if (head || stem || flag)
                pixel = 0xFFF4E6B0;
            image.pixels.push_back(pixel);
        }
    return image;
}

}  // namespace

bool BuiltInCursor(int resourceId, Image& image)
{
    if (resourceId == kCursorNormal)
        image = ArrowCursor();
    else if (resourceId == kCursorBall)
        image = BallCursor();
    else
        return false;
    return true;
}

bool BuiltInIcon(int resourceId, Image& image)
{
    if (resourceId != kIconGame)
        return false;
    image = GameIcon();
    return true;
}

}  // namespace os::detail
