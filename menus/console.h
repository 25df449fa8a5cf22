#pragma once

#include "core/engine.h"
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

// The three level saves the console asks the level manager for.
enum class LevelSaveKind
{
    Edit,  // "save level": the level's own file in Data/Levels/
    Copy,  // "save level copy": beside it, with "Copy" added to the name
    State  // "save level state": the per-user SavedLevels folder
};

// The developer console that "~" opens and closes: typed keys build a command line after the
// prompt, Enter runs the command, and the replies go into a numbered history of twelve lines.
// The renderer draws the input line, the frame rate and the history while it is open.
class Console : public System, public FrameRateDisplay
{
public:
    static constexpr int lineCount = 12;
    static constexpr const char* Prompt = ">> ";

    Console()
    {
        CONSOLE = this;
        CoreEngine::frameRateDisplay = this;
    }
    ~Console() override
    {
        if (CONSOLE == this)
            CONSOLE = nullptr;
        if (CoreEngine::frameRateDisplay == this)
            CoreEngine::frameRateDisplay = nullptr;
    }
    void Update(float dt) override;
    std::string GetName() override { return "Console"; }
    void Initialize() override;
    // Adds a numbered line at the top of the history; the oldest of the twelve is lost.
    void AddLine(const std::string& text);
    // Runs the command on the input line and clears the line.
    void ExecuteCommand();
    // The level manager's word on a save the console asked for: the confirmation, or that it failed.
    void ReportLevelSave(LevelSaveKind kind, bool saved);
    void SetFrameRate(float rate) override { fps = rate; }

    float fps = 0.0f;
    bool open = false;
    bool onLeft = true;  // side of the screen for the text and the box
    ConsoleLine lines[lineCount];
    uint32_t nextNumber = 1;
    std::string input;  // the prompt followed by the typed characters

private:
    void TakeKey();
    void ToggleOnRequest();
};

}  // namespace Framework
