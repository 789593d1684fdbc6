/*
 * Checks the database file format end to end: files built by the toolkit writer are parsed by
 * ParseDatabaseFile and compared field by field. Cut or edited copies must be refused with exactly
 * one broken-file message box, or must end the process when the check byte disagrees. CountOffsets
 * and the inline layouts rebuild the byte layout by hand and compare it with the writer's output,
 * so each count can be overwritten at its exact offset. The names file and the changeable
 * database's save segment get the same treatment; the segment is read through a SaveBuffer, whose
 * overflow flag marks a failed load. Item-less records take no bytes, so they are bounded per type
 * and across types on both read and write.
 */
#include "engine/data/database_file.h"

#include <gtest/gtest.h>

#include "engine/data/data_file.h"
#include "engine/base/save_buffer.h"
#include "engine/game/data_file_failure.h"
#include "tests/engine/support/message_recorder.h"
#include "tools/lib/database_writer.h"

namespace {

// The message a broken database file shows for the path BasicData\\DataBase; tests that parse
// under another path check only that a box appeared, not its text.
const char kBroken[] = "データベースファイル\nBasicData\\DataBase\u304c\n破損しています";

// Compares descriptors, leading values and each record's numbers and strings for every type;
// layouts are not compared. ASSERT on the sizes stops the helper before it indexes past the
// shorter side.
void ExpectSameData(const GameDatabase& a, const GameDatabase& b)
{
    ASSERT_EQ(a.types.size(), b.types.size());
    for (std::size_t t = 0; t < a.types.size(); ++t) {
        EXPECT_EQ(a.types[t].descriptors, b.types[t].descriptors) << t;
        EXPECT_EQ(a.types[t].leadingValue, b.types[t].leadingValue) << t;
        ASSERT_EQ(a.types[t].records.size(), b.types[t].records.size()) << t;
        for (std::size_t d = 0; d < a.types[t].records.size(); ++d) {
            EXPECT_EQ(a.types[t].records[d].numbers, b.types[t].records[d].numbers);
            EXPECT_EQ(a.types[t].records[d].strings, b.types[t].records[d].strings);
        }
    }
}

TEST(DatabaseFile, WrittenFileLoadsWithItsValues)
{
    // Each seed triple, the all-zero one included, must yield a file that loads back to the sample
    // database, and opening marker 0xC1 is accepted as well.
    for (std::array<std::uint8_t, 3> seeds : {std::array<std::uint8_t, 3>{1, 2, 3}, {0, 0, 0}, {5, 0, 0}}) {
        toolkit::DatabaseFileOptions options;
        options.seeds.seeds = seeds;
        options.openingMarker = 0xC1;
        std::vector<std::uint8_t> file = toolkit::MakeDatabaseFile(toolkit::SampleDatabase(), options);
        GameDatabase db;
        // The recorder collects every message box shown while it lives, so a successful load must
        // leave it empty.
        testing_support::MessageRecorder boxes;
        ASSERT_TRUE(ReportDataFileResult(ParseDatabaseFile(db, "BasicData\\DataBase", file)));
        EXPECT_TRUE(boxes.shown.empty());
        ExpectSameData(db, toolkit::SampleDatabase());
        // Spot values of the sample database: one string item, one number item, and the -7 leading
        // value, which the writer stores explicitly because it is below -1.
        EXPECT_EQ(GetDatabaseString(db, 0, 0, 3), "\x8c\x95");
        EXPECT_EQ(GetDatabaseInt(db, 1, 2, 0), 7);
        EXPECT_EQ(db.types[1].leadingValue, -7);
        // Parsing the database alone leaves layouts at one entry; no names file is read here.
        EXPECT_EQ(db.layouts.size(), 1u);
    }
}

TEST(DatabaseFile, PlainFileIgnoresItsCheckByteAndTrailingBytes)
{
    toolkit::DatabaseFileOptions options;
    options.seeds.seeds = {0, 0, 0};
    std::vector<std::uint8_t> file = toolkit::MakeDatabaseFile(toolkit::SampleDatabase(), options);
    // Index 2 is overwritten and a byte is appended, yet the parse must still succeed.
    file[2] = 0x33;
    file.push_back(0xAB);
    GameDatabase db;
    EXPECT_TRUE(ReportDataFileResult(ParseDatabaseFile(db, "x", file)));

    options.seeds.seeds = {9, 8, 7};
    file = toolkit::MakeDatabaseFile(toolkit::SampleDatabase(), options);
    file.push_back(0xAB);  // behind the closing marker: not covered by the check
    EXPECT_TRUE(ReportDataFileResult(ParseDatabaseFile(db, "x", file)));
}

TEST(DatabaseFile, WrongOpeningMarkerFailsSilentlyAndWrongClosingMarkerSaysBroken)
{
    testing_support::MessageRecorder boxes;
    toolkit::DatabaseFileOptions options;
    // An opening marker of 0xC2 fails the parse without showing any box, unlike a wrong closing
    // marker below.
    options.openingMarker = 0xC2;
    std::vector<std::uint8_t> file = toolkit::MakeDatabaseFile(toolkit::SampleDatabase(), options);
    GameDatabase db;
    EXPECT_FALSE(ReportDataFileResult(ParseDatabaseFile(db, "BasicData\\DataBase", file)));
    EXPECT_TRUE(boxes.shown.empty());

    options.openingMarker = 0xC0;
    // A correct opening marker with closing marker 0x00 must fail with exactly one broken box.
    options.closingMarker = 0x00;
    file = toolkit::MakeDatabaseFile(toolkit::SampleDatabase(), options);
    EXPECT_FALSE(ReportDataFileResult(ParseDatabaseFile(db, "BasicData\\DataBase", file)));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, kBroken);
    EXPECT_EQ(boxes.shown[0].second, "MsgBox");
}

