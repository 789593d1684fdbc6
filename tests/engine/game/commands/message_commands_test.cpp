// The message, choice and condition commands, and the string operation: scripts run by an
// interpreter against the windows of the game (drawing on the recording library), with the
// answers the windows give; the condition tables; the string operations' kinds, operations and
// the typed-in text through the script host's key-input lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/commands/command_table.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "engine/game/windows/choice_window.h"
#include "engine/game/windows/message_window.h"
#include "tests/engine/data/interpreter/script_fixture.h"
#include "tests/engine/game/windows/coded_text_fixture.h"
#include "tests/engine/support/draw_call_recorder.h"

namespace {

using namespace testing_support;

constexpr std::int32_t kStringVar = 3000000;

// Command 401 with `value` as its one argument. In these scripts, the case whose value equals the
// answer stored by the choice before it is the one that runs its next line.
EventCommand Case(std::int32_t value, std::uint8_t indent = 0) { return Cmd({401, value}, indent); }
EventCommand Message(const std::string& text) { return Cmd({101}, 0, {text}); }
// Packs the line count into bits 0 to 3, the cancel answer into bits 4 to 7 and the flags from bit
// 8. For example, Choices(2, 9, 0) gives 2 | 144 = 146. A count or cancel of 16 or more would
// spill into the next field.
EventCommand Choices(std::int32_t count, std::int32_t cancel, std::int32_t flags, std::vector<std::string> lines)
{
    return Cmd({102, count | (cancel << 4) | (flags << 8)}, 0, std::move(lines));
}

// Runs scripts through the fixture's interpreter `it` and drives the real choice and message
// windows by hand. Each test therefore decides the frame order and the input the windows see.
class MessageCommandsTest : public ScriptTest {
protected:
    // This is set in the constructor body, after every member (database included) has been built,
    // so the windows read colours from this test's database.
    MessageCommandsTest() { settings.systemDatabase = &database; }

    // The message and choice initializers call this, so `recorder` must stay declared above them.
    // Both windows get the same game state, its windowActive flag and the main interpreter. The
    // last callable ignores its argument.
    WindowLinks Links()
    {
        GameSystem& game = GetGameSystem();
        return WindowLinks{game, game.windowActive, GetMainInterpreter(), recorder.Calls(), [](std::int32_t) {}};
    }
    // One frame: the interpreter, then the choice and the message windows with `input`.
    void Frame(WindowInput input = {})
    {
        // The interpreter runs first, so a message or choice it posts this frame is picked up by
        // the windows in the same frame.
        RunInterpreter(it);
        choice.Update(input, fonts, settings);
        message.Update(input, settings);
    }
    void Frames(int count, const WindowInput& input = {})
    {
        for (int i = 0; i < count; ++i) Frame(input);
    }
    static WindowInput Decide()
    {
        WindowInput input;
        input.decidePressed = true;
        return input;
    }
    // String variables are addressed as kStringVar + n, so Str(2) reads id 3000002.
    static std::string Str(std::int32_t n) { return GetVariableStore().GetStringVariable(kStringVar + n); }
    static void SetStr(std::int32_t n, const std::string& text) { GetVariableStore().SetStringVariable(kStringVar + n, text); }

