#pragma once

#include "core/system.h"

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

    bool pauseMenuOpen = false;
    bool screensaverActive = false;
};

}  // namespace Framework
