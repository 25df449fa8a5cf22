#pragma once

#include "core/vector_math.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace Framework
{

enum class DataValueType : int32_t
{
    None = 0,
    Int = 1,
    Float = 2,
    Vec2 = 3,
    Vec3 = 4,
    Vec4 = 5,
    String = 6,
    Bool = 7
};

// One key line of a data file. The type follows from the shape of the value text.
struct DataValue
{
    std::string key;
    DataValueType type = DataValueType::None;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    Vec2 vec2Value;
    Vec3 vec3Value;
    Vec4 vec4Value;
    std::string text;  // the raw value text up to the ";"
    bool boolValue = false;
};

// One named block of a data file, its key lines in file order.
struct DataBlock
{
    std::string name;
    std::vector<DataValue> values;
};

bool IsDataTokenChar(char c);
bool IsIdentifierStart(char c);
bool IsIdentifierChar(char c);
bool IsDigitChar(char c);
bool IsBraceChar(char c);

// Called with the cursor on the first character of a block name; reads the rest of the
// block from the stream. On return the line buffer holds the line that ended the block.
DataBlock ReadDataBlock(std::istream& in, std::string& line, size_t& cursor);
// Called with the cursor just after a key; false where the line holds no value.
bool ParseDataValue(DataValue& value, const std::string& line, size_t cursor);
// Finds the next number token at or after start; appends it to out.
void ScanNumberToken(const std::string& text, size_t& start, size_t& stop, std::string& out);
// The first two, three or four number tokens of a text as floats, x first; a missing token
// reads 0. complete, if given, tells whether every token was a number.
Vec2 ParseVec2(const std::string& text, bool* complete = nullptr);
Vec3 ParseVec3(const std::string& text, bool* complete = nullptr);
Vec4 ParseVec4(const std::string& text, bool* complete = nullptr);

// The number at the start of a word, as typed commands and input logs give their numbers: the
// longest decimal prefix (sign, digits, fraction, exponent for the float; sign and digits for
// the integer), 0 without one. An integer beyond 32 bits saturates, a float beyond the float
// range too, at the largest float.
float LeadingFloat(const std::string& word);
int32_t LeadingInt(const std::string& word);

// Data files are small and read whole at start-up; a larger one is refused rather than read.
constexpr size_t MostDataFileBytes = 4 * 1024 * 1024;

// The blocks of a file with blocks (configuration, archetype, level); none if it won't open.
// Only a regular file of at most MostDataFileBytes is read; otherwise problem, when given,
// says why.
std::vector<DataBlock> ReadBlockFile(const std::string& path, std::string* problem = nullptr);
// The flat key list of an image descriptor; empty if it won't open, as for ReadBlockFile.
DataBlock ReadFlatFile(const std::string& path, std::string* problem = nullptr);

DataBlock* FindDataBlock(std::vector<DataBlock>& blocks, const std::string& name);
DataValue* FindDataValue(DataBlock* block, const std::string& key);

// Settings are taken only when the value has the expected type; otherwise `out` keeps
// the reader's default and the call returns false.
bool ReadInt(DataBlock* block, const std::string& key, int& out);
bool ReadFloat(DataBlock* block, const std::string& key, float& out);
bool ReadIntOrFloat(DataBlock* block, const std::string& key, float& out);
bool ReadBool(DataBlock* block, const std::string& key, bool& out);
bool ReadString(DataBlock* block, const std::string& key, std::string& out);
bool ReadVec2(DataBlock* block, const std::string& key, Vec2& out);
bool ReadVec4(DataBlock* block, const std::string& key, Vec4& out);

}  // namespace Framework
