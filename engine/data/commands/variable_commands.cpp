// The variable operation: a value from two operands and a calculation, combined with the
// target's value by an assignment, on integers or through a real intermediate.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/data/commands/command_handlers.h"
#include "engine/data/commands/integer_math.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/script_host.h"

namespace {

// Filled by ReadOperands after the literal and indirect flags are applied; target is the variable
// id finally written.
struct Operands {
    std::int32_t target = 0;
    std::int32_t current = 0;  // the target's value
    std::int32_t a = 0;
    std::int32_t b = 0;
};

void ShowCalculationBox(const std::string& text)
{
    ShowErrorBox(text, std::string());
}

// The three %d take the map event id, the common event id and the current line, in that order;
// snprintf cuts text past 255 bytes.
void ShowAssignmentBox(const EventInterpreter& interpreter, const std::string& sjisFormat)
{
    char text[256];
    std::snprintf(text, sizeof text, sjisFormat.c_str(), interpreter.mapEventId, interpreter.commonEventId,
                  interpreter.line);
    ShowErrorBox(text, std::string());
}

const std::string& DivideByZeroText()
{
    return SJIS_TEXT("エラー：0で割り算をしようとしました。強制的に1で割り算します");
}

const std::string& RemainderByZeroText()
{
    return SJIS_TEXT("エラー：0の余りを出そうとしました。強制的に1で余りを出します");
}

const std::string& AssignDivideByZeroFormat()
{
    return SJIS_TEXT("Ev%d Cm%d 処理%d エラー：0で割り算をしようとしました。強制的に1で割り算します");
}

const std::string& AssignRemainderByZeroFormat()
{
    return SJIS_TEXT("Ev%d Cm%d 処理%d エラー：0の余りを出そうとしました。強制的に1で余りを出します");
}

// Flags 0x04 and 0x08 make a and b literal numbers; otherwise their arguments name variables whose
// values are used.
Operands ReadOperands(const EventInterpreter& interpreter, std::int32_t flags)
{
    Operands o;
    o.target = Arg(interpreter, 1);
    o.current = GetInterpreterVariable(interpreter, o.target);
    o.a = (flags & 0x04) != 0 ? Arg(interpreter, 2) : GetInterpreterVariable(interpreter, Arg(interpreter, 2));
    o.b = (flags & 0x08) != 0 ? Arg(interpreter, 3) : GetInterpreterVariable(interpreter, Arg(interpreter, 3));
    // Flags 0x10, 0x20 and 0x40 add one indirection through IndirectVariableId: a target value of
    // 7 makes the target variable 2000007, whose value becomes current.
    if ((flags & 0x10) != 0) {
        o.target = IndirectVariableId(o.current);
        o.current = GetInterpreterVariable(interpreter, o.target);
    }
    if ((flags & 0x20) != 0) {
        o.a = GetInterpreterVariable(interpreter, IndirectVariableId(o.a));
    }
    if ((flags & 0x40) != 0) {
        o.b = GetInterpreterVariable(interpreter, IndirectVariableId(o.b));
    }
    return o;
}

// A zero divisor shows a box and divides by 1, so each code yields a value; calculation 6 passes a
// through and codes above 6 give 0.
std::int32_t CalculateIntegers(int calculation, std::int32_t a, std::int32_t b)
{
    switch (calculation) {
    case 0: return WrapAdd(a, b);
    case 1: return WrapSub(a, b);
    case 2: return WrapMul(a, b);
    case 3:
        if (b == 0) {
            ShowCalculationBox(DivideByZeroText());
            b = 1;
        }
        return DivideTowardZero(a, b);
    case 4:
        if (b == 0) {
            ShowCalculationBox(RemainderByZeroText());
            b = 1;
        }
        return RemainderTowardZero(a, b);
    case 5: return a & b;
    case 6: return a;
    default: return 0;
    }
}

// Division here keeps fractions: a 7, b 2 gives 3.5, so assignment 3 on a current value of 2
// stores 7 where the integer path stores 3 * 2 = 6.
double CalculateReals(int calculation, std::int32_t a, std::int32_t b)
{
    switch (calculation) {
    case 0: return static_cast<double>(a) + b;
    case 1: return static_cast<double>(a) - b;
    case 2: return static_cast<double>(a) * b;
    case 3:
        if (b == 0) {
            ShowCalculationBox(DivideByZeroText());
            b = 1;
        }
        return static_cast<double>(a) / b;
    case 4:
        if (b == 0) {
            ShowCalculationBox(RemainderByZeroText());
            b = 1;
        }
        // The remainder stays an integer even on the real path.
        return RemainderTowardZero(a, b);
    case 5: return a & b;
    default: return 0.0;
    }
}

}  // namespace

