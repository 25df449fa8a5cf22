#pragma once

#include "core/system.h"

#include <cstdint>
#include <string>

namespace Framework
{

class Console;
extern Console* CONSOLE;

// One history line: its text, already numbered, and its number (0 while empty).
struct ConsoleLine
{
    std::string text;
    int32_t number = 0;
};

// Not built yet: the least that lets the frame loop run.
class Console : public System
{
public:
    Console() { CONSOLE = this; }
    ~Console() override
    {
        if (CONSOLE == this)
            CONSOLE = nullptr;
    }
    void Update(float) override {}
    std::string GetName() override { return "Console"; }
    void Initialize() override;
    // Adds a numbered line at the top of the history; the oldest of the twelve is lost.
    void AddLine(const std::string& text);

    static constexpr int lineCount = 12;

    float fps = 0.0f;
    bool open = false;
    bool onLeft = true;
    std::string input;  // the prompt followed by the typed characters
    ConsoleLine lines[lineCount];
    uint32_t nextNumber = 1;
};

}  // namespace Framework
