// The database command: writes into the changeable database from every source mode with each
// operator, reads from the three databases, and the seven error boxes.
#include "engine/data/game_database.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using namespace testing_support;

constexpr std::int32_t kNumberCell = 0;  // item 0 of type 0 is a number
constexpr std::int32_t kTextCell = 1;    // item 1 is a string

// Packs the mode word in four-bit fields, lowest first: source mode, operator, database and
// direction. For example, Flags(0, 1, 1, 1) is 0x1110.
std::int32_t Flags(int mode, int op, int database, int direction)
{
    return mode | (op << 4) | (database << 8) | (direction << 12);
}

// Type 0 with a number item and a string item, two records.
GameDatabase MakeDatabase(std::int32_t number, const std::string& text)
{
    GameDatabase db;
    db.types[0].descriptors = {1000, 2000};
    // Both records get the same cells, so record 1, which Run and the helpers address, exists.
    db.types[0].records.assign(2, DatabaseRecord{{number}, {text}});
    return db;
}

class DatabaseCommandTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The three databases hold different values, so a read shows which one it came from. The
        // user number 2000005 is itself read as a reference to a variable.
        GetChangeableDatabase() = MakeDatabase(3, "cell");
        GetSystemDatabase() = MakeDatabase(40, "system");
        GetUserDatabase() = MakeDatabase(2000005, "user");
        SetVar(5, 5);  // the number source
        GetVariableStore().SetStringVariable(3000001, "src");
        SetVar(9, 3000001);  // names the string source
        SetVar(8, 2000005);  // names the number source
    }
    // Runs command 250 on type 0, record 1 with the given item, flags and source, and s0 as its
    // literal string, for one frame. The shown boxes are cleared first, so Boxes() holds only this
    // command's.
    void Run(std::int32_t item, std::int32_t flags, std::int32_t a5, const std::string& s0 = "")
    {
        boxes.shown.clear();
        Load({Cmd({250, 0, 1, item, flags, a5}, 0, {s0})});
        Frames(1);
    }
    // Both helpers read type 0, record 1 of the changeable database, the cell Run writes to.
    static std::int32_t CellNumber() { return GetDatabaseInt(GetChangeableDatabase(), 0, 1, kNumberCell); }
    static std::string CellText() { return GetDatabaseString(GetChangeableDatabase(), 0, 1, kTextCell); }
};

