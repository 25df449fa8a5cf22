// Debug lines and the console overlay: what the store keeps, and what the debug pass at
// the end of the Space 4 scene hands to the headless device and font.

#include "render_engine.h"

#include "menus/console.h"
#include "render/debug_draw.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// Follows debug lines and console text from the queueing calls to the device. DebugLineStoreTest
// works on the store alone: each line is appended to one list, and a batch holds a colour and the
// number of lines drawn in it. DebugPass and ConsoleOverlay run whole frames on the headless
// backend and compare the calls it recorded. The store is global, so the fixtures replace it
// before and after each test. Start clears the recorded calls; configuration is written before it,
// and lines and console state are set after it.
class DebugLineStoreTest : public testing::Test
{
protected:
    DebugLineStoreTest() { DebugLines() = DebugLineStore(); }
    ~DebugLineStoreTest() override { DebugLines() = DebugLineStore(); }
};

TEST_F(DebugLineStoreTest, ColourChangesCloseOnlyBatchesThatHaveLines)
{
    DebugLineTo(1, 1);  // before any colour: the initial transparent black
    DebugSetColor(1, 0, 0, 1);
    // Red never gets a line, so this change drops it. The green batch is therefore the second,
    // after the one line in the initial colour.
    DebugSetColor(0, 1, 0, 1);  // no lines in between: no empty batch
    DebugMovePen(5, 5);
    DebugLineTo(6, 5);
    DebugLineTo(6, 6);
    DebugSetColor(0, 0, 1, 1);
    const DebugLineStore& store = DebugLines();
    ASSERT_EQ(store.batches.size(), 2u);
    EXPECT_EQ(store.batches[0].a, 0.0f);
    EXPECT_EQ(store.batches[0].count, 1);
    EXPECT_EQ(store.batches[1].g, 1.0f);
    EXPECT_EQ(store.batches[1].count, 2);
    EXPECT_EQ(store.openCount, 0);
    ASSERT_EQ(store.lines.size(), 3u);
    EXPECT_EQ(store.lines[0].x1, 0.0f);
    EXPECT_EQ(store.lines[1].x1, 5.0f);
    EXPECT_EQ(store.lines[2].y2, 6.0f);
    EXPECT_EQ(store.pen.x, 6.0f);
}

TEST_F(DebugLineStoreTest, CircleIsSixteenSegmentsClosingOnItsStart)
{
    DebugDrawCircle(10, 20, 5);
    const DebugLineStore& store = DebugLines();
    ASSERT_EQ(store.lines.size(), 16u);
    EXPECT_EQ(store.lines[0].x1, 15.0f);
    EXPECT_EQ(store.lines[0].y1, 20.0f);
    EXPECT_NEAR(store.lines[3].x2, 10.0f, 1e-5f);  // a quarter turn: straight above
    EXPECT_NEAR(store.lines[3].y2, 25.0f, 1e-5f);
    // Compared with a tolerance, because the sine and cosine of the last angle are rounded. The
    // joints below match exactly, since each segment starts where the one before left the pen.
    EXPECT_NEAR(store.lines[15].x2, 15.0f, 1e-5f);
    EXPECT_NEAR(store.lines[15].y2, 20.0f, 1e-5f);
    for (size_t i = 1; i < 16; ++i)
        EXPECT_EQ(store.lines[i].x1, store.lines[i - 1].x2);

    DebugLines() = DebugLineStore();
    DebugDrawCircle(3, 4, 0);
    ASSERT_EQ(DebugLines().lines.size(), 16u);
    for (const DebugLine& line : DebugLines().lines)
        EXPECT_TRUE(line.x1 == 3 && line.x2 == 3 && line.y1 == 4 && line.y2 == 4);
}

