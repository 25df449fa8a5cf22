#pragma once

// What the render tests (and the render benchmark) share below the engine: the shipped
// files a game folder of their own starts with, a shown window for a graphics device of
// their own, pixels of a picture read back, and the arguments of recorded headless calls.

#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_headless.h"
#include "platform/os/os.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace Framework::Testing
{

// Copies the shaders, the test atlas and the letterbox from the repository's Data into the
// Data folder of a game folder.
inline void CopyRenderData(const std::filesystem::path& repository, const std::filesystem::path& game)
{
    for (const char* file :
         {"Shaders/Basic.fx", "Shaders/Debug.fx", "Shaders/Light.fx", "Images/TestAtlas.png", "Images/TestAtlas.txt",
          "Images/Letterbox.png", "Images/Letterbox.txt", "Archetypes/Letterbox.txt"})
    {
        std::filesystem::create_directories((game / "Data" / file).parent_path());
        std::filesystem::copy_file(repository / "Data" / file, game / "Data" / file);
    }
}

struct Pixel
{
    int r = 0, g = 0, b = 0;
    bool operator==(const Pixel&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& pixel)
{
    return out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
}

// The pixel at column x from the left, row y from the top.
inline Pixel PixelAt(const gfx::Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

constexpr const char* TestWindowClass = "GfxTest";

// A shown window of a class of its own, on whichever desktop backend is chosen; null when
// none can be made. CloseTestWindow removes it with its class.
inline os::Window* OpenTestWindow(int width, int height)
{
    os::WindowClass windowClass;
    windowClass.name = TestWindowClass;
    windowClass.procedure = [](os::Window* window, const os::WindowMessage& message)
    { os::DefaultWindowProcedure(window, message); };
    os::RegisterWindowClass(windowClass);
    os::WindowDescription description;
    description.className = TestWindowClass;
    description.width = width;
    description.height = height;
    os::Window* window = os::CreateWindow(description);
    if (window)
        os::ShowWindow(window, os::ShowCommand::Show);
    return window;
}

inline void CloseTestWindow() { os::UnregisterWindowClass(TestWindowClass, os::ThisModule()); }

// The arguments of the recorded calls of one operation on one object, in order.
inline std::vector<std::string> ArgumentsOf(const std::string& object, const std::string& operation)
{
    std::vector<std::string> found;
    for (const gfx::headless::Call& call : gfx::headless::Calls())
        if (call.object == object && call.operation == operation)
            found.push_back(call.arguments);
    return found;
}

}  // namespace Framework::Testing
