// One frame of an interpreter, and what the idle main interpreter takes up next.
#include <cstdio>
#include <string>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/data/common_event.h"
#include "engine/data/game_database.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/common_event_scripts.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/data/variable_store.h"

namespace {

// After this many passes in one call, the error box names the map event, common event and line,
// and the interpreter is made to wait kWaitAfterTooManyCommands frames.
constexpr int kCommandsPerFrame = 10000;
constexpr int kWaitAfterTooManyCommands = 120;

// The result is cut at 255 bytes, as snprintf truncates to the buffer. The format must hold
// exactly three int conversions.
std::string FormatThree(const std::string& sjisFormat, std::int32_t a, std::int32_t b, std::int32_t c)
{
    char text[256];
    std::snprintf(text, sizeof text, sjisFormat.c_str(), a, b, c);
    return text;
}

// Doubles every backslash byte of an entered text so that message codes read it as a plain
// backslash. The second byte of a double-byte character (0x5C in "ソ") is not a backslash.
std::string DoubleBackslashes(const std::string& text)
{
    std::string doubled;
    doubled.reserve(text.size());
    for (const system_services::SjisChar c : system_services::SjisChars(text)) {
        if (c.length == 1 && text[c.offset] == '\\') {
            doubled += '\\';
        }
        doubled.append(text, c.offset, c.length);
    }
    return doubled;
}

// Takes the end of an open text input into its target: false while the player still types.
// The target is the absolute id the text-input command stored, so whichever interpreter sees
// the end stores into the same variable.
bool FinishTextInput(ScriptHost& host)
{
    VariableStore& variables = host.Variables();
    MainInterpreter& main = variables.Interpreter();
    // Handle 0 means no text input is open, so the caller goes on.
    if (main.textInputHandle == 0) {
        return true;
    }
    const int state = host.KeyInputState(main.textInputHandle);
    // State 0 is still editing, so every interpreter that reaches this point stops its pass until
    // the player ends the input.
    if (state == 0) {
        return false;
    }
    if (state == 1) {
        main.textInputResult = 0;
        const std::string text = host.KeyInputText(main.textInputHandle);
        host.DeleteKeyInput(main.textInputHandle);
        main.textInputText = DoubleBackslashes(text);
    } else {
        // Cancelled, or a line that no longer exists: the target gets its old text back.
        main.textInputResult = -1;
        host.DeleteKeyInput(main.textInputHandle);
    }
    // Cleared before the store, so a later pass never polls the deleted line again.
    main.textInputHandle = 0;
    variables.SetStringVariable(main.textInputTarget, main.textInputText);
    return true;
}

}  // namespace

