// The input script: its text format as untrusted input (a table of accepted and refused lines)
// and its feed into the headless window by frame and by the clock.
#include "media/window/input_script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "media/window/char_code_buffer.h"
#include "media/window/headless_window.h"
#include "media/window/input_devices.h"
#include "media/window/key_input.h"
#include "media/window/waiting.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"
#include "platform/clock/clock.h"
#include "tests/media/window/window_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_server.h"

namespace {

using Kind = HeadlessInputEvent::Kind;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

// Each line in the table parses to exactly one event. Leading blanks, tabs, a trailing '#' comment
// and a trailing carriage return are ignored. Key names match without regard to case, so right and
// Right both give 205. Numbers may be written in hex, so 0x10 reads as 16. A frame moment sets
// atFrame and an 'N ms' moment clears it. The pad number and the wheel count both go in code, and
// any field the kind does not use stays zero.
TEST(InputScript, EachEventReadsAsWritten)
{
    struct Case {
        const char* line;
        bool atFrame;
        std::int64_t at;
        Kind kind;
        int code, x, y, bits;
    };
    const Case cases[] = {
        {"frame 30 key down right", true, 30, Kind::KeyDown, 205, 0, 0, 0},
        {"frame 31 key up Right", true, 31, Kind::KeyUp, 205, 0, 0, 0},
        {"  frame 1\tkey down 44   # Z by its code", true, 1, Kind::KeyDown, 44, 0, 0, 0},
        {"frame 2 key down F12", true, 2, Kind::KeyDown, 88, 0, 0, 0},
        {"frame 2 key down return", true, 2, Kind::KeyDown, 28, 0, 0, 0},
        {"0 ms pad 1 0x10", false, 0, Kind::PadBits, 1, 0, 0, 16},
        {"1500 ms pad 8 3", false, 1500, Kind::PadBits, 8, 0, 0, 3},
        {"frame 9 mouse move -5 480", true, 9, Kind::MouseMove, 0, -5, 480, 0},
        {"frame 9 mouse buttons 0xff", true, 9, Kind::MouseButtons, 0, 0, 0, 255},
        {"frame 9 mouse wheel -3", true, 9, Kind::MouseWheel, -3, 0, 0, 0},
        {"frame 99 close\r", true, 99, Kind::CloseRequest, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const InputScriptResult result = ParseInputScript(c.line);
        // An ASSERT returns from the whole test, so the first refused line ends the run rather
        // than moving on to the next case.
        ASSERT_TRUE(result.ok) << result.error;
        // The size is asserted before events[0] is read, so that index is always in range.
        ASSERT_EQ(result.script.events.size(), 1u);
        const ScriptedInput& input = result.script.events[0];
        EXPECT_EQ(input.atFrame, c.atFrame);
        EXPECT_EQ(input.at, c.at);
        EXPECT_EQ(input.event.kind, c.kind);
        EXPECT_EQ(input.event.code, c.code);
        EXPECT_EQ(input.event.x, c.x);
        EXPECT_EQ(input.event.y, c.y);
        EXPECT_EQ(input.event.bits, c.bits);
    }
}

// A `text` line types its characters one event each, at its moment, into the window's typed
// characters (the key-input line reads them there).
TEST(InputScript, TextTypesEachCharacter)
{
    const InputScriptResult result = ParseInputScript("frame 7 text Ao\\si\\\\\\b\\n\\e");
    ASSERT_TRUE(result.ok) << result.error;
    std::string typed;
    for (const ScriptedInput& input : result.script.events) {
        EXPECT_TRUE(input.atFrame);
        EXPECT_EQ(input.at, 7);
        EXPECT_EQ(input.event.kind, Kind::Character);
        typed.push_back(static_cast<char>(input.event.code));
    }
    EXPECT_EQ(typed, "Ao i\\\b\r\x1B");

    // The ring and the window are emptied first so only this script's characters are read back.
    ClearCharCodeRing();
    ResetHeadlessWindow();
    // The events go straight onto the window's queue, not through a script file, so no frame count
    // decides when they arrive.
    for (const ScriptedInput& input : result.script.events) {
        QueueHeadlessInput(input.event);
    }
    ASSERT_EQ(HeadlessWindowDriver().create(), 0);
    std::string read;
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(HeadlessWindowDriver().pumpOnce(), 0);
    }
    std::uint8_t bytes[2];
    // GetCharCode returns the size of the character it takes and 0 once the ring is empty; every
    // character here is one byte, so bytes[0] holds it.
    while (GetCharCode(bytes, 1) != 0) {
        read.push_back(static_cast<char>(bytes[0]));
    }
    // Backspace, carriage return and escape reach the ring unchanged, in the order typed.
    EXPECT_EQ(read, typed);
    HeadlessWindowDriver().end();
    ResetHeadlessWindow();
}

// Each error names the script's line, counted from 1 with blank and comment lines included. So the
// first case fails on its fourth line, because frames count from 1. Only a substring of the
// message is matched. Non-printing bytes in a bad key are shown as question marks; the \? escapes
// keep that pair from forming a trigraph. A moment too big for 64 bits or a negative one is
// refused, as is a line over 200 characters or a script over 1 MiB.
TEST(InputScript, BadLinesAreRefusedWithTheirLineAndWhy)
{
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"\n# only a comment\n\nframe 0 key down z", "line 4: expected a moment: 'frame N' (N from 1) or 'N ms'"},
        {"frame 1", "line 1: an event must follow the moment"},
        {"frame 1 key down", "line 1: expected 'key down <key>' or 'key up <key>'"},
        {"frame 1 key press z", "line 1: expected 'key down <key>' or 'key up <key>'"},
        {"frame 1 key down 256", "line 1: unknown key '256'"},
        {"frame 1 key down \x01\xff", "line 1: unknown key '\?\?'"},
        {"frame 1 pad 9 1", "line 1: expected 'pad <1-8> <bits>'"},
        {"frame 1 pad 1 -1", "line 1: expected 'pad <1-8> <bits>'"},
        {"frame 1 mouse move 1", "line 1: expected 'mouse move <x> <y>'"},
        {"frame 1 mouse move 100001 0", "line 1: expected 'mouse move <x> <y>'"},
        {"frame 1 mouse wheel 0x", "line 1: expected 'mouse move <x> <y>'"},
        {"frame 1 jump", "line 1: unknown event 'jump'"},
        {"frame 1 close now", "line 1: unknown event 'close'"},
        {"frame 1 text", "line 1: expected 'text <characters>'"},
        {"frame 1 text a b", "line 1: expected 'text <characters>'"},
        {"frame 1 text ab\\", "line 1: expected 'text <characters>'"},
        {"frame 1 text a\\q", "line 1: expected 'text <characters>'"},
        {"frame 1 text \xff", "line 1: expected 'text <characters>'"},
        {"frame 99999999999999999999 close", "line 1: expected a moment"},
        {"-5 ms close", "line 1: expected a moment"},
        {"frame 1 close\n" + std::string(201, ' '), "line 2: longer than 200 characters"},
        {std::string(kInputScriptMaxBytes + 1, '#'), "the script is longer than 1 MiB"},
    };
    for (const Case& c : cases) {
        // The trace is cut to 60 characters because the last cases run past a megabyte.
        SCOPED_TRACE(c.text.substr(0, 60));
        const InputScriptResult result = ParseInputScript(c.text);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
    // Writes one line past the event cap, each line only 11 bytes, so the count and not the byte
    // limit refuses it; the assertion after the loop checks the byte limit is not reached.
    std::string many;
    for (std::size_t i = 0; i <= kInputScriptMaxEvents; ++i) {
        many += "0 ms close\n";
    }
    ASSERT_LE(many.size(), kInputScriptMaxBytes);
    // The parse is repeated in the streamed message only to show the error when the check fails.
    EXPECT_NE(ParseInputScript(many).error.find("line 50001: more than 50000 events"), std::string::npos)
        << ParseInputScript(many).error;
}

