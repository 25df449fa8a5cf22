// The four verses as a player plays them with the mouse, on the shipped data: each in its own
// music and under its own sky, and each of its three layers finished by one drop after the
// blocks are carried and turned as a player would; where a layer asks for that, the drop as
// the layer stands does not finish it. The last layer's drop ends the verse.
#include "play_test_support.h"
#include "verse_moves.h"

#include "gameplay/level_manager.h"

using namespace playtest;

namespace playtest
{
void PrintTo(const Verse& verse, std::ostream* out) { *out << verse.level; }
}  // namespace playtest

namespace
{

class VerseLevels : public PlayerInEngine, public testing::WithParamInterface<Verse>
{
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
                PlayMove(move, space);
        }
        ASSERT_TRUE(DropFinishes(space));
        if (layer < 2)
            ClickNext();
    }
    EXPECT_TRUE(GAME_LOGIC->levelFinishPending);
    EXPECT_TRUE(FramesUntil([this] { return probe->Count(MessageIdLevelFinished) == 1; }, 200));
}

INSTANTIATE_TEST_SUITE_P(ShippedVerses, VerseLevels, testing::ValuesIn(ShippedVerses),
                         [](const testing::TestParamInfo<Verse>& info) { return std::string(info.param.level); });

}  // namespace
