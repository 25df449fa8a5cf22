// The in-level Next and Back buttons in a verse: they slide in when the layer rules allow a
// step and out when they no longer do, they step the layers when clicked, and their slides
// stand still while the game is paused while the menus' own buttons go on.

#include "menu_game.h"

#include "menus/confirm_dialog.h"

using namespace Framework;
using namespace Framework::Testing;

namespace
{

// Each test starts on the unfinished first layer of Segment0, with neither button showing.
class LayerButtons : public MenuGame
{
protected:
    void SetUp() override
    {
        MenuGame::SetUp();
        Enter("Segment0");
        Seconds(4.1f);  // the verse's title has gone
    }

    // A layer finished as the game logic finishes it.
    static void FinishLayer()
    {
        // The flag is set before the message goes out, so whoever answers the message already
        // finds the layer finished.
        LEVEL_MANAGER->layers[LEVEL_MANAGER->currentLayer].finished = true;
        MessageLayerFinished finished(true);
        CORE->BroadcastMessage(&finished);
    }

    static void DropBall()
    {
        MessageBallDrop drop;
        CORE->BroadcastMessage(&drop);
    }

    // Counts objects that exist, so a button still sliding out counts although its id has been
    // forgotten.
    static size_t LiveNamed(const char* name) { return FACTORY->FindObjectsByName(name).size(); }
};

TEST_F(LayerButtons, FinishingTheFirstLayerSlidesNextInAndADropSlidesItOut)
{
    FinishLayer();
    ASSERT_GE(MENUS->nextButtonId, 0);
    GameObject* next = LiveMenuObject(MENUS->nextButtonId);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name, "NextButton");
    EXPECT_EQ(next->space, SpaceInterface);
    // The slide covers 145 units, from -560 to the resting place at -415. The checks look at it
    // halfway, after 0.25 s, and at rest, after 0.55 s.
    EXPECT_EQ(PositionOf(next).x, -560.0f);
    EXPECT_EQ(PositionOf(next).y, 40.0f);
    EXPECT_EQ(engine.ListedIn(SpaceInterface).back(), (Listed{"NextButton", false}));
    Seconds(0.25f);
    EXPECT_GT(PositionOf(next).x, -560.0f);
    EXPECT_LT(PositionOf(next).x, -415.0f);
    Seconds(0.3f);
    EXPECT_NEAR(PositionOf(next).x, -415.0f, 0.01f);

    // Kept because the menus forget the id at once on a drop, while the object lives on until it
    // has slid out.
    const uint32_t id = next->id;
    DropBall();
    EXPECT_EQ(MENUS->nextButtonId, -1);
    Seconds(0.25f);
    // Must come before the next line: it proves that the pointer is still valid. After the slide
    // only the id may be used.
    ASSERT_NE(FACTORY->GetObjectById(id), nullptr);
    EXPECT_LT(PositionOf(next).x, -415.0f);
    Seconds(0.3f);
    EXPECT_EQ(FACTORY->GetObjectById(id), nullptr);
}

// A walk through the three layers and back: after each step, which buttons show.
TEST_F(LayerButtons, TheButtonsFollowTheLayerRules)
{
    enum Step
    {
        Finish,
        ClickNext,
        ClickBack
    };
    // Each row starts from the state the row before it left, so the rows can't be reordered or run
    // alone. In all of them Next shows on a finished layer other than the third, and Back shows on
    // any layer after the first.
    struct Case
    {
        const char* what;
        Step step;
        uint32_t layer;  // the current layer afterwards
        bool next, back;
    } cases[] = {
        {"layer 1 finished", Finish, 1, true, false},
        {"layer 2 entered for the first time", ClickNext, 2, false, true},
        {"layer 2 finished", Finish, 2, true, true},
        {"back to the finished layer 1", ClickBack, 1, true, false},
        {"again to the finished layer 2", ClickNext, 2, true, true},
        {"layer 3 entered for the first time", ClickNext, 3, false, true},
        {"layer 3 finished: no Next", Finish, 3, false, true},
        {"back to the finished layer 2", ClickBack, 2, true, true},
        {"again to the finished layer 3", ClickNext, 3, false, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        if (test.step == Finish)
            FinishLayer();
        else
            ClickOn(test.step == ClickNext ? "NextButton" : "BackButton");
        // Checked before time passes, because the layer steps with the click and doesn't wait for
        // the slides.
        EXPECT_EQ(LEVEL_MANAGER->currentLayer, test.layer);
        Seconds(0.6f);
        EXPECT_EQ(MENUS->nextButtonId >= 0, test.next);
        EXPECT_EQ(MENUS->backButtonId >= 0, test.back);
        // The id shows what the menus remember; the count shows that no old button lingers and
        // none was made twice.
        EXPECT_EQ(LiveNamed("NextButton"), test.next ? 1u : 0u);
        EXPECT_EQ(LiveNamed("BackButton"), test.back ? 1u : 0u);
        if (test.back)
        {
            const GameObject* back = LiveMenuObject(MENUS->backButtonId);
            EXPECT_NEAR(PositionOf(back).x, -413.0f, 0.01f);
            EXPECT_NEAR(PositionOf(back).y, -50.0f, 0.01f);
            EXPECT_EQ(back->GetTransform()->scale, 0.7f);
        }
    }
}

TEST_F(LayerButtons, TheirSlidesStandStillWhilePausedButTheDialogsButtonsMove)
{
    FinishLayer();
    PressEscape();
    ASSERT_TRUE(CORE->paused);
    GameObject* next = LiveMenuObject(MENUS->nextButtonId);
    ASSERT_NE(next, nullptr);
    // The game was paused right after the button appeared, so its slide still lies ahead.
    const float x = PositionOf(next).x;
    ShowConfirmDialog(nullptr, false, nullptr);
    // Longer than the whole slide takes in a running game, so a button that ignored the pause
    // would have arrived.
    Seconds(0.8f);
    EXPECT_EQ(PositionOf(next).x, x);
    EXPECT_NEAR(PositionOf(Find("ButtonYes")).x, -100.0f, 0.01f);
    EXPECT_NEAR(PositionOf(Find("ButtonNo")).x, 100.0f, 0.01f);
    Choose("ButtonNo");
    // The dialog is closed first; this second Escape ends the pause, and the slide then runs to
    // its end.
    PressEscape();
    Seconds(0.6f);
    EXPECT_NEAR(PositionOf(next).x, -415.0f, 0.01f);
}

TEST_F(LayerButtons, AButtonAlreadyGoneWithTheLevelIsOnlyForgotten)
{
    FinishLayer();
    const int32_t shown = MENUS->nextButtonId;
    Enter("Segment1");
    EXPECT_EQ(LiveMenuObject(shown), nullptr) << "the level took it";
    EXPECT_EQ(MENUS->nextButtonId, shown) << "its id stays until a rule clears it";
    // The remembered id now belongs to no object, so the drop has nothing to slide out and only
    // resets it to -1.
    DropBall();
    EXPECT_EQ(MENUS->nextButtonId, -1);
    // A stale id must not keep a new button from being made.
    FinishLayer();
    EXPECT_NE(LiveMenuObject(MENUS->nextButtonId), nullptr);
}

}  // namespace