    GameDatabase database = coded_text_test::ColourDatabase(14);
    DrawCallRecorder recorder;
    TextFontCache fonts{recorder.Calls()};
    CodedTextSettings settings;
    // Both windows are built from Links() during member initialization, which needs `recorder` and
    // `database` to exist already; that is why they are declared last.
    MessageWindow message{Links()};
    ChoiceWindow choice{Links()};
};

TEST_F(MessageCommandsTest, TheRowsAreInstalled)
{
    ASSERT_EQ(CommandTable().data(), GameCommandTable().data());
    EXPECT_EQ(FindCommand(101)->handler, &ShowMessageCommand);
    EXPECT_EQ(FindCommand(102)->handler, &ShowChoicesCommand);
    EXPECT_EQ(FindCommand(104)->handler, &EndChoiceCommand);
    EXPECT_EQ(FindCommand(111)->handler, &VariableConditionCommand);
    EXPECT_EQ(FindCommand(112)->handler, &StringConditionCommand);
    EXPECT_EQ(FindCommand(122)->handler, &StringOperationCommand);
}

TEST_F(MessageCommandsTest, AMessageWaitsWhileAnythingIsPendingThenShowsAndWaitsForTheAdvance)
{
    struct Case {
        const char* name;
        std::function<void(GameSystem&)> pend;
    };
    // The message is moved in: GCC 12 misjudges the copy of a literal into it.
    const Case cases[] = {{"a message", [](GameSystem& g) { g.pendingMessage = std::string("x"); }},
                          {"choices", [](GameSystem& g) { g.choiceText = "a\n"; }},
                          {"an empty message", [](GameSystem& g) { g.messagePending = 1; }}};
    // Each case leaves one kind of pending output behind, and the message command must not be
    // taken while any of them remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetVar(1, 0);
        GameSystem& game = GetGameSystem();
        c.pend(game);
        Load({Message("Hello"), Add(1)});
        // Three runs show the interpreter keeps retrying the same line without starting a message
        // wait.
        for (int i = 0; i < 3; ++i) RunInterpreter(it);
        EXPECT_EQ(it.line, 0);
        EXPECT_EQ(it.waitMessage, 0);
        // All three pending markers are cleared, because any one of them left set would keep the
        // message blocked.
        game.pendingMessage.clear();
        game.choiceText.clear();
        game.messagePending = 0;
        RunInterpreter(it);
        EXPECT_EQ(game.pendingMessage, "Hello");
        EXPECT_EQ(it.waitMessage, 1);
        // Thirty frames with no input leave the script stopped after the message, so Add(1) has
        // not run yet.
        Frames(30);
        EXPECT_EQ(Var(1), 0);
        Frame(Decide());
        // The advance is consumed by the windows inside Frame, so one more interpreter run is
        // needed before the script reaches Add(1).
        RunInterpreter(it);
        EXPECT_EQ(Var(1), 1);
    }
}

TEST_F(MessageCommandsTest, AnEmptyMessageStillOpensAndItsChoiceStarts)
{
    // The message "\s[2]" expands string variable 2, which is empty here, so the window opens with
    // no text.
    SetStr(2, "");
    Load({Message("\\s[2]"), Choices(2, 0, 0, {"a", "b"}), Case(3), Set(1, 7, 1)});
    Frames(40);
    EXPECT_EQ(message.open, 1);
    EXPECT_EQ(choice.open, 1);
    WindowInput down;
    down.dir4Repeat = 2;
    Frame(down);
    Frames(2, Decide());
    EXPECT_EQ(Var(1), 7);
}

TEST_F(MessageCommandsTest, AnotherScriptsMessageWaitsBehindAnEmptyOneUntilItCloses)
{
    // Two scripts in one frame, the first with a message that expands to nothing: the second's
    // message waits until the empty one is advanced, then shows and waits for its own advance.
    SetStr(2, "");
    Load({Message("\\s[2]"), Add(1)});
    EventInterpreter second;
    StartInterpreter(second, 0, false);
    LoadInterpreterCommands(second, ShareCommands({Message("Second"), Add(2)}), -1, -1);
    // Both interpreters run before the windows, so the second message is offered while the empty
    // one is still pending.
    const auto frame = [&](WindowInput input) {
        RunInterpreter(it);
        RunInterpreter(second);
        choice.Update(input, fonts, settings);
        message.Update(input, settings);
    };
    for (int i = 0; i < 30; ++i) frame({});
    ASSERT_EQ(message.open, 1);
    EXPECT_TRUE(message.text.sourceText.empty());
    EXPECT_EQ(second.waitMessage, 0) << "the second message was taken while the empty one is up";
    EXPECT_EQ(second.line, 0);
    frame(Decide());
    EXPECT_EQ(message.open, 0);
    for (int i = 0; i < 30; ++i) frame({});
    EXPECT_EQ(Var(1), 1) << "the empty message's script was not released";
    EXPECT_EQ(Var(2), 0);
    EXPECT_EQ(message.open, 1);
    EXPECT_EQ(message.text.sourceText, "Second");
    frame(Decide());
    for (int i = 0; i < 3; ++i) frame({});
    EXPECT_EQ(Var(2), 1);
    EXPECT_EQ(message.open, 0);
    EXPECT_EQ(GetGameSystem().messagePending, 0);
}