TEST(DatabaseFile, TypeWithExplicitLeadingMinusOneReadsTheItemCountNext)
{
    toolkit::ByteWriter body;
    // The type count is 2. The first type opens with an explicit -1, so the parser takes the next
    // field, 1, as its item count, then descriptor 1000, record count 1 and the record's number
    // 42.
    body.U8(0xC0).I32(2);
    body.I32(-1).I32(1).I32(1000).I32(1).I32(42);  // leading -1, one number item, one record
    body.I32(3).I32(1000).I32(2000).I32(1001).I32(0);  // three items, no records
    body.U8(0xC0);
    // The 10 given here is the same 10-byte offset that CountOffsets adds to body positions.
    std::vector<std::uint8_t> file = toolkit::MakeDataFile(body.Data(), 10);
    GameDatabase db;
    ASSERT_TRUE(ReportDataFileResult(ParseDatabaseFile(db, "x", file)));
    EXPECT_EQ(db.types[0].leadingValue, -1);
    EXPECT_EQ(GetDatabaseInt(db, 0, 0, 0), 42);
    // The second type starts with a non-negative field, which is read as its item count, so its
    // leading value defaults to -1.
    EXPECT_EQ(db.types[1].leadingValue, -1);
    EXPECT_EQ(db.types[1].descriptors.size(), 3u);
    // With zero records, the data count reads -1 rather than 0.
    EXPECT_EQ(GetDatabaseDataCount(db, 1), -1);
}

TEST(DatabaseFile, EveryTruncationIsRefusedAsBroken)
{
    toolkit::DatabaseFileOptions options;
    options.seeds.seeds = {0, 0, 0};  // so a cut file is refused, not ended by the check
    const std::vector<std::uint8_t> whole = toolkit::MakeDatabaseFile(toolkit::SampleDatabase(), options);
    testing_support::MessageRecorder boxes;
    // Every strict prefix, from the empty file up to one byte short, must fail with exactly one
    // broken box; clearing the recorder each round keeps the count per size.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        std::vector<std::uint8_t> file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        GameDatabase db;
        boxes.shown.clear();
        EXPECT_FALSE(ReportDataFileResult(ParseDatabaseFile(db, "BasicData\\DataBase", file))) << size;
        ASSERT_EQ(boxes.shown.size(), 1u) << size;
        EXPECT_EQ(boxes.shown[0].first, kBroken);
    }
}

