/*
 * Tests how VariableStore maps integer ids onto literals, self variables, variable sets, strings,
 * random draws, character properties and database cells, for both reads and writes. Each test gets
 * a fake script host whose current map is 3, a store made on the fresh session, and a recorder
 * that keeps every message box shown. Reads of unwritten slots fall back to 0, -1, "" or
 * "<<ERROR>>" by range, and writes grow each storage level only up to the written index.
 * Wrong-type writes and reads are checked through the recorded box texts.
 */
#include "engine/data/variable_store.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/characters/hero.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/random_next.h"
#include "engine/game/game_system.h"
#include "engine/game/input/input_state.h"
#include "tests/engine/support/fake_script_host.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"

namespace {

// The current map is number 3 unless a test changes `number`.
class FakeMap : public testing_support::FakeScriptHost {
public:
    FakeMap() { number = 3; }
    // A reference into the host's words, so assigning `number` changes the map number the store
    // sees for map-event self ids.
    std::int32_t& number = words.mapNumber;
};

class VariableStoreTest : public testing::Test, protected testing_support::FreshGameSession {
protected:
    void SetUp() override
    {
        // Fresh default databases (one type each) so writes from one test never leak into the
        // next; the unknown-type test relies on the count of 1.
        GetChangeableDatabase() = GameDatabase();
        GetUserDatabase() = GameDatabase();
    }

