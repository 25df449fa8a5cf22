#pragma once

#include "core/system.h"

#include <string>

namespace Framework
{

class MenuSystem;
extern MenuSystem* MENUS;

// Not built yet: the least that lets the frame loop run.
class MenuSystem : public System
{
public:
    ~MenuSystem() override
    {
        if (MENUS == this)
            MENUS = nullptr;
    }
    void Update(float) override {}
    std::string GetName() override { return "Menu System"; }
    void Initialize() override { MENUS = this; }

    // Closes one menu by its close name.
    void CloseMenu(const std::string& name);

    bool pauseMenuOpen = false;
    bool screensaverActive = false;
};

// Fill the main menu and the music-player menu with their buttons.
void OpenMainMenu();
void OpenMusicPlayerMenu();

}  // namespace Framework