// Offsets (in the whole file) of every count and string length of the sample database: the
// body is laid out again here, field by field, and checked against the writer's.
std::vector<std::size_t> CountOffsets()
{
    const GameDatabase db = toolkit::SampleDatabase();
    toolkit::ByteWriter body;
    std::vector<std::size_t> offsets;
    // Records the position of the next field in the whole file; the body starts 10 bytes in.
    auto mark = [&] { offsets.push_back(10 + body.Size()); };
    body.U8(0xC0);
    mark();
    body.I32(static_cast<std::int32_t>(db.types.size()));
    for (const DatabaseTypeData& type : db.types) {
        // Only a leading value below -1 takes bytes, and -1 is left implied; this matches the
        // parser reading a non-negative first field as the item count.
        if (type.leadingValue < -1) {
            body.I32(type.leadingValue);
        }
        mark();
        body.I32(static_cast<std::int32_t>(type.descriptors.size()));
        for (std::int32_t descriptor : type.descriptors) {
            body.I32(descriptor);
        }
        mark();
        body.I32(static_cast<std::int32_t>(type.records.size()));
        for (const DatabaseRecord& record : type.records) {
            for (std::int32_t value : record.numbers) {
                body.I32(value);
            }
            for (const std::string& text : record.strings) {
                // Each string's length prefix is also a count, so it is marked before String32
                // writes it.
                mark();
                body.String32(text);
            }
        }
    }
    body.U8(0xC0);
    // If this hand layout drifted from the writer's body, the offsets would point at the wrong
    // bytes, so this comparison guards every test that uses them.
    EXPECT_EQ(body.Data(), toolkit::MakeDatabaseBody(db));
    return offsets;
}

TEST(DatabaseFile, NegativeAndHugeCountsAreRefusedCleanly)
{
    toolkit::DatabaseFileOptions options;
    options.seeds.seeds = {0, 0, 0};
    const std::vector<std::uint8_t> whole = toolkit::MakeDatabaseFile(toolkit::SampleDatabase(), options);
    const std::vector<std::size_t> offsets = CountOffsets();
    ASSERT_EQ(offsets.size(), 11u);  // type count, 3 x (items, records), 4 strings
    testing_support::MessageRecorder boxes;
    for (std::size_t offset : offsets) {
        // The values -1, INT32_MAX and INT32_MIN, given as raw 32-bit patterns.
        for (std::uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u}) {
            std::vector<std::uint8_t> file = whole;
            for (int i = 0; i < 4; ++i) {
                // Stores the value little-endian: for example, 0x80000000 becomes bytes 00 00 00
                // 80 at offset through offset+3.
                file[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
            }
            GameDatabase db;
            boxes.shown.clear();
            EXPECT_FALSE(ReportDataFileResult(ParseDatabaseFile(db, "BasicData\\DataBase", file))) << offset << " " << value;
            // Each edit must fail through the normal broken path with exactly one box.
            EXPECT_EQ(boxes.shown.size(), 1u) << offset << " " << value;
        }
    }
}

TEST(DatabaseFile, RecordsOfATypeWithoutItemsAreBounded)
{
    testing_support::MessageRecorder boxes;
    // With zero items each record takes no bytes, so only a limit in the parser can refuse these
    // counts: 100000 and INT32_MAX must fail, while the 1000 below loads.
    for (std::int32_t count : {100000, 0x7FFFFFFF}) {
        toolkit::ByteWriter body;
        // The layout is: opening marker, one type, item count 0, record count, closing marker.
        body.U8(0xC0).I32(1).I32(0).I32(count).U8(0xC0);
        std::vector<std::uint8_t> file = toolkit::MakeDataFile(body.Data(), 10);
        GameDatabase db;
        EXPECT_FALSE(ReportDataFileResult(ParseDatabaseFile(db, "x", file))) << count;
    }
    toolkit::ByteWriter body;
    body.U8(0xC0).I32(1).I32(0).I32(1000).U8(0xC0);
    std::vector<std::uint8_t> file = toolkit::MakeDataFile(body.Data(), 10);
    GameDatabase db;
    ASSERT_TRUE(ReportDataFileResult(ParseDatabaseFile(db, "x", file)));
    EXPECT_EQ(GetDatabaseDataCount(db, 0), 1000);
}

// Records of item-less types take no bytes, so the file cannot bound them; many such types
// together must not add up to an allocation the file does not pay for.
TEST(DatabaseFile, RecordsWithoutItemsAreBoundedAcrossTypes)
{
    testing_support::MessageRecorder boxes;
    // Four types of 65536 item-less records (262144 in all) load, but five (327680) must fail with
    // one box, so the limit spans types rather than applying to each type alone.
    for (std::int32_t types : {4, 5}) {
        toolkit::ByteWriter body;
        body.U8(0xC0).I32(types);
        for (std::int32_t t = 0; t < types; ++t) {
            // With no leading value, 0 is read as the item count and 65536 as the record count.
            body.I32(0).I32(65536);
        }
        body.U8(0xC0);
        std::vector<std::uint8_t> file = toolkit::MakeDataFile(body.Data(), 10);
        GameDatabase db;
        boxes.shown.clear();
        EXPECT_EQ(ReportDataFileResult(ParseDatabaseFile(db, "BasicData\\DataBase", file)), types == 4) << types;
        EXPECT_EQ(boxes.shown.size(), types == 4 ? 0u : 1u) << types;
    }
    toolkit::ByteWriter segment;
    // The same five types as a save segment: the 'o' tag byte, the type count, and for each type
    // an explicit -1 leading value, item count 0 and 65536 records.
    segment.U8('o').I32(5);
    for (int t = 0; t < 5; ++t) {
        segment.I32(-1).I32(0).I32(65536);
    }
    SaveBuffer buffer;
    buffer.BeginRead(segment.Data());
    GameDatabase db;
    EXPECT_FALSE(LoadChangeableDatabase(db, buffer));
    // The segment's failure shows up as the buffer's overflow flag rather than as a message box.
    EXPECT_TRUE(buffer.Overflow());
}

