/*
 * Checks that maps written by the tool-side file maker read back through ParseMapFile, with and
 * without seeds, and pins the body layout of a tiny map with one event. A file is a 20-byte header
 * followed by a body, so body offset n is file byte 20 + n; PatchI32 and the offset tables rely on
 * this. Reading sets each page's command count to its list's length and keeps one route per
 * command, which AsReadBack applies to the expected map. Truncated files and broken counts are
 * refused, and BuildMapFileBody and DataFileBodyWriter refuse maps and sizes beyond their limits.
 */
#include "engine/map/map_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "engine/data/data_file.h"
#include "engine/data/event_command_io.h"
#include "engine/base/data_file_body_writer.h"
#include "tools/lib/data_file_writer.h"
#include "tools/lib/map_file_maker.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What a map reads back as: every page's count is its list's length and each command keeps at
// most one route.
MapData AsReadBack(MapData data)
{
    for (MapEventRecord& record : data.events) {
        for (EventPage& page : record.pages) {
            page.commandCount = static_cast<std::int32_t>(page.commands.size());
            for (EventCommand& command : page.commands) {
                if (command.routes.size() > 1) {
                    // Cutting to one route keeps each command's first route.
                    command.routes.resize(1);
                }
            }
        }
    }
    return data;
}

toolkit::DataFileSeeds Seeds(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    // Three seed bytes for the file maker; 0, 0, 0 gives a plain body.
    toolkit::DataFileSeeds seeds;
    seeds.seeds = {a, b, c};
    return seeds;
}

// A 1 x 1 map with one event, one page and one command with a string and a one-step route, whose
// body offsets the broken-file table below names.
MapData TinyMap()
{
    MapData data;
    data.header.name = std::string("m");  // moved in: GCC 12 misjudges a literal's copy here
    data.header.width = 1;
    data.header.height = 1;
    // Rebuilds the tile layers for the 1 x 1 header.
    ResizeMapTiles(data, true, 0, 0);
    MapEventRecord record(0);
    MoveRoute route;
    route.commands = {{1, {2}, "t"}};
    // One command with arguments 150 and 7, indent 0, the string "s" and the route.
    record.pages[0].commands = {{{150, 7}, 0, {"s"}, {route}}};
    data.events = {record};
    data.header.eventCount = 1;
    // The id is marked so that the map equals what reading sets from its events.
    MarkEventIdInUse(data, 0, true);
    return data;
}

