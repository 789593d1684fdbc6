// The variable operation: every calculation and assignment on the integer and the real path,
// the zero-divisor boxes, the clamp, indirection, and the edges of 32-bit arithmetic.
#include <climits>
#include <map>

#include "engine/data/commands/integer_math.h"
#include "tests/engine/data/interpreter/script_fixture.h"

namespace {

using namespace testing_support;

// Bits 0x04 and 0x08 make operands 1 and 2 literals. When a bit is clear, that operand is read as
// a variable id, as the Flags(0, 0, 0) row in OperandsFromVariablesAndIndirection shows.
constexpr std::int32_t kLiteralA = 0x04;
constexpr std::int32_t kLiteralB = 0x08;
// Selects the real path, where calculation and assignment are done in doubles and the result is
// truncated only when it is stored.
constexpr std::int32_t kReal = 0x02;
constexpr std::int32_t kClamp = 0x01;

// Packs the operand bits into the low byte, the assignment kind into bits 8 to 11 and the
// calculation kind from bit 12. For example, Flags(4, 3) is 0x0C | 0x400 | 0x3000 = 0x340C. By
// default both operands are literals.
constexpr std::int32_t Flags(int assignment, int calculation, std::int32_t bits = kLiteralA | kLiteralB)
{
    return bits | (assignment << 8) | (calculation << 12);
}

// One row holds the value before, the two operands and flags of a single command, the expected
// value after and the message boxes expected in order.
struct Case {
    const char* name;
    std::int32_t current;  // normal variable 0 before
    std::int32_t a, b, flags;
    std::int32_t stored;   // normal variable 0 after
    std::vector<std::string> boxes;
};

class VariableCommandTest : public ScriptTest {
protected:
    // Runs one row from a clean start: clears the recorded boxes, seeds normal variable 0, zeroes
    // the page-refresh word, loads a single code-121 command on normal variable 0 and runs one
    // frame.
    void Run(const Case& c)
    {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        SetVar(0, c.current);
        host.words.pageRefresh = 0;
        Load({Cmd({121, NormalVar(0), c.a, c.b, c.flags})}, 2, 4);
        Frames(1);
        EXPECT_EQ(Var(0), c.stored);
        EXPECT_EQ(Boxes(), c.boxes);
        // Every row expects the refresh word set to 1, even the rows whose assignment stores
        // nothing.
        EXPECT_EQ(host.words.pageRefresh, 1);
    }
};

// Shown when a calculation-step divisor is 0. The command then uses 1, so the rows expect 9 / 0 to
// store 9 and 9 mod 0 to store 0.
const std::string kDivide = "エラー：0で割り算をしようとしました。強制的に1で割り算します";
const std::string kRemainder = "エラー：0の余りを出そうとしました。強制的に1で余りを出します";
// The assignment-step messages carry a prefix whose numbers match the 2 and 4 that Run passes to
// Load.
const std::string kAssignDivide = "Ev2 Cm4 処理0 エラー：0で割り算をしようとしました。強制的に1で割り算します";
const std::string kAssignRemainder = "Ev2 Cm4 処理0 エラー：0の余りを出そうとしました。強制的に1で余りを出します";

TEST_F(VariableCommandTest, IntegerPath)
{
    // Calculations 0 to 5 combine the operands, 6 keeps operand 1 and 7 yields 0. The assignment
    // then applies the result to the current value, so assign multiply gives 10 * (2 + 3) = 50 and
    // assign divide gives 10 / (2 + 1) = 3. Division truncates toward zero (-7 / 2 = -3, -7 mod 2
    // = -1). Sums and products wrap in 32 bits. INT_MIN / -1 gives INT_MIN, with remainder 0.
    const Case cases[] = {
        {"add", 0, 2, 3, Flags(0, 0), 5, {}},
        {"subtract", 0, 2, 3, Flags(0, 1), -1, {}},
        {"multiply", 0, -4, 3, Flags(0, 2), -12, {}},
        {"7 / 2", 0, 7, 2, Flags(0, 3), 3, {}},
        {"-7 / 2", 0, -7, 2, Flags(0, 3), -3, {}},
        {"-7 mod 2", 0, -7, 2, Flags(0, 4), -1, {}},
        {"and", 0, 12, 10, Flags(0, 5), 8, {}},
        {"operand 1 alone", 0, 12, 10, Flags(0, 6), 12, {}},
        {"no calculation 7", 5, 12, 10, Flags(0, 7), 0, {}},
        {"divide by 0", 0, 9, 0, Flags(0, 3), 9, {kDivide}},
        {"remainder of 0", 0, 9, 0, Flags(0, 4), 0, {kRemainder}},
        {"assign add", 10, 2, 3, Flags(1, 0), 15, {}},
        {"assign subtract", 10, 2, 3, Flags(2, 0), 5, {}},
        {"assign multiply", 10, 2, 3, Flags(3, 0), 50, {}},
        {"assign divide", 10, 2, 1, Flags(4, 0), 3, {}},
        {"assign remainder", 10, 2, 1, Flags(5, 0), 1, {}},
        {"assign divide by 0", 10, 0, 0, Flags(4, 0), 10, {kAssignDivide}},
        {"assign remainder of 0", 10, 0, 0, Flags(5, 0), 0, {kAssignRemainder}},
        {"max keeps the larger", 10, 3, 0, Flags(6, 6), 10, {}},
        {"min takes the smaller", 10, 3, 0, Flags(7, 6), 3, {}},
        {"absolute value", 10, -4, 0, Flags(8, 6), 4, {}},
        {"assignment 9 stores nothing", 10, 3, 0, Flags(9, 6), 10, {}},
        {"assignment 15 stores nothing", 10, 3, 0, Flags(15, 6), 10, {}},
        {"clamp caps", 0, 1000000, 0, Flags(0, 6) | kClamp, 999999, {}},
        {"clamp has no floor", 0, -5000000, 0, Flags(0, 6) | kClamp, -5000000, {}},
        {"add wraps", 0, INT_MAX, 1, Flags(0, 0), INT_MIN, {}},
        {"subtract wraps", 0, INT_MIN, 1, Flags(0, 1), INT_MAX, {}},
        {"multiply wraps", 0, 65536, 65536, Flags(0, 2), 0, {}},
        {"INT_MIN / -1", 0, INT_MIN, -1, Flags(0, 3), INT_MIN, {}},
        {"INT_MIN mod -1", 0, INT_MIN, -1, Flags(0, 4), 0, {}},
        {"assign INT_MIN / -1", INT_MIN, -1, 0, Flags(4, 6), INT_MIN, {}},
        {"assign INT_MIN mod -1", INT_MIN, -1, 0, Flags(5, 6), 0, {}},
        {"abs INT_MIN", 0, INT_MIN, 0, Flags(8, 6), INT_MIN, {}},
        {"assign add wraps", INT_MAX, 1, 0, Flags(1, 6), INT_MIN, {}},
    };
    for (const Case& c : cases) {
        Run(c);
    }
}

TEST_F(VariableCommandTest, RealPath)
{
    // Here the result stays fractional through the assignment and is truncated toward zero only
    // when stored: 3 * (7 / 2) = 10.5 stores 10, where integers would give 9, and 10 - 2.5 stores
    // 7. Remainder uses a divisor already cut to an integer, so 10 mod (1 / 2) meets 0 and shows
    // the box. Calculation 6 gives 0, and a result outside 32 bits, such as 2000000000 * 2, stores
    // INT_MIN.
    const Case cases[] = {
        {"1 / 3 added to 1", 1, 1, 3, Flags(1, 3, kLiteralA | kLiteralB | kReal), 1, {}},
        {"7 / 2 multiplied onto 3", 3, 7, 2, Flags(3, 3, kLiteralA | kLiteralB | kReal), 10, {}},
        {"-7 / 2 assigned", 0, -7, 2, Flags(0, 3, kLiteralA | kLiteralB | kReal), -3, {}},
        {"remainder", 0, -7, 2, Flags(0, 4, kLiteralA | kLiteralB | kReal), -1, {}},
        {"and", 0, 12, 10, Flags(0, 5, kLiteralA | kLiteralB | kReal), 8, {}},
        {"calculation 6 gives 0", 5, 12, 10, Flags(0, 6, kLiteralA | kLiteralB | kReal), 0, {}},
        {"divide by 0", 0, 9, 0, Flags(0, 3, kLiteralA | kLiteralB | kReal), 9, {kDivide}},
        {"remainder of 0", 0, 9, 0, Flags(0, 4, kLiteralA | kLiteralB | kReal), 0, {kRemainder}},
        {"assign subtract", 10, 5, 2, Flags(2, 3, kLiteralA | kLiteralB | kReal), 7, {}},
        {"assign divide", 10, 5, 2, Flags(4, 3, kLiteralA | kLiteralB | kReal), 4, {}},
        {"assign divide by 0", 10, 0, 2, Flags(4, 3, kLiteralA | kLiteralB | kReal), 10, {kAssignDivide}},
        {"assign remainder by a cut 0", 10, 1, 2, Flags(5, 3, kLiteralA | kLiteralB | kReal), 0, {kAssignRemainder}},
        {"assign remainder", 10, 7, 2, Flags(5, 3, kLiteralA | kLiteralB | kReal), 1, {}},
        {"max", 3, 7, 2, Flags(6, 3, kLiteralA | kLiteralB | kReal), 3, {}},
        {"max takes the cut real", 3, 9, 2, Flags(6, 3, kLiteralA | kLiteralB | kReal), 4, {}},
        {"min", 3, 7, 2, Flags(7, 3, kLiteralA | kLiteralB | kReal), 3, {}},
        {"absolute value", 0, -11, 2, Flags(8, 3, kLiteralA | kLiteralB | kReal), 5, {}},
        {"out of range gives INT_MIN", 2000000000, 2, 0, Flags(3, 0, kLiteralA | kLiteralB | kReal), INT_MIN, {}},
        {"INT_MIN / -1 gives INT_MIN", 0, INT_MIN, -1, Flags(0, 3, kLiteralA | kLiteralB | kReal), INT_MIN, {}},
        {"assignment 9 stores nothing", 10, 3, 0, Flags(9, 0, kLiteralA | kLiteralB | kReal), 10, {}},
        {"clamp", 0, 2000000, 1, Flags(0, 2, kLiteralA | kLiteralB | kReal | kClamp), 999999, {}},
    };
    for (const Case& c : cases) {
        Run(c);
    }
}

// Without their literal bits the operands are read from variables, so 30 + 4 = 34. Bit 0x20 makes
// operand 1 indirect and 0x40 operand 2: literal 7 reads variable 7, giving 70 + 1 = 71, and
// literal 3 reads variable 3, giving 1 + 30 = 31. An operand already holding a variable id still
// reads just that variable, giving 70.
TEST_F(VariableCommandTest, OperandsFromVariablesAndIndirection)
{
    SetVar(3, 30);
    SetVar(4, 4);
    SetVar(7, 70);
    const Case cases[] = {
        {"operands are variables", 0, NormalVar(3), NormalVar(4), Flags(0, 0, 0), 34, {}},
        {"indirect operand 1", 0, 7, 1, Flags(0, 0, kLiteralA | kLiteralB | 0x20), 71, {}},
        {"indirect operand 2", 0, 1, 3, Flags(0, 0, kLiteralA | kLiteralB | 0x40), 31, {}},
        {"indirect operand naming an id", 0, NormalVar(7), 0, Flags(0, 0, kLiteralA | kLiteralB | 0x20), 70, {}},
    };
    for (const Case& c : cases) {
        Run(c);
    }
}

// A target literal 5 with the indirect bit acts on normal variable 5; the this-event forms
// resolve for the running event on both paths.
TEST_F(VariableCommandTest, IndirectAndThisEventTargets)
{
    // All three commands run in one frame. Target 1600001 stores 6 on the integer path, and target
    // 1600002 stores 6 / 4 = 1.5, truncated to 1, on the real path.
    Load({Cmd({121, 5, 8, 0, Flags(0, 6) | 0x10}), Cmd({121, 1600001, 6, 0, Flags(0, 6)}),
          Cmd({121, 1600002, 6, 4, Flags(0, 3, kLiteralA | kLiteralB | kReal)})},
         2, 4);
    Frames(1);
    EXPECT_EQ(Var(5), 8);
    // The two this-event targets written above are read back from the store under these ids.
    EXPECT_EQ(GetVariableStore().GetVariable(1500041), 6);
    EXPECT_EQ(GetVariableStore().GetVariable(1500042), 1);
}

// TruncateToInt cuts toward zero inside the 32-bit range, so 2147483647.5 gives INT_MAX and
// -2147483648.9 gives INT_MIN. Anything outside the range gives INT_MIN, including 2147483648.0,
// NaN and infinity.
TEST(IntegerMathTest, TruncationOfEveryReal)
{
    const std::pair<double, std::int32_t> cases[] = {
        {1.9, 1}, {-1.9, -1}, {2147483647.5, INT_MAX}, {-2147483648.9, INT_MIN}, {2147483648.0, INT_MIN},
        {-2147483649.0, INT_MIN}, {1e300, INT_MIN}, {std::numeric_limits<double>::quiet_NaN(), INT_MIN},
        {std::numeric_limits<double>::infinity(), INT_MIN},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(TruncateToInt(value), expected) << value;
    }
}

}  // namespace