TEST(DatabaseFileDeathTest, CheckMismatchEndsTheProcess)
{
    std::vector<std::uint8_t> file = toolkit::MakeDatabaseFile(toolkit::SampleDatabase());
    // Flipping the low bit of index 2, in a file written with the writer's default options, must
    // end the process with exit code 1.
    file[2] ^= 1;
    // SendMessagesToStderr lets the matcher see the message, and the doubled backslash in the
    // pattern is the regex escape for the single one in the path.
    EXPECT_EXIT(
        {
            testing_support::SendMessagesToStderr();
            GameDatabase db;
            ReportDataFileResult(ParseDatabaseFile(db, "BasicData\\CDataBase", file));
        },
        testing::ExitedWithCode(1), "BasicData\\\\CDataBase が改竄されたか");
}

TEST(DatabaseNames, NamesFileFillsTheLayouts)
{
    GameDatabase source = toolkit::SampleDatabase();
    // A second layout is added so the names file carries more than the single default layout; the
    // memo is the only field set on it.
    source.layouts.resize(2);
    source.layouts[0].typeName = "Items";
    source.layouts[0].itemNames = {"power", "name"};
    source.layouts[0].dataNames = {"a", "b"};
    source.layouts[1].memo = "memo";
    std::vector<std::uint8_t> file = toolkit::MakeDatabaseNamesFile(source);
    GameDatabase db;
    ASSERT_TRUE(ParseDatabaseNames(db, file));
    ASSERT_EQ(db.layouts.size(), 2u);
    EXPECT_EQ(GetDatabaseTypeName(db, 0), "Items");
    EXPECT_EQ(GetDatabaseItemName(db, 0, 1), "name");
    EXPECT_EQ(GetDatabaseDataName(db, 0, 1), "b");
    EXPECT_EQ(db.layouts[1].memo, "memo");
    // Every strict prefix of the names file must be refused.
    for (std::size_t size = 0; size < file.size(); ++size) {
        GameDatabase cut;
        EXPECT_FALSE(ParseDatabaseNames(cut, std::span<const std::uint8_t>(file.data(), size))) << size;
    }
}

