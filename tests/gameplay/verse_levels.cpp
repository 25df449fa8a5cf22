// The four verses as a player plays them with the mouse, on the shipped data: each in its own
// music and under its own sky, and each of its three layers finished by one drop after the
// blocks are carried and turned as a player would; where a layer asks for that, the drop as
// the layer stands does not finish it. The last layer's drop ends the verse.
#include "play_test_support.h"

#include "gameplay/level_manager.h"

#include <array>
#include <vector>

using namespace playtest;

namespace
{

// One thing the player does to a block of the layer, found by its name and its place among the
// layer's blocks of that name.
struct Move
{
    enum Kind
    {
        Carry,  // by its middle, to (x, y)
        Turn,   // by its right end, to x degrees
    };
    Kind kind;
    const char* block;
    size_t index;
    float x;
    float y;
    float endOffset = 48.0f;  // from the middle to the end area, for a turn
};

struct Verse
{
    const char* level;
    int music;
    const char* backdrop;
    std::array<std::vector<Move>, 3> layers;  // what the player does before the drop that finishes
};

const Verse Verses[] = {
    {"Segment0",
     1,
     "Verse1Backdrop",
     {{{},
       {{Move::Carry, "Uniblock", 0, -300.0f, -100.0f}, {Move::Turn, "Uniblock", 0, -47.0f, 0.0f}},
       {{Move::Carry, "Uniblock", 1, 450.0f, 200.0f}, {Move::Turn, "Uniblock", 0, -41.0f, 0.0f}}}}},
    {"Segment1",
     3,
     "Verse2Backdrop",
     {{{},
       {{Move::Carry, "SplitterBlock", 0, -250.0f, 100.0f}, {Move::Turn, "SplitterBlock", 0, -15.5f, 0.0f}},
       {{Move::Carry, "Uniblock", 0, -380.0f, 60.0f},
        {Move::Turn, "Uniblock", 0, -20.0f, 0.0f},
        {Move::Carry, "BlueBox", 0, -150.0f, -280.0f}}}}},
    {"Segment2",
     4,
     "Verse3Backdrop",
     {{{},
       {{Move::Carry, "ChargeBlock", 0, -150.0f, -150.0f}, {Move::Turn, "ChargeBlock", 0, -20.0f, 0.0f}},
       {{Move::Carry, "SplitterBlock", 0, -100.0f, 120.0f},
        {Move::Carry, "Uniblock", 0, 180.0f, 50.0f},
        {Move::Turn, "Uniblock", 0, -10.0f, 0.0f}}}}},
    {"Segment3",
     5,
     "Verse4Backdrop",
     {{{{Move::Turn, "Uniblock", 0, -20.0f, 0.0f}},
       {{Move::Carry, "BlueBox", 0, 0.0f, 0.0f}, {Move::Turn, "BlueBox", 0, -15.0f, 0.0f, 78.0f}},
       {{Move::Carry, "Uniblock", 0, -420.0f, 40.0f},
        {Move::Turn, "Uniblock", 0, -20.0f, 0.0f},
        {Move::Carry, "ChargeBlock", 0, -150.0f, -280.0f},
        {Move::Carry, "SplitterBlock", 0, 290.0f, 180.0f}}}}},
};

void PrintTo(const Verse& verse, std::ostream* out) { *out << verse.level; }

class VerseLevels : public PlayerInEngine, public testing::WithParamInterface<Verse>
{
protected:
    void Play(const Move& move, int space)
    {
        GameObject* block = OnLayer(move.block, space, move.index);
        ASSERT_NE(nullptr, block) << move.block;
        if (move.kind == Move::Carry)
        {
            Carry(block, move.x, move.y);
            EXPECT_FLOAT_EQ(move.x, Place(block).x) << move.block;
            EXPECT_FLOAT_EQ(move.y, Place(block).y) << move.block;
            return;
        }
        Turn(block, move.x, move.endOffset);
        EXPECT_NEAR(move.x, Place(block).rotation * 180.0f / 3.1415927f, 0.5f) << move.block;
    }
};

TEST_P(VerseLevels, EveryLayerIsFinishedByADropAfterThePlayersMoves)
{
    const Verse& verse = GetParam();
    Enter(verse.level);
    ASSERT_EQ(verse.level, LEVEL_MANAGER->GetCurrentLevelName());
    EXPECT_EQ(verse.music, LEVEL_MANAGER->verseRecorder.musicId.load());
    const GameObject* backdrop = Named(verse.backdrop);
    ASSERT_NE(nullptr, backdrop);
    EXPECT_EQ(SpaceBackground, backdrop->space);
    EXPECT_NE(0, backdrop->GetSprite()->textureId);

    for (int layer = 0; layer < 3; ++layer)
    {
        const int space = SpaceLayer1 + layer;
        SCOPED_TRACE("layer " + std::to_string(layer + 1));
        ASSERT_EQ(static_cast<uint32_t>(space), LEVEL_MANAGER->currentLayer);
        EXPECT_GT(LEVEL_MANAGER->layers[space].requiredCount, 0);
        const std::vector<Move>& moves = verse.layers[static_cast<size_t>(layer)];
        if (!moves.empty())
        {
            ASSERT_FALSE(DropFinishes(space)) << "the layer is finished before the player does anything";
            for (const Move& move : moves)
                Play(move, space);
        }
        ASSERT_TRUE(DropFinishes(space));
        if (layer < 2)
            ClickNext();
    }
    EXPECT_TRUE(GAME_LOGIC->levelFinishPending);
    EXPECT_TRUE(FramesUntil([this] { return probe->Count(MessageIdLevelFinished) == 1; }, 200));
}

INSTANTIATE_TEST_SUITE_P(ShippedVerses, VerseLevels, testing::ValuesIn(Verses),
                         [](const testing::TestParamInfo<Verse>& info) { return std::string(info.param.level); });

}  // namespace