    FakeMap map;
    VariableStore store = testing_support::StoreOnTheSession();
    testing_support::MessageRecorder boxes;
};

TEST_F(VariableStoreTest, LiteralsAndEmptyReadsFallBack)
{
    EXPECT_EQ(store.GetVariable(-5), -5);
    EXPECT_EQ(store.GetVariable(999999), 999999);
    // Unwritten self, set and random-zero slots read 0 without growing storage or showing a
    // message.
    EXPECT_EQ(store.GetVariable(1000000), 0);
    EXPECT_EQ(store.GetVariable(2000050), 0);
    EXPECT_EQ(store.GetVariable(1500003), 0);
    EXPECT_EQ(store.GetVariable(1500007), 0);
    EXPECT_EQ(store.GetVariable(4000000), 0);
    EXPECT_EQ(store.GetStringVariable(2000000), "<<ERROR>>");
    // An integer-range id read as a string gives "<<ERROR>>", while an unwritten slot of a string
    // range gives "".
    EXPECT_EQ(store.GetStringVariable(3000004), "");
    EXPECT_EQ(store.GetStringVariable(-1), "<<ERROR>>");
    EXPECT_EQ(store.GetStringVariable(1500002), "<<ERROR>>");
    // Common self ids end in a slot digit: 0 to 4 are integers, so 1500002 has no string form, and
    // 5 to 9 are strings.
    EXPECT_EQ(store.GetStringVariable(1500009), "");
    EXPECT_TRUE(boxes.shown.empty());
}

// Every range of the id space read from an empty store, with the default one-type databases:
// what an integer read and a string read give, and whether the database-miss flag goes up.
TEST_F(VariableStoreTest, EveryRangeReadsItsFallbackFromAnEmptyStore)
{
    // This test also reads the 1300000000 range, so the system database is reset too.
    GetSystemDatabase() = GameDatabase();
    struct Case {
        VariableRef id;
        std::int32_t number;
        const char* text;
        bool miss;
    };
    const Case cases[] = {
        {-2147483647 - 1, -2147483647 - 1, "<<ERROR>>", false},
        {-5, -5, "<<ERROR>>", false},
        {0, 0, "<<ERROR>>", false},
        {999999, 999999, "<<ERROR>>", false},
        {1000000, 0, "<<ERROR>>", false},       // map-event self: no string form
        {1499999, 0, "<<ERROR>>", false},
        {1500004, 0, "<<ERROR>>", false},       // common self integer slot
        {1500005, 0, "", false},                // common self string slot
        {1999999, 0, "", false},
        {2000000, 0, "<<ERROR>>", false},
        {2999999, 0, "<<ERROR>>", false},
        {3999999, -1, "", false},               // string variable: an integer read is an error
        {4000000, 0, "<<ERROR>>", false},
        {7999999, 0, "<<ERROR>>", false},
        {8000000, 0, "<<ERROR>>", false},
        {9000000, 0, "<<ERROR>>", false},       // system variable 0
        {9000001, -1, "<<ERROR>>", false},      // message x starts at -1
        {9000093, -1, "<<ERROR>>", false},      // past the last system variable
        {9099999, -1, "<<ERROR>>", false},
        {9100000, 0, "<<ERROR>>", false},       // no such map event
        {9180007, 0, "<<ERROR>>", false},
        {9190000, 0, "<<ERROR>>", false},       // this-character form left unresolved
        {9200000, 0, "<<ERROR>>", false},
        {9899999, 0, "<<ERROR>>", false},
        {9900000, 0, "", false},                // system string 0
        {9999999, 0, "", false},
        {10000000, 0, "<<ERROR>>", false},
        {999999999, 0, "<<ERROR>>", false},
        {1000000000, 0, "", false},             // user database: a string item
        {1000000100, -1, "<<ERROR>>", false},   // no record 1
        {1000000001, -1, "<<ERROR>>", false},   // no item 1
        {1001000000, 0, "<<ERROR>>", true},     // no type 1
        {1100000000, 0, "", false},             // changeable database
        {1199999999, 0, "<<ERROR>>", true},
        {1200000000, 0, "<<ERROR>>", false},
        {1300000000, 0, "", false},             // system database
        {1399999999, 0, "<<ERROR>>", true},
        {1400000000, 0, "<<ERROR>>", false},
        {2147483647, 0, "<<ERROR>>", false},
    };
    for (const Case& c : cases) {
        // Cleared before each read so a flag raised by one case or one read kind cannot pass for
        // the next.
        ClearDatabaseMiss();
        boxes.shown.clear();
        EXPECT_EQ(store.GetVariable(c.id), c.number) << c.id;
        EXPECT_EQ(IsDatabaseMissSet(), c.miss) << c.id;
        // Of all these ids, only the integer read of a string variable shows a message box.
        EXPECT_EQ(boxes.shown.size(), c.id == 3999999 ? 1u : 0u) << c.id;
        ClearDatabaseMiss();
        EXPECT_EQ(store.GetStringVariable(c.id), c.text) << c.id;
        EXPECT_EQ(IsDatabaseMissSet(), c.miss) << c.id;
    }
    ClearDatabaseMiss();
    // Reads alone must leave every storage level empty.
    EXPECT_TRUE(store.mapEventSelf.empty());
    EXPECT_TRUE(store.variableSets.empty());
    EXPECT_TRUE(store.strings.empty());
}

TEST_F(VariableStoreTest, WritesGrowEachLevelToTheWrittenIndex)
{
    store.SetVariable(2000050, 9);
    ASSERT_EQ(store.variableSets.size(), 1u);
    // Index 50 of set 0 grows that set to 51 entries, and the skipped ones stay 0.
    EXPECT_EQ(store.variableSets[0].size(), 51u);
    EXPECT_EQ(store.variableSets[0][49], 0);
    EXPECT_EQ(store.GetVariable(2000050), 9);

    store.SetVariable(2300007, -4);  // spare set 3
    ASSERT_EQ(store.variableSets.size(), 4u);
    EXPECT_EQ(store.variableSets[3].size(), 8u);
    EXPECT_EQ(store.variableSets[0].size(), 51u);  // never shrinks
    store.SetVariable(2000002, 1);
    EXPECT_EQ(store.variableSets[0].size(), 51u);
    EXPECT_EQ(store.GetVariable(2300007), -4);

    store.SetVariable(1000123, 5);  // map 3, event 12, slot 3
    // The outer level is indexed by the current map, 3 here, so it grows to 4.
    ASSERT_EQ(store.mapEventSelf.size(), 4u);
    ASSERT_EQ(store.mapEventSelf[3].size(), 13u);
    EXPECT_EQ(store.mapEventSelf[3][12].size(), 4u);
    EXPECT_EQ(store.GetVariable(1000123), 5);
    EXPECT_EQ(store.GetVariable(1100123), 5);  // an unresolved this-event id acts the same

    // 1500007 is common event 0, string slot 7, stored at index 7 - 5 = 2, so the list grows to 3.
    store.SetStringVariable(1500007, "abc");
    ASSERT_EQ(store.commonSelfStrings.size(), 1u);
    EXPECT_EQ(store.commonSelfStrings[0].size(), 3u);
    EXPECT_EQ(store.GetStringVariable(1500007), "abc");

    store.SetVariable(1500024, 8);  // common event 2, slot 4
    EXPECT_EQ(store.commonSelfNumbers.size(), 3u);
    EXPECT_EQ(store.commonSelfNumbers[2].size(), 5u);
    EXPECT_EQ(store.GetVariable(1500024), 8);

    // String variable 2 grows the string list to 3.
    store.SetStringVariable(3000002, "x");
    EXPECT_EQ(store.strings.size(), 3u);
    EXPECT_EQ(store.GetStringVariable(3000002), "x");
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VariableStoreTest, MapEventSelfWithNoCurrentMapIsDropped)
{
    map.number = -1;
    // With no current map (-1) the write is dropped and nothing is allocated.
    store.SetVariable(1000001, 5);
    EXPECT_TRUE(store.mapEventSelf.empty());
    EXPECT_EQ(store.GetVariable(1000001), 0);
}

TEST_F(VariableStoreTest, WrongTargetsShowTheirMessages)
{
    struct Case {
        bool text;
        VariableRef id;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {false, 999999, "格納先IDが1000000未満です", "EvID -1 行0"},
        {false, 1500005, "整数をコモンセルフの文字列域に代入しようとしました", ""},
        {false, 1000000000, "格納先 1000000000  変数処理:「変数」を格納すべき場所に",
         "「文字列変数」を代入しようとしたか、格納範囲外です"},
        {false, 3000000, "格納先 3000000  変数処理:「変数」を格納すべき場所に",
         "「文字列変数」を代入しようとしたか、格納範囲外です"},
        {false, 8000005, "格納先 8000005  変数処理:「変数」を格納すべき場所に",
         "「文字列変数」を代入しようとしたか、格納範囲外です"},
        {false, 1199000000, "DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました", ""},
        {true, 1500004, "文字列をコモンセルフの整数域に代入しようとしました", ""},
        {true, 2000000, "「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
        {true, 9900001, "「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
        {true, 1150000000, "DBの「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
        {false, -1, "格納先IDが1000000未満です", "EvID -1 行0"},
        {false, 9190003, "格納先 9190003  変数処理:「変数」を格納すべき場所に",
         "「文字列変数」を代入しようとしたか、格納範囲外です"},
        {false, 9200000, "格納先 9200000  変数処理:「変数」を格納すべき場所に",
         "「文字列変数」を代入しようとしたか、格納範囲外です"},
        {false, 9900001, "格納先 9900001  変数処理:「変数」を格納すべき場所に",
         "「文字列変数」を代入しようとしたか、格納範囲外です"},
        {false, 1300000000, "格納先 1300000000  変数処理:「変数」を格納すべき場所に",
         "「文字列変数」を代入しようとしたか、格納範囲外です"},
        {false, 2147483647, "格納先 2147483647  変数処理:「変数」を格納すべき場所に",
         "「文字列変数」を代入しようとしたか、格納範囲外です"},
        {true, 999, "「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
        {true, 1000005, "「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
        {true, 8000001, "「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
        {true, 9000001, "「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
        {true, 1000000000, "「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
        {true, 1300000000, "「文字列」を格納すべき場所に「変数」を代入しようとしました", ""},
    };
    // The changeable database has only type 0, so writes to types 50 and 99 fail.
    for (const Case& c : cases) {
        // Each case must show exactly one box, so the previous case's box is cleared first.
        boxes.shown.clear();
        if (c.text) {
            store.SetStringVariable(c.id, "v");
        } else {
            store.SetVariable(c.id, 1);
        }
        ASSERT_EQ(boxes.shown.size(), 1u) << c.id;
        std::string expected = c.line1;
        // An empty second line means a one-line message, with no newline joined on.
        if (*c.line2 != '\0') {
            expected += std::string("\n") + c.line2;
        }
        EXPECT_EQ(boxes.shown[0].first, expected) << c.id;
    }
    boxes.shown.clear();
    // An integer read of the string-variable range returns -1 and names the id in its message.
    EXPECT_EQ(store.GetVariable(3000000), -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "「変数」呼び出し時の呼び出しIDが不適切です => ID 3000000");
}

TEST_F(VariableStoreTest, RunningPlaceNamesTheInnermostCalledCommonEvent)
{
    MainInterpreter& main = GetMainInterpreter();
    main.mapEventId = 7;
    main.line = 12;
    // With no child running, the place is the map event's id and the main interpreter's line.
    EXPECT_EQ(DescribeRunningPlace(main), system_services::SjisText("EvID 7 行12"));
    main.children.emplace_back();
    main.calledCommonEventId = 30;
    main.children[0].line = 4;
    // The id comes from the interpreter one level above the innermost one (30 on main) and the
    // line from the innermost one (4).
    EXPECT_EQ(DescribeRunningPlace(main), system_services::SjisText("コモンEv 30  行4"));
    main.children[0].calledCommonEventId = 31;
    main.children[0].children.emplace_back();
    main.children[0].children[0].line = 9;
    EXPECT_EQ(DescribeRunningPlace(main), system_services::SjisText("コモンEv 31  行9"));
}

TEST_F(VariableStoreTest, RandomRangeStaysWithinZeroToN)
{
    RandomNext(kRandomSet, 12345);
    for (int i = 0; i < 200; ++i) {
        // 8000000 draws from 0 to 0, so it is always 0, and 8000009 from 0 to 9 inclusive.
        EXPECT_EQ(store.GetVariable(8000000), 0);
        std::int32_t value = store.GetVariable(8000009);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 9);
    }
    RandomNext(kRandomSet, 7);
    // One step from seed 7: 7 * 1103515245 + 94123 wrapped to 32 bits, shifted right by 4; 8999999
    // draws 0 to 999999, hence % 1000000.
    const std::uint32_t next = static_cast<std::uint32_t>(7u * 1103515245u + 94123u) >> 4;
    EXPECT_EQ(store.GetVariable(8999999), static_cast<std::int32_t>(next % 1000000u));
}

TEST_F(VariableStoreTest, CharacterProperties)
{
    store.SetVariable(9180002, 7);
    EXPECT_EQ(GetHero().cellX, 7);
    EXPECT_EQ(GetHero().preciseX, 0);
    // 9180000 reads the hero's cellX halved, so 7 reads 3, and writes it doubled.
    EXPECT_EQ(store.GetVariable(9180000), 3);
    store.SetVariable(9180001, 5);
    EXPECT_EQ(store.GetVariable(9180003), 10);
    store.SetVariable(9180004, 33);
    EXPECT_EQ(store.GetVariable(9180004), 33);
    EXPECT_EQ(store.GetVariable(9180005), 0);
    EXPECT_EQ(store.GetVariable(9180006), 0);
    store.SetVariable(9180000, 0x7FFFFFFF);  // doubling wraps, no overflow
    // 0x7FFFFFFF doubled is 0xFFFFFFFE, which is -2 as a 32-bit value.
    EXPECT_EQ(GetHero().cellX, -2);

    map.events[0].moving = 1;
    map.events[0].cellX = 9;
    EXPECT_EQ(store.GetVariable(9100006), 1);
    map.events[0].moving = 0;
    EXPECT_EQ(store.GetVariable(9100006), 0);
    // Event 0's cellX 9 read through 9100000 halves to 4.
    EXPECT_EQ(store.GetVariable(9100000), 4);
    EXPECT_EQ(store.GetVariable(9100015), 0);  // event 1 is not on the map
    // operator[] inserts a default event 1, so the same read now finds it.
    map.events[1];
    EXPECT_EQ(store.GetVariable(9100015), 41);
    store.SetVariable(9100023, 6);  // event 2 absent: ignored
    EXPECT_EQ(map.events.count(2), 0u);
    EXPECT_EQ(store.GetVariable(9100027), 0);
    // The this-character form reads 0 when it was not resolved to a character.
    EXPECT_EQ(store.GetVariable(9190000), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VariableStoreTest, ChangeableDatabaseWritesGrowTheType)
{
    GameDatabase& db = GetChangeableDatabase();
    db.types.resize(3);
    // Items 0, 1 and 3 are numbers and item 2 is a string, so item 3 is numbers index 2.
    db.types[2].descriptors = {1000, 1001, 2000, 1002};
    db.types[2].records.assign(2, DatabaseRecord{{0, 0, 0}, {""}});
    // Type 2, record 5, item 3: records grow from 2 to 6, and record 5 gets three numbers with 77
    // in the last one.
    store.SetVariable(1100000000 + 2 * 1000000 + 5 * 100 + 3, 77);
    ASSERT_EQ(db.types[2].records.size(), 6u);
    EXPECT_EQ(db.types[2].records[5].numbers, (std::vector<std::int32_t>{0, 0, 77}));
    EXPECT_EQ(store.GetVariable(1102000503), 77);
    // Record 7, string item 2, grows the records to 8.
    store.SetStringVariable(1102000702, "name");
    EXPECT_EQ(store.GetStringVariable(1102000702), "name");
    EXPECT_EQ(db.types[2].records.size(), 8u);

    GameDatabase saved;
    saved.types[0].descriptors = {1000};
    saved.types[0].records[0].numbers = {55};
    // Passing a database reads from it instead of the changeable one.
    EXPECT_EQ(store.GetVariable(1100000000, &saved), 55);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VariableStoreTest, UnknownTypeWriteFailsWithoutTouchingAnything)
{
    store.SetVariable(1150000000, 1);  // type 50 does not exist
    // The failed write adds no type and shows a single message.
    EXPECT_EQ(GetChangeableDatabase().types.size(), 1u);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace
