/*
 * Reads line-based text data into named blocks of typed values and offers typed lookups on them. A
 * file is loaded whole and walked line by line; the first token character of a line decides
 * whether it opens a block, holds a key, closes the block or is skipped. What follows a key, up to
 * the semicolon, is given a type by its shape alone, and the readers at the end hand a value out
 * only when that type matches. The stream, line and cursor are shared between the file loop and
 * the block reader, which leaves the stream just past the block it consumed.
 */
#include "core/data_file.h"

#include "platform/os/os.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace Framework
{

// Bytes compare as signed 8-bit values, so nothing at 128 or above is in any class.
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '\\'; }

bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigitChar(c); }

bool IsBraceChar(char c) { return c == '{' || c == '}'; }

// Minus signs, points, quotes, equals signs and spaces are not token characters, so the scan for a
// value steps over them; ParseDataValue has to look back one character to recover a sign.
bool IsDataTokenChar(char c) { return IsIdentifierChar(c) || c == '[' || c == ']' || IsBraceChar(c); }

namespace
{
// Returns line.size() when nothing is left, which callers must test before indexing.
size_t NextTokenChar(const std::string& line, size_t from)
{
    while (from < line.size() && !IsDataTokenChar(line[from]))
        ++from;
    return from;
}

size_t IdentifierEnd(const std::string& line, size_t from)
{
    while (from < line.size() && IsIdentifierChar(line[from]))
        ++from;
    return from;
}

// Lines whose first token character is one of these carry nothing.
bool IsIgnoredLead(char c) { return c == '[' || c == ']' || IsDigitChar(c); }

size_t SkipDigits(const std::string& text, size_t at)
{
    while (at < text.size() && IsDigitChar(text[at]))
        ++at;
    return at;
}

// The longest prefix that is a decimal number: sign, digits, fraction, exponent.
bool ConvertFloat(const std::string& text, float& out)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    const size_t integerStart = at;
    at = SkipDigits(text, at);
    bool anyDigits = at > integerStart;
    if (at < text.size() && text[at] == '.')
    {
        const size_t fractionStart = at + 1;
        const size_t fractionEnd = SkipDigits(text, fractionStart);
        // A point counts only with a digit on at least one side, so "5." and ".5" are numbers
        // while "." alone is not.
        if (anyDigits || fractionEnd > fractionStart)
        {
            anyDigits = true;
            at = fractionEnd;
        }
    }
    if (!anyDigits)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+'))
            ++exponent;
        const size_t exponentEnd = SkipDigits(text, exponent);
        // An exponent without digits is left out of the prefix: "2e+" converts as 2.
        if (exponentEnd > exponent)
            at = exponentEnd;
    }
    // Cutting the text to the checked prefix keeps strtof from accepting forms this grammar lacks,
    // such as hexadecimal or "inf"; "0x10" gives 0. On a false return out is left untouched.
    out = std::strtof(text.substr(0, at).c_str(), nullptr);
    return true;
}

// The longest prefix that is a base-10 integer; false when none or out of 32-bit range.
bool ConvertInt(const std::string& text, int32_t& out)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    const size_t end = SkipDigits(text, at);
    if (end == at)
        return false;
    // strtoll sets errno on overflow but never clears it, so a stale ERANGE would reject a good
    // number.
    errno = 0;
    const long long value = std::strtoll(text.substr(0, end).c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// Whether a text starts with a sign and digits.
bool HasLeadingDigits(const std::string& text)
{
    // Tells the two failures of ConvertInt apart: digits here mean the number was out of range,
    // none mean there was no number.
    const size_t start = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return start < text.size() && IsDigitChar(text[start]);
}

// Fills count floats from the number tokens of a text; complete, if asked for, says whether
// every token was a number.
void ParseFloats(const std::string& text, float* values, int count, bool* complete)
{
    size_t start = 0;
    bool allNumbers = true;
    for (int index = 0; index < count; ++index)
    {
        size_t stop = start;
        std::string token;
        // The token must start empty because the scan appends to it. Once the text runs out the
        // token stays empty, so the remaining floats keep the zero set below and complete becomes
        // false.
        ScanNumberToken(text, start, stop, token);
        start = stop;
        values[index] = 0.0f;
        if (!ConvertFloat(token, values[index]))
            allNumbers = false;
    }
    if (complete)
        *complete = allNumbers;
}

void ReadKeyLine(DataBlock& block, const std::string& line, size_t keyStart)
{
    DataValue value;
    const size_t keyEnd = IdentifierEnd(line, keyStart);
    value.key = line.substr(keyStart, keyEnd - keyStart);
    // The result is deliberately not needed here: a key with no readable value is still recorded.
    // Repeated keys are all appended, and lookups later find the first.
    ParseDataValue(value, line, keyEnd);
    block.values.push_back(std::move(value));
}
}  // namespace

