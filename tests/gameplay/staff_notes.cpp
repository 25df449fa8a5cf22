// The staff notes: the note that lights is the pitch band that sounds, for a bounce in play and
// for the same note replayed on the music's grid; the marks they leave and how they go; the
// bar pulse.
#include "audio/sound_ids.h"
#include "audio/verse_recorder.h"
#include "core/message_board.h"
#include "gameplay_engine.h"

#include <cmath>
#include <iterator>

using namespace Framework;
using namespace Framework::Testing;

namespace
{

constexpr const char* NoteNames[] = {"Note1", "Note2", "Note3", "Note4", "Note5"};
constexpr uint32_t BandSwitches[] = {PitchBand1Switch, PitchBand2Switch, PitchBand3Switch, PitchBand4Switch,
                                     PitchBand5Switch};
constexpr float StaffX = -560.0f;
constexpr float StaffHeights[] = {168.0f, 84.0f, 0.0f, -84.0f, -168.0f};
constexpr int FramesPerSecond = 60;

// Not white, so that a mark shows it took its note's colour.
constexpr const char* NoteColour = "0.9 0.8 0.7 0.5";

float Above(float y) { return std::nextafter(y, INFINITY); }

class StaffNotes : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* note : NoteNames)
            engine.WriteArchetype(note, std::string("Transform\n{\n\tPosition = 0.0 0.0;\n}\nSprite\n{\n\tSpriteSize = "
                                                    "24.0 24.0;\n\tColor = ") +
                                            NoteColour + ";\n}\nLogicComponent\n{\n\tBehavior1 = NoteBehavior;\n}\n");
        // A note behaviour on an object that is not one of the five.
        engine.WriteArchetype("Note6", "Transform\n{\n\tPosition = 0.0 0.0;\n}\nSprite\n{\n\tColor = 1.0 1.0 1.0 "
                                       "0.5;\n}\nLogicComponent\n{\n\tBehavior1 = NoteBehavior;\n}\n");
        engine.WriteObjectArchetype("NoteWhite", "\tBehavior1 = SmallNoteBehavior;\n");
        engine.WriteObjectArchetype("Pulser", "\tBehavior1 = BarPulseBehavior;\n");
        engine.WriteLevel("Staff", StaffLevel() + LevelBlock("Note6", SpaceBackground, StaffX, 250.0f) +
                                       LevelBlock("Pulser", SpaceLayer1, 300.0f, 300.0f));
        engine.WriteLevel("MusicPlayer", StaffLevel());
        engine.Start();
        engine.SkipSplash();
        LEVEL_MANAGER->GoToLevel("Staff");
        engine.Frame();
    }

    static std::string StaffLevel()
    {
        std::string level = LevelHeaderText(0, "0.0", "0.0");
        for (size_t note = 0; note < std::size(NoteNames); ++note)
            level += LevelBlock(NoteNames[note], SpaceBackground, StaffX, StaffHeights[note]);
        return level;
    }

    void Seconds(float seconds) { engine.Frame(static_cast<int>(std::lround(seconds * FramesPerSecond))); }

    static void Broadcast(Message&& message) { CORE->BroadcastMessage(&message); }

    // The notes that stand lit half a second after whatever just happened: grown to one and a
    // half times their size and fully bright. Then the staff is left to come to rest.
    std::vector<std::string> LitNotes()
    {
        Seconds(0.5f);
        std::vector<std::string> lit;
        for (const char* name : {"Note1", "Note2", "Note3", "Note4", "Note5", "Note6"})
        {
            const GameObject* note = engine.Find(name);
            if (note && note->GetTransform()->scale > 1.45f && GameplayEngine::AlphaOf(note) > 0.99f)
                lit.push_back(name);
        }
        Seconds(2.1f);
        return lit;
    }

    static std::vector<GameObject*> Marks() { return FACTORY->FindObjectsByName("NoteWhite"); }

    // The first layer's notes as the recorder keeps them, turned into its loop; then one bar and
    // one grid point of the music, which play the first note.
    static void RecordAndReplay(float y)
    {
        Broadcast(MessageBallDrop());
        LEVEL_MANAGER->verseRecorder.RecordNote(1, 0.0f, y);
        Broadcast(MessageLayerFinished(true));
        (new MessageMusicBar())->Post();
        CORE->RunFrame();
        (new MessageMusicGrid())->Post();
    }

    GameplayEngine engine{{"Staff", "MusicPlayer"}};
};

