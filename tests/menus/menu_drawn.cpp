// A menu drawn by the whole engine offscreen on llvmpipe from the shipped data: the pause menu
// at rest, its labels' letters each on the atlas rectangle of its glyph, compared exactly with
// its golden.

#include "render_engine.h"

#include "core/message_board.h"
#include "menus/menu_system.h"
#include "render/text_component.h"
#include "render/text_layout.h"

#include <algorithm>
#include <filesystem>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

class MenuDrawn : public testing::Test
{
protected:
    MenuDrawn() : engine(Backends::Real, false, 1280, 720)
    {
        // The shipped game, whole, in the test's own folder.
        std::filesystem::copy(engine.repository / "Data", engine.game.path / "Data",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    RenderEngine engine;
};

TEST_F(MenuDrawn, ThePauseMenuOfAVerseMatchesItsGolden)
{
    engine.Start();
    // No splash and no level: a verse is current, so the menu is a verse's, over the stage.
    LEVEL_MANAGER->splashActive = false;
    const std::vector<std::string>& order = LEVEL_MANAGER->levelOrder;
    LEVEL_MANAGER->currentLevel =
        static_cast<size_t>(std::find(order.begin(), order.end(), "Segment0") - order.begin());
    ASSERT_EQ(LEVEL_MANAGER->GetCurrentLevelName(), "Segment0");
    engine.Spawn("Background", SpaceBackground);
    (new MessageKeyTriggered(EscapeKey))->Post();
    engine.Frame(100);
    ASSERT_EQ(MENUS->menus[PauseMenuSlot].buttons.count, 7u);

    for (const MenuButton* button = MENUS->menus[PauseMenuSlot].buttons.head; button; button = button->next)
    {
        const GameObject* object = LiveMenuObject(button->objectId);
        ASSERT_NE(object, nullptr);
        const auto& text = *static_cast<TextComponent*>(object->GetComponent(ComponentTypeTextComponent));
        ASSERT_EQ(text.layout.letterIds.size(), button->label.size());
        for (size_t index = 0; index < button->label.size(); ++index)
        {
            const Glyph& glyph = FontGlyphs()[static_cast<unsigned char>(button->label[index])];
            const Sprite* letter = FACTORY->GetObjectById(text.layout.letterIds[index])->GetSprite();
            const SpriteAnimation& frame = letter->animations[letter->currentAnimation];
            EXPECT_EQ(frame.atlasPosition.x, glyph.atlasX) << button->label << " " << index;
            EXPECT_EQ(frame.atlasPosition.y, glyph.atlasY) << button->label << " " << index;
            EXPECT_EQ(frame.frameSize.x, glyph.width);
            EXPECT_EQ(frame.frameSize.y, glyph.height);
            EXPECT_EQ(letter->textureName, "Font");
        }
    }
    engine.ExpectMatchesGolden("pause_menu", "tests/menus/golden");
}

}  // namespace