TEST_F(DebugLineStoreTest, RectangleRunsDownTheRightAcrossTheBottomUpTheLeftAndBack)
{
    // Width 4 and height 2 around (10, 10) give x from 8 to 12 and y from 9 to 11; the outline
    // starts at the top right corner, (12, 11).
    DebugDrawRectangle(4, 2, 10, 10);
    const std::vector<DebugLine>& lines = DebugLines().lines;
    ASSERT_EQ(lines.size(), 4u);
    const float expected[4][4] = {{12, 11, 12, 9}, {12, 9, 8, 9}, {8, 9, 8, 11}, {8, 11, 12, 11}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lines[i].x1, expected[i][0]);
        EXPECT_EQ(lines[i].y1, expected[i][1]);
        EXPECT_EQ(lines[i].x2, expected[i][2]);
        EXPECT_EQ(lines[i].y2, expected[i][3]);
        EXPECT_EQ(lines[i].z1, 0.0f);
        EXPECT_EQ(lines[i].z2, 0.0f);
    }
}

class DebugPass : public testing::Test
{
protected:
    DebugPass() : engine(Backends::Headless) { DebugLines() = DebugLineStore(); }
    ~DebugPass() override { DebugLines() = DebugLineStore(); }

    void Start()
    {
        engine.Start();
        gfx::headless::ClearCalls();
    }

    RenderEngine engine;
};