void PatchI32(Bytes& file, std::size_t bodyOffset, std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        // Body offset 0 is file byte 20, just after the header. The value goes low byte first, so
        // -1 writes FF FF FF FF and 60 writes 3C 00 00 00.
        file[20 + bodyOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

TEST(MapFile, WrittenMapsReadBackEqual)
{
    const MapData sample = toolkit::SampleMapData();
    // A seeded file, a file with a single nonzero seed and a plain file must all read back equal.
    for (const toolkit::DataFileSeeds& seeds : {Seeds(0x35, 0x9A, 0x17), Seeds(5, 0, 0), Seeds(0, 0, 0)}) {
        Bytes file = toolkit::MakeMapFile(sample, seeds);
        ASSERT_FALSE(file.empty());
        MapData read;
        ASSERT_TRUE(ParseMapFile(read, "map", file));
        EXPECT_EQ(read, AsReadBack(sample));
        // Reading marks exactly the ids of the sample's events: 1023 and 7 are marked, 1 is not.
        EXPECT_EQ(read.events[1].id, 1023);
        EXPECT_EQ(read.eventIdInUse[1023], 1);
        EXPECT_EQ(read.eventIdInUse[7], 1);
        EXPECT_EQ(read.eventIdInUse[1], 0);
    }
}

TEST(MapFile, EmptyDefaultMapHasTheDocumentedSize)
{
    Bytes file = toolkit::MakeMapFile(MapData{});
    // A default 20 x 15 map with no events makes a 3651-byte file, which reads back as the default
    // map.
    EXPECT_EQ(file.size(), 3651u);
    MapData read;
    ASSERT_TRUE(ParseMapFile(read, "map", file));
    EXPECT_EQ(read, MapData{});
}

TEST(MapFile, PagesReadIntoTheDefaultPageFirst)
{
    MapData sample = toolkit::SampleMapData();
    MapData read;
    Bytes file = toolkit::MakeMapFile(sample);
    ASSERT_TRUE(ParseMapFile(read, "map", file));
    // The first stored page is read into the record's default page and further pages are added
    // behind it, which gives 3 pages for the sample's first event.
    ASSERT_EQ(read.events[0].pageCount, 3);
    ASSERT_EQ(read.events[0].pages.size(), 3u);
    EXPECT_EQ(read.events[0].pages[1].headNumber, 4);

    // A stored page count of 0 leaves the record's one default page; written back it stays 0.
    sample.events[1].pageCount = 0;
    file = toolkit::MakeMapFile(sample);
    ASSERT_TRUE(ParseMapFile(read, "map", file));
    EXPECT_EQ(read.events[1].pageCount, 0);
    EXPECT_EQ(read.events[1].pages.size(), 1u);
    EXPECT_EQ(read.events[1].pages[0], EventPage{});
}

TEST(MapFile, TinyMapLayoutIsAsExpected)
{
    Bytes file = toolkit::MakeMapFile(TinyMap(), Seeds(0, 0, 0));
    // The file is the 20-byte header plus a 179-byte body. The letters checked are tag bytes at
    // fixed body offsets, the same offsets the tag test zeroes.
    ASSERT_EQ(file.size(), 20u + 179u);
    EXPECT_EQ(file[20 + 4], 'e');
    EXPECT_EQ(file[20 + 39], 'o');
    EXPECT_EQ(file[20 + 69], 'y');
    EXPECT_EQ(file[20 + 162], 1);  // route command code
    EXPECT_EQ(file[20 + 168], 2);  // its text length counts the zero
    EXPECT_EQ(file[20 + 176], 'z');
    EXPECT_EQ(file[20 + 177], 'p');
    EXPECT_EQ(file[20 + 178], 'f');
}

TEST(MapFile, WrongTagsAreReadPast)
{
    Bytes file = toolkit::MakeMapFile(TinyMap(), Seeds(0, 0, 0));
    for (std::size_t tag : {4, 39, 69, 176, 177, 178}) {
        // Zeroing every tag byte still parses to the same map, so the reader skips these bytes
        // without checking them.
        file[20 + tag] = 0x00;
    }
    MapData read;
    ASSERT_TRUE(ParseMapFile(read, "map", file));
    EXPECT_EQ(read, AsReadBack(TinyMap()));
}

TEST(MapFile, PlainFileIsNotVerified)
{
    // Seeds of 0, 0, 0 mean a plain body; whatever stands in the check bytes is not looked at.
    Bytes file = toolkit::MakeMapFile(TinyMap(), Seeds(0, 0, 0));
    for (std::size_t check : {2, 6, 8}) {
        // Bytes 2, 6 and 8 of the header are changed with 0x5A.
        file[check] ^= 0x5A;
    }
    MapData read;
    ASSERT_TRUE(ParseMapFile(read, "map", file));
    EXPECT_EQ(read, AsReadBack(TinyMap()));
}

TEST(MapFile, EveryTruncationIsRefused)
{
    // Every prefix of a plain file and of a seeded file, from empty up to one byte short, is
    // refused.
    for (const toolkit::DataFileSeeds& seeds : {Seeds(0, 0, 0), Seeds(0x35, 0x9A, 0x17)}) {
        const Bytes whole = toolkit::MakeMapFile(TinyMap(), seeds);
        for (std::size_t size = 0; size < whole.size(); ++size) {
            Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            MapData read;
            EXPECT_FALSE(ParseMapFile(read, "map", cut)) << "size " << size;
        }
    }
}

TEST(MapFile, BrokenCountsAreRefused)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* field;
        std::size_t offset;
        std::int32_t value;
    };
    // Each case overwrites one four-byte count at a body offset of the tiny map. Negative values,
    // the largest int32 and counts beyond what the body holds must all fail. For example, an event
    // count of 2 asks for a second event that the file lacks.
    const Case cases[] = {
        {"name length", 5, -1},         {"name length", 5, kMax},
        {"width", 15, 0},               {"width", 15, -1},
        {"width", 15, kMax},            {"height", 19, 0},
        {"height", 19, -1},             {"height", 19, kMax},
        {"width and height", 15, 2},    // tiles of 2 x 1 no longer fit with the events behind
        {"event count", 23, -1},        {"event count", 23, kMax},
        {"event count", 23, 2},         {"event name length", 48, -1},
        {"page count", 61, -1},         {"page count", 61, kMax},
        {"page count", 61, 2},          {"extra byte count", 65, -1},
        {"graphic name length", 74, kMax}, {"page route count", 126, -1},
        {"page route count", 126, 65537}, {"page route count", 126, kMax},
        {"command count", 130, -1},     {"command count", 130, kMax},
        {"command string length", 145, -1}, {"command string length", 145, kMax},
        {"command route count", 158, -1}, {"command route count", 158, 2},
        {"option byte count", 171, -1}, {"option byte count", 171, 5},
    };
    for (const Case& c : cases) {
        Bytes file = toolkit::MakeMapFile(TinyMap(), Seeds(0, 0, 0));
        PatchI32(file, c.offset, c.value);
        // For this case the height is set to 60 as well, which asks for 2 x 60 cells where the
        // body holds the cells of a 1 x 1 map.
        if (std::string_view(c.field) == "width and height") {
            PatchI32(file, 19, 60);
        }
        MapData read;
        EXPECT_FALSE(ParseMapFile(read, "map", file)) << c.field << " = " << c.value;
    }
}

