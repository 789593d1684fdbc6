// The string operation: a string variable set from a literal, another string variable or the
// player's typed text, replacing or appending, whole or one line at a time.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/data/commands/integer_math.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/data/message_text_store.h"
#include "engine/data/variable_ref.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"

namespace {

constexpr std::int32_t kIndirectTargetBit = 0x10;
constexpr std::int32_t kCancelAllowedBit = 0x1000;
// The longest text the game takes back from a key-input line: a longer bound would only size
// the library's buffer (2 GiB for the largest value a script can give).
constexpr std::int32_t kLongestKeyInput = 4096;

enum SourceKind : std::int32_t { kLiteral = 0, kVariable = 1, kVariableOrId = 2, kKeyboard = 3 };
enum Operation : std::int32_t { kReplace = 0, kAppend = 1, kFirstLine = 2, kTakeFirstLine = 3 };

// The key-input line's colours 1 to 7: rows 10, 10, 11, 10, 12, 10, 12 of the system database's
// colour table (type 12), a negative item read as 0.
KeyInputRequest KeyInputColours()
{
    constexpr int kRows[7] = {10, 10, 11, 10, 12, 10, 12};
    const GameDatabase& systemDatabase = GetSystemDatabase();
    KeyInputRequest request;
    for (int i = 0; i < 7; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            request.colours[i][channel] = std::max(GetDatabaseInt(systemDatabase, 12, kRows[i], channel), 0);
        }
    }
    return request;
}

// Opens the key-input line whose text the run loop later stores into `target`; a cancel (or a
// line that could not be opened) gives the target `restore`.
void BeginKeyboardInput(EventInterpreter& interpreter, std::int32_t target, std::int32_t maxLength, bool cancelAllowed,
                        const std::string& restore)
{
    MainInterpreter& main = GetMainInterpreter();
    main.textInputTarget = ResolveStringRef(target, interpreter.commonEventId);
    main.textInputText = restore;
    if (maxLength < 0) {
        // No line to type into: taken as cancelled at once.
        main.textInputResult = -1;
        return;
    }
    KeyInputRequest request = KeyInputColours();
    request.fontSize = main.defaultFontSize;
    request.maxLength = std::min(maxLength, kLongestKeyInput);
    request.cancelAllowed = cancelAllowed;
    const std::int32_t handle = GetScriptHost().OpenKeyInput(request);
    if (handle <= 0) {
        main.textInputResult = -1;
        return;
    }
    main.textInputHandle = handle;
}

}  // namespace

bool StringOperationCommand(EventInterpreter& interpreter)
{
    const std::int32_t flags = Arg(interpreter, 2);
    std::int32_t target = Arg(interpreter, 1);
    if ((flags & kIndirectTargetBit) != 0) {
        target = IndirectVariableId(GetInterpreterVariable(interpreter, target));
    }
    const std::int32_t kind = flags & 0xF;
    std::int32_t operation = (flags >> 8) & 0xF;
    if (operation > kTakeFirstLine) {
        operation = kReplace;
    }
    std::string current;
    if (operation == kAppend) {
        current = GetInterpreterString(interpreter, target);
    }
    std::string source;
    std::int32_t sourceRef = Arg(interpreter, 3);
    switch (kind) {
        case kLiteral:
            source = StringArg(interpreter, 0);
            break;
        case kVariable:
            source = GetInterpreterString(interpreter, sourceRef);
            break;
        case kVariableOrId:
            source = GetInterpreterString(interpreter, sourceRef);
            if (source == "<<ERROR>>") {
                sourceRef = GetInterpreterVariable(interpreter, sourceRef);
                source = GetInterpreterString(interpreter, sourceRef);
            }
            break;
        case kKeyboard:
            BeginKeyboardInput(interpreter, target, GetInterpreterVariable(interpreter, sourceRef),
                               (flags & kCancelAllowedBit) != 0, current);
            // The target holds the empty text until the input ends.
            current.clear();
            break;
        default:
            break;
    }
    const std::size_t feed = source.find('\n');
    if (operation == kTakeFirstLine && (kind == kVariable || kind == kVariableOrId)) {
        SetInterpreterString(interpreter, sourceRef, feed == std::string::npos ? std::string() : source.substr(feed + 1));
    }
    if ((operation == kFirstLine || operation == kTakeFirstLine) && feed != std::string::npos) {
        source.resize(feed);
    }
    current += ExpandMessageText(source, interpreter.mapEventId, interpreter.commonEventId);
    SetInterpreterString(interpreter, target, current);
    if (kind == kKeyboard && GetMainInterpreter().textInputHandle == 0) {
        // No line opened: the cancel's text is the target's at once.
        SetInterpreterString(interpreter, target, GetMainInterpreter().textInputText);
    }
    return true;
}
