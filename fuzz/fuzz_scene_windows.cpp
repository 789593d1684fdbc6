// Fuzzes the message and choice windows with the commands that feed them: the input's bytes give
// the window settings, a script of message, choice, end-choice, condition, string and case
// commands with their arguments and texts, and then, frame by frame for 300 frames, the player's
// input and the key-input lines' states. The script runs in an interpreter of the game session
// against windows drawing on the recording library; nothing may crash or hang, the choice's
// cursor stays an answer the window can give and its alpha within 0 to 255.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "engine/game/windows/choice_window.h"
#include "engine/game/windows/message_window.h"
#include "fuzz/fuzz_support.h"
#include "tests/engine/support/draw_call_recorder.h"
#include "tests/engine/support/fake_script_host.h"

namespace {

// Only type 12 has any records: fourteen identical rows under three descriptors. The settings take
// this as their system database.
GameDatabase ColourRows()
{
    GameDatabase database;
    database.types.resize(13);
    database.types[12].descriptors = {1000, 1001, 1002};
    database.types[12].records.assign(14, DatabaseRecord{{200, 128, 300}, {""}});
    return database;
}

// A text from a few fragments that exercise the codes and the line feeds, or raw input bytes.
std::string Text(fuzz_support::Input& input)
{
    // The table includes an empty fragment, a trailing lone backslash and two raw high bytes. Up
    // to seven pieces are joined, each one a raw input byte one time in five. Zero pieces gives an
    // empty text.
    static const char* const kFragments[] = {"a", "\n", "\\c[2]", "\\r[ab,c]", "\\v[1]", "\\s[2]", "@3\n", "",
                                             "\x82\xa0", "\\f[30]", "\\m[0]", "\\>", "\\sp[0]", "x\\"};
    std::string text;
    const int pieces = input.Small(8);
    for (int i = 0; i < pieces; ++i) {
        if (input.Small(5) == 0) {
            text += static_cast<char>(input.Byte());
        } else {
            text += kFragments[input.Small(static_cast<int>(std::size(kFragments)))];
        }
    }
    return text;
}

std::int32_t Value(fuzz_support::Input& input)
{
    // Cases 3 to 5 all give a small signed value, so half the picks avoid the raw and variable
    // ranges.
    switch (input.Small(6)) {
    case 0: return static_cast<std::int32_t>(input.Word());
    case 1: return 2000000 + input.Small(8);  // a normal variable
    case 2: return 3000000 + input.Small(6);  // a string variable
    default: return input.Signed(20);
    }
}

EventCommand Command(fuzz_support::Input& input)
{
    static const std::int32_t kCodes[] = {101, 102, 104, 111, 112, 122, 401, 121, 173};
    EventCommand command;
    // Each command's first argument is its code. Up to eleven more follow, and the first two of
    // those are raw words half the time. It also gets 0 to 4 strings and an indent of 0 to 2.
    const std::int32_t code = kCodes[input.Small(static_cast<int>(std::size(kCodes)))];
    command.indent = static_cast<std::uint8_t>(input.Small(3));
    command.args = {code};
    const int count = input.Small(12);
    for (int i = 0; i < count; ++i) {
        command.args.push_back(i < 2 && input.Small(2) == 0 ? static_cast<std::int32_t>(input.Word()) : Value(input));
    }
    const int strings = input.Small(5);
    for (int i = 0; i < strings; ++i) {
        command.strings.push_back(Text(input));
    }
    return command;
}

WindowInput Frame(fuzz_support::Input& input)
{
    // One byte gives all the buttons. Bit 3 sets the repeat and bit 4 picks 8 over 2, so 0x19 is
    // decide plus a repeat of 8. Pointer positions use more bytes only when bit 5 is set, so
    // frames read differing amounts.
    const std::uint8_t bits = input.Byte();
    WindowInput window;
    window.decidePressed = (bits & 1) != 0;
    window.cancelPressed = (bits & 2) != 0;
    window.subPressed = (bits & 4) != 0;
    window.dir4Repeat = (bits & 8) != 0 ? ((bits & 16) != 0 ? 8 : 2) : 0;
    window.pointerMoved = (bits & 32) != 0;
    window.mouseLeftPressed = window.mouseLeft = (bits & 64) != 0;
    window.mouseRightPressed = window.mouseRight = (bits & 128) != 0;
    if (window.pointerMoved) {
        // A raw word one time in eight, else up to 765. Y is at most 510.
        window.mouseX = input.Small(8) == 0 ? static_cast<std::int32_t>(input.Word()) : input.Byte() * 3;
        window.mouseY = input.Byte() * 2;
    }
    return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    fuzz_support::Input input{data, size};
    StartGameSession();
    testing_support::FakeScriptHost host;
    DrawCallRecorder recorder;
    recorder.quiet = true;
    // Built once; every input's settings point at the same rows.
    static const GameDatabase colours = ColourRows();
    TextFontCache fonts(recorder.Calls());
    CodedTextSettings settings;
    settings.systemDatabase = &colours;

    MainInterpreter& main = GetMainInterpreter();
    // Choice position stays -1 unless a one-in-four pick gives a raw word. The message speed is a
    // raw word or 0, 60, 120, 180 or 240.
    main.choiceX = input.Small(4) == 0 ? static_cast<std::int32_t>(input.Word()) : -1;
    main.choiceY = input.Small(4) == 0 ? static_cast<std::int32_t>(input.Word()) : -1;
    main.initialChoice = input.Signed(20);
    main.choiceFrame = input.Byte();
    main.messageDelay = input.Signed(4);
    main.messageSpeed = input.Small(3) == 0 ? static_cast<std::int32_t>(input.Word()) : 60 * input.Small(5);
    main.defaultFontSize = input.Signed(90);
    main.choiceDecideSound = input.Signed(3);

    GameSystem& game = GetGameSystem();
    // Both windows share these links: the game system, its active-window flag, the main
    // interpreter and the recorder's calls. The callback ignores its argument.
    WindowLinks links{game, game.windowActive, main, recorder.Calls(), [](std::int32_t) {}};
    MessageWindow message{links};
    ChoiceWindow choice{links};
    // For half the inputs, cursorFrameCount and message.cursorFrames are raw words. The frame and
    // piece vectors get their own small sizes from separate picks.
    if (input.Small(2) == 0) {
        choice.pieces.assign(static_cast<std::size_t>(input.Small(12)), 5);
        choice.ownsPieces = 1;
        choice.pieceWidth = input.Signed(40);
        choice.pieceHeight = input.Signed(40);
        choice.cursorFrameCount = static_cast<std::int32_t>(input.Word());
        choice.cursorFrames.assign(static_cast<std::size_t>(input.Small(5)), 6);
        choice.cursorBase = 6;
        choice.ownsCursor = 1;
        message.cursorGraphic = 7;
        message.cursorLoaded = 1;
        message.cursorFrames = static_cast<std::int32_t>(input.Word());
        message.cursorWidth = static_cast<std::int32_t>(input.Word());
        message.cursorHeight = input.Byte();
    }

    CommandList commands;
    const int count = 1 + input.Small(16);
    for (int i = 0; i < count; ++i) {
        commands.push_back(Command(input));
    }
    EventInterpreter interpreter;
    // Started outside the try. Loading and running sit inside it, because either may throw
    // ExitRequested.
    StartInterpreter(interpreter, 0, false);
    try {
        LoadInterpreterCommands(interpreter, ShareCommands(std::move(commands)), -1, -1);
        for (int frame = 0; frame < 300; ++frame) {
            // Each frame runs the script first, then updates the choice window before the message
            // window. It draws the message window before the choice window.
            RunInterpreter(interpreter);
            WindowInput window = Frame(input);
            choice.Update(window, fonts, settings);
            message.Update(window, settings);
            message.Draw(fonts, settings);
            choice.Draw(fonts, settings);
            // Every key-input line the script has made gets a state of 0 to 2 and a new text each
            // frame.
            for (auto& [handle, line] : host.lines) {
                line.state = input.Small(3);
                line.text = Text(input);
            }
            // A cursor from -1 to 101 is accepted, or one equal to the game's right-click choice.
            // Anything else, or an alpha outside 0 to 255, traps.
            const bool answer = choice.cursor >= -1 && choice.cursor <= 101;
            const bool rightClick = choice.cursor == game.rightClickChoice;
            if ((!answer && !rightClick) || choice.alpha < 0 || choice.alpha > 255) {
                __builtin_trap();
            }
        }
    } catch (const fuzz_support::ExitRequested&) {
    }
    // Both windows are cleared even after an exit request ends the frames early.
    message.Clear();
    choice.Clear();
    return 0;
}
