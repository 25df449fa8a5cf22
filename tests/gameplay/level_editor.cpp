// The level editor in the running engine, switched and driven from the console the way a
// developer works with it: the game pauses, the view frame and the selection are outlined, a
// block is picked with the mouse and dragged by its ghost, and the level is saved and read back.
#include "core/data_file.h"
#include "core/message_board.h"
#include "input_physics/body.h"
#include "input_physics/input.h"
#include "input_physics/physics.h"
#include "render/debug_draw.h"
#include "gameplay_engine.h"
#include "player.h"

#include <array>
#include <cmath>
#include <numbers>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

constexpr const char* BlockArchetype = "Transform\n{\n\tPosition = 0.0 0.0;\n}\nSprite\n{\n\tSpriteSize = 40.0 "
                                       "20.0;\n}\nBody\n{\n\tMass = 0.0;\n\tClickable = true;\n\tShape = "
                                       "Box;\n\tExtents = 20.0 10.0;\n}\nMouseInteraction\n{\n\tLabel = "
                                       "Move;\n\tExtents = 20.0 10.0;\n}\n";

class EditorInEngine : public testing::Test
{
protected:
    EditorInEngine() : engine({"MainMenu", "Alpha"})
    {
        engine.WriteArchetype("Block", BlockArchetype);
        // A body with no picture: its selection is the outline of its shape.
        engine.WriteArchetype("Post", "Transform\n{\n\tPosition = 0.0 0.0;\n}\nBody\n{\n\tMass = 0.0;\n\tShape = "
                                      "Circle;\n\tRadius = 10.0;\n}\n");
        engine.WriteArchetype("Ball", "Transform\n{\n\tPosition = 0.0 0.0;\n}\nBody\n{\n\tMass = 1.0;\n\tHasGravity = "
                                      "false;\n\tClickable = false;\n\tShape = Circle;\n\tRadius = 5.0;\n}\n");
        engine.WriteArchetype("ConsoleBox", "Transform\n{\n\tPosition = -320.0 110.0;\n}\n");
        engine.WriteLevel("Alpha",
                          LevelHeaderText(2, "3.0", "1.0") +
                              LevelBlock("Block", SpaceLayer1, 100, 50, "\tRotation = 30.0;\n\tScale = 1.5;\n") +
                              LevelBlock("Block", SpaceLayer1, -200, -100) + LevelBlock("Post", SpaceLayer1, 300, 200) +
                              LevelBlock("Ball", SpaceLayer1, 0, 300));
    }

    void SetUp() override { StartAgain(); }

    void StartAgain()
    {
        engine.Stop();
        engine.Start();
        engine.SkipSplash();
        LEVEL_MANAGER->GoToLevel("Alpha");
        engine.Frame();
    }

    LevelEditor& Editor() const { return LEVEL_MANAGER->editor; }

    GameObject* BlockAt(float x, float y) const
    {
        for (GameObject* block : FACTORY->FindObjectsByName("Block"))
            if (block->space != SpaceBackground && block->GetTransform()->x == x && block->GetTransform()->y == y)
                return block;
        return nullptr;
    }

    static int32_t IdOf(const GameObject* object) { return object ? static_cast<int32_t>(object->id) : -2; }

    // The debug lines of one editor step, each with its colour.
    using Color = std::array<float, 4>;
    struct Line
    {
        float x1, y1, x2, y2;
        Color color;
    };

    static std::vector<Line> LinesOf(void (LevelEditor::*step)())
    {
        DebugLines() = DebugLineStore();
        (LEVEL_MANAGER->editor.*step)();
        DebugSetColor(0, 0, 0, 0);  // closes the last batch
        const DebugLineStore& store = DebugLines();
        std::vector<Line> lines;
        size_t line = 0;
        for (const DebugLineBatch& batch : store.batches)
            for (int32_t index = 0; index < batch.count; ++index, ++line)
                lines.push_back({store.lines[line].x1, store.lines[line].y1, store.lines[line].x2, store.lines[line].y2,
                                 Color{batch.r, batch.g, batch.b, batch.a}});
        DebugLines() = DebugLineStore();
        return lines;
    }

    GameplayEngine engine;
    Player player{[this] { engine.Frame(); }};
};

TEST_F(EditorInEngine, StartingItPausesTheGameWhileItsOwnStepsGoOnAndStoppingItUnpauses)
{
    GameObject* ball = engine.Find("Ball");
    ball->GetBody()->velocity = Vec2{0.0f, -100.0f};
    ball->GetBody()->isStatic = false;
    engine.Frame();
    const float before = ball->GetTransform()->y;
    ASSERT_LT(before, 300.0f);  // the ball moves while the game runs

    player.Command("start editor");
    ASSERT_TRUE(Editor().active);
    EXPECT_TRUE(CORE->paused);
    EXPECT_TRUE(PHYSICS->debugDrawingActive);
    // The pause is broadcast and left on the board as well.
    bool pausedOnBoard = false;
    for (Message* message = MESSAGING->List(MessageIdSetGamePaused).head; message; message = message->next)
        pausedOnBoard = pausedOnBoard || static_cast<MessageSetGamePaused*>(message)->paused;
    EXPECT_TRUE(pausedOnBoard);

    const float paused = ball->GetTransform()->y;
    CORE->actions.PushFront(new MoveAction(0.0f, 1.0f, ball->id, 0.0f, 0.0f, 500.0f, 500.0f));
    engine.Frame(30);
    EXPECT_EQ(ball->GetTransform()->y, paused);  // neither physics nor the engine's actions run
    player.Click(100, 50);
    EXPECT_EQ(Editor().selectedId, IdOf(BlockAt(100, 50)));  // the editor does

    player.Command("stop editor");
    EXPECT_FALSE(Editor().active);
    EXPECT_FALSE(CORE->paused);
    EXPECT_FALSE(PHYSICS->debugDrawingActive);
    EXPECT_EQ(Editor().selectedId, -1);
}

TEST_F(EditorInEngine, TheViewFrameIsDrawnTwiceInRedTheSecondTimeTwoUnitsInside)
{
    const std::vector<Line> lines = LinesOf(&LevelEditor::DrawViewFrame);
    struct Segment
    {
        float x1, y1, x2, y2;
    };
    const Segment expected[] = {{-640, 360, 640, 360},   {-640, 358, 640, 358},   {-640, -360, 640, -360},
                                {-640, -358, 640, -358}, {-640, -360, -640, 360}, {-638, -360, -638, 360},
                                {640, -360, 640, 360},   {638, -360, 638, 360}};
    ASSERT_EQ(lines.size(), 8u);
    for (size_t index = 0; index < lines.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(lines[index].x1, expected[index].x1);
        EXPECT_EQ(lines[index].y1, expected[index].y1);
        EXPECT_EQ(lines[index].x2, expected[index].x2);
        EXPECT_EQ(lines[index].y2, expected[index].y2);
        EXPECT_EQ(lines[index].color, (Color{1, 0, 0, 1}));
    }
}