float LeadingFloat(const std::string& word)
{
    float value = 0.0f;
    if (!ConvertFloat(word, value))
        return 0.0f;
    // Beyond the float range a typed number saturates, as an integer does, rather than become
    // infinite.
    return std::isinf(value) ? std::copysign(std::numeric_limits<float>::max(), value) : value;
}

int32_t LeadingInt(const std::string& word)
{
    int32_t value = 0;
    if (ConvertInt(word, value))
        return value;
    if (!HasLeadingDigits(word))
        return 0;
    // Out-of-range numbers saturate by sign: "-3000000000" gives INT32_MIN and "3000000000" gives
    // INT32_MAX.
    return word[0] == '-' ? INT32_MIN : INT32_MAX;
}

// Moves start to the token's first character and stop just past its last, so passing stop as the
// next start continues the scan. For "x -12.5;" from 0, start becomes 2, stop 7, and "-12.5" is
// appended to out. With no token left, both equal text.size() and out is unchanged. start must not
// be beyond the end of the text.
void ScanNumberToken(const std::string& text, size_t& start, size_t& stop, std::string& out)
{
    const auto isNumberChar = [](char c) { return IsDigitChar(c) || c == '-'; };
    while (start < text.size() && !isNumberChar(text[start]))
        ++start;
    stop = start;
    while (stop < text.size() && isNumberChar(text[stop]))
        ++stop;
    if (stop > start && stop < text.size() && text[stop] == '.')
    {
        ++stop;
        while (stop < text.size() && isNumberChar(text[stop]))
            ++stop;
    }
    out.append(text, start, stop - start);
}

// Missing components come back as zero: "7.5" gives {7.5, 0} and sets complete to false. complete
// may be null.
Vec2 ParseVec2(const std::string& text, bool* complete)
{
    float values[2];
    ParseFloats(text, values, 2, complete);
    return {values[0], values[1]};
}

Vec3 ParseVec3(const std::string& text, bool* complete)
{
    float values[3];
    ParseFloats(text, values, 3, complete);
    return {values[0], values[1], values[2]};
}

Vec4 ParseVec4(const std::string& text, bool* complete)
{
    float values[4];
    ParseFloats(text, values, 4, complete);
    return {values[0], values[1], values[2], values[3]};
}