// The fixture makes a virtual clock current for each test, so 'N ms' moments come due only when
// the test advances it. clock_ is declared before scoped_, so it exists before the ScopedClock
// takes it and outlives it on teardown.
class InputScriptWindow : public ::testing::Test {
protected:
    InputScriptWindow() : clock_(1000000), scoped_(clock_) { ResetHeadlessWindow(); }
    ~InputScriptWindow() override
    {
        HeadlessWindowDriver().end();
        ResetHeadlessWindow();
    }
    // Reads the driver's 256-entry key state, so code must be below 256; the zeroed array makes
    // any entry the driver leaves unwritten read as released.
    static bool KeyHeld(int code)
    {
        std::uint8_t keys[256] = {};
        HeadlessWindowDriver().readKeyboard(keys);
        return keys[code] != 0;
    }

    TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock scoped_;
};

// Each pumpOnce is one frame, the first being frame 1. The key goes down on the third pass; the
// wait adds no frames; two more passes reach frame 5, where it goes up. Frames 6 to 8 pass without
// the close, because the 100 ms pad line comes before it in the file and is not yet due. Once the
// clock moves 100 ms, one pass delivers the pad bits and then the close, and pumpOnce returns -1.
TEST_F(InputScriptWindow, EventsComeAtTheirFrameOrTimeInTheFilesOrder)
{
    folder_.Write("walk.txt",
                  "frame 3 key down right\n"
                  "frame 5 key up right\n"
                  "100 ms pad 2 0x5\n"
                  "frame 6 close\n");
    // The window reads the script path from this variable when it is created, so it is set before
    // create.
    const ScopedVariable script("KELVARIN_INPUT_SCRIPT", (folder_.Path() / "walk.txt").string());
    const WindowDriver& window = HeadlessWindowDriver();
    ASSERT_EQ(window.create(), 0);
    ASSERT_EQ(window.startInput(), 0);
    const auto pass = [&window] { return window.pumpOnce(); };
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(pass(), 0);
    EXPECT_FALSE(KeyHeld(205));
    EXPECT_EQ(pass(), 0);  // frame 3
    EXPECT_TRUE(KeyHeld(205));
    // The passes of a library wait are not frames.
    WaitMillisecondsWith(5, [&pass] { return pass(); });
    EXPECT_TRUE(KeyHeld(205));
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(pass(), 0);  // frame 5
    EXPECT_FALSE(KeyHeld(205));
    // The pad's line waits for its time, and the close after it waits for the pad.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pass(), 0);
    }
    // The pad line is not due yet, so pad 2 still reads no bits.
    EXPECT_EQ(window.padBits(2), 0);
    clock_.AdvanceMilliseconds(100);
    EXPECT_EQ(pass(), -1);
    EXPECT_EQ(window.padBits(2), 0) << "a closed window holds no input";
    EXPECT_TRUE(window.isDestroyed());
}