TEST(DatabaseNames, NegativeAndHugeCountsAreRefused)
{
    GameDatabase source;
    // A default GameDatabase already holds one layout, so index 0 can be used without resizing.
    source.layouts[0].itemNames = {"a", "b"};
    source.layouts[0].dataNames = {"c"};
    const std::vector<std::uint8_t> whole = toolkit::MakeDatabaseNamesFile(source);
    // The type count, the type name's length, the item-name count, the data-name count and the
    // memo's length, laid out again here and checked against the writer's file.
    std::vector<std::size_t> offsets;
    toolkit::ByteWriter layout;
    // Each push records the offset of the field written next; the names file has no header, so
    // offsets start at 0.
    offsets.push_back(layout.Size());
    layout.I32(1);
    offsets.push_back(layout.Size());
    layout.String32("");
    offsets.push_back(layout.Size());
    layout.I32(2).String32("a").String32("b");
    offsets.push_back(layout.Size());
    layout.I32(1).String32("c");
    offsets.push_back(layout.Size());
    layout.String32("");
    // Checks the hand layout against the writer's bytes before any offset is trusted.
    ASSERT_EQ(layout.Data(), whole);
    for (std::size_t offset : offsets) {
        for (std::uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
            std::vector<std::uint8_t> file = whole;
            for (int i = 0; i < 4; ++i) {
                file[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
            }
            GameDatabase db;
            EXPECT_FALSE(ParseDatabaseNames(db, file)) << offset << " " << value;
        }
    }
    GameDatabase db;
    // The unedited file must still parse, which shows that the failures came from the edited
    // counts.
    ASSERT_TRUE(ParseDatabaseNames(db, whole));
    EXPECT_EQ(db.layouts[0].itemNames, source.layouts[0].itemNames);
}

// Saves `db` as the changeable database's save segment and loads that back into `loaded`.
::testing::AssertionResult SaveAndLoadBack(const GameDatabase& db, GameDatabase& loaded)
{
    SaveBuffer buffer;
    buffer.BeginWrite();
    if (!SaveChangeableDatabase(db, buffer)) {
        return ::testing::AssertionFailure() << "the segment was not written";
    }
    // The same buffer switches to reading the bytes it has just written.
    buffer.BeginRead(buffer.Written());
    if (!LoadChangeableDatabase(loaded, buffer)) {
        return ::testing::AssertionFailure() << "the segment did not load back";
    }
    return ::testing::AssertionSuccess();
}

TEST(ChangeableSegment, RoundTripsByteForByte)
{
    GameDatabase db = toolkit::SampleDatabase();
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(SaveChangeableDatabase(db, buffer));
    // A successful save leaves databaseToSave false.
    EXPECT_FALSE(buffer.databaseToSave);
    const std::vector<std::uint8_t> bytes = buffer.Written();
    // The segment opens with the tag byte 0x6F, the same 'o' that other tests write by hand.
    EXPECT_EQ(bytes[0], 0x6F);

    GameDatabase loaded;
    buffer.BeginRead(bytes);
    ASSERT_TRUE(LoadChangeableDatabase(loaded, buffer));
    EXPECT_FALSE(buffer.Overflow());
    // The load must consume the whole segment, leaving no bytes behind.
    EXPECT_EQ(buffer.Reader().Remaining(), 0);
    ExpectSameData(loaded, db);

    buffer.BeginWrite();
    // Saving the loaded copy must reproduce the first segment exactly, so a round trip neither
    // loses nor reorders anything.
    ASSERT_TRUE(SaveChangeableDatabase(loaded, buffer));
    EXPECT_EQ(buffer.Written(), bytes);

    // Types read without a leading value are written with -1 first.
    toolkit::ByteWriter expectedStart;
    // The expected prefix is 0x6F, type count 3, the first type's -1 leading value and its 5
    // items; only this prefix is compared.
    expectedStart.U8(0x6F).U32(3).I32(-1).I32(5);
    EXPECT_TRUE(std::equal(expectedStart.Data().begin(), expectedStart.Data().end(), bytes.begin()));
}

TEST(ChangeableSegment, TruncationAndNegativeCountsAreLoadErrors)
{
    GameDatabase db = toolkit::SampleDatabase();
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(SaveChangeableDatabase(db, buffer));
    const std::vector<std::uint8_t> bytes = buffer.Written();
    // Every strict prefix must fail and must set the overflow flag.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        GameDatabase loaded;
        buffer.BeginRead(std::span<const std::uint8_t>(bytes.data(), size));
        EXPECT_FALSE(LoadChangeableDatabase(loaded, buffer)) << size;
        EXPECT_TRUE(buffer.Overflow()) << size;
    }
    // A type count of -1 or INT32_MAX right after the tag must fail too.
    for (std::int32_t count : {-1, 0x7FFFFFFF}) {
        toolkit::ByteWriter w;
        w.U8(0x6F).I32(count);
        buffer.BeginRead(w.Data());
        GameDatabase loaded;
        EXPECT_FALSE(LoadChangeableDatabase(loaded, buffer));
        EXPECT_TRUE(buffer.Overflow());
        // A failed load leaves the one type that a GameDatabase starts with.
        EXPECT_EQ(loaded.types.size(), 1u);
    }
}