bool ParseDataValue(DataValue& value, const std::string& line, size_t cursor)
{
    size_t begin = NextTokenChar(line, cursor);
    if (begin >= line.size())
        return false;
    // Only a minus directly before the digit belongs to the number: "speed = -12.5;" yields the
    // text "-12.5", but a space after the sign would drop it.
    if (IsDigitChar(line[begin]) && begin > 0 && line[begin - 1] == '-')
        --begin;
    const size_t semicolon = line.find(';', begin);
    if (semicolon == std::string::npos)
        return false;
    value.text = line.substr(begin, semicolon - begin);
    const std::string& text = value.text;
    // The text holds at least one character, since begin is never on the semicolon itself.
    const char first = text[0];

    if (IsIdentifierStart(first))
    {
        value.type = DataValueType::Bool;
        // The comparison is exact and the text is not trimmed, so "true ;" is stored as a String
        // with its trailing space.
        if (text == "true")
            value.boolValue = true;
        else if (text != "false")
            value.type = DataValueType::String;
        return true;
    }
    // Text opening with a brace or bracket is kept raw, and the type stays whatever the caller
    // passed in.
    if (IsBraceChar(first) || first == '[' || first == ']')
        return true;

    // A digit or a "-": the shape decides between an Int, a Float and the vectors.
    const size_t afterDigits = SkipDigits(text, 1);
    // A point must directly follow the first run of digits, otherwise the text is treated as an
    // integer: "1, 2" becomes the Int 1.
    if (afterDigits < text.size() && text[afterDigits] == '.')
    {
        int points = 0;
        // The number of points in the whole text picks the type, so each vector component needs
        // its own: "1.0, 2.5" is a Vec2, while "1.0, 2" has one point and becomes the Float 1.
        for (char c : text)
            points += c == '.';
        bool converted = true;
        switch (points)
        {
        case 1:
            value.type = DataValueType::Float;
            converted = ConvertFloat(text, value.floatValue);
            break;
        case 2:
            value.type = DataValueType::Vec2;
            value.vec2Value = ParseVec2(text, &converted);
            break;
        case 3:
            value.type = DataValueType::Vec3;
            value.vec3Value = ParseVec3(text, &converted);
            break;
        case 4:
            value.type = DataValueType::Vec4;
            value.vec4Value = ParseVec4(text, &converted);
            break;
        default:
            value.type = DataValueType::Float;
            value.floatValue = 0.0f;
            return false;
        }
        // A vector short of number tokens is no value at all rather than a made-up one.
        if (!converted)
        {
            // With type None the typed readers refuse the value; clearing the members also removes
            // components parsed before the failure. The raw text remains.
            value.type = DataValueType::None;
            value.floatValue = 0.0f;
            value.vec2Value = {};
            value.vec3Value = {};
            value.vec4Value = {};
        }
        return true;
    }
    value.type = DataValueType::Int;
    // Unlike LeadingInt, an out-of-range integer is not clamped here: "3000000000" ends up as
    // None.
    if (!ConvertInt(text, value.intValue))
    {
        value.type = DataValueType::None;
        value.intValue = 0;
    }
    return true;
}

// On entry cursor must be at the block's name in line. Both are overwritten while reading, and on
// return the stream stands after the closing line. The opening brace needs a line of its own,
// because the line after the name is consumed unseen.
DataBlock ReadDataBlock(std::istream& in, std::string& line, size_t& cursor)
{
    DataBlock block;
    const size_t nameEnd = IdentifierEnd(line, cursor);
    block.name = line.substr(cursor, nameEnd - cursor);
    cursor = nameEnd;
    // The opening brace's line is never looked at.
    if (!std::getline(in, line))
        return block;
    while (std::getline(in, line))
    {
        cursor = NextTokenChar(line, 0);
        if (cursor >= line.size() || IsIgnoredLead(line[cursor]))
            continue;
        // Either brace ends the block, so blocks do not nest. Only the first token character
        // counts; a brace after a value on the same line is not noticed. A file that ends early
        // returns the entries read so far.
        if (IsBraceChar(line[cursor]))
            return block;
        // Digits, brackets and braces are ruled out by now, so the cursor is at an identifier
        // start and the key cannot be empty.
        ReadKeyLine(block, line, cursor);
    }
    return block;
}

namespace
{
// The file's text as a stream, or false with the reason.
bool OpenDataFile(const std::string& path, std::istringstream& in, std::string* problem)
{
    std::string text;
    std::string why;
    if (!os::ReadRegularFile(path, MostDataFileBytes, text, why))
    {
        // problem may be null, and it is written only on failure; an earlier message survives a
        // successful read.
        if (problem)
            *problem = std::move(why);
        return false;
    }
    in.str(std::move(text));
    return true;
}
}  // namespace