TEST(MapFile, ByteCountsLargerThanTheRestAreRefused)
{
    struct Case {
        std::size_t offset;
        std::uint8_t value;
    };
    // Argument count, string count, route-command argument and text counts.
    for (const Case& c : {Case{134, 255}, Case{144, 255}, Case{163, 255}, Case{168, 255}}) {
        // A byte of 255 at each of these offsets asks for more items than the rest of the body
        // holds.
        Bytes file = toolkit::MakeMapFile(TinyMap(), Seeds(0, 0, 0));
        file[20 + c.offset] = c.value;
        MapData read;
        EXPECT_FALSE(ParseMapFile(read, "map", file)) << c.offset;
    }
}

TEST(MapFile, EventIdsOutsideTheTableAreNotMarked)
{
    // Ids outside the table, including the smallest int32, are read back as stored but mark no id.
    for (std::int32_t id : {-1, 1024, std::numeric_limits<std::int32_t>::min()}) {
        MapData data = TinyMap();
        data.events[0].id = id;
        Bytes file = toolkit::MakeMapFile(data, Seeds(0, 0, 0));
        MapData read;
        ASSERT_TRUE(ParseMapFile(read, "map", file));
        EXPECT_EQ(read.events[0].id, id);
        for (std::uint8_t inUse : read.eventIdInUse) {
            ASSERT_EQ(inUse, 0);
        }
    }
}

TEST(MapFile, LongNamesAndStringsAreKeptWhole)
{
    MapData data = TinyMap();
    // Lengths of 5000, 600, 1000 and 30000 bytes, all beyond what one byte can count, are stored
    // and read back whole.
    data.header.name.assign(5000, 'n');
    data.events[0].name.assign(600, 'e');
    data.events[0].pages[0].graphicName.assign(1000, 'g');
    data.events[0].pages[0].commands[0].strings[0].assign(30000, 's');
    Bytes file = toolkit::MakeMapFile(data);
    MapData read;
    ASSERT_TRUE(ParseMapFile(read, "map", file));
    EXPECT_EQ(read, AsReadBack(data));
}

TEST(EventCommandRecords, CommandWithoutArgumentsIsTheEmptyCommand)
{
    const Bytes record = {0, 3, 0, 0};  // no arguments, indent 3, no strings, no route
    DataFileCursor cursor(record);
    EventCommand command;
    command.args = {101, 5};
    ASSERT_TRUE(ReadCommandRecord(cursor, command));
    // The arguments read replace the old {101, 5} with {0}, and the record uses up exactly its
    // four bytes.
    EXPECT_EQ(command.args, std::vector<std::int32_t>{0});
    EXPECT_EQ(command.indent, 3);
    EXPECT_EQ(cursor.Remaining(), 0);
}

TEST(EventCommandRecords, RouteCommandTextAndArguments)
{
    DataFileBodyWriter writer;
    WriteRouteCommand(writer, {9, {}, ""});
    EXPECT_EQ(writer.Data(), (Bytes{9, 0, 1, 0}));  // an empty text stores its zero

    DataFileCursor cursor(writer.Data());
    RouteCommand command;
    ASSERT_TRUE(ReadRouteCommand(cursor, command));
    // A route command read with no arguments keeps an empty list, unlike a page command.
    EXPECT_EQ(command.args, std::vector<std::int32_t>{});

    // A text without its zero is taken up to the stored length.
    const Bytes unterminated = {4, 1, 7, 0, 0, 0, 2, 'a', 'b'};
    DataFileCursor second(unterminated);
    ASSERT_TRUE(ReadRouteCommand(second, command));
    EXPECT_EQ(command.bytes, "ab");
    EXPECT_EQ(command.args, (std::vector<std::int32_t>{7}));
}

TEST(EventCommandRecords, RefusedRouteKeepsNoCommands)
{
    DataFileBodyWriter writer;
    for (int i = 0; i < 6; ++i) {
        writer.U8(0);
    }
    // Six zero bytes come first, then a count of 65537, which is over the 65535 a writer stores.
    writer.I32(65537);
    DataFileCursor cursor(writer.Data());
    MoveRoute route;
    route.commands.resize(2);
    EXPECT_FALSE(ReadMoveRoute(cursor, route));
    // The refused route is left with no commands, not the two it held before.
    EXPECT_TRUE(route.commands.empty());
}

