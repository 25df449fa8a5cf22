/*
 * Writes input events as lines of text and turns such text back into a list of replay events. Each
 * writer builds its line in a string stream from the small helpers, and FinishLine then sends it
 * out in one piece. ReadLogEvents goes the other way: it cuts the stream into lines, ReadLogLine
 * makes an event of each line it recognises, and the list takes ownership. Both directions share
 * the event names and the coordinate separator, and a log must be read with the separator it was
 * written with.
 */
#include "input_physics/input_log.h"

#include "core/data_file.h"
#include "core/intrusive_list.h"

#include <algorithm>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>

namespace Framework
{

namespace
{

const char* const KeyDownName = "keydown";
const char* const MouseDownName = "mousedown";
const char* const MouseUpName = "mouseup";
const char* const MousePositionName = "mouseposition";
constexpr char CoordinateSeparator = ',';
const char* const LineEnd = "\r\n";

// Numbers go out as a stream writes them by default, whatever the locale of the file.
std::ostringstream StartLine(char separator, float time, const char* name)
{
    std::ostringstream line;
    // The classic locale keeps the decimal sign a point. A locale that writes a decimal comma
    // would put CoordinateSeparator inside a number, and the reader would split it in two.
    line.imbue(std::locale::classic());
    line << time << separator << name;
    return line;
}

void WritePosition(std::ostringstream& line, char separator, Vec2 position)
{
    line << separator << position.x << CoordinateSeparator << position.y;
}

void FinishLine(std::ostream& out, const std::ostringstream& line)
{
    out << line.str() << LineEnd;
    // Flushing after each line keeps the events already logged out of the stream's buffer, so they
    // are not lost with it if the program ends abruptly.
    out.flush();
}

// A logged button beyond the signed byte stays beyond the three buttons instead of wrapping
// onto one of them.
int8_t ButtonOf(int32_t value)
{
    // Clamping must come before the cast: 256 cast directly would become 0, the left button, while
    // clamped it becomes 127.
    return static_cast<int8_t>(
        std::clamp<int32_t>(value, std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()));
}

class LineFields
{
public:
    LineFields(const std::string& line, size_t position, char separator)
        : line(line), position(position), separator(separator)
    {
    }

    int32_t NextInt()
    {
        position = ReadLogToken(token, line, position, separator);
        return LeadingInt(token);
    }

    // Coordinates are whole pixels: a fractional part is dropped.
    Vec2 NextPosition()
    {
        // x and y are read in separate statements because every NextInt moves the position on;
        // swapping them would swap the coordinates.
        const float x = static_cast<float>(NextInt());
        const float y = static_cast<float>(NextInt());
        return Vec2{x, y};
    }

private:
    // Only a reference is held, so the line must outlive this reader.
    const std::string& line;
    size_t position;
    char separator;
    std::string token;
};

// The event of one line, or null for a line that names none.
std::unique_ptr<ReplayEvent> ReadLogLine(const std::string& line, char separator)
{
    std::string token;
    size_t position = ReadLogToken(token, line, 0, separator);
    auto event = std::make_unique<ReplayEvent>();
    event->time = LeadingFloat(token);
    position = ReadLogToken(token, line, position, separator);
    // Starts just past the event name. For "1.5=mousedown=0=320,200=1" that is index 14, and the
    // reads below yield button 0, position (320, 200) and a double click; they must stay in the
    // order the writer used.
    LineFields fields(line, position, separator);
    if (token == KeyDownName)
    {
        // The raw byte after the name's delimiter, so a logged '=' or ',' reads back as itself.
        event->type = ReplayEventKeyDown;
        event->key = position < line.size() ? line[position] : '\0';
    }
    else if (token == MouseDownName)
    {
        event->type = ReplayEventMouseDown;
        event->button = ButtonOf(fields.NextInt());
        event->position = fields.NextPosition();
        event->doubleClick = fields.NextInt() != 0;
    }
    else if (token == MouseUpName)
    {
        event->type = ReplayEventMouseUp;
        event->button = ButtonOf(fields.NextInt());
        event->position = fields.NextPosition();
    }
    else if (token == MousePositionName)
    {
        event->type = ReplayEventMouseMove;
        event->position = fields.NextPosition();
    }
    else
    {
        return nullptr;
    }
    return event;
}

}  // namespace

void ReplayEventList::PushBack(ReplayEvent* event) { LinkAtTail(*this, event); }

void ReplayEventList::Clear()
{
    while (head)
    {
        // Unlink moves head on, so the event is remembered here and freed only once it is out of
        // the list.
        ReplayEvent* event = head;
        Unlink(*this, event);
        delete event;
    }
}

void WriteKeyDownLine(std::ostream& out, char separator, float time, char key)
{
    std::ostringstream line = StartLine(separator, time, KeyDownName);
    line << separator << key;
    FinishLine(out, line);
}

void WriteMouseDownLine(std::ostream& out, char separator, float time, int button, Vec2 position, bool doubleClick)
{
    std::ostringstream line = StartLine(separator, time, MouseDownName);
    line << separator << button;
    WritePosition(line, separator, position);
    line << separator << (doubleClick ? '1' : '0');
    FinishLine(out, line);
}

void WriteMouseUpLine(std::ostream& out, char separator, float time, int button, Vec2 position)
{
    std::ostringstream line = StartLine(separator, time, MouseUpName);
    line << separator << button;
    WritePosition(line, separator, position);
    FinishLine(out, line);
}

void WriteMousePositionLine(std::ostream& out, char separator, float time, Vec2 position)
{
    std::ostringstream line = StartLine(separator, time, MousePositionName);
    WritePosition(line, separator, position);
    FinishLine(out, line);
}

size_t ReadLogToken(std::string& token, const std::string& line, size_t position, char separator)
{
    token.clear();
    // At the end of the line the token is empty and the position stays put, so reading more fields
    // than the line holds is harmless.
    if (position >= line.size())
        return line.size();
    const char delimiters[] = {separator, CoordinateSeparator};
    // The array has no terminating zero, so its length has to be passed.
    const size_t end = line.find_first_of(delimiters, position, sizeof delimiters);
    if (end == std::string::npos)
    {
        token = line.substr(position);
        return line.size();
    }
    token = line.substr(position, end - position);
    // A delimiter that is the line's last character gives a position equal to its size, and the
    // next call then returns an empty token.
    return end + 1;
}

void ReadLogEvents(std::istream& in, ReplayEventList& events, char separator)
{
    std::string line;
    while (in.good())
    {
        // After a final line feed the stream is still good, so one more pass reads an empty line;
        // it names no event and adds nothing.
        std::getline(in, line);
        // Only a line that ended in a line feed can end in a CR LF pair.
        if (!in.eof() && !line.empty() && line.back() == '\r')
            line.pop_back();
        if (std::unique_ptr<ReplayEvent> event = ReadLogLine(line, separator))
            events.PushBack(event.release());
    }
}

}  // namespace Framework