TEST_F(MessageCommandsTest, AMessageAndItsChoiceOpenTogetherAndTheChoiceIsNotRunAgain)
{
    Load({Message("Which?"), Choices(2, 0, 0, {"a", "b"}), Case(2), Set(1, 10, 1), Case(3), Set(1, 20, 1),
          Add(2)});
    RunInterpreter(it);
    GameSystem& game = GetGameSystem();
    EXPECT_EQ(game.pendingMessage, "Which?");
    EXPECT_EQ(game.choiceText, "a\nb\n");
    EXPECT_EQ(game.messageHasChoice, 1);
    // One run takes both the message and the choice together, leaving the line on the first Case.
    EXPECT_EQ(it.line, 2);
    Frames(40);
    EXPECT_EQ(message.open, 1);
    EXPECT_EQ(choice.open, 1);
    Frame(Decide());
    EXPECT_EQ(it.branchResults[0], 2);
    EXPECT_EQ(message.open, 0);  // closed with its choice
    Frames(3);
    EXPECT_EQ(Var(1), 10);
    EXPECT_EQ(Var(2), 1);
    EXPECT_TRUE(game.choiceText.empty());
    EXPECT_EQ(choice.open, 0);
}

TEST_F(MessageCommandsTest, ChoicesWithoutTextsOpenNoWindowAndAnswerNoLine)
{
    // The answer of a window closed with its cursor on no line: -1 + 2. A message before such
    // choices closes on its own advance.
    struct Script {
        const char* name;
        std::vector<EventCommand> script;
        std::function<void()> play;
    };
    // Choices(2, 1, 4, {}) declares two lines and a cancel answer of 1 but supplies no texts.
    const Script cases[] = {
        {"alone", {Choices(2, 1, 4, {}), Case(1), Set(1, 5, 1), Add(2)}, [&] { Frame(); }},
        {"after a message", {Message("Hi"), Choices(2, 1, 4, {}), Case(1), Set(1, 5, 1), Add(2)},
         [&] {
             Frames(40);
             EXPECT_EQ(message.open, 1);
             EXPECT_EQ(GetGameSystem().messageHasChoice, 0);
             Frame(Decide());
             Frames(2);
             EXPECT_EQ(message.open, 0);
         }},
    };
    for (const Script& c : cases) {
        SCOPED_TRACE(c.name);
        SetVar(1, 0);
        SetVar(2, 0);
        Load(c.script);
        c.play();
        EXPECT_EQ(choice.open, 0);
        EXPECT_EQ(it.waitMessage, 0);
        EXPECT_EQ(it.branchResults[0], -100) << "the case of answer 1 was taken";
        EXPECT_EQ(Var(1), 5);
        EXPECT_EQ(Var(2), 1) << "the script went on past the choice";
        const GameSystem& game = GetGameSystem();
        EXPECT_TRUE(game.choiceText.empty());
        EXPECT_EQ(game.choiceWaiter, nullptr);
        EXPECT_EQ(game.windowActive, 0);
    }
}

