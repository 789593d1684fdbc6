/*
 * Tests cell reads, writes, resizes and names on a GameDatabase built by toolkit::SampleDatabase,
 * addressed by type, record and field index. The sample has three types and one layout. Its items
 * are of a number kind, a string kind and a kind that is neither, and the kind decides which
 * fallback a read returns. A read past the type list sets a miss flag that lives outside the
 * database, so it is read back through IsDatabaseMissSet.
 */
#include "engine/data/game_database.h"

#include <gtest/gtest.h>

#include "engine/base/system_services.h"
#include "tools/lib/database_writer.h"

namespace {

class GameDatabaseTest : public testing::Test {
protected:
    // The flag is not part of db, so a miss left by one test would otherwise show in the next.
    void SetUp() override { ClearDatabaseMiss(); }
    void TearDown() override { ClearDatabaseMiss(); }
    GameDatabase db = toolkit::SampleDatabase();
};

TEST_F(GameDatabaseTest, CellReadsAndTheirFallbacks)
{
    struct Case {
        int t, d, f;
        std::int32_t number;
        const char* text;
        bool miss;
    };
    // For example, type 0, record 0, field 0 is a number item, so it reads 10 and its string is
    // "<<ERROR>>". A bad record or field of a known type reads -1 with no miss. Type 3, one past
    // the three types, reads 0 and sets the miss.
    const Case cases[] = {
        {0, 0, 0, 10, "<<ERROR>>", false},
        {0, 1, 2, 2147483647, "<<ERROR>>", false},
        {0, 0, 1, 0, "sword", false},          // a string item reads 0 as a number
        {0, 1, 3, 0, "shield", false},
        {0, 0, 4, 0, "<<ERROR>>", false},      // kind 3 is neither
        {0, 2, 0, -1, "<<ERROR>>", false},     // no record 2
        {0, -1, 0, -1, "<<ERROR>>", false},
        {0, 0, 5, -1, "<<ERROR>>", false},
        {0, 0, -1, -1, "<<ERROR>>", false},
        {-1, 0, 0, -1, "<<ERROR>>", false},    // negative type: no miss
        {2, 0, 0, -1, "<<ERROR>>", false},     // a type with no records
        {3, 0, 0, 0, "<<ERROR>>", true},       // type count: miss
        {100, 0, 0, 0, "<<ERROR>>", true},
    };
    for (const Case& c : cases) {
        // The flag is cleared before each of the two reads so that each read's miss is judged on
        // its own.
        ClearDatabaseMiss();
        std::int32_t out = 12345;
        EXPECT_EQ(GetDatabaseInt(db, c.t, c.d, c.f, &out), c.number) << c.t << "," << c.d << "," << c.f;
        EXPECT_EQ(IsDatabaseMissSet(), c.miss);
        ClearDatabaseMiss();
        EXPECT_EQ(GetDatabaseString(db, c.t, c.d, c.f), c.text);
        EXPECT_EQ(IsDatabaseMissSet(), c.miss);
    }
    // Type 2 exists but holds no records, so its count is -1, the same as the missing type 3.
    EXPECT_EQ(GetDatabaseDataCount(db, 2), -1);
    EXPECT_EQ(GetDatabaseDataCount(db, 3), -1);
    EXPECT_EQ(GetDatabaseDataCount(db, 1), 3);
}

TEST_F(GameDatabaseTest, DescriptorSlotBeyondTheRecordIsAMiss)
{
    db.types[0].descriptors[0] = 1009;  // number slot 9, records hold 2
    db.types[0].descriptors[1] = 2007;
    EXPECT_EQ(GetDatabaseInt(db, 0, 0, 0), -1);
    EXPECT_EQ(GetDatabaseString(db, 0, 0, 1), "<<ERROR>>");
    EXPECT_FALSE(SetDatabaseInt(db, 0, 0, 0, 1));
    EXPECT_FALSE(SetDatabaseString(db, 0, 0, 1, "x"));
    EXPECT_EQ(db.types[0].records[0].numbers.size(), 2u);
}

// A write of the other kind, or to a missing type or record, returns false and, unlike a read,
// leaves the miss flag unset.
TEST_F(GameDatabaseTest, WritesOnlyToItemsOfTheirKind)
{
    EXPECT_TRUE(SetDatabaseInt(db, 0, 1, 0, 99));
    EXPECT_EQ(GetDatabaseInt(db, 0, 1, 0), 99);
    EXPECT_FALSE(SetDatabaseInt(db, 0, 1, 1, 99));
    EXPECT_TRUE(SetDatabaseString(db, 0, 1, 1, "bow"));
    EXPECT_EQ(GetDatabaseString(db, 0, 1, 1), "bow");
    EXPECT_FALSE(SetDatabaseString(db, 0, 1, 0, "bow"));
    EXPECT_FALSE(SetDatabaseInt(db, 5, 0, 0, 1));
    EXPECT_FALSE(SetDatabaseInt(db, 0, 5, 0, 1));
    EXPECT_FALSE(IsDatabaseMissSet());
}

TEST_F(GameDatabaseTest, ResizeGrowsAndCutsRecords)
{
    ASSERT_TRUE(ResizeDatabaseData(db, 0, 5));
    ASSERT_EQ(db.types[0].records.size(), 5u);
    // Grown records get as many zero numbers and empty strings as the existing records hold, two
    // of each here.
    for (std::size_t d = 2; d < 5; ++d) {
        EXPECT_EQ(db.types[0].records[d].numbers, (std::vector<std::int32_t>{0, 0}));
        EXPECT_EQ(db.types[0].records[d].strings, (std::vector<std::string>{"", ""}));
    }
    EXPECT_EQ(GetDatabaseString(db, 0, 0, 1), "sword");
    ASSERT_TRUE(ResizeDatabaseData(db, 0, 1));
    EXPECT_EQ(db.types[0].records.size(), 1u);
    EXPECT_EQ(GetDatabaseInt(db, 0, 0, 0), 10);
    // An index past the end and negative indices or counts are refused, and the type list keeps
    // its three entries.
    EXPECT_FALSE(ResizeDatabaseData(db, 3, 1));
    EXPECT_FALSE(ResizeDatabaseData(db, -1, 1));
    EXPECT_FALSE(ResizeDatabaseData(db, 0, -1));
    EXPECT_EQ(db.types.size(), 3u);
}

TEST_F(GameDatabaseTest, ResizeKeepsNamesOnlyWhereALayoutExists)
{
    // One layout for three types, as after a load without a names file.
    ASSERT_EQ(db.layouts.size(), 1u);
    // Type 2 has no layout of its own, so growing it changes no names.
    ASSERT_TRUE(ResizeDatabaseData(db, 2, 4));
    ASSERT_TRUE(ResizeDatabaseData(db, 0, 6));
    EXPECT_EQ(db.layouts.size(), 1u);
    EXPECT_EQ(db.layouts[0].dataNames.size(), 5u);  // 1 + the 4 records added to type 0
    ASSERT_TRUE(ResizeDatabaseData(db, 0, 2));
    EXPECT_EQ(db.layouts[0].dataNames.size(), 2u);
}

TEST_F(GameDatabaseTest, NamesAndItemKinds)
{
    const std::string noData = system_services::SjisText("×NoData");
    EXPECT_EQ(GetDatabaseTypeName(db, 1), noData);
    EXPECT_EQ(GetDatabaseDataName(db, 1, 0), noData);
    EXPECT_EQ(GetDatabaseItemName(db, 0, 1), noData);
    EXPECT_EQ(GetDatabaseDataName(db, 0, 0), "");
    db.layouts[0].typeName = "Items";
    EXPECT_EQ(GetDatabaseTypeName(db, 0), "Items");
    EXPECT_EQ(GetDatabaseItemKind(db, 0, 0), 1);
    EXPECT_EQ(GetDatabaseItemKind(db, 0, 1), -1);  // the layout names one item only
    EXPECT_EQ(GetDatabaseItemKind(db, 1, 0), -1);
}

}  // namespace