TEST_F(DebugPass, EachBatchIsDrawnInItsColourAndTheStoreEmptiesAfterThePass)
{
    Start();
    DebugSetColor(1, 0, 0, 1);
    DebugMovePen(0, 0);
    DebugLineTo(10, 0);
    DebugSetColor(0, 1, 0, 0.5f);
    DebugLineTo(10, 10);
    DebugLineTo(0, 10);  // the open batch: closed by the pass itself
    engine.Frame();

    EXPECT_EQ(ArgumentsOf("Debug.fx", "SetVector"), (std::vector<std::string>{"color 1 0 0 1", "color 0 1 0 0.5"}));
    ASSERT_EQ(ArgumentsOf("Debug.fx", "SetMatrix").size(), 2u);
    EXPECT_EQ(ArgumentsOf("Debug.fx", "SetMatrix")[0].rfind("WorldViewProj ", 0), 0u);
    const std::vector<gfx::headless::Call> draws = gfx::headless::CallsOf("DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 2u);
    // The middle number is the batch's line count, 1 here and 2 for green. Each line sends both
    // its ends, so a shared corner such as (10, 10) appears twice in the next draw.
    EXPECT_EQ(draws[0].arguments, "2 1 12");
    EXPECT_EQ(draws[0].vertices, (std::vector<float>{0, 0, 0, 10, 0, 0}));
    EXPECT_EQ(draws[1].arguments, "2 2 12");
    EXPECT_EQ(draws[1].vertices, (std::vector<float>{10, 0, 0, 10, 10, 0, 10, 10, 0, 0, 10, 0}));
    EXPECT_EQ(ArgumentsOf("device", "SetVertexFormat").back(), "2");

    EXPECT_TRUE(DebugLines().lines.empty());
    EXPECT_TRUE(DebugLines().batches.empty());
    EXPECT_EQ(DebugLines().openCount, 0);
    // The pass empties lines and batches but keeps pen and colour, so a line queued next would go
    // on from (0, 10) in the same green.
    EXPECT_EQ(DebugLines().pen.y, 10.0f);
    EXPECT_EQ(DebugLines().currentColor.w, 0.5f);

    gfx::headless::ClearCalls();
    engine.Frame();
    EXPECT_TRUE(gfx::headless::CallsOf("DrawPrimitiveUP").empty());
    EXPECT_TRUE(ArgumentsOf("Debug.fx", "Begin").empty());
}

// Lines queued while the Space 4 scene cannot begin wait for the next pass that runs.
TEST_F(DebugPass, LinesWaitThroughSkippedScenes)
{
    Start();
    // Refuses scenes 4, 9, 14 and so on, the Space 4 scene, and lets the others begin.
    gfx::headless::SetBeginSceneResult([](int scene) { return scene % 5 != 4; });
    DebugSetColor(1, 1, 1, 1);
    DebugLineTo(1, 1);
    engine.Frame();
    DebugLineTo(2, 2);
    engine.Frame();
    EXPECT_EQ(DebugLines().lines.size(), 2u);
    gfx::headless::SetBeginSceneResult(nullptr);
    engine.Frame();
    const std::vector<gfx::headless::Call> draws = gfx::headless::CallsOf("DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 1u);
    // Both lines sit in one draw: they were queued in different frames, but with no colour change
    // between them.
    EXPECT_EQ(draws[0].arguments, "2 2 12");
}

class ConsoleOverlay : public DebugPass
{
protected:
    void Open(bool onLeft, std::string input)
    {
        CONSOLE->open = true;
        CONSOLE->onLeft = onLeft;
        CONSOLE->input = input;
    }
};

TEST_F(ConsoleOverlay, ClosedConsoleDrawsNoTextButTheLinesStillShow)
{
    Start();
    DebugSetColor(1, 1, 1, 1);
    DebugLineTo(1, 1);
    engine.Frame();
    EXPECT_TRUE(ArgumentsOf("font", "DrawText").empty());
    EXPECT_EQ(gfx::headless::CallsOf("DrawPrimitiveUP").size(), 1u);
}

TEST_F(ConsoleOverlay, InputRateAndNumberedLinesStandAtTheirPlaces)
{
    // Red 0.5 becomes 80, green 1.2 is clamped to FF, blue -0.5 to 00, and the alpha of 1.0 is
    // written first: FF80FF00.
    engine.WriteConfig("0.5 1.2 -0.5 1.0");
    Start();
    // The rate is cut, not rounded: 59.99 shows as 59.
    engine.probe->pinnedFps = 59.99f;
    Open(false, ">> tele");
    CONSOLE->AddLine("first");
    CONSOLE->AddLine("second");
    DebugSetColor(1, 1, 1, 1);
    DebugLineTo(1, 1);
    engine.Frame();
    EXPECT_EQ(ArgumentsOf("font", "DrawText"),
              (std::vector<std::string>{"720 300 FF80FF00 >> tele", "720 450 FF80FF00 59 FPS",
                                        "720 250 FF80FF00 2: second", "720 230 FF80FF00 1: first"}));
    // The text comes first in the debug pass, the lines after it.
    const std::vector<gfx::headless::Call>& calls = gfx::headless::Calls();
    // lastText moves on to the last text, while firstLine stays at the first draw. A firstLine of
    // 0 also means none was found, and then the comparison below fails.
    size_t lastText = 0, firstLine = 0;
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].operation == "DrawText")
            lastText = i;
        if (calls[i].operation == "DrawPrimitiveUP" && firstLine == 0)
            firstLine = i;
    }
    EXPECT_LT(lastText, firstLine);
}

TEST_F(ConsoleOverlay, LeftSideAndAllTwelveLines)
{
    Start();
    Open(true, ">> ");
    for (int i = 0; i < 14; ++i)
        CONSOLE->AddLine("line");
    engine.Frame();
    const std::vector<std::string> texts = ArgumentsOf("font", "DrawText");
    // Two texts for the input and the rate, plus the twelve newest of fourteen lines, numbered 14
    // down to 3. Rows are 20 apart, so the twelfth stands at 250 - 11 * 20 = 30.
    ASSERT_EQ(texts.size(), 14u);
    EXPECT_EQ(texts[0], "10 300 FFFFFFFF >> ");
    EXPECT_EQ(texts[2], "10 250 FFFFFFFF 14: line");
    EXPECT_EQ(texts[13], "10 30 FFFFFFFF 3: line");
}

TEST_F(ConsoleOverlay, MissingColourDrawsTransparentBlack)
{
    engine.WriteConfig("");
    Start();
    Open(true, ">> ");
    engine.Frame();
    ASSERT_FALSE(ArgumentsOf("font", "DrawText").empty());
    EXPECT_EQ(ArgumentsOf("font", "DrawText")[0], "10 300 00000000 >> ");
}

}  // namespace
