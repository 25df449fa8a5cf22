// The end of the game: the credits play the saved verses one after another, each handing over
// at its music's cue, and a closing screen fades in after the fourth cue or at a click.
#include "verse_test_support.h"

#include "core/game_object.h"
#include "core/object_factory.h"
#include "render/sprite.h"

using namespace versetest;

namespace
{

class CreditsAutoPlay : public VerseInEngine
{
protected:
    void SetUp() override
    {
        game.Write("Data/Archetypes/TextThanksForPlaying.txt",
                   "Transform\n{\n\tPosition = 0.0 0.0;\n}\n\nSprite\n{\n\tSpriteSize = 400.0 60.0;\n}\n");
        VerseInEngine::SetUp();
        // The four verses, each on its own music, saved as a player saves them.
        for (int verse = 0; verse < VerseRecorder::SavedSlotCount; ++verse)
        {
            const std::string level = "Segment" + std::to_string(verse);
            LEVEL_MANAGER->GoToLevel(level);
            PlayLayer({200}, {BandHeights[verse]});
            Recorder().SaveVerse(level);
        }
        Recorder().StartMusic(100);
    }

    // As the credits start it.
    void StartAutoPlay()
    {
        Recorder().autoPlay = true;
        Recorder().autoPlayIndex = 0;
        Recorder().autoPlayCount = 0;
        Recorder().PlaySavedSlot(0);
    }

    // A cue of the music, as the audio thread reports it; the recorder sees it two frames on.
    void Cue()
    {
        MusicSyncCallback(sound::kMusicCue, nullptr);
        Frame();
        Frame();
    }

    std::vector<GameObject*> ClosingTexts() const { return FACTORY->FindObjectsByName("TextThanksForPlaying"); }
};

TEST_F(CreditsAutoPlay, EachCueHandsOverToTheNextVerseAndTheFourthShowsTheClosingScreen)
{
    StartAutoPlay();
    EXPECT_EQ(Verse1PlayEvent, Recorder().currentVerse.playEvent);
    EXPECT_FALSE(Recorder().savedVersePlaying);  // the slot is played, not a verse by name
    EXPECT_EQ(100, Recorder().musicId.load());

    // Slot 0, then the verses of index 1, 2, 3, 0, 1: Segment1, Segment2, Segment3, Segment0, ...
    const uint32_t following[] = {Verse2PlayEvent, Verse3PlayEvent, Verse4PlayEvent, Verse1PlayEvent, Verse2PlayEvent};
    for (size_t cue = 0; cue < std::size(following); ++cue)
    {
        SCOPED_TRACE(cue);
        EXPECT_EQ(cue < 4, ClosingTexts().empty()) << "the closing screen comes with the fourth cue";
        Cue();
        EXPECT_EQ(following[cue], Recorder().currentVerse.playEvent);
        EXPECT_TRUE(Recorder().savedVersePlaying);
        EXPECT_EQ(static_cast<int32_t>(cue + 1), Recorder().autoPlayCount);
        EXPECT_GT(Recorder().layerPlayback[SpaceLayer1].count, 0u);
    }
    const std::vector<GameObject*> texts = ClosingTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(SpaceBackground, texts[0]->space);

    // The text fades in over two seconds.
    Sprite* sprite = texts[0]->GetSprite();
    ASSERT_NE(nullptr, sprite);
    for (int frame = 0; frame < 150; ++frame)
        Frame();
    EXPECT_GT(sprite->color.w, 0.95f);

    // The next level's music ends the tour.
    Recorder().StartMusic(1);
    EXPECT_FALSE(Recorder().autoPlay);
    Cue();
    EXPECT_EQ(Verse1PlayEvent, Recorder().currentVerse.playEvent);
}

TEST_F(CreditsAutoPlay, AClickShowsTheClosingScreenAtOnceAndOnlyOnce)
{
    StartAutoPlay();
    Cue();
    (new MessageMouseTriggered(0, 0.0f, 0.0f, nullptr))->Post();
    Frame();
    EXPECT_EQ(1u, ClosingTexts().size());
    EXPECT_EQ(VerseRecorder::SavedSlotCount + 1, Recorder().autoPlayCount);
    for (int cue = 0; cue < 4; ++cue)
        Cue();
    (new MessageMouseTriggered(0, 0.0f, 0.0f, nullptr))->Post();
    Frame();
    EXPECT_EQ(1u, ClosingTexts().size());
    // The tour itself goes on: five cues in all, Segment1 then Segment2, 3, 0 and 1.
    EXPECT_EQ(Verse2PlayEvent, Recorder().currentVerse.playEvent);
}

}  // namespace