TEST_F(EditorInEngine, AClickSelectsAndOnlyASecondClickOnItOrAnXLetsGo)
{
    player.Command("start editor");
    GameObject* first = BlockAt(100, 50);
    GameObject* second = BlockAt(-200, -100);
    player.Click(100, 50);
    ASSERT_EQ(Editor().selectedId, IdOf(first));

    // Outlined in magenta: a square around the sprite, its side the scale times the larger
    // side of the sprite plus 5.
    const std::vector<Line> square = LinesOf(&LevelEditor::DrawSelection);
    ASSERT_EQ(square.size(), 4u);
    EXPECT_EQ(square[0].color, (Color{1, 0, 1, 1}));
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const Line& line : square)
    {
        left = std::min({left, line.x1, line.x2});
        right = std::max({right, line.x1, line.x2});
        bottom = std::min({bottom, line.y1, line.y2});
        top = std::max({top, line.y1, line.y2});
    }
    EXPECT_FLOAT_EQ(right - left, 1.5f * 45.0f);
    EXPECT_FLOAT_EQ(top - bottom, 1.5f * 45.0f);
    EXPECT_FLOAT_EQ((left + right) / 2, 100.0f);
    EXPECT_FLOAT_EQ((top + bottom) / 2, 50.0f);

    player.Click(-200, -100);  // another block does not take the selection
    EXPECT_EQ(Editor().selectedId, IdOf(first));
    player.Click(0, -300);  // nor does empty space
    EXPECT_EQ(Editor().selectedId, IdOf(first));
    player.Click(100, 50);  // the selected one lets go
    EXPECT_EQ(Editor().selectedId, -1);
    player.Click(-200, -100);
    EXPECT_EQ(Editor().selectedId, IdOf(second));
    player.Type("x");
    EXPECT_EQ(Editor().selectedId, -1);

    // "x" counts only when no left click is the oldest on the board.
    player.Click(-200, -100);
    ASSERT_EQ(Editor().selectedId, IdOf(second));
    os::headless::Press(WINDOWS->window, 0, Player::PixelX(0), Player::PixelY(-300), 900000);
    os::headless::Type(WINDOWS->window, 'x');
    engine.Frame();
    EXPECT_EQ(Editor().selectedId, IdOf(second));
    os::headless::Release(WINDOWS->window, 0, Player::PixelX(0), Player::PixelY(-300));
    engine.Frame();
}

TEST_F(EditorInEngine, ABodyWithoutASpriteIsOutlinedByItsShape)
{
    player.Command("start editor");
    player.Click(300, 200);
    ASSERT_EQ(Editor().selectedId, IdOf(engine.Find("Post")));
    const std::vector<Line> circle = LinesOf(&LevelEditor::DrawSelection);
    ASSERT_EQ(circle.size(), 16u);
    EXPECT_FLOAT_EQ(circle[0].x1, 310.0f);
    EXPECT_FLOAT_EQ(circle[0].y1, 200.0f);
    EXPECT_EQ(circle[0].color, (Color{1, 0, 1, 1}));
}

TEST_F(EditorInEngine, DraggingMovesAGhostAndTheBlockJumpsToItOnRelease)
{
    player.Command("start editor");
    GameObject* block = BlockAt(100, 50);
    const uint32_t blockId = block->id;
    // Another block is selected; the drag leaves the selection alone.
    player.Click(-200, -100);
    const int32_t selected = Editor().selectedId;
    ASSERT_EQ(selected, IdOf(BlockAt(-200, -100)));

    player.MoveTo(100, 50);
    player.Press(100, 50);
    engine.Frame(12);
    player.MoveTo(101, 50);  // the drag belongs to what is under its first move
    player.MoveTo(200, -40);
    ASSERT_TRUE(Editor().dragging);
    EXPECT_EQ(Editor().draggedId, static_cast<int32_t>(blockId));
    GameObject* ghost = FACTORY->GetObjectById(static_cast<uint32_t>(Editor().ghostId));
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->name, "Block");
    EXPECT_EQ(ghost->space, SpaceBackground);
    EXPECT_EQ(GameplayEngine::AlphaOf(ghost), 0.5f);
    EXPECT_EQ(ghost->GetTransform()->x, 200.0f);  // it follows the mouse
    EXPECT_EQ(ghost->GetTransform()->y, -40.0f);
    EXPECT_EQ(ghost->GetTransform()->rotation, block->GetTransform()->rotation);
    EXPECT_EQ(ghost->GetTransform()->scale, 1.5f);
    EXPECT_EQ(engine.ListedIn(SpaceBackground).back(), (Listed{"Block", false}));
    EXPECT_EQ(block->GetTransform()->x, 100.0f);  // the block waits

    const uint32_t ghostId = ghost->id;  // the frame after the release frees the ghost
    player.Release(210, -30);
    EXPECT_FALSE(Editor().dragging);
    EXPECT_EQ(Editor().ghostId, -1);
    EXPECT_EQ(Editor().draggedId, -1);
    engine.Frame();
    EXPECT_EQ(FACTORY->GetObjectById(ghostId), nullptr);
    // Only the position moved; rotation, scale, Space and the selection stay.
    EXPECT_EQ(block->GetTransform()->x, 210.0f);
    EXPECT_EQ(block->GetTransform()->y, -30.0f);
    EXPECT_FLOAT_EQ(block->GetTransform()->rotation, std::numbers::pi_v<float> / 6);
    EXPECT_EQ(block->GetTransform()->scale, 1.5f);
    EXPECT_EQ(block->space, SpaceLayer1);
    EXPECT_EQ(Editor().selectedId, selected);
}

