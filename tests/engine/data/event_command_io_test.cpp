// The save form of the command and move-route records, and the longest route either form holds.
#include "engine/data/event_command_io.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A stored route of `count` commands that only advance (code 42), laid out by hand so that a
// count no writer stores can be read.
std::vector<std::uint8_t> StoredRouteOf(std::int32_t count)
{
    DataFileBodyWriter writer;
    for (int i = 0; i < 6; ++i) {
        writer.U8(0);
    }
    writer.I32(count);
    for (std::int32_t i = 0; i < count; ++i) {
        writer.U8(42);
        writer.U8(0);
        writer.U8(0);
    }
    return writer.Data();
}

MoveRoute SampleRoute()
{
    MoveRoute route;
    route.setting0 = 2;
    route.setting4 = 0x44;
    route.commands = {{10, {1, 2}, "abc"}, {33, {}, ""}};
    return route;
}

TEST(EventCommandSaveForm, RouteAndCommandRoundTripThroughTheSaveBuffer)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    WriteMoveRoute(buffer, SampleRoute());
    const EventCommand command{{201, -1, 0}, 2, {"x", ""}, {SampleRoute()}};
    WriteCommandRecord(buffer, command);
    ASSERT_FALSE(buffer.Overflow());

    // The same bytes as the data-file form.
    DataFileBodyWriter writer;
    WriteMoveRoute(writer, SampleRoute());
    WriteCommandRecord(writer, command);
    EXPECT_EQ(buffer.Written(), writer.Data());

    const std::vector<std::uint8_t> written = buffer.Written();
    buffer.BeginRead(written);
    MoveRoute route;
    EventCommand read;
    ASSERT_TRUE(ReadMoveRoute(buffer.Reader(), route));
    ASSERT_TRUE(ReadCommandRecord(buffer.Reader(), read));
    const MoveRoute expected = SampleRoute();
    EXPECT_EQ(route, expected);
    EXPECT_EQ(read.args, command.args);
    EXPECT_EQ(read.indent, command.indent);
    EXPECT_EQ(read.strings, command.strings);
    EXPECT_EQ(read.routes, std::vector<MoveRoute>{expected});
    EXPECT_FALSE(buffer.Overflow());
}

TEST(EventCommandSaveForm, ShortDataSetsTheLoadErrorFlag)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    WriteMoveRoute(buffer, SampleRoute());
    const std::vector<std::uint8_t> written = buffer.Written();
    for (std::size_t size = 0; size < written.size(); ++size) {
        buffer.BeginRead(std::span(written).first(size));
        MoveRoute route;
        EXPECT_FALSE(ReadMoveRoute(buffer.Reader(), route)) << size;
        EXPECT_TRUE(buffer.Overflow()) << size;
    }
}

TEST(EventCommandSaveForm, UnstorableRecordSetsTheFlag)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    RouteCommand command{1, {}, std::string(255, 'x')};
    WriteRouteCommand(buffer, command);
    EXPECT_TRUE(buffer.Overflow());
}

// A route's index is 16 bits: a route must end at an index it can hold, so the longest route
// stored or read in any form (map, common-event file, save) has 65,535 commands.
TEST(EventCommandRecords, RoutesHoldAtMost65535Commands)
{
    for (const std::int32_t count : {65535, 65536}) {
        SCOPED_TRACE(count);
        const bool fits = count <= 65535;
        const std::vector<std::uint8_t> stored = StoredRouteOf(count);
        DataFileCursor cursor(stored);
        MoveRoute route;
        EXPECT_EQ(ReadMoveRoute(cursor, route), fits);
        EXPECT_EQ(cursor.Failed(), !fits);
        EXPECT_EQ(route.commands.size(), fits ? static_cast<std::size_t>(count) : 0u);

        SaveBuffer buffer;
        buffer.BeginRead(stored);
        MoveRoute saved;
        EXPECT_EQ(ReadMoveRoute(buffer.Reader(), saved), fits);
        EXPECT_EQ(buffer.Overflow(), !fits) << "the load fails as a broken save does";
    }
    // Nor is one written (the longest is written and read back by the map file's tests).
    MoveRoute overlong;
    overlong.commands.resize(65536);
    DataFileBodyWriter writer;
    WriteMoveRoute(writer, overlong);
    EXPECT_TRUE(writer.Failed());
    SaveBuffer out;
    out.BeginWrite();
    WriteMoveRoute(out, overlong);
    EXPECT_TRUE(out.Overflow());
}

}  // namespace