TEST_F(DatabaseCommandTest, WritesANumberWithEachOperator)
{
    struct Case {
        int op;
        std::int32_t old, stored;
    };
    // Source 5 onto the old value; division and remainder by 0 leave the cell as it is.
    const Case cases[] = {{0, 3, 5}, {1, 3, 8}, {2, 3, -2}, {3, 3, 15}, {4, 11, 2}, {5, 11, 1},
                          {6, 3, 5}, {6, 7, 7}, {7, 3, 3}, {7, 7, 5}, {8, 3, 3}, {15, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        GetChangeableDatabase().types[0].records[1].numbers[0] = c.old;
        Run(kNumberCell, Flags(0, c.op, 0, 0), NormalVar(5));
        EXPECT_EQ(CellNumber(), c.stored);
        EXPECT_TRUE(Boxes().empty());
    }
    // A zero source for division and remainder must leave 11 and raise no box.
    SetVar(5, 0);
    for (const int op : {4, 5}) {
        GetChangeableDatabase().types[0].records[1].numbers[0] = 11;
        Run(kNumberCell, Flags(0, op, 0, 0), NormalVar(5));
        EXPECT_EQ(CellNumber(), 11) << op;
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(DatabaseCommandTest, WritesTextsAndTheErrors)
{
    struct Case {
        const char* name;
        std::int32_t item, flags, a5;
        std::string s0;
        std::int32_t number;
        std::string text;
        std::vector<std::string> boxes;
    };
    // Direct mode takes a5 as the reference, indirect mode the reference held in that variable (9
    // names string 3000001, 8 names variable 5), and literal mode takes s0. A source whose kind
    // does not match the cell leaves both cells and shows a numbered error. Errors 1 and 3 are
    // preceded by the failed read of 3000001 as a number, and carry -1.
    const Case cases[] = {
        {"direct text replaces", kTextCell, Flags(0, 0, 0, 0), 3000001, "", 3, "src", {}},
        {"direct text appends", kTextCell, Flags(0, 1, 0, 0), 3000001, "", 3, "cellsrc", {}},
        {"text operator 2 does nothing", kTextCell, Flags(0, 2, 0, 0), 3000001, "", 3, "cell", {}},
        {"indirect number", kNumberCell, Flags(1, 1, 0, 0), NormalVar(8), "", 8, "cell", {}},
        {"indirect text", kTextCell, Flags(1, 1, 0, 0), NormalVar(9), "", 3, "cellsrc", {}},
        {"literal replaces", kTextCell, Flags(2, 0, 0, 0), 0, "lit", 3, "lit", {}},
        {"literal appends", kTextCell, Flags(2, 1, 0, 0), 0, "lit", 3, "celllit", {}},
        {"mode 3 does nothing", kNumberCell, Flags(3, 0, 0, 0), NormalVar(5), "", 3, "cell", {}},
        {"error 1", kNumberCell, Flags(0, 0, 0, 0), 3000001, "", 3, "cell",
         {"「変数」呼び出し時の呼び出しIDが不適切です => ID 3000001",
          "DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました\n-1"}},
        {"error 2", kTextCell, Flags(0, 0, 0, 0), NormalVar(5), "", 3, "cell",
         {"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました\n5"}},
        {"error 3", kNumberCell, Flags(1, 0, 0, 0), NormalVar(9), "", 3, "cell",
         {"「変数」呼び出し時の呼び出しIDが不適切です => ID 3000001",
          "DB書込 ERROR3：変数を格納すべき場所に文字列を代入しようとしました\n-1"}},
        {"error 4", kTextCell, Flags(1, 0, 0, 0), NormalVar(8), "", 3, "cell",
         {"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました\n5"}},
        {"error 5", kNumberCell, Flags(2, 0, 0, 0), NormalVar(5), "lit", 3, "cell",
         {"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました\n5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The database is rebuilt for every case, so a failed write must leave exactly 3 and
        // "cell".
        GetChangeableDatabase() = MakeDatabase(3, "cell");
        Run(c.item, c.flags, c.a5, c.s0);
        EXPECT_EQ(CellNumber(), c.number);
        EXPECT_EQ(CellText(), c.text);
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

TEST_F(DatabaseCommandTest, ReadsFromTheDatabaseTheBitsName)
{
    struct Case {
        const char* name;
        std::int32_t item, flags, a5;
        std::int32_t number;  // normal variable 5 after
        std::string text;     // string variable 1 after
        std::vector<std::string> boxes;
    };
    // Direction 1 reads the database that bits 8 to 11 name (0 changeable 3, 1 system 40, 2 user
    // 2000005) into the variable a5 names. Adding the system number gives 5 + 40 = 45. The user
    // value, read as variable 5 and multiplied, gives 5 * 5 = 25.
    const Case cases[] = {
        {"changeable number", kNumberCell, Flags(0, 0, 0, 1), NormalVar(5), 3, "src", {}},
        {"system number added", kNumberCell, Flags(0, 1, 1, 1), NormalVar(5), 45, "src", {}},
        // The cell's number is read again as a reference: 2000005 names normal variable 5.
        {"user number names a variable", kNumberCell, Flags(0, 3, 2, 1), NormalVar(5), 25, "src", {}},
        {"indirect destination", kNumberCell, Flags(1, 0, 0, 1), NormalVar(8), 3, "src", {}},
        {"larger of the two", kNumberCell, Flags(0, 6, 1, 1), NormalVar(5), 40, "src", {}},
        {"smaller of the two", kNumberCell, Flags(0, 7, 1, 1), NormalVar(5), 5, "src", {}},
        {"text replaces", kTextCell, Flags(0, 0, 1, 1), 3000001, 5, "system", {}},
        {"text appends", kTextCell, Flags(0, 1, 2, 1), 3000001, 5, "srcuser", {}},
        {"text operator 3 does nothing", kTextCell, Flags(0, 3, 0, 1), 3000001, 5, "src", {}},
        {"direction 2 does nothing", kNumberCell, Flags(0, 0, 0, 2), NormalVar(5), 5, "src", {}},
        {"direction 15 does nothing", kNumberCell, Flags(0, 0, 0, 15), NormalVar(5), 5, "src", {}},
        {"read error 3", kNumberCell, Flags(0, 0, 0, 1), 3000001, 5, "src",
         {"DB読込 ERROR3：変数を格納すべき場所に文字列を代入しようとしました"}},
        {"read error 4", kTextCell, Flags(0, 0, 0, 1), NormalVar(5), 5, "src",
         {"DB読込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both destinations are restored before each case, as most cases change one of them.
        SetVar(5, 5);
        GetVariableStore().SetStringVariable(3000001, "src");
        Run(c.item, c.flags, c.a5);
        // Only normal variable 5 and string 3000001 are checked. The indirect case reaches
        // variable 5 through variable 8.
        EXPECT_EQ(Var(5), c.number);
        EXPECT_EQ(GetVariableStore().GetStringVariable(3000001), c.text);
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

}  // namespace
