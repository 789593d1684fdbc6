// A route step keeps the argument list it was stored with through a read and a write, in each
// file that stores routes: a map, the common-event file and a save.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/data/common_event_file.h"
#include "engine/data/event_command_io.h"
#include "engine/map/map_file.h"
#include "tools/lib/common_event_file_writer.h"
#include "tools/lib/map_file_maker.h"

namespace route_argument_count_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A route whose one step holds `count` arguments 11, 12, ...
MoveRoute RouteWithArguments(std::size_t count)
{
    // Only args varies between cases; the code and the text stay fixed, so the written files
    // differ only in the argument list.
    RouteCommand step{23, {}, "x"};
    for (std::size_t i = 0; i < count; ++i) {
        step.args.push_back(static_cast<std::int32_t>(11 + i));
    }
    MoveRoute route;
    route.commands = {step};
    return route;
}

// The parameter is the argument count, 0 to 3, as instantiated at the end of the file.
class RouteArgumentCount : public testing::TestWithParam<std::size_t> {};

TEST_P(RouteArgumentCount, MapFormKeepsTheStoredCount)
{
    MapData data;
    data.header.width = 1;
    data.header.height = 1;
    ResizeMapTiles(data, true, 0, 0);
    MapEventRecord record(0);
    record.pages[0].route = RouteWithArguments(GetParam());
    // A command on the page carries the same route, so both the page's own route and a route
    // embedded in a command are checked.
    record.pages[0].commands = {{{209, 0}, 0, {}, {RouteWithArguments(GetParam())}}};
    record.pages[0].commandCount = 1;
    data.events = {record};
    data.header.eventCount = 1;
    MarkEventIdInUse(data, 0, true);

    const Bytes written = toolkit::MakeMapFile(data);
    ASSERT_FALSE(written.empty());
    // A copy is parsed, so that written stays intact for the byte comparison at the end.
    Bytes file = written;
    MapData read;
    ASSERT_TRUE(ParseMapFile(read, "map", file));
    EXPECT_EQ(read.events[0].pages[0].route.commands[0].args.size(), GetParam());
    EXPECT_EQ(read.events[0].pages[0].commands[0].routes[0].commands[0].args.size(), GetParam());
    // Writing the parsed map again must give the same bytes, which shows no argument was added or
    // dropped.
    EXPECT_EQ(toolkit::MakeMapFile(read), written);
}

TEST_P(RouteArgumentCount, CommonEventFormKeepsTheStoredCount)
{
    CommonEventList list(1);
    list[0].commands = {{{209, 0}, 0, {}, {RouteWithArguments(GetParam())}}};

    const Bytes written = toolkit::MakeCommonEventFile(list);
    Bytes file = written;
    CommonEventList read;
    ASSERT_TRUE(ParseCommonEventFile(read, "common", file));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].commands[0].routes[0].commands[0].args.size(), GetParam());
    // As with the map, writing what was read must reproduce the first file exactly.
    EXPECT_EQ(toolkit::MakeCommonEventFile(read), written);
}

TEST_P(RouteArgumentCount, SaveFormKeepsTheStoredCount)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    WriteMoveRoute(buffer, RouteWithArguments(GetParam()));
    const Bytes written = buffer.Written();

    buffer.BeginRead(written);
    MoveRoute read;
    ASSERT_TRUE(ReadMoveRoute(buffer.Reader(), read));
    EXPECT_EQ(read.commands[0].args.size(), GetParam());

    // The same buffer is reused for the second write; Overflow must stay false, so that write fit.
    buffer.BeginWrite();
    WriteMoveRoute(buffer, read);
    EXPECT_EQ(buffer.Written(), written);
    EXPECT_FALSE(buffer.Overflow());
}

// Zero arguments is included, so an empty argument list must also survive each form.
INSTANTIATE_TEST_SUITE_P(StoredCounts, RouteArgumentCount, testing::Values(0u, 1u, 2u, 3u));

}  // namespace

}  // namespace route_argument_count_test
