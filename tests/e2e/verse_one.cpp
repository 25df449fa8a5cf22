// Verse 1 as a player plays it, on the shipped data: the first layer finished by a drop, the
// second by a block carried under the charged ball's fall, the third by the splitter carried
// under the ball and a block turned to lift one half; each next layer entered by its button;
// then the verse ends, its layers loop on the music's grid and it saves. A player a few units
// and degrees off those places still finishes each layer.
#include "play_test_support.h"

#include "audio/saved_verse.h"
#include "core/file_path.h"
#include "gameplay/level_manager.h"

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace playtest;

namespace
{

class VerseOne : public PlayerInEngine
{
protected:
    void SetUp() override { Enter("Segment0"); }

    const std::vector<AudioPlayNoteAction>& NotesOf(int space) const
    {
        return LEVEL_MANAGER->verseRecorder.currentVerse.notes[space];
    }
};

TEST_F(VerseOne, APlayerFinishesTheVerseWithTheMouse)
{
    EXPECT_EQ(1, LEVEL_MANAGER->layers[SpaceLayer1].requiredCount);
    EXPECT_EQ(2, LEVEL_MANAGER->layers[SpaceLayer2].requiredCount);
    EXPECT_EQ(2, LEVEL_MANAGER->layers[SpaceLayer3].requiredCount);

    // Layer 1: the ball falls onto its required block and on to the block below.
    ASSERT_TRUE(DropFinishes(SpaceLayer1));
    EXPECT_EQ(2u, NotesOf(SpaceLayer1).size());
    const Framework::Sprite* droplet = FACTORY->FindObjectByName("Droplet1")->GetSprite();
    EXPECT_EQ(1u, droplet->animations[droplet->currentAnimation].currentFrame);

    // Layer 2: the charged required block throws the ball aside, and nothing lifts it to the
    // required block at the top.
    ClickNext();
    size_t bounces = probe->Count(MessageIdBallBounce);
    ASSERT_FALSE(DropFinishes(SpaceLayer2));
    ASSERT_GT(probe->Count(MessageIdBallBounce), bounces);
    EXPECT_TRUE(probe->Of(MessageIdBallBounce)[bounces].bounce->charge);
    // Carried into the ball's fall, the block bounces the charged ball higher than it started.
    GameObject* ball = OnLayer("Ball", SpaceLayer2);
    const float start = Place(ball).y;
    Carry(OnLayer("Uniblock", SpaceLayer2), 100.0f, 80.0f);
    Click(Place(ball).x, Place(ball).y);
    float highest = start;
    ASSERT_TRUE(FramesUntil(
        [&]
        {
            highest = std::max(highest, Place(ball).y);
            return !ball->GetBody()->hasGravity;
        }));
    EXPECT_GT(highest, start + 5.0f);
    EXPECT_TRUE(LEVEL_MANAGER->layers[SpaceLayer2].finished);
    EXPECT_EQ(3u, NotesOf(SpaceLayer2).size());

    // Layer 3: with nothing under it the ball falls through; with the splitter under it, one
    // half lands on the left required block and the other runs off the slanted block.
    ClickNext();
    ASSERT_FALSE(DropFinishes(SpaceLayer3));
    Carry(OnLayer("SplitterBlock", SpaceLayer3), -120.0f, 100.0f);
    bounces = probe->Count(MessageIdBallBounce);
    ASSERT_FALSE(DropFinishes(SpaceLayer3));
    ASSERT_GT(probe->Count(MessageIdBallBounce), bounces);
    EXPECT_TRUE(probe->Of(MessageIdBallBounce)[bounces].bounce->split);
    EXPECT_EQ(1, GAME_LOGIC->requiredHitsThisDrop);
    // Turned up a little, the block lifts its half onto the last required block.
    Turn(OnLayer("Uniblock", SpaceLayer3), 8.0f);
    ASSERT_TRUE(DropFinishes(SpaceLayer3));
    EXPECT_EQ(4u, NotesOf(SpaceLayer3).size());
    ASSERT_TRUE(GAME_LOGIC->levelFinishPending);

    // Two seconds later the verse is complete, and the end-of-verse menu offers to go on.
    ASSERT_TRUE(FramesUntil([this] { return probe->Count(MessageIdLevelFinished) == 1; }, 200));
    EXPECT_EQ(nullptr, FACTORY->FindObjectByName("NextButton"));
    EXPECT_NE(nullptr, FACTORY->FindObjectByName("Verse1Completed"));

    // The finished layers loop: their notes come back on the grid of the music.
    ASSERT_TRUE(FramesUntil(
        [this]
        {
            for (const BroadcastProbe::Heard& heard : probe->heard)
                if (heard.id == MessageIdNotePlayed)
                    return true;
            return false;
        },
        600));

    // The verse saves with the notes of its three layers.
    VerseRecorder& recorder = LEVEL_MANAGER->verseRecorder;
    recorder.SaveVerse("Segment0");
    std::ifstream file(FilePath(FilePathSavedMusic, "Segment0.txt").fullPath);
    SavedVerse saved;
    ASSERT_TRUE(saved.Read(file));
    EXPECT_EQ(2u, saved.notes[SpaceLayer1].size());
    EXPECT_EQ(3u, saved.notes[SpaceLayer2].size());
    EXPECT_EQ(4u, saved.notes[SpaceLayer3].size());
    EXPECT_EQ(Verse1NoteEvent, saved.noteEvent);
}

// Where a player's hand puts the blocks, a little off the places of the level's comment.
struct Nearby
{
    float x, y;     // the carried block's middle
    float degrees;  // the block turned on layer 3
};

TEST_F(VerseOne, APlayerALittleOffTheSolutionStillFinishesEachLayer)
{
    ASSERT_TRUE(DropFinishes(SpaceLayer1));
    ClickNext();
    for (const Nearby& near : {Nearby{92.0f, 72.0f, 0.0f}, Nearby{108.0f, 72.0f, 0.0f}, Nearby{92.0f, 88.0f, 0.0f},
                               Nearby{108.0f, 88.0f, 0.0f}})
    {
        SCOPED_TRACE("layer 2, block at " + std::to_string(near.x) + ", " + std::to_string(near.y));
        Carry(OnLayer("Uniblock", SpaceLayer2), near.x, near.y);
        EXPECT_TRUE(DropFinishes(SpaceLayer2));
    }
    ClickNext();
    for (const Nearby& near : {Nearby{-126.0f, 96.0f, 5.0f}, Nearby{-114.0f, 104.0f, 5.0f},
                               Nearby{-126.0f, 104.0f, 11.0f}, Nearby{-114.0f, 96.0f, 11.0f}})
    {
        SCOPED_TRACE("layer 3, splitter at " + std::to_string(near.x) + ", " + std::to_string(near.y) + ", block at " +
                     std::to_string(near.degrees) + " degrees");
        Carry(OnLayer("SplitterBlock", SpaceLayer3), near.x, near.y);
        Turn(OnLayer("Uniblock", SpaceLayer3), near.degrees);
        EXPECT_TRUE(DropFinishes(SpaceLayer3));
    }
}

}  // namespace