TEST_F(StaffNotes, TheNoteThatLightsIsTheBandThatSoundsAtEveryBandEdge)
{
    struct Case
    {
        float y;
        int note;  // index into NoteNames
    };
    const Case cases[] = {
        {Above(125.0f), 0}, {125.0f, 1},         {Above(43.0f), 1}, {43.0f, 2},  {Above(-41.0f), 2},
        {-41.0f, 3},        {Above(-125.0f), 3}, {-125.0f, 4},      {1.0e6f, 0}, {-1.0e6f, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "contact at y = " << c.y);
        Broadcast(MessageBallBounce(40.0f, c.y, false, false, false));
        EXPECT_EQ(LitNotes(), std::vector<std::string>{NoteNames[c.note]}) << "in play";

        RecordAndReplay(c.y);
        const std::vector<AudioPlayNoteAction>& recorded = LEVEL_MANAGER->verseRecorder.currentVerse.notes[SpaceLayer1];
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].pitchSwitch, BandSwitches[c.note]) << "the pitch that sounds";
        EXPECT_EQ(LitNotes(), std::vector<std::string>{NoteNames[c.note]}) << "replayed";
    }
}

TEST_F(StaffNotes, ABounceLeavesAMarkInTheNotesColourThatTheNextResetFadesAway)
{
    LEVEL_MANAGER->NextLayer();
    engine.Frame();
    Broadcast(MessageBallBounce(120.0f, 90.0f, true, true, true));
    engine.Frame();
    ASSERT_EQ(Marks().size(), 1u);
    GameObject* mark = Marks()[0];
    EXPECT_EQ(mark->space, SpaceLayer2) << "made on the current layer";
    EXPECT_FLOAT_EQ(mark->GetTransform()->x, 120.0f);
    EXPECT_FLOAT_EQ(mark->GetTransform()->y, 90.0f);
    const Vec4 colour = mark->GetSprite()->color;
    EXPECT_FLOAT_EQ(colour.x, 0.9f);
    EXPECT_FLOAT_EQ(colour.y, 0.8f);
    EXPECT_FLOAT_EQ(colour.z, 0.7f);
    EXPECT_EQ(engine.ListedIn(SpaceLayer2), (std::vector<Listed>{{"NoteWhite", false}}));

    // It grows in and fades in over a second, and stays after the note has come to rest.
    Seconds(1.0f);
    EXPECT_NEAR(mark->GetTransform()->scale, 1.0f, 0.01f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(mark), 1.0f, 0.01f);
    Seconds(3.0f);
    ASSERT_EQ(Marks().size(), 1u);
    EXPECT_LT(mark->GetTransform()->scale, 1.0f) << "shrinking slowly";

    const uint32_t markId = mark->id;
    Broadcast(MessageBallReset());
    Seconds(0.25f);
    ASSERT_NE(FACTORY->GetObjectById(markId), nullptr);
    EXPECT_NEAR(GameplayEngine::AlphaOf(mark), 1.0f - std::sin(0.25f * 3.1415927f), 0.01f) << "half way through";
    Seconds(0.3f);
    EXPECT_EQ(FACTORY->GetObjectById(markId), nullptr);
    EXPECT_TRUE(engine.ListedIn(SpaceLayer2).empty());
}

TEST_F(StaffNotes, TwoBouncesInOneBandRestartTheNoteAndLeaveTwoMarks)
{
    GameObject* note = engine.Find("Note4");
    Broadcast(MessageBallBounce(0.0f, -60.0f, false, false, false));
    Seconds(0.5f);
    EXPECT_NEAR(note->GetTransform()->scale, 1.5f, 0.01f);
    Seconds(0.4f);
    const float shrinking = note->GetTransform()->scale;
    ASSERT_LT(shrinking, 1.3f);
    Broadcast(MessageBallBounce(10.0f, -100.0f, false, false, false));
    engine.Frame();
    EXPECT_LT(note->GetTransform()->scale, 1.05f) << "the rise starts again from the note's rest size";
    engine.Frame(FramesPerSecond / 2 - 1);
    EXPECT_NEAR(note->GetTransform()->scale, 1.5f, 0.01f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(note), 1.0f, 0.01f);
    EXPECT_EQ(Marks().size(), 2u);
    Seconds(1.5f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(note), 0.5f, 0.01f) << "back at rest";
    EXPECT_FLOAT_EQ(note->GetTransform()->scale, 1.0f);
}

