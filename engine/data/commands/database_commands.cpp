// The database command: writes a number or a text into a cell of the changeable database, or
// reads a cell of any database into a variable, with the assignment operators.
#include <optional>
#include <string>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/data/commands/command_handlers.h"
#include "engine/data/commands/integer_math.h"
#include "engine/data/interpreter/command_args.h"

namespace {

// A cell or variable whose text equals this mark holds a number; any other text makes it a text
// slot, and every read and write below picks its path by this test.
const char kNumberMark[] = "<<ERROR>>";

// ReadCell picks the changeable base for database 0, the system base for 1 and the user base for
// 2; WriteCell only uses the changeable base.
constexpr std::int32_t kUserBase = 1000000000;
constexpr std::int32_t kChangeableBase = 1100000000;
constexpr std::int32_t kSystemBase = 1300000000;

// base + t * 1000000 + d * 100 + f, wrapping in 32 bits as the stored scripts' numbers may.
std::int32_t CellId(std::int32_t base, std::int32_t t, std::int32_t d, std::int32_t f)
{
    // Example: base 1100000000, t 2, d 3, f 4 gives 1100000000 + 2000000 + 300 + 4 = 1102000304; t
    // 2000 makes the sum 3100000000, which wraps to -1194967296.
    return WrapAdd(WrapAdd(WrapAdd(base, WrapMul(t, 1000000)), WrapMul(d, 100)), f);
}

// old op source. A zero divisor leaves the target as it is (nothing to store), as does an
// operator above 7.
std::optional<std::int32_t> Combine(int op, std::int32_t old, std::int32_t source)
{
    // Op 4 with old -7 and source 2 gives -3 and op 5 gives -1, both rounded toward zero; op 6
    // keeps the larger value, op 7 the smaller.
    switch (op) {
    case 0: return source;
    case 1: return WrapAdd(old, source);
    case 2: return WrapSub(old, source);
    case 3: return WrapMul(old, source);
    case 4: return source == 0 ? std::nullopt : std::optional(DivideTowardZero(old, source));
    case 5: return source == 0 ? std::nullopt : std::optional(RemainderTowardZero(old, source));
    case 6: return old < source ? source : old;
    case 7: return old > source ? source : old;
    default: return std::nullopt;
    }
}

void ShowWithNumber(const std::string& line1, std::int32_t number)
{
    ShowErrorBox(line1, std::to_string(number));
}

struct WriteSource {
    std::int32_t id;                // the variable that gives the value
    const std::string* numberError; // the texts of this source mode
    const std::string* textError;
};

// The cell id comes from the values of the variables named by arguments 1 to 3, not from the
// arguments themselves. A text cell takes only op 0 (replace) and op 1 (append); other ops on text
// store nothing and show no box.
void WriteCell(EventInterpreter& interpreter, int mode, int op)
{
    const std::int32_t cellId = CellId(kChangeableBase, GetInterpreterVariable(interpreter, Arg(interpreter, 1)),
                                       GetInterpreterVariable(interpreter, Arg(interpreter, 2)),
                                       GetInterpreterVariable(interpreter, Arg(interpreter, 3)));
    const std::string cellText = GetInterpreterString(interpreter, cellId);
    const std::int32_t old = GetInterpreterVariable(interpreter, cellId);
    const bool numberCell = cellText == kNumberMark;
    const std::int32_t a5 = Arg(interpreter, 5);
    // Mode 2 writes the command's string argument 0, so only a text cell can take it; the box
    // shows the value of the variable named by argument 5.
    if (mode == 2) {
        if (numberCell) {
            ShowWithNumber(SJIS_TEXT("DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"),
                           GetInterpreterVariable(interpreter, a5));
        } else if (op == 0) {
            SetInterpreterString(interpreter, cellId, StringArg(interpreter, 0));
        } else if (op == 1) {
            SetInterpreterString(interpreter, cellId, cellText + StringArg(interpreter, 0));
        }
        return;
    }
    // Mode 0 uses argument 5 as the source variable's id; mode 1 reads that variable and uses its
    // value as the id, one step more of indirection.
    const WriteSource source =
        mode == 0 ? WriteSource{a5, &SJIS_TEXT("DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"),
                                &SJIS_TEXT("DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました")}
                  : WriteSource{GetInterpreterVariable(interpreter, a5),
                                &SJIS_TEXT("DB書込 ERROR3：変数を格納すべき場所に文字列を代入しようとしました"),
                                &SJIS_TEXT("DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました")};
    const std::string sourceText = GetInterpreterString(interpreter, source.id);
    const bool numberSource = sourceText == kNumberMark;
    // A type mismatch between cell and source shows the mode's error text and stores nothing.
    if (numberCell) {
        if (!numberSource) {
            ShowWithNumber(*source.numberError, GetInterpreterVariable(interpreter, source.id));
        } else if (const auto value = Combine(op, old, GetInterpreterVariable(interpreter, source.id))) {
            SetInterpreterVariable(interpreter, cellId, *value);
        }
        return;
    }
    if (numberSource) {
        ShowWithNumber(*source.textError, GetInterpreterVariable(interpreter, source.id));
    } else if (op == 0) {
        SetInterpreterString(interpreter, cellId, sourceText);
    } else if (op == 1) {
        SetInterpreterString(interpreter, cellId, cellText + sourceText);
    }
}

void ReadCell(EventInterpreter& interpreter, int mode, int op, int database)
{
    const std::int32_t a5 = Arg(interpreter, 5);
    // Mode 1 reads the destination id from the variable named by argument 5. A database above 2
    // leaves the base at 0, so the id is just t * 1000000 + d * 100 + f.
    const std::int32_t dest = mode == 1 ? GetInterpreterVariable(interpreter, a5) : a5;
    const std::int32_t base = database == 0 ? kChangeableBase : database == 1 ? kSystemBase : database == 2 ? kUserBase : 0;
    const std::int32_t cellId = CellId(base, GetInterpreterVariable(interpreter, Arg(interpreter, 1)),
                                       GetInterpreterVariable(interpreter, Arg(interpreter, 2)),
                                       GetInterpreterVariable(interpreter, Arg(interpreter, 3)));
    const bool numberCell = GetInterpreterString(interpreter, cellId) == kNumberMark;
    const bool destIsNumber = GetInterpreterString(interpreter, a5) == kNumberMark;
    if (numberCell) {
        if (!destIsNumber) {
            ShowErrorBox(SJIS_TEXT("DB読込 ERROR3：変数を格納すべき場所に文字列を代入しようとしました"), std::string());
            return;
        }
        const std::int32_t old = GetInterpreterVariable(interpreter, dest);
        // The cell's number is read once more as a reference: small numbers stand for themselves.
        const std::int32_t value = GetInterpreterVariable(interpreter, GetInterpreterVariable(interpreter, cellId));
        if (const auto result = Combine(op, old, value)) {
            SetInterpreterVariable(interpreter, dest, *result);
        }
        return;
    }
    if (destIsNumber) {
        ShowErrorBox(SJIS_TEXT("DB読込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"), std::string());
    } else if (op == 0) {
        SetInterpreterString(interpreter, dest, GetInterpreterString(interpreter, cellId));
    } else if (op == 1) {
        SetInterpreterString(interpreter, dest,
                             GetInterpreterString(interpreter, a5) + GetInterpreterString(interpreter, cellId));
    }
}

}  // namespace

bool DatabaseCommand(EventInterpreter& interpreter)
{
    // Example: flags 0x1021 read (1) from database 0 with operator 2, subtract, in mode 1.
    const std::int32_t flags = Arg(interpreter, 4);
    const int mode = flags & 0x0F;
    const int op = (flags >> 4) & 0x0F;
    const int database = (flags >> 8) & 0x0F;
    switch ((flags >> 12) & 0x0F) {
    case 0:
        if (mode <= 2) {
            WriteCell(interpreter, mode, op);
        }
        break;
    // Every read mode other than 1 acts as mode 0; directions above 1 do nothing, as do write
    // modes above 2.
    case 1: ReadCell(interpreter, mode == 1 ? 1 : 0, op, database); break;
    default: break;
    }
    // Returns true whether or not a box was shown.
    return true;
}
