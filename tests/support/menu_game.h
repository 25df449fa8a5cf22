#pragma once

// The shipped game on headless backends, a fake clock and a temporary Documents folder, its
// menus driven as a player drives them: clicks and keys go through the window system's pump
// into Input, and the tests look at the objects the player would see.

#include "gameplay_engine.h"

#include "audio/verse_recorder.h"
#include "core/message_board.h"
#include "gameplay/button_behavior.h"
#include "input_physics/mouse_interaction.h"
#include "menus/menu_system.h"
#include "render/text_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Framework::Testing
{

// What a menu shows: its buttons' archetypes, labels, rest points, and whether they act.
struct ShownButton
{
    std::string archetype;
    std::string label;
    float restX = 0.0f, restY = 0.0f;
    bool acts = false;
    bool operator==(const ShownButton&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownButton& button)
{
    return out << button.archetype << " \"" << button.label << "\" (" << button.restX << ", " << button.restY << ")"
               << (button.acts ? "" : " inert");
}

class MenuGame : public testing::Test
{
protected:
    static constexpr unsigned char Escape = EscapeKey;

    void SetUp() override
    {
        engine.Start();
        window = WINDOWS->window;
        engine.SkipSplash();
    }

    void Enter(const std::string& level)
    {
        LEVEL_MANAGER->GoToLevel(level);
        engine.Frame();
    }

    void Frame(int count = 1) { engine.Frame(count); }
    void Seconds(float seconds) { engine.Frame(static_cast<int>(std::lround(seconds / GameplayEngine::FrameSeconds))); }

    // The 1280 x 720 window at one unit per pixel with the camera at the origin.
    static int PixelX(float worldX) { return static_cast<int>(std::lround(worldX + 640.0f)); }
    static int PixelY(float worldY) { return static_cast<int>(std::lround(360.0f - worldY)); }

    // A press and its release in one frame; presses lie far apart, so none is a double click.
    void Click(float x, float y, int button = 0)
    {
        eventTime += 1000;
        os::headless::Press(window, button, PixelX(x), PixelY(y), eventTime);
        os::headless::Release(window, button, PixelX(x), PixelY(y));
        Frame();
    }

    void PressKey(char key)
    {
        os::headless::Type(window, key);
        Frame();
    }
    void PressEscape() { PressKey(static_cast<char>(Escape)); }

    // Clicks the middle of the first live object of that name's mouse area.
    void ClickOn(const std::string& name)
    {
        GameObject* object = FACTORY->FindObjectByName(name);
        ASSERT_NE(object, nullptr) << name;
        const auto* area = static_cast<MouseInteraction*>(object->GetComponent(ComponentTypeMouseInteraction));
        ASSERT_NE(area, nullptr) << name;
        const Vec2 centre = area->WorldFrame().centre;
        Click(centre.x, centre.y);
    }

    // Waits for the menus to come to rest, then clicks the button.
    void Choose(const std::string& name)
    {
        Seconds(1.0f);
        ClickOn(name);
    }

    static GameObject* Find(const std::string& name) { return FACTORY->FindObjectByName(name); }
    static bool Alive(const std::string& name) { return Find(name) != nullptr; }

    static std::vector<GameObject*> ButtonObjects(MenuSlot slot)
    {
        std::vector<GameObject*> objects;
        for (const MenuButton* button = MENUS->menus[slot].buttons.head; button; button = button->next)
            objects.push_back(LiveMenuObject(button->objectId));
        return objects;
    }

    static std::vector<ShownButton> Shown(MenuSlot slot)
    {
        std::vector<ShownButton> shown;
        for (const MenuButton* button = MENUS->menus[slot].buttons.head; button; button = button->next)
        {
            const GameObject* object = LiveMenuObject(button->objectId);
            if (!object)
                continue;
            const auto* text = static_cast<TextComponent*>(object->GetComponent(ComponentTypeTextComponent));
            const auto* behavior =
                static_cast<ButtonBehavior*>(object->GetLogicComponent()->GetBehavior("ButtonBehavior"));
            shown.push_back({object->name, text ? text->text : std::string(), button->restPosition.x,
                             button->restPosition.y, behavior && behavior->action});
        }
        return shown;
    }

    static std::vector<std::string> NamesIn(MenuSlot slot)
    {
        std::vector<std::string> names;
        for (const ShownButton& button : Shown(slot))
            names.push_back(button.archetype);
        return names;
    }

    static VerseRecorder& Recorder() { return LEVEL_MANAGER->verseRecorder; }

    static void Save(std::initializer_list<const char*> levels)
    {
        for (const char* level : levels)
            Recorder().SaveVerse(level);
    }

    static std::string CurrentLevel() { return LEVEL_MANAGER->GetCurrentLevelName(); }

    // The live objects of the factory, for counting what a menu leaves behind.
    static size_t LiveObjects()
    {
        size_t live = 0;
        for (const auto& [id, object] : FACTORY->objects)
            live += !object->destroyed;
        return live;
    }

    static Vec2 PositionOf(const GameObject* object)
    {
        const Transform* transform = object->GetTransform();
        return {transform->x, transform->y};
    }

    GameplayEngine engine{GameplayEngine::ShippedData{}};
    os::Window* window = nullptr;
    uint32_t eventTime = 0;
};

}  // namespace Framework::Testing
