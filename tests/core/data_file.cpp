/*
 * Pins how data file text becomes typed values, blocks and settings, including the odd results
 * that existing files may lean on. ParseLine drives the value parser on one line, and the typing
 * and conversion tests compare the type, kept text and number it gives. The block tests feed whole
 * texts through Testing::ReadText and check which lines become names, keys or nothing. The last
 * tests cover the flat reader and the typed getters, which report a missing or differently typed
 * setting by returning false and leaving the caller's default.
 */
#include "core/data_file.h"
#include "data_text.h"
#include "test_host.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Framework;

namespace
{

// Finds the key itself, then hands ParseDataValue the position just after it, with the equals sign
// still ahead: for "Name = -5;" the key spans 0 to 4 and parsing starts at 4. A line without an
// identifier leaves both cursors at its size, where substr still returns an empty key instead of
// throwing.
DataValue ParseLine(const std::string& line)
{
    DataValue value;
    size_t cursor = 0;
    while (cursor < line.size() && !IsIdentifierStart(line[cursor]))
        ++cursor;
    size_t keyEnd = cursor;
    while (keyEnd < line.size() && IsIdentifierChar(line[keyEnd]))
        ++keyEnd;
    value.key = line.substr(cursor, keyEnd - cursor);
    ParseDataValue(value, line, keyEnd);
    return value;
}

// One line and what it must parse to; the text is compared even when the type is None, because a
// value that fails to convert can still keep its text.
struct TypingCase
{
    const char* line;
    DataValueType type;
    const char* text;
};

class DataValueTyping : public testing::TestWithParam<TypingCase>
{
};

TEST_P(DataValueTyping, TypeFollowsTheShapeOfTheText)
{
    const TypingCase& example = GetParam();
    const DataValue value = ParseLine(example.line);
    EXPECT_EQ(value.type, example.type) << example.line;
    EXPECT_EQ(value.text, example.text) << example.line;
}

// When the first number has a dot, the dots in the whole text pick the type: one gives Float, two
// to four give Vec2 to Vec4, and five give Float again, so "1.0 2" is a Float. A first number
// without a dot gives Int whatever follows, as in "0 0.5". Leading characters that cannot start a
// value are dropped, so ".5" becomes 5, and the search even passes a semicolon, as in "Key = ;
// Other = 5;". Without a closing semicolon nothing is stored, while a number too large for an int
// keeps its text but has type None.
INSTANTIATE_TEST_SUITE_P(Lines, DataValueTyping,
                         testing::Values(TypingCase{"Color = 255 0 0 255;", DataValueType::Int, "255 0 0 255"},
                                         TypingCase{"Color = 1.0 0.0 0.0 1.0;", DataValueType::Vec4, "1.0 0.0 0.0 1.0"},
                                         TypingCase{"Offset = 0 0.5;", DataValueType::Int, "0 0.5"},
                                         TypingCase{"Offset = 1.0 2;", DataValueType::Float, "1.0 2"},
                                         TypingCase{"Offset = 1 2 3.0;", DataValueType::Int, "1 2 3.0"},
                                         TypingCase{"Size = 32.0 32.0;", DataValueType::Vec2, "32.0 32.0"},
                                         TypingCase{"Size = 1.0 2.0 3.0;", DataValueType::Vec3, "1.0 2.0 3.0"},
                                         TypingCase{"Name = .5;", DataValueType::Int, "5"},
                                         TypingCase{"Name = -.5;", DataValueType::Int, "5"},
                                         TypingCase{"Name = -5;", DataValueType::Int, "-5"},
                                         TypingCase{"Name = -x;", DataValueType::String, "x"},
                                         TypingCase{"Flag = true;", DataValueType::Bool, "true"},
                                         TypingCase{"Flag = false;", DataValueType::Bool, "false"},
                                         TypingCase{"Flag = True;", DataValueType::String, "True"},
                                         TypingCase{"Flag = true ;", DataValueType::String, "true "},
                                         TypingCase{"Title = My Game ;", DataValueType::String, "My Game "},
                                         TypingCase{"Title = \"Quoted\";", DataValueType::String, "Quoted\""},
                                         TypingCase{"Key = ; Other = 5;", DataValueType::String, "Other = 5"},
                                         TypingCase{"Color = 1.0.0.0.0.0;", DataValueType::Float, "1.0.0.0.0.0"},
                                         TypingCase{"List = [1 2];", DataValueType::None, "[1 2]"},
                                         TypingCase{"Missing = 5", DataValueType::None, ""},
                                         TypingCase{"Empty =", DataValueType::None, ""},
                                         TypingCase{"Huge = 99999999999;", DataValueType::None, "99999999999"},
                                         TypingCase{"Short = 1.0 . .;", DataValueType::None, "1.0 . ."},
                                         TypingCase{"Dashes = 1.0 -.-;", DataValueType::None, "1.0 -.-"}));

TEST(DataValueConversion, NumbersReadTheirLongestPrefix)
{
    EXPECT_EQ(ParseLine("A = 12abc;").intValue, 12);
    EXPECT_EQ(ParseLine("A = -5;").intValue, -5);
    EXPECT_FLOAT_EQ(ParseLine("A = 2.5e3;").floatValue, 2500.0f);
    EXPECT_FLOAT_EQ(ParseLine("A = 1.5 2;").floatValue, 1.5f);
    // Typed Float because of its five dots, yet the number stays 0 instead of the 1.0 that a
    // prefix read would give.
    EXPECT_FLOAT_EQ(ParseLine("A = 1.0.0.0.0.0;").floatValue, 0.0f);
    EXPECT_TRUE(ParseLine("A = true;").boolValue);

    const DataValue vector = ParseLine("A = 1.0 -0.5 2.25 1.0;");
    EXPECT_FLOAT_EQ(vector.vec4Value.x, 1.0f);
    EXPECT_FLOAT_EQ(vector.vec4Value.y, -0.5f);
    EXPECT_FLOAT_EQ(vector.vec4Value.z, 2.25f);
    EXPECT_FLOAT_EQ(vector.vec4Value.w, 1.0f);
    // A token never holds an exponent.
    const Vec2 pair = ParseVec2("1.5e3 2.0");
    // The first token stops at the e, so the exponent's 3 becomes y and the 2.0 is never reached.
    EXPECT_FLOAT_EQ(pair.x, 1.5f);
    EXPECT_FLOAT_EQ(pair.y, 3.0f);
}

TEST(DataFileBlocks, ReadsBlocksKeysAndTheDiscardedBraceLine)
{
    // The line after a block name is dropped whatever it holds: the brace after Transform, "Lost =
    // 1;" after "Sprite {" and "skipped line" after Title. Inside a block a line starting with
    // digits adds no value, but "// note" does, since the slashes are skipped to reach a key.
    const auto blocks = Testing::ReadText("[ a comment ]\n"
                                          "Transform\n"
                                          "{\n"
                                          "  Position = 1.0 2.0;\n"
                                          "  Scale = 2;\n"
                                          "  Scale = 3;\n"
                                          "  // note\n"
                                          "  12 ignored\n"
                                          "}\n"
                                          "Sprite {\n"
                                          "  Lost = 1;\n"
                                          "  Kept = 2;\n"
                                          "}\r\n"
                                          "Title = Game;\n"
                                          "  skipped line\n"
                                          "  Inside = 1;\n"
                                          "}\n");
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].name, "Transform");
    ASSERT_EQ(blocks[0].values.size(), 4u);
    EXPECT_EQ(blocks[0].values[3].key, "note");
    EXPECT_EQ(blocks[0].values[3].type, DataValueType::None);
    DataBlock first = blocks[0];
    // Repeated keys are all stored in file order, and the lookup returns the first, here 2 and not
    // 3.
    EXPECT_EQ(FindDataValue(&first, "Scale")->intValue, 2);

    EXPECT_EQ(blocks[1].name, "Sprite");
    ASSERT_EQ(blocks[1].values.size(), 1u);
    EXPECT_EQ(blocks[1].values[0].key, "Kept");

    EXPECT_EQ(blocks[2].name, "Title");
    ASSERT_EQ(blocks[2].values.size(), 1u);
    EXPECT_EQ(blocks[2].values[0].key, "Inside");
}

