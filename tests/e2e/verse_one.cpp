// Verse 1 as a player plays it, on the shipped data: the first layer finished by a drop, the
// second by a block carried under the ball and turned, the third by a block carried out of the
// ball's way and another turned, each next layer entered by its button; then the verse ends,
// its layers loop on the music's grid and it saves.
#include "../gameplay/play_test_support.h"

#include "audio/saved_verse.h"
#include "core/file_path.h"
#include "gameplay/level_manager.h"

#include <cmath>
#include <fstream>

using namespace playtest;

namespace
{

constexpr float Pi = 3.1415927f;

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
    EXPECT_EQ(3, LEVEL_MANAGER->layers[SpaceLayer3].requiredCount);

    // Layer 1: the ball falls onto its required block and on to the block below.
    ASSERT_TRUE(DropFinishes(SpaceLayer1));
    EXPECT_EQ(2u, NotesOf(SpaceLayer1).size());
    const Framework::Sprite* droplet = FACTORY->FindObjectByName("Droplet1")->GetSprite();
    EXPECT_EQ(1u, droplet->animations[droplet->currentAnimation].currentFrame);

    // Layer 2: a drop as it stands misses the second required block.
    ClickNext();
    ASSERT_FALSE(DropFinishes(SpaceLayer2));
    GameObject* block = OnLayer("Uniblock", SpaceLayer2);
    Carry(block, -300.0f, -100.0f);
    EXPECT_FLOAT_EQ(-300.0f, Place(block).x);
    Turn(block, -47.0f);
    EXPECT_NEAR(-47.0f, Place(block).rotation * 180.0f / Pi, 0.5f);
    ASSERT_TRUE(DropFinishes(SpaceLayer2));
    EXPECT_EQ(3u, NotesOf(SpaceLayer2).size());

    // Layer 3: the upper block turns the ball away before it reaches anything.
    ClickNext();
    ASSERT_FALSE(DropFinishes(SpaceLayer3));
    Carry(OnLayer("Uniblock", SpaceLayer3, 1), 450.0f, 200.0f);
    Turn(OnLayer("Uniblock", SpaceLayer3, 0), -41.0f);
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

}  // namespace
