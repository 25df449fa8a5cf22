#pragma once

// A player at the headless desktop: keys and mouse events go to the game's window and reach
// the game through its message pump, one event a frame, as a person at the controls would
// give them. Positions are world units, turned into the window's pixels through the main camera.

#include "core/camera.h"
#include "core/engine.h"
#include "core/transform.h"
#include "core/windows_system.h"
#include "menus/console.h"
#include "platform/os/os_headless.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace Framework::Testing
{

class Player
{
public:
    // frame runs one whole engine frame.
    explicit Player(std::function<void()> frame) : frame(std::move(frame)) {}

    // One character a frame: the console takes at most one key a frame.
    void Type(const std::string& text)
    {
        for (char character : text)
        {
            os::headless::Type(WINDOWS->window, character);
            frame();
        }
    }

    // Opens the console if it is closed, types the command and Enter, and gives the game one
    // frame more, in which what the command left on the board is carried out.
    void Command(const std::string& command)
    {
        if (!CONSOLE->open)
            Type("~");
        Type(command + "\r");
        frame();
    }

    void MoveTo(float x, float y)
    {
        os::headless::MoveMouse(WINDOWS->window, PixelX(x), PixelY(y));
        frame();
    }

    // Presses far apart on the event clock, so none is taken for a double click.
    void Press(float x, float y, int button = 0)
    {
        eventTime += 1000;
        os::headless::Press(WINDOWS->window, button, PixelX(x), PixelY(y), eventTime);
        frame();
    }

    void Release(float x, float y, int button = 0)
    {
        os::headless::Release(WINDOWS->window, button, PixelX(x), PixelY(y));
        frame();
    }

    void Click(float x, float y)
    {
        Press(x, y);
        Release(x, y);
    }

    // Holds the left button past the hold wait, then moves in steps and lets go. The drag
    // belongs to what lies under its first move, so that move is a nudge of one unit.
    void Drag(float fromX, float fromY, float toX, float toY, int holdFrames = 12, int steps = 8)
    {
        MoveTo(fromX, fromY);
        Press(fromX, fromY);
        for (int held = 0; held < holdFrames; ++held)
            frame();
        MoveTo(fromX + (toX > fromX ? 1.0f : -1.0f), fromY);
        for (int step = 1; step <= steps; ++step)
        {
            const float part = static_cast<float>(step) / static_cast<float>(steps);
            MoveTo(fromX + (toX - fromX) * part, fromY + (toY - fromY) * part);
        }
        Release(toX, toY);
    }

    static int PixelX(float x)
    {
        const Camera& camera = *CORE->mainCamera;
        const float cameraX = camera.transform ? camera.transform->x : 0.0f;
        return static_cast<int>(std::lround((x - cameraX) / camera.unitsPerPixel + camera.windowWidth * 0.5f));
    }

    static int PixelY(float y)
    {
        const Camera& camera = *CORE->mainCamera;
        const float cameraY = camera.transform ? camera.transform->y : 0.0f;
        return static_cast<int>(std::lround((cameraY - y) / camera.unitsPerPixel + camera.windowHeight * 0.5f));
    }

    std::function<void()> frame;
    uint32_t eventTime = 0;
};

}  // namespace Framework::Testing
