// Reading and writing command records and move routes.
#include "engine/data/event_command_io.h"

namespace {

// The fewest bytes each record can take, to bound counts before sizing lists by them.
constexpr std::int64_t kMinRouteCommandBytes = 3;
// Fewest bytes per record. A route step is its code, argument count and text length bytes (3). A
// command record is its argument count, indent, string count and route count bytes (4).
constexpr std::int64_t kMinCommandBytes = 4;

// The count is a single stored byte, so at most 255 values of 4 bytes each are checked before the
// list is sized. The individual reads are not tested; the cursor's failure state after the loop
// decides the result.
bool ReadI32List(DataFileCursor& cursor, std::uint8_t count, std::vector<std::int32_t>& values)
{
    if (!cursor.CheckCount(count, 4)) {
        return false;
    }
    values.assign(count, 0);
    for (std::int32_t& value : values) {
        cursor.ReadI32(value);
    }
    return !cursor.Failed();
}

// The save buffer seen through the body writer's calls, so one writer serves both.
class SaveSink {
public:
    // Adapts SaveBuffer to the calls the Put templates make, so the same templates write both save
    // segments and data-file bodies.
    explicit SaveSink(SaveBuffer& buffer) : buffer_(buffer) {}
    void U8(std::uint8_t value) { buffer_.WriteU8(value); }
    void I32(std::int32_t value) { buffer_.WriteI32(value); }
    void Bytes(std::span<const std::uint8_t> bytes) { buffer_.WriteBytes(bytes); }
    // The stored length counts the terminating zero: "abc" is written as 4, then a, b, c, 0.
    void String32(std::string_view text)
    {
        buffer_.WriteU32(static_cast<std::uint32_t>(text.size() + 1));
        buffer_.WriteText(text);
        buffer_.WriteU8(0);
    }
    // A count over 255 sets the overflow flag and writes no byte. The callers then check the size
    // again and skip the entries, so nothing follows a refused count.
    void Count8(std::size_t count)
    {
        if (count > 0xFF) {
            buffer_.SetOverflow();
            return;
        }
        buffer_.WriteU8(static_cast<std::uint8_t>(count));
    }
    void MarkFailed() { buffer_.SetOverflow(); }

private:
    SaveBuffer& buffer_;
};

template <typename Sink>
void PutRouteCommand(Sink& writer, const RouteCommand& command)
{
    writer.U8(command.code);
    writer.Count8(command.args.size());
    // Skips the arguments when Count8 has refused their count, keeping the buffer free of entries
    // without a count.
    if (command.args.size() <= 0xFF) {
        for (std::int32_t value : command.args) {
            writer.I32(value);
        }
    }
    // The stored length counts the terminating zero, so the text holds at most 254 bytes.
    writer.Count8(command.bytes.size() + 1);
    // Text of 255 bytes gives a count of 256, which Count8 refuses, so the text is skipped too.
    // "ab" is written as 3, a, b, 0.
    if (command.bytes.size() < 0xFF) {
        writer.Bytes({reinterpret_cast<const std::uint8_t*>(command.bytes.data()), command.bytes.size()});
        writer.U8(0);
    }
}

template <typename Sink>
void PutMoveRoute(Sink& writer, const MoveRoute& route)
{
    // This byte order must match ReadMoveRoute's reads exactly.
    writer.U8(route.setting1);
    writer.U8(route.setting2);
    writer.U8(route.setting3);
    writer.U8(route.setting0);
    writer.U8(route.setting4);
    writer.U8(route.setting5);
    // The count is checked before anything of it is written. A route over the limit leaves only
    // its six setting bytes and the failure flag.
    if (route.commands.size() > static_cast<std::size_t>(kMaxRouteCommands)) {
        writer.MarkFailed();  // no reader would take the route back
        return;
    }
    writer.I32(static_cast<std::int32_t>(route.commands.size()));
    for (const RouteCommand& command : route.commands) {
        PutRouteCommand(writer, command);
    }
}

template <typename Sink>
void PutCommandRecord(Sink& writer, const EventCommand& command)
{
    writer.Count8(command.args.size());
    if (command.args.size() <= 0xFF) {
        for (std::int32_t value : command.args) {
            writer.I32(value);
        }
    }
    writer.U8(command.indent);
    writer.Count8(command.strings.size());
    if (command.strings.size() <= 0xFF) {
        for (const std::string& text : command.strings) {
            writer.String32(text);
        }
    }
    // Only the first route is stored; the count tells the reader that one follows.
    writer.Count8(command.routes.size());
    // The full route count is written, so two routes store a count of 2 followed by one route.
    // ReadCommandRecord reads one route for any count of 1 or more.
    if (!command.routes.empty()) {
        PutMoveRoute(writer, command.routes.front());
    }
}

}  // namespace

