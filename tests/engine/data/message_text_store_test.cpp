// Message-text expansion and variable-reference descriptions over the real variable store,
// databases and error box.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/game_database.h"
#include "engine/data/game_database_names.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/message_text_store.h"
#include "engine/data/variable_store.h"
#include "platform/text/sjis_text.h"
#include "tests/engine/support/game_state_reset.h"
#include "tests/engine/support/message_recorder.h"

namespace {

// Fixture that replaces every global the expander reads with a default object, then builds one
// user-database type with names, so the database codes and the descriptions have data to read.
class MessageTextStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ResetGameState();
        // Each global is replaced rather than edited, so values left by an earlier case cannot
        // reach the expansion results.
        GetMainInterpreter() = MainInterpreter();
        GetVariableStore().Clear();
        GetUserDatabase() = GameDatabase();
        GetChangeableDatabase() = GameDatabase();
        GetSystemDatabase() = GameDatabase();
        // Cleared both here and in TearDown, so a database miss left by one case is never seen by
        // the next.
        ClearDatabaseMiss();

        // Type 1 of the user database: item 0 a number, item 1 a string, three records.
        GameDatabase& user = GetUserDatabase();
        // resize(2) makes index 1 exist; type 0 stays empty.
        user.types.resize(2);
        user.types[1].descriptors = {1000, 2000};
        // Three blank records so that data index 2 exists; records 0 and 1 keep 0 and the empty
        // string.
        user.types[1].records.assign(3, DatabaseRecord{{0}, {""}});
        user.types[1].records[2] = DatabaseRecord{{345}, {platform::SjisLiteral("薬草")}};
        user.layouts.resize(2);
        user.layouts[1].typeName = "Items";
        // Names by index: dataNames[2] is Herb, and itemNames[0] and [1] are Price and Name, as
        // the descriptions in the last case quote them.
        user.layouts[1].dataNames = {"a", "b", "Herb"};
        user.layouts[1].itemNames = {"Price", "Name"};
    }
    void TearDown() override
    {
        GetVariableStore().Clear();
        ClearDatabaseMiss();
    }

    // Collects each message box shown during a case, so a case can check that there were none or
    // read the error text.
    testing_support::MessageRecorder boxes;
};

TEST_F(MessageTextStoreTest, ValueCodesReadTheLiveStore)
{
    VariableStore& store = GetVariableStore();
    // Each id picks the slot one code reads: 2000003 is \v[3], 2200005 is \v2[5], 3000002 is
    // \s[2], and 1500021 and 1500027 are common event 2's slots 1 and 7.
    store.SetVariable(2000003, -12);
    store.SetVariable(2200005, 77);
    store.SetStringVariable(3000002, "abc");
    store.SetVariable(1500021, 6);
    store.SetStringVariable(1500027, "cs");
    EXPECT_EQ(ExpandMessageText("A\\v[3]B\\v2[5]\\s[2]", -1, -1), "A-12B77abc");
    // The last argument names the common event that \cself reads, so with 2 the two codes read ids
    // 1500021 and 1500027.
    EXPECT_EQ(ExpandMessageText("\\cself[1]\\cself[7]", -1, 2), "6cs");
    EXPECT_EQ(ExpandMessageText("\\udb[1:2:0] \\udb[1:2:1]", -1, -1),
              "345 " + platform::SjisLiteral("薬草"));
    // Outside the data the string read fails and the number read gives -1.
    EXPECT_EQ(ExpandMessageText("\\udb[1:7:0]", -1, -1), "-1");
    // Past the last string variable the store gives the empty string.
    EXPECT_EQ(ExpandMessageText("[\\s[40]]", -1, -1), "[]");
    // No read here shows an error box, not even the two outside the data.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MessageTextStoreTest, NumberLineSetsSystemVariableZero)
{
    // The leading @ line is removed from the result, and its number is written to system variable
    // 0, which is stored in the interpreter's systemSlot0.
    EXPECT_EQ(ExpandMessageText("@12\r\nHello", -1, -1), "Hello");
    EXPECT_EQ(GetVariableStore().GetSystemVariable(0), 12);
    EXPECT_EQ(GetMainInterpreter().systemSlot0, 12);
}

TEST_F(MessageTextStoreTest, MissingCloseGoesToTheErrorBox)
{
    GetVariableStore().SetVariable(2000003, 7);
    // Without the closing ] the output is still 7 followed by [3, and exactly one error box
    // reports the missing bracket.
    EXPECT_EQ(ExpandMessageText("\\v[3", -1, -1), "7[3");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].first.find("エラー：\\v[の「]」が見つかりません"), std::string::npos);
}

TEST_F(MessageTextStoreTest, SelfReferencingStringVariableEnds)
{
    // The string variable holds its own code, so each substitution brings the code back and only
    // the substitution limit ends the expansion.
    GetVariableStore().SetStringVariable(3000000, "x\\s[0]");
    const std::string expanded = ExpandMessageText("\\s[0]", -1, -1);
    // Each substitution adds one x, so the result is kMaxValueSubstitutions x characters followed
    // by the last, unexpanded \s[0] of 5 characters.
    EXPECT_EQ(expanded.size(), static_cast<std::size_t>(kMaxValueSubstitutions) + 5);
    EXPECT_EQ(expanded.substr(expanded.size() - 5), "\\s[0]");
}

TEST_F(MessageTextStoreTest, DescriptionsUseTheDatabaseNames)
{
    GameDatabase& system = GetSystemDatabase();
    system.types.resize(15);
    system.layouts.resize(15);
    // System type 14 supplies the names of plain variables: index 3 gives V3 its name HP.
    system.layouts[14].dataNames = {"zero", "one", "two", "HP"};
    EXPECT_EQ(DescribeVariableRefShort(2000003, GetUserDatabase(), system, GetChangeableDatabase(), 0),
              "V3[HP]");
    // Variable 9 has no entry in that list, so the no-data name is used.
    EXPECT_EQ(DescribeVariableRefShort(2000009, GetUserDatabase(), system, GetChangeableDatabase(), 0),
              platform::SjisLiteral("V9[×NoData]"));
    // 1001000200 is user type 1, data 2, item 0; item 1 in the next case ends in 文字 instead of 変数,
    // matching the number and string items set up in SetUp.
    EXPECT_EQ(DescribeVariableRef(1001000200, GetUserDatabase(), system, GetChangeableDatabase(), false),
              platform::SjisLiteral("【ﾕｰｻﾞﾃﾞｰﾀﾍﾞ-ｽ変数】タイプ1:Items\r\nデータ2:Herb 内容0:Price の値(変数)"));
    EXPECT_EQ(DescribeVariableRef(1001000201, GetUserDatabase(), system, GetChangeableDatabase(), false),
              platform::SjisLiteral("【ﾕｰｻﾞﾃﾞｰﾀﾍﾞ-ｽ変数】タイプ1:Items\r\nデータ2:Herb 内容1:Name の値(文字)"));
}

}  // namespace