TEST_F(EditorInEngine, ADragStartingOnNothingStartsNothing)
{
    player.Command("start editor");
    player.Drag(0, -300, 100, -200);
    EXPECT_FALSE(Editor().dragging);
    EXPECT_EQ(Editor().ghostId, -1);
    EXPECT_EQ(MESSAGING->Oldest(MessageIdMouseDragStart), nullptr);
}

TEST_F(EditorInEngine, ADragWhoseBlockIsDeletedEndsAndADragOutlivesTheEditorBeingOff)
{
    player.Command("start editor");
    player.MoveTo(100, 50);
    player.Press(100, 50);
    engine.Frame(12);
    player.MoveTo(101, 50);
    player.MoveTo(120, 60);
    ASSERT_TRUE(Editor().dragging);
    const uint32_t ghostId = static_cast<uint32_t>(Editor().ghostId);

    // Off and on again, the drag goes on where it was.
    player.Command("stop editor");
    player.MoveTo(130, 70);
    EXPECT_TRUE(Editor().dragging);
    EXPECT_EQ(FACTORY->GetObjectById(ghostId)->GetTransform()->x, 120.0f);
    player.Command("start editor");
    player.MoveTo(140, 80);
    EXPECT_EQ(FACTORY->GetObjectById(ghostId)->GetTransform()->x, 140.0f);

    // The dragged block goes: so does its ghost, and the release moves nothing.
    LEVEL_MANAGER->editor.selectedId = IdOf(BlockAt(100, 50));
    player.Command("delete object");
    engine.Frame();
    EXPECT_FALSE(Editor().dragging);
    EXPECT_EQ(FACTORY->GetObjectById(ghostId), nullptr);
    player.Release(140, 80);
    EXPECT_EQ(BlockAt(140, 80), nullptr);
    EXPECT_NE(BlockAt(-200, -100), nullptr);
}

TEST_F(EditorInEngine, AnEditedLevelIsSavedAndTheNextStartHasItsBlocksWhereTheyWereLeft)
{
    player.Command("start editor");
    // The press that starts the drag also selects the block.
    player.Drag(-200, -100, 42.0f, 17.0f);
    ASSERT_EQ(Editor().selectedId, IdOf(BlockAt(42.0f, 17.0f)));
    player.Command("set rotation 12.34");
    player.Command("set scale 0.75");
    player.Command("create Block at 5.5 -6.5");
    player.Command("save level");
    engine.Frame();
    EXPECT_EQ(CONSOLE->lines[0].text, std::to_string(CONSOLE->lines[0].number) + ": Level saved");

    StartAgain();
    ASSERT_EQ(FACTORY->FindObjectsByName("Block").size(), 3u);
    const GameObject* moved = BlockAt(42.0f, 17.0f);
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->GetTransform()->rotation * 180.0f / std::numbers::pi_v<float>, 12.3f, 1e-4f);
    EXPECT_FLOAT_EQ(moved->GetTransform()->scale, 0.8f);
    EXPECT_NE(BlockAt(100, 50), nullptr);
    const GameObject* created = BlockAt(5.5f, -6.5f);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->space, SpaceLayer1);
}

}  // namespace
