// The save form of the command and move-route records.
#include "engine/data/event_command_io.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