TEST_F(MessageCommandsTest, TheAnswersAreTheCursorPlusTwo)
{
    struct Case {
        const char* name;
        std::int32_t cancel, flags;
        std::function<void(WindowInput&, EventInterpreter&)> act;
        std::int32_t answer;
    };
    // The numbers come from the tests' own expectations. A decide stores the cursor plus two, a
    // cancel stores 100, sub stores 101 and an end-choice command stores 102. With cancel field 9
    // and no flags, a right click stores 9.
    const Case cases[] = {
        {"line 0", 0, 0, [](WindowInput& in, EventInterpreter&) { in.decidePressed = true; }, 2},
        {"cancel", 0, 1, [](WindowInput& in, EventInterpreter&) { in.cancelPressed = true; }, 100},
        {"sub", 0, 2, [](WindowInput& in, EventInterpreter&) { in.subPressed = true; }, 101},
        {"right click", 9, 0, [](WindowInput& in, EventInterpreter&) { in.mouseRightPressed = true; }, 9},
        {"end choice", 0, 4,
         [](WindowInput&, EventInterpreter& other) {
             // A separate interpreter issues command 104, which closes the choice that `it` is
             // waiting on.
             LoadInterpreterCommands(other, ShareCommands({Cmd({104})}), -1, -1);
             RunInterpreter(other);
         },
         102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({Choices(2, c.cancel, c.flags, {"a", "b"})});
        Frames(20);
        ASSERT_EQ(choice.open, 1);
        WindowInput input;
        EventInterpreter other;
        StartInterpreter(other, 0, false);
        c.act(input, other);
        Frame(input);
        EXPECT_EQ(choice.open, 0);
        EXPECT_EQ(it.branchResults[0], c.answer);
        EXPECT_EQ(it.waitMessage, 0);
        // Two extra frames let the closed window settle before the next case loads its script.
        Frames(2);
    }
}

TEST_F(MessageCommandsTest, TheVariableConditionStoresTheFirstConditionThatHolds)
{
    // left (variable 1) against a literal right: each comparator.
    struct Case {
        std::int32_t left, comparator, right, result;
    };
    // Per these rows, comparators 0 to 5 are >, >=, =, <=, < and !=; comparators 7 and 15 never
    // hold.
    const Case cases[] = {
        {5, 0, 4, 1}, {4, 0, 4, 0}, {4, 1, 4, 1}, {3, 1, 4, 0}, {4, 2, 4, 1}, {5, 2, 4, 0},
        {4, 3, 4, 1}, {5, 3, 4, 0}, {3, 4, 4, 1}, {4, 4, 4, 0}, {5, 5, 4, 1}, {4, 5, 4, 0},
        {7, 6, 5, 1}, {6, 6, 5, 0}, {0, 6, 0, 1}, {-9, 6, 0, 1}, {4, 7, 4, 0}, {4, 15, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " op" << c.comparator << " " << c.right);
        SetVar(1, c.left);
        // The layout is count, then left, right and comparator per condition; 0x10 marks the right
        // side as a literal. Indent 2 sends the result to branchResults[2].
        Load({Cmd({111, 1, NormalVar(1), c.right, c.comparator | 0x10}, 2)});
        RunInterpreter(it);
        EXPECT_EQ(it.branchResults[2], c.result);
    }
    // No condition: 0. Conditions 1 and 2 both hold: 1. The right side as a variable.
    SetVar(1, 3);
    SetVar(2, 3);
    Load({Cmd({111, 0}, 1)});
    // The 9 is preset so the test proves that a command with no conditions overwrites the slot
    // with 0.
    it.branchResults[1] = 9;
    RunInterpreter(it);
    EXPECT_EQ(it.branchResults[1], 0);
    // Variable 1 is 3, so condition 1 (3 > 4) fails. Condition 2 compares variable 1 with variable
    // 2 (3 = 3) and holds, so the stored result is its number, 2.
    Load({Cmd({111, 3, NormalVar(1), 4, 0x10 | 0, NormalVar(1), NormalVar(2), 2, NormalVar(2), 3, 0x12})});
    RunInterpreter(it);
    EXPECT_EQ(it.branchResults[0], 2);
    Load({Cmd({111, 2, NormalVar(1), 3, 0x12, NormalVar(2), 3, 0x12})});
    RunInterpreter(it);
    EXPECT_EQ(it.branchResults[0], 1);
    // Without the literal bit, 2000002 names variable 2 (3), so 3 = 3 holds.
    Load({Cmd({111, 1, NormalVar(1), NormalVar(2), 2})});
    RunInterpreter(it);
    EXPECT_EQ(it.branchResults[0], 1);
}

TEST_F(MessageCommandsTest, TheStringConditionComparesBytes)
{
    SetStr(1, "abc");
    SetStr(2, "abc");
    SetStr(3, "");
    SetStr(4, "");
    struct Case {
        std::vector<std::int32_t> args;
        std::vector<std::string> strings;
        std::int32_t result;
    };
    // The comparator sits at bit 28 and up (0 equal, 1 differ), and bit 24 makes the right side a
    // string variable id. The ids stay below 1 << 24, so the fields never overlap.
    const std::int32_t s1 = kStringVar + 1, s3 = kStringVar + 3;
    const Case cases[] = {
        {{112, 1, s1 | (0 << 28)}, {"abc"}, 1},
        {{112, 1, s1 | (0 << 28)}, {"abd"}, 0},
        {{112, 1, s1 | (1 << 28)}, {"abd"}, 1},
        {{112, 1, s3 | (1 << 28)}, {""}, 0},   // two empty strings do not differ
        {{112, 1, s3 | (0 << 28)}, {""}, 1},
        {{112, 1, s1 | (2 << 28)}, {"abc"}, 0},  // no such comparator
        {{112, 2, s1 | (1 << 28), s1 | (0 << 28)}, {"abc", "abc"}, 2},
        // The right side a string variable (its id behind the n left sides).
        {{112, 1, s1 | (1 << 24), kStringVar + 2}, {"zzz"}, 1},
        {{112, 1, s3 | (1 << 24) | (1 << 28), kStringVar + 4}, {"x"}, 0},
    };
    for (const Case& c : cases) {
        Load({Cmd(c.args, 0, c.strings)});
        // The -5 is preset so every case, including a stored 0, visibly writes the slot.
        it.branchResults[0] = -5;
        RunInterpreter(it);
        EXPECT_EQ(it.branchResults[0], c.result) << c.args[2];
    }
}

// Packs the source kind into the low byte and the operation from bit 8. Extra bits are ORed on
// top; the tests use 0x10 for an indirect target and 0x1000 for a typed line that allows cancel.
EventCommand StringOp(std::int32_t target, std::int32_t kind, std::int32_t operation, std::int32_t source,
                      const std::string& text = "", std::int32_t extra = 0)
{
    return Cmd({122, target, kind | (operation << 8) | extra, source}, 0, {text});
}

TEST_F(MessageCommandsTest, TakingFirstLinesReadsAVariableLineByLine)
{
    SetStr(1, "X\nY\nZ");
    const std::string expected[] = {"X", "Y", "Z", "", ""};
    const std::string rest[] = {"Y\nZ", "Z", "", "", ""};
    // Each run moves the first line of variable 1 into variable 2 and drops it, with its newline,
    // from variable 1. Once nothing is left, both stay empty.
    for (int i = 0; i < 5; ++i) {
        Load({StringOp(kStringVar + 2, 1, 3, kStringVar + 1)});
        RunInterpreter(it);
        EXPECT_EQ(Str(2), expected[i]);
        EXPECT_EQ(Str(1), rest[i]);
    }
    // The first line alone leaves the source as it was.
    SetStr(1, "P\nQ");
    Load({StringOp(kStringVar + 2, 1, 2, kStringVar + 1)});
    RunInterpreter(it);
    EXPECT_EQ(Str(2), "P");
    EXPECT_EQ(Str(1), "P\nQ");
}

TEST_F(MessageCommandsTest, ReplaceAppendAndTheVariableNamedByANumber)
{
    SetVar(1, 42);
    SetStr(2, "old ");
    // Kind 0 expands control codes in the literal text, so "\v[1]" becomes 42, and operation 1
    // appends it.
    Load({StringOp(kStringVar + 2, 0, 1, 0, "v=\\v[1]")});
    RunInterpreter(it);
    EXPECT_EQ(Str(2), "old v=42");
    Load({StringOp(kStringVar + 2, 0, 0, 0, "new")});
    RunInterpreter(it);
    EXPECT_EQ(Str(2), "new");
    // Kind 2: argument 3 names normal variable 3, whose value is the id of string variable 5.
    SetVar(3, kStringVar + 5);
    SetStr(5, "first\nsecond");
    Load({StringOp(kStringVar + 2, 2, 3, NormalVar(3))});
    RunInterpreter(it);
    EXPECT_EQ(Str(2), "first");
    EXPECT_EQ(Str(5), "second");
    // The indirect target: variable 4 holds the target's id.
    SetVar(4, kStringVar + 6);
    Load({StringOp(NormalVar(4), 0, 0, 0, "there", 0x10)});
    RunInterpreter(it);
    EXPECT_EQ(Str(6), "there");
    // An unknown source kind gives the empty text.
    Load({StringOp(kStringVar + 6, 7, 0, 0, "ignored")});
    RunInterpreter(it);
    EXPECT_EQ(Str(6), "");
}

TEST_F(MessageCommandsTest, TypedTextIsEmptyUntilConfirmedAndACancelRestores)
{
    MainInterpreter& main = GetMainInterpreter();
    SetStr(2, "before");
    // For kind 3 the source argument (5) is the maximum typed length.
    Load({StringOp(kStringVar + 2, 3, 1, 5, "", 0x1000), Add(1)});
    RunInterpreter(it);
    ASSERT_EQ(host.openedLines.size(), 1u);
    EXPECT_EQ(host.openedLines[0].maxLength, 5);
    EXPECT_TRUE(host.openedLines[0].cancelAllowed);
    EXPECT_EQ(host.openedLines[0].fontSize, main.defaultFontSize);
    // The target is emptied as soon as the line opens.
    EXPECT_EQ(Str(2), "");
    EXPECT_EQ(Var(1), 0);  // the run loop waits at the next command
    RunInterpreter(it);
    EXPECT_EQ(Var(1), 0);
    // State 2 on the host's line is a cancel: the old text comes back and textInputResult becomes
    // -1.
    host.lines[main.textInputHandle].state = 2;
    RunInterpreter(it);
    EXPECT_EQ(Str(2), "before");
    EXPECT_EQ(main.textInputResult, -1);
    EXPECT_EQ(Var(1), 1);

    Load({StringOp(kStringVar + 2, 3, 0, 5), Add(1)});
    RunInterpreter(it);
    EXPECT_EQ(Str(2), "");
    // State 1 with text "ab" confirms, so the text is stored and textInputResult becomes 0.
    host.lines[main.textInputHandle] = {1, "ab"};
    RunInterpreter(it);
    EXPECT_EQ(Str(2), "ab");
    EXPECT_EQ(main.textInputResult, 0);
    EXPECT_EQ(Var(1), 2);
}

TEST_F(MessageCommandsTest, TheTypedLengthIsBounded)
{
    MainInterpreter& main = GetMainInterpreter();
    struct Case {
        std::int32_t length;
        std::int32_t opened;  // -1: no line
    };
    // Lengths above 4096 are cut to 4096, and 0 still opens a line of length 0. A negative length
    // opens nothing and leaves the target as it was.
    const Case cases[] = {{2147483647, 4096}, {4096, 4096}, {4097, 4096}, {0, 0}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        host.openedLines.clear();
        SetVar(7, c.length);
        SetStr(2, "kept");
        Load({StringOp(kStringVar + 2, 3, 1, NormalVar(7))});
        RunInterpreter(it);
        if (c.opened < 0) {
            EXPECT_TRUE(host.openedLines.empty());
            EXPECT_EQ(main.textInputResult, -1);
            EXPECT_EQ(main.textInputHandle, 0);
            EXPECT_EQ(Str(2), "kept");
        } else {
            ASSERT_EQ(host.openedLines.size(), 1u);
            EXPECT_EQ(host.openedLines[0].maxLength, c.opened);
            // Cancelling ends the wait, so the next case starts with no line pending.
            host.lines[main.textInputHandle].state = 2;
            RunInterpreter(it);
        }
    }
}

}  // namespace