// The game reads the pointer and the wheel through the library's calls, which must take them from
// the installed window: a scripted drag that never reached them left the hero where it stood.
TEST_F(InputScriptWindow, TheScriptedPointerAndWheelReachTheLibrarysReads)
{
    // Frame 2 holds two lines, and both land in the same pass.
    folder_.Write("drag.txt",
                  "frame 1 mouse move 320 240\n"
                  "frame 2 mouse buttons 1\n"
                  "frame 2 mouse move 300 250\n"
                  "frame 3 mouse wheel -2\n");
    const ScopedVariable script("KELVARIN_INPUT_SCRIPT", (folder_.Path() / "drag.txt").string());
    // With the headless driver active, ReadMousePosition, GetMouseButtons and TakeMouseWheelCount
    // read from it; removing it at the end leaves no driver for later tests.
    InstallWindowDriver(&HeadlessWindowDriver());
    const WindowDriver& window = ActiveWindowDriver();
    ASSERT_EQ(window.create(), 0);
    ASSERT_EQ(window.startInput(), 0);
    const auto pointer = [] {
        int x = -1;
        int y = -1;
        ReadMousePosition(&x, &y);
        return std::pair{x, y};
    };
    EXPECT_EQ(window.pumpOnce(), 0);
    EXPECT_EQ(pointer(), std::pair(320, 240));
    EXPECT_EQ(window.pumpOnce(), 0);
    EXPECT_EQ(pointer(), std::pair(300, 250));
    EXPECT_EQ(GetMouseButtons(), 1);
    EXPECT_EQ(window.pumpOnce(), 0);
    EXPECT_EQ(TakeMouseWheelCount(), -2);
    EXPECT_EQ(TakeMouseWheelCount(), 0) << "the count is taken once";
    InstallWindowDriver(nullptr);
}

// One unusable line refuses the whole script even though its first line is good, and a missing
// file is refused the same way. Both make create return -1 and print a message beginning with the
// path to standard error.
TEST_F(InputScriptWindow, AScriptThatCannotBeUsedStopsTheWindowFromOpening)
{
    folder_.Write("bad.txt", "frame 1 key down z\nframe 2 key hold z\n");
    for (const std::string& path : {(folder_.Path() / "bad.txt").string(), (folder_.Path() / "missing.txt").string()}) {
        const ScopedVariable script("KELVARIN_INPUT_SCRIPT", path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(HeadlessWindowDriver().create(), -1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("input script " + path + ": "), std::string::npos) << said;
    }
}

// A name typed by the script reaches the active key-input line by its pass, as the window's own
// pump hands typed characters over: the headless pump once kept them in the ring, and the line
// never finished.
TEST_F(InputScriptWindow, TypedTextReachesTheActiveKeyInputLine)
{
    window_testing::InstallRecordingServices();
    InitCharCodeBuffer();
    // The \n escape types a carriage return, which finishes the key-input line.
    folder_.Write("name.txt", "frame 2 text Aoi\\n\n");
    const ScopedVariable script("KELVARIN_INPUT_SCRIPT", (folder_.Path() / "name.txt").string());
    const WindowDriver& window = HeadlessWindowDriver();
    ASSERT_EQ(window.create(), 0);
    // A line of at most 8 bytes, with no cancel, double-byte letters allowed and not digits only.
    const KeyInputHandle line = CreateKeyInputHandleImpl(8, 0, 0, 0);
    ASSERT_GE(line, 0);
    ASSERT_EQ(ActivateKeyInputHandleImpl(line), 0);
    const auto text = [line] {
        char buffer[32];
        EXPECT_EQ(CopyKeyInputHandleTextImpl(buffer, sizeof buffer, line), 0);
        return std::string(buffer);
    };
    EXPECT_EQ(text(), "");
    EXPECT_EQ(GetKeyInputHandleStateImpl(line), 0);
    // Pumps until the window has made two passes, so frame 2 has been fed.
    while (HeadlessWindowPassCount() < 2) {
        ASSERT_EQ(window.pumpOnce(), 0);
    }
    // Frame 2 typed four characters, the last Enter.
    EXPECT_EQ(text(), "Aoi");
    // State 1 means the carriage return finished the line.
    EXPECT_EQ(GetKeyInputHandleStateImpl(line), 1);
    DeleteAllKeyInputHandles();
    InitCharCodeBuffer();
    InstallWindowServices({});
}

}  // namespace
