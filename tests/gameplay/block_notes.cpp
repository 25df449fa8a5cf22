// A block's first hit in a drop plays its note: the ball falls onto each kind of block at a
// height in each pitch band, and the note reaches the verse recorder with its switches, is
// heard in the mixed sound in the band's pitch, and is announced to the staff.
#include "play_test_support.h"

#include "audio/sound_ids.h"
#include "gameplay/level_manager.h"

using namespace playtest;

namespace
{

constexpr float BallStartY = 300.0f;
constexpr float HalfBlockHeight = 12.0f;
constexpr float ParkedX = 2000.0f;  // out of every ball's way

// Verse 1's five notes on layer 1, highest band first (A5 G5 E5 D5 C5).
constexpr int BandKeys[] = {81, 79, 76, 74, 72};
// A contact height in each band, highest band first.
constexpr float BandHeights[] = {200.0f, 80.0f, 0.0f, -80.0f, -200.0f};
constexpr uint32_t BandSwitches[] = {PitchBand1Switch, PitchBand2Switch, PitchBand3Switch, PitchBand4Switch,
                                     PitchBand5Switch};

struct HitCase
{
    const char* block;
    int band;
    uint32_t blockSwitch;
    bool required, charge, split;
};

const HitCase Hits[] = {
    {"Uniblock", 0, PlainBlockSwitch, false, false, false},
    {"Uniblock", 1, PlainBlockSwitch, false, false, false},
    {"Uniblock", 2, PlainBlockSwitch, false, false, false},
    {"Uniblock", 3, PlainBlockSwitch, false, false, false},
    {"Uniblock", 4, PlainBlockSwitch, false, false, false},
    {"ChargeBlock", 2, PlainBlockSwitch, false, true, false},
    {"SplitterBlock", 2, SplitterBlockSwitch, false, false, true},
    {"RequiredBlock", 1, PlainBlockSwitch, true, false, false},
    {"KeynoteCharged", 3, PlainBlockSwitch, true, true, false},
    {"KeynoteSplitter", 4, SplitterBlockSwitch, true, false, false},
};

class BlockNotes : public PlayInEngine
{
protected:
    void SetUp() override
    {
        PlayInEngine::SetUp();
        std::string level = Placed("Ball", 0.0f, BallStartY, SpaceLayer1);
        for (const char* block :
             {"Uniblock", "ChargeBlock", "SplitterBlock", "RequiredBlock", "KeynoteCharged", "KeynoteSplitter"})
            level += Placed(block, ParkedX, 0.0f, SpaceLayer1);
        StartLevel(level);
        ball = Named("Ball");
    }

    const std::vector<AudioPlayNoteAction>& Notes() const
    {
        return LEVEL_MANAGER->verseRecorder.currentVerse.notes[SpaceLayer1];
    }

    // Drops the ball and returns the sample frame of the render at which the first note was
    // played, once the drop is settled.
    size_t DropOntoBlock(GameObject* block, float contactY)
    {
        Place(block).x = 0.0f;
        Place(block).y = contactY - HalfBlockHeight;
        Click(0.0f, BallStartY);
        size_t noteFrame = 0;
        for (int frame = 0; frame < 600 && ball->GetBody()->hasGravity; ++frame)
        {
            const size_t before = rendered.size() / 2;
            const size_t notesBefore = Notes().size();
            Frame();
            if (notesBefore == 0 && !Notes().empty())
                noteFrame = before;
        }
        Place(block).x = ParkedX;
        return noteFrame;
    }

    GameObject* ball = nullptr;
};

TEST_F(BlockNotes, EachKindOfBlockPlaysItsNoteInThePitchBandOfTheContact)
{
    for (const HitCase& hit : Hits)
    {
        SCOPED_TRACE(std::string(hit.block) + " in band " + std::to_string(hit.band + 1));
        GameObject* block = Named(hit.block);
        const size_t bouncesBefore = probe->Count(MessageIdBallBounce);
        const size_t noteFrame = DropOntoBlock(block, BandHeights[hit.band]);

        // One note a drop: the block lets the ball through once it is hit.
        ASSERT_EQ(1u, Notes().size());
        const AudioPlayNoteAction& note = Notes()[0];
        EXPECT_EQ(NoteLayer1Switch, note.layerSwitch);
        EXPECT_EQ(BandSwitches[hit.band], note.pitchSwitch);
        EXPECT_EQ(hit.blockSwitch, note.blockSwitch);
        EXPECT_EQ(Verse1NoteEvent, note.eventId);
        EXPECT_NEAR(BandHeights[hit.band], note.y, 3.0f);

        // Heard: the band's key louder than every other band's (a charge block's own sound
        // plays with it), and the splitter's octave above it.
        const std::vector<float> heard = soundtest::Mono(rendered, noteFrame + soundtest::Seconds(0.05), 9600);
        const double key = soundtest::MidiFrequency(BandKeys[hit.band]);
        for (int band = 0; band < 5; ++band)
        {
            if (band != hit.band)
            {
                EXPECT_LT(soundtest::PowerAt(heard, soundtest::MidiFrequency(BandKeys[band])) * 3.0,
                          soundtest::PowerAt(heard, key))
                    << "band " << band + 1;
            }
        }
        const double octave = soundtest::PowerAt(heard, 2.0 * key) / soundtest::PowerAt(heard, key);
        if (hit.blockSwitch == SplitterBlockSwitch)
            EXPECT_GT(octave, 0.1);
        else
            EXPECT_LT(octave, 0.05);

        // The staff hears of the bounce at the contact, with the block's kind.
        const std::vector<BroadcastProbe::Heard> bounces = probe->Of(MessageIdBallBounce);
        ASSERT_EQ(bouncesBefore + 1, bounces.size());
        const MessageBallBounce& bounce = *bounces.back().bounce;
        EXPECT_NEAR(BandHeights[hit.band], bounce.y, 3.0f);
        EXPECT_EQ(hit.required, bounce.required);
        EXPECT_EQ(hit.charge, bounce.charge);
        EXPECT_EQ(hit.split, bounce.split);
    }
}

TEST_F(BlockNotes, AHitBlockFadesAndLetsBallsThroughUntilTheReset)
{
    GameObject* block = Named("Uniblock");
    Place(block).x = 0.0f;
    Click(0.0f, BallStartY);
    ASSERT_TRUE(FramesUntil([this] { return !Notes().empty(); }));
    EXPECT_TRUE(block->GetBody()->ignoreCollisions);
    Frames(35);
    EXPECT_NEAR(0.5f, block->GetSprite()->color.w, 0.01f);
    EXPECT_LT(Place(block).scale, 1.0f);  // shrunk, growing back

    ASSERT_TRUE(FramesUntil([this] { return !ball->GetBody()->hasGravity; }));
    EXPECT_EQ(1u, Notes().size());
    EXPECT_FALSE(block->GetBody()->ignoreCollisions);
    EXPECT_FLOAT_EQ(1.0f, Place(block).scale);
    Frames(15);
    EXPECT_FLOAT_EQ(1.0f, block->GetSprite()->color.w);
}

}  // namespace
