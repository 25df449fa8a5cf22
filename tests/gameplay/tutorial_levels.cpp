// The two tutorial levels as a player plays them with the mouse, on the shipped data: every
// layer done the way its captions say, the captions coming and going as the player does what
// they ask, and the staff note of each bounce's band lighting up.
#include "play_test_support.h"

#include "gameplay/level_manager.h"

#include <cmath>
#include <map>

using namespace playtest;

namespace
{

constexpr const char* NoteNames[] = {"Note1", "Note2", "Note3", "Note4", "Note5"};

class TutorialLevels : public PlayerInEngine
{
protected:
    // Clicks the layer's ball and plays the drop out, noting the staff notes that light up;
    // true when the drop finished the layer.
    bool DropFinishes(int space)
    {
        GameObject* ball = OnLayer("Ball", space);
        const size_t finishedBefore = probe->Count(MessageIdLayerFinished);
        Click(Place(ball).x, Place(ball).y);
        EXPECT_TRUE(ball->GetBody()->hasGravity) << "the click did not drop the ball";
        EXPECT_TRUE(FramesUntil(
            [&]
            {
                for (const char* note : NoteNames)
                    if (Place(Named(note)).scale > 1.45f)
                        lit[note] = true;
                return !ball->GetBody()->hasGravity;
            }))
            << "the ball was not reset";
        return probe->Count(MessageIdLayerFinished) > finishedBefore && LEVEL_MANAGER->layers[space].finished;
    }

    // The notes each bounce of the drops so far should have lit, by its height.
    std::map<std::string, bool> BouncedBands() const
    {
        std::map<std::string, bool> bands;
        for (const BroadcastProbe::Heard& heard : probe->Of(MessageIdBallBounce))
        {
            const float y = heard.bounce->y;
            const int band = y > 125.0f ? 0 : y > 43.0f ? 1 : y > -41.0f ? 2 : y > -125.0f ? 3 : 4;
            bands[NoteNames[band]] = true;
        }
        return bands;
    }

    static float Alpha(const std::string& caption)
    {
        const GameObject* object = Named(caption);
        return object ? object->GetSprite()->color.w : -1.0f;
    }

    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

    std::map<std::string, bool> lit;
};

TEST_F(TutorialLevels, TheBasicsTeachDroppingRequiredBlocksMovingAndTurning)
{
    Enter("TutorialBasics");
    EXPECT_EQ(1, LEVEL_MANAGER->layers[SpaceLayer1].requiredCount);
    EXPECT_EQ(1, LEVEL_MANAGER->layers[SpaceLayer2].requiredCount);
    EXPECT_EQ(1, LEVEL_MANAGER->layers[SpaceLayer3].requiredCount);

    // Layer 1: the drop caption fades in, the required-block caption is shown and dims slowly.
    Seconds(2.1f);
    EXPECT_NEAR(1.0f, Alpha("Tutorial_1"), 0.01f);
    EXPECT_LT(Alpha("Tutorial_0"), 1.0f);
    EXPECT_GT(Alpha("Tutorial_0"), 0.5f);
    // A click on the required block tells its caption it has been seen: a short pulse.
    GameObject* required = OnLayer("RequiredBlock", SpaceLayer1);
    Click(Place(required).x, Place(required).y);
    Frames(6);
    EXPECT_GT(Place(Named("Tutorial_0")).scale, 1.05f);
    ASSERT_TRUE(DropFinishes(SpaceLayer1));
    EXPECT_EQ(nullptr, Named("Tutorial_1")) << "gone after the drop";
    Seconds(1.1f);
    EXPECT_EQ(nullptr, Named("Tutorial_0")) << "gone once the layer is finished";

    // Layer 2: the block lies away from the ball; the first drop misses and the waiting
    // caption appears; carried under the ball, the block throws it onto the green one.
    ClickNext();
    Seconds(2.1f);
    EXPECT_FLOAT_EQ(0.0f, Alpha("Tutorial_2"));
    ASSERT_FALSE(DropFinishes(SpaceLayer2));
    Seconds(1.6f);
    EXPECT_NEAR(1.0f, Alpha("Tutorial_2"), 0.01f) << "the waiting caption shows after a missed drop";
    const float moveCaption = Alpha("Tutorial_5");
    PlayMove(ShippedTutorials[0].layers[1][0], SpaceLayer2);
    Seconds(1.0f);
    EXPECT_LT(Alpha("Tutorial_5"), moveCaption) << "the move caption dims once a block is moved";
    ASSERT_TRUE(DropFinishes(SpaceLayer2));
    Seconds(1.1f);
    EXPECT_EQ(nullptr, Named("Tutorial_2"));
    EXPECT_EQ(nullptr, Named("Tutorial_5"));

    // Layer 3: the flat block sends the ball straight back; turned, it reaches the green one.
    ClickNext();
    ASSERT_FALSE(DropFinishes(SpaceLayer3));
    PlayMove(ShippedTutorials[0].layers[2][0], SpaceLayer3);
    ASSERT_TRUE(DropFinishes(SpaceLayer3));
    Seconds(1.1f);
    EXPECT_EQ(nullptr, Named("Tutorial_6"));

    EXPECT_GE(lit.size(), 3u);
    EXPECT_EQ(lit, BouncedBands()) << "the notes that lit are those of the bounces' bands";
}

TEST_F(TutorialLevels, TheBlocksTeachTheChargeBlockAndTheSplitter)
{
    Enter("TutorialBlocks");

    // Layer 1: charged by the first block, the ball bounces off the second up to the green one.
    Seconds(2.1f);
    EXPECT_NEAR(1.0f, Alpha("Tutorial_3"), 0.01f);
    ASSERT_TRUE(DropFinishes(SpaceLayer1));
    EXPECT_TRUE(probe->Of(MessageIdBallBounce).front().bounce->charge);
    Seconds(1.1f);
    EXPECT_EQ(nullptr, Named("Tutorial_3"));

    // Layer 2: the splitter's two balls each find a green block; the caption goes at the split.
    ClickNext();
    Seconds(2.1f);
    EXPECT_NEAR(1.0f, Alpha("Tutorial_4"), 0.01f);
    ASSERT_TRUE(DropFinishes(SpaceLayer2));
    EXPECT_EQ(nullptr, Named("Tutorial_4"));

    // Layer 3: the charge block must be carried under the ball first.
    ClickNext();
    ASSERT_FALSE(DropFinishes(SpaceLayer3));
    EXPECT_FLOAT_EQ(1.0f, Alpha("Tutorial_7"));
    PlayMove(ShippedTutorials[1].layers[2][0], SpaceLayer3);
    ASSERT_TRUE(DropFinishes(SpaceLayer3));
    EXPECT_LT(Alpha("Tutorial_7"), 1.0f) << "dimming after the charge bounce";
    Seconds(1.1f);
    EXPECT_EQ(nullptr, Named("Tutorial_7"));

    EXPECT_GE(lit.size(), 3u);
    EXPECT_EQ(lit, BouncedBands());
}

}  // namespace