// Every count and string length of the sample database's segment, taken from the segment's
// layout (the leading value is always written there), set to -1 and to values past the data.
TEST(ChangeableSegment, EveryCountPastTheDataIsALoadError)
{
    const GameDatabase db = toolkit::SampleDatabase();
    SaveBuffer buffer;
    buffer.BeginWrite();
    ASSERT_TRUE(SaveChangeableDatabase(db, buffer));
    const std::vector<std::uint8_t> whole = buffer.Written();

    std::vector<std::size_t> offsets;
    toolkit::ByteWriter layout;
    layout.U8('o');
    // Offsets here count from the segment's start, since the segment has no header.
    offsets.push_back(layout.Size());
    layout.I32(static_cast<std::int32_t>(db.types.size()));
    for (const DatabaseTypeData& type : db.types) {
        layout.I32(type.leadingValue);
        offsets.push_back(layout.Size());
        layout.I32(static_cast<std::int32_t>(type.descriptors.size()));
        for (std::int32_t descriptor : type.descriptors) {
            layout.I32(descriptor);
        }
        offsets.push_back(layout.Size());
        layout.I32(static_cast<std::int32_t>(type.records.size()));
        for (const DatabaseRecord& record : type.records) {
            for (std::int32_t value : record.numbers) {
                layout.I32(value);
            }
            for (const std::string& text : record.strings) {
                offsets.push_back(layout.Size());
                layout.String32(text);
            }
        }
    }
    ASSERT_EQ(layout.Data(), whole);
    ASSERT_EQ(offsets.size(), 11u);  // type count, 3 x (items, records), 4 strings

    for (std::size_t offset : offsets) {
        for (std::uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u}) {
            std::vector<std::uint8_t> bytes = whole;
            for (int i = 0; i < 4; ++i) {
                bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
            }
            buffer.BeginRead(bytes);
            GameDatabase loaded;
            EXPECT_FALSE(LoadChangeableDatabase(loaded, buffer)) << offset << " " << value;
            EXPECT_TRUE(buffer.Overflow()) << offset << " " << value;
            // A failed load must leave databaseToSave unset.
            EXPECT_FALSE(buffer.databaseToSave);
        }
    }
}

TEST(ChangeableSegment, RecordsShorterThanTheirDescriptorsAreWrittenInStep)
{
    GameDatabase db;
    // A default GameDatabase has one type. With these three descriptors the writer emits two
    // numbers and one string per record, as the loaded result shows.
    db.types[0].descriptors = {1000, 1001, 2000};
    db.types[0].records = {{{4}, {}}};  // one number and no string where three items are promised
    GameDatabase loaded;
    ASSERT_TRUE(SaveAndLoadBack(db, loaded));
    // The missing number is written as 0 and the missing string as empty, which keeps the record
    // in step with its descriptors.
    EXPECT_EQ(loaded.types[0].records[0].numbers, (std::vector<std::int32_t>{4, 0}));
    EXPECT_EQ(loaded.types[0].records[0].strings, (std::vector<std::string>{""}));
}

// Found by fuzzing: records that take no bytes, last in a segment, must load back.
TEST(ChangeableSegment, RecordsWithoutItemsAtTheEndRoundTrip)
{
    GameDatabase db;
    // These descriptors give records that take no bytes, and three such records end the segment.
    db.types[0].descriptors = {63494, 33, -1};
    db.types[0].records.assign(3, DatabaseRecord{{}, {}});
    GameDatabase loaded;
    ASSERT_TRUE(SaveAndLoadBack(db, loaded));
    EXPECT_EQ(GetDatabaseDataCount(loaded, 0), 3);
}

}  // namespace

namespace {

// The writer never makes a segment its reader refuses: more item-less records than a segment
// may hold fail the save instead.
TEST(ChangeableSegment, TooManyRecordsWithoutItemsFailTheSave)
{
    // Four types of 65536 item-less records save and load back, while five fail the save and set
    // overflow, matching the reader's bound.
    for (std::size_t types : {4u, 5u}) {
        GameDatabase db;
        // The fields in order are descriptors (none), records, and leading value -1.
        db.types.assign(types, DatabaseTypeData{{}, std::vector<DatabaseRecord>(65536, DatabaseRecord{{}, {}}), -1});
        SaveBuffer buffer;
        buffer.BeginWrite();
        const bool saved = SaveChangeableDatabase(db, buffer);
        EXPECT_EQ(saved, types == 4) << types;
        EXPECT_EQ(buffer.Overflow(), types != 4) << types;
        if (saved) {
            GameDatabase loaded;
            buffer.BeginRead(buffer.Written());
            EXPECT_TRUE(LoadChangeableDatabase(loaded, buffer));
        }
    }
    // One item-less type larger than a segment may hold by itself fails too.
    GameDatabase db;
    // 65537 records in one type fail, although the total is below what four full types hold.
    db.types[0] = DatabaseTypeData{{}, std::vector<DatabaseRecord>(65537, DatabaseRecord{{}, {}}), -1};
    SaveBuffer buffer;
    buffer.BeginWrite();
    EXPECT_FALSE(SaveChangeableDatabase(db, buffer));
    EXPECT_TRUE(buffer.Overflow());
}

}  // namespace