// The text length byte includes the zero, so up to 255 bytes are read. For example, length 3
// holding "ab\0" gives "ab", and length 0 gives an empty text.
bool ReadRouteCommand(DataFileCursor& cursor, RouteCommand& command)
{
    std::uint8_t argCount = 0;
    if (!cursor.ReadU8(command.code) || !cursor.ReadU8(argCount) ||
        !ReadI32List(cursor, argCount, command.args)) {
        return false;
    }
    std::uint8_t textLength = 0;
    if (!cursor.ReadU8(textLength)) {
        return false;
    }
    std::string text(textLength, '\0');
    if (!cursor.ReadBytes(text.data(), textLength)) {
        return false;
    }
    // Cuts at the first zero, so any bytes stored after it are dropped.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    command.bytes = std::move(text);
    return true;
}


bool ReadMoveRoute(DataFileCursor& cursor, MoveRoute& route)
{
    // Cleared first, so a route refused at any step keeps no commands from before.
    route.commands.clear();
    std::int32_t count = 0;
    if (!cursor.ReadU8(route.setting1) || !cursor.ReadU8(route.setting2) ||
        !cursor.ReadU8(route.setting3) || !cursor.ReadU8(route.setting0) ||
        !cursor.ReadU8(route.setting4) || !cursor.ReadU8(route.setting5) || !cursor.ReadI32(count)) {
        return false;
    }
    // An out-of-range count is not a short read, so the cursor is marked failed explicitly and
    // callers see the same failure state.
    if (count < 0 || count > kMaxRouteCommands) {
        cursor.MarkFailed();
        return false;
    }
    if (!cursor.CheckCount(count, kMinRouteCommandBytes)) {
        return false;
    }
    // Sized only after CheckCount has bounded the count by the bytes left, at 3 bytes per step.
    route.commands.resize(static_cast<std::size_t>(count));
    for (RouteCommand& command : route.commands) {
        if (!ReadRouteCommand(cursor, command)) {
            // One bad step drops every step read so far.
            route.commands.clear();
            return false;
        }
    }
    return true;
}


bool ReadCommandRecord(DataFileCursor& cursor, EventCommand& command)
{
    std::uint8_t argCount = 0;
    if (!cursor.ReadU8(argCount) || !ReadI32List(cursor, argCount, command.args)) {
        return false;
    }
    if (command.args.empty()) {
        command.args.push_back(0);  // the interpreter reads the code of every command
    }
    std::uint8_t stringCount = 0;
    if (!cursor.ReadU8(command.indent) || !cursor.ReadU8(stringCount) ||
        !cursor.CheckCount(stringCount, 4)) {
        return false;
    }
    // On a failed string read, the command keeps its strings up to that one.
    command.strings.assign(stringCount, std::string());
    for (std::string& text : command.strings) {
        if (!cursor.ReadString32(text)) {
            return false;
        }
    }
    std::uint8_t routeCount = 0;
    if (!cursor.ReadU8(routeCount)) {
        return false;
    }
    command.routes.clear();
    if (routeCount >= 1) {
        // Only one route is stored, whatever the count says.
        command.routes.emplace_back();
        // The route read's result decides the whole record's result.
        return ReadMoveRoute(cursor, command.routes.back());
    }
    return true;
}


// The list is cleared even when the count check fails.
bool ReadCommandList(DataFileCursor& cursor, std::int32_t count, std::vector<EventCommand>& commands)
{
    commands.clear();
    if (!cursor.CheckCount(count, kMinCommandBytes)) {
        return false;
    }
    commands.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        // Added before it is read, so after a failure the list ends with the partly read record.
        commands.emplace_back();
        if (!ReadCommandRecord(cursor, commands.back())) {
            return false;
        }
    }
    return true;
}

// DataFileBodyWriter is passed to the templates directly, since it offers the same calls that
// SaveSink supplies for the save buffer.
void WriteRouteCommand(DataFileBodyWriter& writer, const RouteCommand& command)
{
    PutRouteCommand(writer, command);
}

void WriteRouteCommand(SaveBuffer& buffer, const RouteCommand& command)
{
    SaveSink sink(buffer);
    PutRouteCommand(sink, command);
}

void WriteMoveRoute(DataFileBodyWriter& writer, const MoveRoute& route)
{
    PutMoveRoute(writer, route);
}

void WriteMoveRoute(SaveBuffer& buffer, const MoveRoute& route)
{
    SaveSink sink(buffer);
    PutMoveRoute(sink, route);
}

void WriteCommandRecord(DataFileBodyWriter& writer, const EventCommand& command)
{
    PutCommandRecord(writer, command);
}

void WriteCommandRecord(SaveBuffer& buffer, const EventCommand& command)
{
    SaveSink sink(buffer);
    PutCommandRecord(sink, command);
}

