#pragma once

// The input log: one key or mouse event a line, its fields joined by the separator '=' and a
// position's two numbers by ','. Lines end with CR LF.
//
//   t=keydown=c              the character c, one raw byte
//   t=mousedown=b=x,y=d      button b (0 left, 1 right, 2 middle) pressed at client pixel x, y;
//                            d is 1 for the second press of a double click, else 0
//   t=mouseup=b=x,y          button b released
//   t=mouseposition=x,y      the mouse moved
//
// t is the time in seconds since logging started. Numbers are written as a stream writes a
// float by default (six significant digits); the reader takes the coordinates as integers.

#include "core/vector_math.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace Framework
{

constexpr char LogSeparator = '=';
// A log is read whole before its replay: hours of play fit, and a larger file is refused.
constexpr size_t MostLogBytes = 16 * 1024 * 1024;

enum ReplayEventType
{
    ReplayEventKeyDown = 0,
    ReplayEventMouseDown = 2,
    ReplayEventMouseUp = 3,
    ReplayEventMouseMove = 4
};

// One parsed input-log line, replayed at its time.
struct ReplayEvent
{
    float time = 0.0f;  // seconds from the start of the log
    int type = ReplayEventKeyDown;
    char key = 0;
    int8_t button = 0;
    Vec2 position;  // client pixels; (0, 0) for a key
    bool doubleClick = false;
    ReplayEvent* next = nullptr;
    ReplayEvent* prev = nullptr;
};

// The replay events in file order; the list owns them.
struct ReplayEventList
{
    ReplayEventList() = default;
    ReplayEventList(const ReplayEventList&) = delete;
    ReplayEventList& operator=(const ReplayEventList&) = delete;
    ~ReplayEventList() { Clear(); }

    void PushBack(ReplayEvent* event);
    void Clear();

    uint32_t count = 0;
    ReplayEvent* head = nullptr;  // first in the file
    ReplayEvent* tail = nullptr;
};

// The four lines, each written whole and flushed.
void WriteKeyDownLine(std::ostream& out, char separator, float time, char key);
void WriteMouseDownLine(std::ostream& out, char separator, float time, int button, Vec2 position, bool doubleClick);
void WriteMouseUpLine(std::ostream& out, char separator, float time, int button, Vec2 position);
void WriteMousePositionLine(std::ostream& out, char separator, float time, Vec2 position);

// The field that starts at position: everything up to the next separator or ',', or to the end
// of the line. Returns the position just past that one delimiter (the line's end if none).
size_t ReadLogToken(std::string& token, const std::string& line, size_t position, char separator);

// Appends an event for every line of the stream that names one; other lines give none.
void ReadLogEvents(std::istream& in, ReplayEventList& events, char separator);

}  // namespace Framework