TEST_F(StaffNotes, AMarkOfAHiddenLayerWaitsWithItsLayer)
{
    Broadcast(MessageBallBounce(0.0f, 0.0f, false, false, false));
    Seconds(0.5f);
    GameObject* mark = Marks().at(0);
    const float scale = mark->GetTransform()->scale;
    const float alpha = GameplayEngine::AlphaOf(mark);
    LEVEL_MANAGER->NextLayer();
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(mark->GetTransform()->scale, scale);
    EXPECT_FLOAT_EQ(GameplayEngine::AlphaOf(mark), alpha);
    LEVEL_MANAGER->PreviousLayer();
    Seconds(0.5f);
    EXPECT_NEAR(GameplayEngine::AlphaOf(mark), 1.0f, 0.01f);
}

TEST_F(StaffNotes, ReplayedNotesLightOnlyForTheCurrentLayerAndWhileTheGameRuns)
{
    Broadcast(MessageNotePlayed(50.0f, 0.0f, NoteLayer2Switch));
    EXPECT_TRUE(LitNotes().empty()) << "a note of layer 2 while layer 1 is current";
    EXPECT_TRUE(Marks().empty());

    Broadcast(MessageSetGamePaused(true));
    Broadcast(MessageNotePlayed(50.0f, 0.0f, NoteLayer1Switch));
    EXPECT_TRUE(LitNotes().empty()) << "paused";
    EXPECT_TRUE(Marks().empty());
    Broadcast(MessageSetGamePaused(false));

    LEVEL_MANAGER->NextLayer();
    Broadcast(MessageNotePlayed(50.0f, 0.0f, NoteLayer2Switch));
    Seconds(0.5f);
    ASSERT_EQ(Marks().size(), 1u);
    EXPECT_EQ(Marks()[0]->space, SpaceLayer2);
    EXPECT_FLOAT_EQ(Marks()[0]->GetTransform()->x, 50.0f);
    // It goes by itself three seconds after its note.
    Seconds(2.4f);
    EXPECT_EQ(Marks().size(), 1u);
    Seconds(0.2f);
    EXPECT_TRUE(Marks().empty());
}

TEST_F(StaffNotes, TheMusicPlayerLightsEveryLayersNotesWithTheirMarksMovedLeft)
{
    LEVEL_MANAGER->GoToLevel("MusicPlayer");
    engine.Frame();
    Broadcast(MessageNotePlayed(300.0f, -90.0f, NoteLayer3Switch));
    ASSERT_EQ(Marks().size(), 1u);
    EXPECT_FLOAT_EQ(Marks()[0]->GetTransform()->x, 200.0f);
    EXPECT_FLOAT_EQ(Marks()[0]->GetTransform()->y, -90.0f);
    EXPECT_EQ(LitNotes(), std::vector<std::string>{"Note4"});
}

// Bars every two seconds: a pulse on the first and on every second bar after it, each 1.5 s from
// the object's scale of the moment up by a tenth and back. Two bars in one frame count as one.
TEST_F(StaffNotes, TheBarPulseGrowsOnEverySecondBar)
{
    GameObject* pulser = engine.Find("Pulser");
    pulser->GetTransform()->scale = 2.0f;
    constexpr int BarFrames = 2 * FramesPerSecond;
    std::vector<float> scales;
    for (int frame = 0; frame < 5 * BarFrames; ++frame)
    {
        if (frame % BarFrames == 0)
            (new MessageMusicBar())->Post();
        if (frame == BarFrames)
            (new MessageMusicBar())->Post();
        engine.Frame();
        scales.push_back(pulser->GetTransform()->scale);
    }
    std::vector<int> peaks;
    for (size_t frame = 1; frame + 1 < scales.size(); ++frame)
        if (scales[frame] > 2.19f && scales[frame] >= scales[frame - 1] && scales[frame] > scales[frame + 1])
            peaks.push_back(static_cast<int>(frame));
    // The frame of a bar counts as the pulse's first, so the peak comes 29 frames later.
    EXPECT_EQ(peaks, (std::vector<int>{29, 2 * BarFrames + 29, 4 * BarFrames + 29}));
    EXPECT_FLOAT_EQ(scales[BarFrames - 1], 2.0f);
    EXPECT_FLOAT_EQ(scales[3 * BarFrames - 1], 2.0f);
}

TEST_F(StaffNotes, ThePulseWaitsWhileItsLayerIsPaused)
{
    GameObject* pulser = engine.Find("Pulser");
    LEVEL_MANAGER->NextLayer();
    (new MessageMusicBar())->Post();
    Seconds(1.0f);
    LEVEL_MANAGER->PreviousLayer();
    (new MessageMusicBar())->Post();
    Seconds(0.5f);
    EXPECT_NEAR(pulser->GetTransform()->scale, 1.1f, 0.01f) << "the bar of a paused layer is not counted";
}

}  // namespace
