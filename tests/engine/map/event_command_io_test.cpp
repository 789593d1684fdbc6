// The save form of the command and move-route records.
#include "engine/map/event_command_io.h"

#include <gtest/gtest.h>

namespace {

// Two steps: the second has no arguments and an empty text.
map::MoveRoute SampleRoute()
{
    map::MoveRoute route;
    route.setting0 = 2;
    route.setting4 = 0x44;
    route.commands = {{10, {1, 2}, "abc"}, {33, {}, ""}};
    return route;
}

TEST(EventCommandSaveForm, RouteAndCommandRoundTripThroughTheSaveBuffer)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    map::WriteMoveRoute(buffer, SampleRoute());
    // Arguments 201, -1 and 0, indent 2, two strings and one route.
    const map::EventCommand command{{201, -1, 0}, 2, {"x", ""}, {SampleRoute()}};
    map::WriteCommandRecord(buffer, command);
    ASSERT_FALSE(buffer.Overflow());

    // The same bytes as the data-file form.
    DataFileBodyWriter writer;
    map::WriteMoveRoute(writer, SampleRoute());
    map::WriteCommandRecord(writer, command);
    // The save buffer writes exactly the bytes a DataFileBodyWriter writes, so both forms share
    // one layout.
    EXPECT_EQ(buffer.Written(), writer.Data());

    const std::vector<std::uint8_t> written = buffer.Written();
    // Reading works on a copy of the written bytes.
    buffer.BeginRead(written);
    map::MoveRoute route;
    map::EventCommand read;
    ASSERT_TRUE(map::ReadMoveRoute(buffer.Reader(), route));
    ASSERT_TRUE(map::ReadCommandRecord(buffer.Reader(), read));
    map::MoveRoute expected = SampleRoute();
    expected.commands[1].args = {0, 0};  // a step stored without arguments reads two zeros
    EXPECT_EQ(route, expected);
    EXPECT_EQ(read.args, command.args);
    EXPECT_EQ(read.indent, command.indent);
    EXPECT_EQ(read.strings, command.strings);
    EXPECT_EQ(read.routes, std::vector<map::MoveRoute>{expected});
    EXPECT_FALSE(buffer.Overflow());
}

TEST(EventCommandSaveForm, ShortDataSetsTheLoadErrorFlag)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    map::WriteMoveRoute(buffer, SampleRoute());
    const std::vector<std::uint8_t> written = buffer.Written();
    // Every proper prefix, from empty up to one byte short, fails to read and raises the overflow
    // flag.
    for (std::size_t size = 0; size < written.size(); ++size) {
        buffer.BeginRead(std::span(written).first(size));
        map::MoveRoute route;
        EXPECT_FALSE(map::ReadMoveRoute(buffer.Reader(), route)) << size;
        EXPECT_TRUE(buffer.Overflow()) << size;
    }
}

TEST(EventCommandSaveForm, UnstorableRecordSetsTheFlag)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    // A 255-byte text cannot be stored because its stored one-byte length counts the closing zero,
    // which gives 256. The map file test writes 254 bytes as the longest text.
    map::RouteCommand command{1, {}, std::string(255, 'x')};
    map::WriteRouteCommand(buffer, command);
    EXPECT_TRUE(buffer.Overflow());
}

}  // namespace