TEST(MapFile, MapsTheLayoutCannotHoldAreNotWritten)
{
    struct Case {
        const char* what;
        void (*spoil)(MapData&);
    };
    // Each case breaks one limit of the tiny map. 256 arguments, strings or route arguments exceed
    // a one-byte count of 255. A 255-byte route text has a length of 256 with its zero. 65536
    // route commands exceed 65535. The last three give tiles that no longer match the header, or a
    // width of 0.
    const Case cases[] = {
        {"256 arguments", [](MapData& d) { d.events[0].pages[0].commands[0].args.assign(256, 1); }},
        {"256 strings", [](MapData& d) { d.events[0].pages[0].commands[0].strings.assign(256, "x"); }},
        {"route text of 255 bytes",
         [](MapData& d) { d.events[0].pages[0].commands[0].routes[0].commands[0].bytes.assign(255, 'x'); }},
        {"256 route arguments",
         [](MapData& d) { d.events[0].pages[0].commands[0].routes[0].commands[0].args.assign(256, 1); }},
        {"65536 route commands", [](MapData& d) { d.events[0].pages[0].route.commands.resize(65536); }},
        {"tiles narrower than the header", [](MapData& d) { d.header.width = 2; }},
        {"a column shorter than the header", [](MapData& d) { d.tiles[2][0].clear(); }},
        {"width 0", [](MapData& d) { d.header.width = 0; ResizeMapTiles(d, true, 0, 0); }},
    };
    for (const Case& c : cases) {
        MapData data = TinyMap();
        c.spoil(data);
        DataFileBodyWriter writer;
        EXPECT_FALSE(BuildMapFileBody(data, writer)) << c.what;
    }
    // The largest texts and counts the layout holds are written and read back.
    MapData data = TinyMap();
    // These are the limits themselves: a 254-byte text, 255 arguments and 65535 route commands.
    data.events[0].pages[0].commands[0].routes[0].commands[0].bytes.assign(254, 'x');
    data.events[0].pages[0].commands[0].args.assign(255, 3);
    data.events[0].pages[0].route.commands.resize(65535);
    Bytes file = toolkit::MakeMapFile(data);
    ASSERT_FALSE(file.empty());
    MapData read;
    ASSERT_TRUE(ParseMapFile(read, "map", file));
    EXPECT_EQ(read, AsReadBack(data));
}

// A page route that really holds 65,536 commands (one more than any writer stores) is refused
// as a broken file: its index could not reach the route's end.
TEST(MapFile, APageRouteOf65536CommandsIsRefused)
{
    MapData data = TinyMap();
    data.events[0].pages[0].route.commands.assign(65535, RouteCommand{42, {}, ""});
    DataFileBodyWriter writer;
    ASSERT_TRUE(BuildMapFileBody(data, writer));
    Bytes body = writer.Data();
    // The page route's count lies at body offset 126, its first command right behind it.
    constexpr std::size_t kCount = 126;
    // 65535 is stored low byte first, so offsets 126 and 127 both hold FF; writing 00 00 01 00
    // turns the count into 65536.
    ASSERT_EQ(body[kCount], 0xFF);
    ASSERT_EQ(body[kCount + 1], 0xFF);
    body[kCount] = 0;
    body[kCount + 1] = 0;
    body[kCount + 2] = 1;
    // One more empty route command (code 42, no arguments, text length 1 and its zero) goes right
    // after the four-byte count, so the body really holds 65536 commands.
    const Bytes oneMore = {42, 0, 1, 0};
    body.insert(body.begin() + kCount + 4, oneMore.begin(), oneMore.end());
    // The body is wrapped as a plain file behind a 20-byte header.
    Bytes file = toolkit::MakeDataFile(body, 20, Seeds(0, 0, 0));
    MapData read;
    EXPECT_FALSE(ParseMapFile(read, "map", file));
}

TEST(MapFile, MapLargerThanItsWriterHoldsIsNotBuilt)
{
    const MapData sample = toolkit::SampleMapData();
    DataFileBodyWriter unbounded;
    ASSERT_TRUE(BuildMapFileBody(sample, unbounded));
    // A writer bounded to exactly the body's size succeeds, and one bounded to one byte less
    // fails.
    DataFileBodyWriter exact(unbounded.Size());
    EXPECT_TRUE(BuildMapFileBody(sample, exact));
    DataFileBodyWriter oneShort(unbounded.Size() - 1);
    EXPECT_FALSE(BuildMapFileBody(sample, oneShort));
}

TEST(DataFileBodyWriter, StopsAtItsLimit)
{
    // With a bound of 6 bytes, the first I32 takes 4 bytes and the second would need 8, so it
    // fails.
    DataFileBodyWriter writer(6);
    writer.I32(1);
    EXPECT_FALSE(writer.Failed());
    writer.I32(2);
    EXPECT_TRUE(writer.Failed());
    // Once it has failed, the writer takes nothing more: even a byte that would fit leaves the
    // size at 4.
    writer.U8(3);
    EXPECT_EQ(writer.Size(), 4);
}

}  // namespace