TEST(DataFileBlocks, BlankLineBeforeTheBraceMakesEveryKeyItsOwnBlock)
{
    // The blank line takes the place of the discarded one, so the brace is read as content and
    // Body closes without values.
    const auto blocks = Testing::ReadText("Body\n\n{\nMass = 1;\nShape = Circle;\nFriction = 2;\n}\n");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].name, "Body");
    EXPECT_TRUE(blocks[0].values.empty());
    // "Mass" starts a block at the top level; its next line is the discarded one.
    EXPECT_EQ(blocks[1].name, "Mass");
    ASSERT_EQ(blocks[1].values.size(), 1u);
    EXPECT_EQ(blocks[1].values[0].key, "Friction");
}

TEST(DataFileBlocks, UnclosedLastBlockKeepsEveryKeyLine)
{
    // The text stops right after "Z = 3;", with neither a newline nor a closing brace, so the end
    // of input must still store the last line and keep the block.
    const auto blocks = Testing::ReadText("A\n{\nX = 1;\n}\nB\n{\nY = 2;\nZ = 3;");
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(blocks[1].values.size(), 2u);
    EXPECT_EQ(blocks[1].values[1].key, "Z");
    EXPECT_EQ(blocks[1].values[1].intValue, 3);
}

TEST(DataFileBlocks, BrokenFilesReadToQuietResults)
{
    // A file that cannot be opened gives the same empty list as an empty one, so callers cannot
    // tell the two apart.
    EXPECT_TRUE(ReadBlockFile("/no/such/folder/file.txt").empty());
    EXPECT_TRUE(Testing::ReadText("").empty());
    EXPECT_TRUE(Testing::ReadText("//----\n====\n[Header]\n12345\n").empty());

    // Every byte value, including NUL, line ends and those above 127, which are negative where
    // char is signed. The blocks found are left open; only a nameless one fails.
    std::string binary;
    for (int byte = 0; byte < 256; ++byte)
        binary += static_cast<char>(byte);
    const auto fromBinary = Testing::ReadText(binary + "\n" + binary);
    for (const DataBlock& block : fromBinary)
        EXPECT_FALSE(block.name.empty());

    // A value that cannot be converted still keeps its entry, hence four values: a lone dash, too
    // many dots, no semicolon and a number below the int range.
    const auto broken = Testing::ReadText("Block\n{\nLone = -;\nDots = 1.0.0.0.0;\nNoEnd = 5\nBig = -99999999999;\n");
    ASSERT_EQ(broken.size(), 1u);
    ASSERT_EQ(broken[0].values.size(), 4u);
    for (const DataValue& value : broken[0].values)
        EXPECT_NE(value.type, DataValueType::Int) << value.key;
}