// c is the target's value and r the calculated one; assignment 8 stores the absolute value of r
// alone, and codes above 8 return no value, so nothing is stored.
std::optional<std::int32_t> AssignIntegers(const EventInterpreter& interpreter, int assignment, std::int32_t c,
                                           std::int32_t r)
{
    switch (assignment) {
    case 0: return r;
    case 1: return WrapAdd(c, r);
    case 2: return WrapSub(c, r);
    case 3: return WrapMul(c, r);
    case 4:
        if (r == 0) {
            ShowAssignmentBox(interpreter, AssignDivideByZeroFormat());
            r = 1;
        }
        return DivideTowardZero(c, r);
    case 5:
        if (r == 0) {
            ShowAssignmentBox(interpreter, AssignRemainderByZeroFormat());
            r = 1;
        }
        return RemainderTowardZero(c, r);
    case 6: return c >= r ? c : r;
    case 7: return c <= r ? c : r;
    case 8: return WrapAbs(r);
    default: return std::nullopt;
    }
}

namespace {

// Real results are cut by TruncateToInt, so a NaN or out-of-range one stores INT_MIN; remainder
// truncates q first, so 0.5 counts as a zero divisor, and 6 and 7 compare c with q as reals.
std::optional<std::int32_t> AssignReal(const EventInterpreter& interpreter, int assignment, std::int32_t c, double q)
{
    switch (assignment) {
    case 0: return TruncateToInt(q);
    case 1: return TruncateToInt(c + q);
    case 2: return TruncateToInt(c - q);
    case 3: return TruncateToInt(c * q);
    case 4:
        if (q == 0.0) {
            ShowAssignmentBox(interpreter, AssignDivideByZeroFormat());
            q = 1.0;
        }
        return TruncateToInt(c / q);
    case 5: {
        std::int32_t divisor = TruncateToInt(q);
        if (divisor == 0) {
            ShowAssignmentBox(interpreter, AssignRemainderByZeroFormat());
            divisor = 1;
        }
        return RemainderTowardZero(c, divisor);
    }
    case 6: return c >= q ? c : TruncateToInt(q);
    case 7: return c <= q ? c : TruncateToInt(q);
    case 8: return q >= 0.0 ? TruncateToInt(q) : WrapNegate(TruncateToInt(q));
    default: return std::nullopt;
    }
}

}  // namespace

bool VariableOperationCommand(EventInterpreter& interpreter)
{
    const std::int32_t flags = Arg(interpreter, 4);
    const Operands o = ReadOperands(interpreter, flags);
    // Every variable operation makes the map re-choose its events' pages.
    GetScriptHost().Words().pageRefresh = 1;
    // Flag 0x01 caps the stored value at 999999 and flag 0x02 picks the real path.
    const int assignment = (flags >> 8) & 0x0F;
    const int calculation = (flags >> 12) & 0x0F;
    std::optional<std::int32_t> result;
    if ((flags & 0x02) == 0) {
        result = AssignIntegers(interpreter, assignment, o.current, CalculateIntegers(calculation, o.a, o.b));
    } else {
        result = AssignReal(interpreter, assignment, o.current, CalculateReals(calculation, o.a, o.b));
    }
    // Only an unknown assignment code leaves the target as it was; the page refresh above is set
    // either way.
    if (result) {
        // The cap comes after the assignment, so 1000000 + 5 stores 999999 while a negative result
        // is kept.
        SetInterpreterVariable(interpreter, o.target, ClampTo999999((flags & 0x01) != 0, *result));
    }
    return true;
}