// Runs the interpreter's commands for one frame. Each pass first runs the front child, then stops
// at the first wait that holds; otherwise it dispatches the command at `line` and moves on. The
// frame ends on any wait, on a pause, when the state is 0, when there are no commands, or when
// DispatchCommand returns false.
void RunInterpreter(EventInterpreter& interpreter)
{
    ScriptHost& host = GetScriptHost();
    const ScriptWords& words = host.Words();
    // A pause that is already set means no interpreter runs this frame.
    if (words.paused != 0) {
        return;
    }
    for (int passes = 1;; ++passes) {
        if (passes > kCommandsPerFrame) {
            passes = 0;
            ShowErrorBox(FormatThree(SJIS_TEXT("1フレームあたりの処理が10000個を越えました！ イベント%d (コモン%d) index=%d"),
                                     interpreter.mapEventId, interpreter.commonEventId, interpreter.line),
                         std::string());
            interpreter.waitFrames = kWaitAfterTooManyCommands;
        }
        // After a map change, the stored event id no longer belongs to the current map. From then
        // on it reads 0, both in the error boxes and for a common event this interpreter starts.
        if (words.mapNumber != interpreter.mapNumberAtLoad) {
            interpreter.mapEventId = 0;
        }
        // Only the front child runs, through a recursive frame of its own. The parent waits while
        // the child is busy. Once the child is done, the whole child list is cleared and this pass
        // goes on.
        if (!interpreter.children.empty()) {
            RunInterpreter(interpreter.children.front());
            if (words.paused != 0) {
                interpreter.children.clear();
                return;
            }
            if (!IsInterpreterBusy(interpreter.children.front())) {
                interpreter.children.clear();
            }
            if (!interpreter.children.empty()) {
                return;
            }
        }
        // The text-input state lives on the main interpreter and is shared, so whichever
        // interpreter passes here completes it.
        if (!FinishTextInput(host)) {
            return;
        }
        if (interpreter.waitMessage != 0) {
            return;
        }
        if (words.transitionActive != 0 && words.transitionStarted != 0) {
            return;
        }
        if (interpreter.waitMoves != 0) {
            if (host.AnyForcedRoute()) {
                return;
            }
            interpreter.waitMoves = 0;
        }
        // `words` is a const reference, so the shared word is cleared through the host.
        if (words.scrollWait != 0) {
            if (host.IsMapScrolling()) {
                return;
            }
            host.Words().scrollWait = 0;
        }
        // The host polls the key wait once, and the frame ends whether or not the wait is over.
        if (interpreter.waitKey != 0) {
            host.StepKeyInputWait(interpreter);
            return;
        }
        // Each frame subtracts frameFactor. At 30 frames per second the factor is 2, so a wait of
        // 120 ends after 60 frames.
        if (interpreter.waitFrames > 0) {
            interpreter.waitFrames -= words.frameFactor;
            return;
        }
        // Only state 0 stops dispatching here.
        if (words.state == 0) {
            return;
        }
        // Only the main interpreter refills an empty command list; any other interpreter simply
        // idles.
        if (interpreter.commands.empty()) {
            if (interpreter.isMain != 0) {
                PickNextAutoStart(interpreter);
            }
            if (interpreter.commands.empty()) {
                return;
            }
        }
        // A false return ends this frame before `line` moves on.
        if (!DispatchCommand(interpreter)) {
            return;
        }
        // The miss is reported once, with the ids, and then cleared so the next command starts
        // with the flag clear.
        if (IsDatabaseMissSet()) {
            ShowErrorBox(FormatThree(SJIS_TEXT("Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました"),
                                     interpreter.mapEventId, interpreter.commonEventId, interpreter.line),
                         std::string());
            ClearDatabaseMiss();
        }
        if (words.paused != 0) {
            return;
        }
        ++interpreter.line;
    }
}

// Loads at most one script, in this order: a pending common event, then a requested map event,
// then the first auto-run event whose start condition holds.
void PickNextAutoStart(EventInterpreter& interpreter)
{
    ScriptHost& host = GetScriptHost();
    ScriptWords& words = host.Words();
    // The pages are refreshed first, so a requested event's commands come from its newly chosen
    // page.
    if (words.pageRefresh != 0) {
        host.RefreshEventPages();
    }
    if (words.pendingCommonEvent > 0) {
        // The id is consumed before the look-up, so each request is tried once.
        const std::int32_t id = words.pendingCommonEvent;
        words.pendingCommonEvent = 0;
        // An id past the end of the list names nothing: the request is dropped.
        SharedCommands commands =
            interpreter.commonEventScripts != nullptr ? interpreter.commonEventScripts->Script(id) : nullptr;
        if (commands != nullptr) {
            LoadInterpreterCommands(interpreter, std::move(commands), interpreter.mapEventId, id);
        }
        return;
    }
    RequestedMapEvent requested;
    if (host.TakeRequestedMapEvent(requested)) {
        LoadInterpreterCommands(interpreter, std::move(requested.commands), requested.eventId, -1);
        return;
    }
    VariableStore& store = host.Variables();
    // List order decides; the event is loaded with map event id 0 and its own id.
    for (const AutoRunEvent& event : interpreter.autoRunEvents) {
        if (CompareStartCondition(event.trigger, store.GetVariable(event.conditionVariable), event.conditionValue)) {
            LoadInterpreterCommands(interpreter, event.commands, 0, event.id);
            return;
        }
    }
}