TEST(DataFileDescriptor, FlatListOfKeyLines)
{
    Testing::TemporaryFolder folder;
    folder.Write("Ball.txt", "Size = 64.0 32.0;\nAnimation\n{\nFrames = 2;\n");
    const DataBlock descriptor = ReadFlatFile((folder.path / "Ball.txt").string());
    // The flat reader has no blocks: "Animation" becomes a key without a value, the brace adds
    // nothing, and Frames lands in the same list.
    ASSERT_EQ(descriptor.values.size(), 3u);
    EXPECT_EQ(descriptor.values[0].type, DataValueType::Vec2);
    EXPECT_EQ(descriptor.values[1].key, "Animation");
    EXPECT_EQ(descriptor.values[1].type, DataValueType::None);
    EXPECT_EQ(descriptor.values[2].intValue, 2);
    EXPECT_TRUE(ReadFlatFile("/no/such/file.txt").values.empty());
}

TEST(DataFileSettings, TakenOnlyWithTheExpectedType)
{
    auto blocks = Testing::ReadText("Physics\n{\nGravity = 0.0 -9.8;\nMaxVelocity = 10;\nStep = yes;\n}\n");
    DataBlock* block = FindDataBlock(blocks, "Physics");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(FindDataBlock(blocks, "physics"), nullptr);

    Vec2 gravity;
    EXPECT_TRUE(ReadVec2(block, "Gravity", gravity));
    EXPECT_FLOAT_EQ(gravity.y, -9.8f);
    float maxVelocity = 7.0f;
    // "10" has no dot and so is an Int, which ReadFloat refuses, leaving the 7; ReadIntOrFloat
    // converts it.
    EXPECT_FALSE(ReadFloat(block, "MaxVelocity", maxVelocity));
    EXPECT_FLOAT_EQ(maxVelocity, 7.0f);
    EXPECT_TRUE(ReadIntOrFloat(block, "MaxVelocity", maxVelocity));
    EXPECT_FLOAT_EQ(maxVelocity, 10.0f);
    bool step = true;
    EXPECT_FALSE(ReadBool(block, "Step", step));
    EXPECT_TRUE(step);
    // A null block counts as a missing setting, so the result of FindDataBlock can be passed on
    // unchecked.
    EXPECT_FALSE(ReadBool(nullptr, "Step", step));
}

}  // namespace
