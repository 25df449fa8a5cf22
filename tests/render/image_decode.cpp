// Pictures made ready for textures away from the GL thread: the mip chain made on the processor
// and the workers that decode the game's pictures ahead of their first use. That the chain is
// the driver's own is shown by the goldens, which sample minified text and particles.

#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_image_decode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A picture whose every channel of a pixel holds the same value.
gfx::MipChain::Level Grey(int width, int height, const std::vector<uint8_t>& values)
{
    gfx::MipChain::Level level;
    level.width = width;
    level.height = height;
    level.rgba = gfx::Pixels(values.size() * 4);
    for (size_t i = 0; i < level.rgba.size(); ++i)
        level.rgba.data()[i] = values[i / 4];
    return level;
}

std::vector<uint8_t> Bytes(const gfx::Pixels& pixels) { return std::vector<uint8_t>(pixels.begin(), pixels.end()); }

std::vector<uint8_t> Values(const gfx::MipChain::Level& level)
{
    std::vector<uint8_t> values;
    for (size_t i = 0; i < level.rgba.size(); i += 4)
        values.push_back(level.rgba[i]);
    return values;
}

gfx::Image Picture(int width, int height, uint8_t seed)
{
    gfx::Image image{width, height, {}};
    for (int i = 0; i < width * height * 4; ++i)
        image.rgba.push_back(static_cast<uint8_t>(seed + i * 37 + (i / 7) * 11));
    return image;
}

bool SameChain(const gfx::MipChain& a, const gfx::MipChain& b)
{
    if (a.levels.size() != b.levels.size())
        return false;
    for (size_t i = 0; i < a.levels.size(); ++i)
        if (a.levels[i].width != b.levels[i].width || a.levels[i].height != b.levels[i].height ||
            a.levels[i].rgba != b.levels[i].rgba)
            return false;
    return true;
}

class ImagePrefetchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("halvendrift-prefetch-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int i = 0; i < 12; ++i)
        {
            paths.push_back((folder / ("picture" + std::to_string(i) + ".png")).string());
            ASSERT_TRUE(gfx::SaveImage(paths.back(), Picture(40 + 13 * i, 30 + 7 * i, static_cast<uint8_t>(i))));
        }
    }

    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    std::vector<std::string> paths;
};

}  // namespace

TEST(ImageDecode, HalvingReadsTheLevelAboveAtEachPixelsCentre)
{
    struct Case
    {
        const char* what;
        gfx::MipChain::Level from;
        int width;
        int height;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        // Each 8-bit step rounds: (0 + 255) / 2 gives 128, and (128 + 255) / 2 gives 192.
        {"two by two", Grey(2, 2, {0, 255, 255, 255}), 1, 1, {192}},
        {"a row of four", Grey(4, 1, {10, 20, 30, 41}), 2, 1, {15, 36}},
        {"a column of four", Grey(1, 4, {10, 20, 30, 41}), 1, 2, {15, 36}},
        // Three texels to one: the centre falls on the middle texel exactly.
        {"three to one", Grey(3, 1, {0, 90, 255}), 1, 1, {90}},
        // Five to two: centres at 0.75 and 3.25 texels, weights 192 and 64 of 256.
        {"five to two", Grey(5, 1, {0, 100, 0, 200, 100}), 2, 1, {75, 175}},
        {"one by one stays", Grey(1, 1, {77}), 1, 1, {77}},
    };
    for (const Case& test : cases)
    {
        const gfx::MipChain::Level half = gfx::HalveLevel(test.from);
        EXPECT_EQ(half.width, test.width) << test.what;
        EXPECT_EQ(half.height, test.height) << test.what;
        EXPECT_EQ(Values(half), test.expected) << test.what;
    }
}