// An unreadable file and one without blocks both give an empty vector; only problem tells them
// apart.
std::vector<DataBlock> ReadBlockFile(const std::string& path, std::string* problem)
{
    std::vector<DataBlock> blocks;
    std::istringstream in;
    if (!OpenDataFile(path, in, problem))
        return blocks;
    std::string line;
    while (std::getline(in, line))
    {
        size_t cursor = NextTokenChar(line, 0);
        if (cursor >= line.size() || !IsIdentifierStart(line[cursor]))
            continue;
        // The block reader consumes its own lines from the same stream, so this loop resumes after
        // the block.
        blocks.push_back(ReadDataBlock(in, line, cursor));
    }
    return blocks;
}

DataBlock ReadFlatFile(const std::string& path, std::string* problem)
{
    DataBlock block;
    std::istringstream in;
    if (!OpenDataFile(path, in, problem))
        return block;
    std::string line;
    while (std::getline(in, line))
    {
        const size_t cursor = NextTokenChar(line, 0);
        // Brace lines are skipped here instead of ending anything, so keys from the whole file
        // land in one unnamed block.
        if (cursor >= line.size() || !IsIdentifierStart(line[cursor]))
            continue;
        ReadKeyLine(block, line, cursor);
    }
    return block;
}

// The first block of that name wins. The pointer refers into the caller's vector, so adding or
// removing blocks can invalidate it.
DataBlock* FindDataBlock(std::vector<DataBlock>& blocks, const std::string& name)
{
    for (DataBlock& block : blocks)
        if (block.name == name)
            return &block;
    return nullptr;
}

DataValue* FindDataValue(DataBlock* block, const std::string& key)
{
    // Accepting null lets the result of FindDataBlock be passed on unchecked; a missing block then
    // reads like a missing key.
    if (!block)
        return nullptr;
    for (DataValue& value : block->values)
        if (value.key == key)
            return &value;
    return nullptr;
}

namespace
{
// Copies one member of the first record of a key, if that record has the expected type.
template <typename T>
bool ReadTyped(DataBlock* block, const std::string& key, DataValueType type, T DataValue::*member, T& out)
{
    DataValue* value = FindDataValue(block, key);
    // On a mismatch out keeps its value, so a caller can preset a default. A later record of the
    // same key is not tried, even if its type would fit.
    if (!value || value->type != type)
        return false;
    out = value->*member;
    return true;
}
}  // namespace

bool ReadInt(DataBlock* block, const std::string& key, int& out)
{
    return ReadTyped(block, key, DataValueType::Int, &DataValue::intValue, out);
}

// Strict about shape: "3" was stored as an Int and is refused here, while "3.0" is accepted.
bool ReadFloat(DataBlock* block, const std::string& key, float& out)
{
    return ReadTyped(block, key, DataValueType::Float, &DataValue::floatValue, out);
}

bool ReadIntOrFloat(DataBlock* block, const std::string& key, float& out)
{
    DataValue* value = FindDataValue(block, key);
    if (!value)
        return false;
    // Integers beyond 24 bits may round in the conversion: 16777217 becomes 16777216.
    if (value->type == DataValueType::Int)
        out = static_cast<float>(value->intValue);
    else if (value->type == DataValueType::Float)
        out = value->floatValue;
    else
        return false;
    return true;
}

bool ReadBool(DataBlock* block, const std::string& key, bool& out)
{
    return ReadTyped(block, key, DataValueType::Bool, &DataValue::boolValue, out);
}

// Text that was typed as a Bool or a number is refused, so a string value of "true" cannot be read
// this way.
bool ReadString(DataBlock* block, const std::string& key, std::string& out)
{
    return ReadTyped(block, key, DataValueType::String, &DataValue::text, out);
}

bool ReadVec2(DataBlock* block, const std::string& key, Vec2& out)
{
    return ReadTyped(block, key, DataValueType::Vec2, &DataValue::vec2Value, out);
}

bool ReadVec4(DataBlock* block, const std::string& key, Vec4& out)
{
    return ReadTyped(block, key, DataValueType::Vec4, &DataValue::vec4Value, out);
}

}  // namespace Framework