TEST(ImageDecode, AFileGivesItsPixelsAndEveryLevelDownToOnePixel)
{
    gfx::MipChain chain;
    ASSERT_TRUE(gfx::DecodeImageFile("Data/Images/TestAtlas.png", gfx::kMostImageSide, chain, nullptr));
    gfx::Image image;
    ASSERT_TRUE(gfx::LoadImage("Data/Images/TestAtlas.png", image));
    ASSERT_EQ(chain.levels.size(), 8u);
    EXPECT_EQ(Bytes(chain.levels[0].rgba), image.rgba);
    for (size_t level = 1; level < chain.levels.size(); ++level)
    {
        EXPECT_EQ(chain.levels[level].width, std::max(1, chain.levels[level - 1].width / 2));
        EXPECT_EQ(chain.levels[level].height, std::max(1, chain.levels[level - 1].height / 2));
        EXPECT_EQ(Bytes(chain.levels[level].rgba), Bytes(gfx::HalveLevel(chain.levels[level - 1]).rgba));
    }
    EXPECT_EQ(chain.levels.back().width, 1);
    EXPECT_EQ(chain.levels.back().height, 1);
}

TEST(ImageDecode, FilesThatAreNoPictureSayWhy)
{
    gfx::MipChain chain;
    std::string errors;
    EXPECT_FALSE(gfx::DecodeImageFile("Data/Images/NoSuchImage.png", gfx::kMostImageSide, chain, &errors));
    EXPECT_EQ(errors, "No such file or directory");
    const fs::path broken = fs::temp_directory_path() / "halvendrift-decode-broken.png";
    std::ofstream(broken) << "\x89PNG not really";
    EXPECT_FALSE(gfx::DecodeImageFile(broken.string(), gfx::kMostImageSide, chain, &errors));
    EXPECT_TRUE(errors.starts_with("not an image the loader reads")) << errors;
    EXPECT_TRUE(chain.levels.empty());
    fs::remove(broken);
}

// Taken from the last to the first while four workers go from the first to the last, so some
// are taken ready, some while a worker is at them and some before any worker reached them.
TEST_F(ImagePrefetchTest, EveryListedFileIsTakenAsItDecodes)
{
    gfx::ImagePrefetch prefetch;
    prefetch.Start(paths, 4);
    for (auto path = paths.rbegin(); path != paths.rend(); ++path)
    {
        gfx::MipChain taken, direct;
        std::string errors;
        ASSERT_TRUE(prefetch.Take(*path, taken, &errors)) << errors;
        ASSERT_TRUE(gfx::DecodeImageFile(*path, gfx::kMostImageSide, direct, nullptr));
        EXPECT_TRUE(SameChain(taken, direct)) << *path;
    }
}

TEST_F(ImagePrefetchTest, AFileChangedOrTakenAgainIsReadAfresh)
{
    gfx::ImagePrefetch prefetch;
    prefetch.Start(paths, 2);
    gfx::MipChain first;
    ASSERT_TRUE(prefetch.Take(paths[0], first, nullptr));

    // Rewritten once the workers may have read it: the new picture is what is taken.
    ASSERT_TRUE(gfx::SaveImage(paths[5], Picture(9, 5, 200)));
    gfx::MipChain rewritten;
    ASSERT_TRUE(prefetch.Take(paths[5], rewritten, nullptr));
    EXPECT_EQ(rewritten.levels[0].width, 9);
    EXPECT_EQ(Bytes(rewritten.levels[0].rgba), Picture(9, 5, 200).rgba);

    fs::remove(paths[7]);
    gfx::MipChain missing;
    std::string errors;
    EXPECT_FALSE(prefetch.Take(paths[7], missing, &errors));
    EXPECT_EQ(errors, "No such file or directory");

    // Taken twice, or never listed: read on the caller's thread, the same picture.
    gfx::MipChain again, unlisted, direct;
    ASSERT_TRUE(prefetch.Take(paths[0], again, nullptr));
    EXPECT_TRUE(SameChain(first, again));
    ASSERT_TRUE(gfx::DecodeImageFile("Data/Images/TestAtlas.png", gfx::kMostImageSide, direct, nullptr));
    ASSERT_TRUE(prefetch.Take("Data/Images/TestAtlas.png", unlisted, nullptr));
    EXPECT_TRUE(SameChain(unlisted, direct));
}

// Gone before any picture is taken, its workers mid-way: it waits for them and leaks nothing.
TEST_F(ImagePrefetchTest, StoppingWithWorkLeftWaitsForTheWorkers)
{
    for (int round = 0; round < 5; ++round)
    {
        gfx::ImagePrefetch prefetch;
        prefetch.Start(paths, 3);
    }
    gfx::ImagePrefetch never;
    gfx::MipChain chain;
    EXPECT_TRUE(never.Take(paths[2], chain, nullptr));
}
