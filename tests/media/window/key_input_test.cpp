// The key-input lines: editing, handles, copying out and the character ring.
#include <gtest/gtest.h>

#include <string>

#include "media/window/char_code_buffer.h"
#include "media/window/input_devices.h"
#include "media/window/key_input.h"
#include "media/window/window_api.h"
#include "platform/text/sjis_text.h"
#include "tests/media/window/window_test_support.h"

namespace {

// Each test starts with the recording window services and an empty ring. It ends by deleting every
// line, emptying the ring and removing the services, so nothing carries into the next test.
class KeyInputTest : public ::testing::Test {
protected:
    KeyInputTest()
    {
        window_testing::InstallRecordingServices();
        InitCharCodeBuffer();
    }
    ~KeyInputTest() override
    {
        DeleteAllKeyInputHandles();
        InitCharCodeBuffer();
        InstallWindowServices({});
    }

    // Puts each byte in the ring as one code, then runs ProcessKeyInput once to feed the ring to
    // the active line.
    static void Type(const std::string& bytes)
    {
        for (char byte : bytes) {
            PutCharCode(static_cast<std::uint8_t>(byte));
        }
        ProcessKeyInput();
    }

    static std::string Text(KeyInputHandle handle)
    {
        char buffer[256];
        EXPECT_EQ(CopyKeyInputHandleTextImpl(buffer, sizeof buffer, handle), 0);
        return buffer;
    }
};

const std::string kA = SJIS_TEXT("亜");  // 88 9F
// These control codes are the ones the main window puts in the ring for Backspace, Left, Right and
// Delete.
const std::string kBack = "\x08";
const std::string kLeft = "\x1D";
const std::string kRight = "\x1C";
const std::string kDelete = "\x10";
const std::string kTaro = SJIS_TEXT("太郎");  // 91 BE 98 59
const std::string kN = SJIS_TEXT("ン");      // 83 93: its second byte is a lead byte too

// The four options come in the order CreateKeyInputHandleImpl takes them. cursor is a byte offset,
// and state is 0 while editing, 1 after Enter and 2 after a cancelled Escape.
struct EditCase {
    const char* name;
    int maxLength;
    int cancelAllowed;
    int singleByteOnly;
    int digitsOnly;
    std::string typed;
    std::string text;
    int cursor;
    int state;
};

TEST_F(KeyInputTest, EditsTheActiveLineByTheTypedCodes)
{
    // Worked examples: with maxLength 3, "abcd" puts d in c's place, giving "abd" with the cursor
    // at 3. Under digits only, "-1-+2" keeps the first minus and drops the later minus and the
    // plus. When "a" and kA fill 3 bytes, b takes the place of the whole double-byte letter, both
    // bytes.
    const EditCase cases[] = {
        {"a full field replaces its last character", 3, 0, 0, 0, "abcd", "abd", 3, 0},
        {"digits take a minus only first, never a plus", 10, 0, 0, 1, "-1-+2", "-12", 3, 0},
        {"escape without cancel is ignored", 10, 0, 0, 0, "ab\x1B", "ab", 2, 0},
        {"escape with cancel ends cancelled", 10, 1, 0, 0, "ab\x1B" "c", "ab", 2, 2},
        {"enter finishes and stops the feed", 10, 0, 0, 0, "ab\rc", "ab", 2, 1},
        {"backspace after a double-byte letter", 10, 0, 0, 0, kA + "a" + kBack + kBack, "", 0, 0},
        {"backspace takes the single byte after a double-byte letter", 10, 0, 0, 0, kA + "a" + kBack, kA, 2, 0},
        {"left steps over whole characters", 10, 0, 0, 0, kA + "a" + kLeft + kLeft + "x", "x" + kA + "a", 1, 0},
        {"delete takes the double-byte letter at the cursor", 10, 0, 0, 0, kA + "a" + kLeft + kLeft + kDelete, "a",
         0, 0},
        {"right moves over a double-byte letter", 10, 0, 0, 0, kA + "a" + kLeft + kLeft + kRight + "x",
         kA + "xa", 3, 0},
        {"backspace at the start and delete at the end do nothing", 10, 0, 0, 0, "ab" + kDelete + kLeft + kLeft +
         kBack, "ab", 0, 0},
        {"single-byte lines drop double-byte letters", 10, 0, 1, 0, "a" + kA + "b", "ab", 2, 0},
        {"a letter wider than the line is dropped", 1, 0, 0, 0, kA + "b", "b", 1, 0},
        {"a full line drops whole characters from its end", 3, 0, 0, 0, "a" + kA + "b", "ab", 2, 0},
        {"tab and up and down are ignored", 10, 0, 0, 0, "a\t\x1E\x1F" "b", "ab", 2, 0},
        // Letters and double-byte text mixed: the same keys as in single bytes alone.
        {"double-byte text between letters, then a space", 16, 0, 0, 0, "ab" + kTaro + "cd ef", "ab" + kTaro + "cd ef",
         11, 0},
        {"backspace and the cursor keys across double-byte text", 16, 0, 0, 0,
         "ab" + kTaro + "cd" + kLeft + kLeft + kLeft + kBack + " " + kRight + kRight + kRight + "e" + kBack + "f",
         "ab " + SJIS_TEXT("郎") + "cdf", 8, 0},
        {"a trail byte that reads as a lead byte", 16, 0, 0, 0, kN + kN + kBack + "a" + kLeft + kLeft + kDelete + "b",
         "ba", 1, 0},
        // Eight bytes take "ab", two double-byte letters and "cd": full, each later letter
        // takes the last one's place.
        {"a line of eight bytes filled by double-byte text", 8, 0, 0, 0, "ab" + kTaro + "cd ef",
         "ab" + kTaro + "cf", 8, 0},
    };
    // Each case deletes its handle and clears the ring, so bytes left after Enter or Escape, such
    // as a trailing c, never reach the next case.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyInputHandle handle = CreateKeyInputHandleImpl(c.maxLength, c.cancelAllowed, c.singleByteOnly,
                                                               c.digitsOnly);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(ActivateKeyInputHandleImpl(handle), 0);
        Type(c.typed);
        EXPECT_EQ(Text(handle), c.text);
        // FindKeyInputLine exposes the line itself so the cursor's byte offset can be checked.
        EXPECT_EQ(FindKeyInputLine(handle)->cursor, c.cursor);
        EXPECT_EQ(GetKeyInputHandleStateImpl(handle), c.state);
        EXPECT_EQ(DeleteKeyInputHandleImpl(handle), 0);
        ClearCharCodeRing();
    }
}

// A lead byte alone is held back: the line shows nothing and the ring offers no character until
// the trail byte comes, and then the whole letter appears.
TEST_F(KeyInputTest, ALoneLeadByteWaitsForItsTrailByte)
{
    const KeyInputHandle handle = CreateKeyInputHandleImpl(10, 0, 0, 0);
    ActivateKeyInputHandleImpl(handle);
    Type(kA.substr(0, 1));
    EXPECT_EQ(Text(handle), "");
    std::uint8_t out[2];
    EXPECT_EQ(GetCharCode(out, 0), 0);
    Type(kA.substr(1));
    EXPECT_EQ(Text(handle), kA);
}

// The first two handles are fixed values handed out in order, and the one after kKeyInputLineCount
// lines is refused. After the first is deleted, its old value and each other listed value are
// refused by every handle call with -1.
TEST_F(KeyInputTest, HandlesCarryTheirCheckCountAndTheTwentyFirstIsRefused)
{
    EXPECT_EQ(CreateKeyInputHandleImpl(8, 0, 0, 0), 0x50000000);
    EXPECT_EQ(CreateKeyInputHandleImpl(8, 0, 0, 0), 0x50010001);
    for (int i = 2; i < kKeyInputLineCount; ++i) {
        EXPECT_GE(CreateKeyInputHandleImpl(8, 0, 0, 0), 0);
    }
    EXPECT_EQ(CreateKeyInputHandleImpl(8, 0, 0, 0), -1);
    EXPECT_EQ(DeleteKeyInputHandleImpl(0x50000000), 0);
    for (const KeyInputHandle stale : {0x50000000, 0x50010000, -1, 0x48000001, 0x50010014}) {
        SCOPED_TRACE(stale);
        char text[4] = "x";
        EXPECT_EQ(DeleteKeyInputHandleImpl(stale), -1);
        EXPECT_EQ(ActivateKeyInputHandleImpl(stale), -1);
        EXPECT_EQ(GetKeyInputHandleStateImpl(stale), -1);
        EXPECT_EQ(CopyKeyInputHandleTextImpl(text, sizeof text, stale), -1);
        EXPECT_EQ(DrawKeyInputHandleTextImpl(0, 0, stale), -1);
    }
}

// The next line still gets the first handle, so the refused negative maximum took no slot; a
// maximum of zero is accepted.
TEST_F(KeyInputTest, ANegativeMaximumIsRefusedWithoutTakingASlot)
{
    EXPECT_EQ(CreateKeyInputHandleImpl(-1, 0, 0, 0), -1);
    EXPECT_EQ(CreateKeyInputHandleImpl(0, 0, 0, 0), 0x50000000);
}

// The text is five bytes: two double-byte letters, then a. size counts the ending zero, so size 2
// holds no letter with its zero, 4 holds one letter, 5 holds both, and 6 holds everything. A
// letter is never cut in half.
TEST_F(KeyInputTest, CopyingStopsAtTheDestinationOnACharacterBoundary)
{
    const KeyInputHandle handle = CreateKeyInputHandleImpl(10, 0, 0, 0);
    ActivateKeyInputHandleImpl(handle);
    Type(kA + kA + "a");
    struct CopyCase {
        std::size_t size;
        std::string text;
    };
    for (const CopyCase& c : {CopyCase{1, ""}, CopyCase{2, ""}, CopyCase{4, kA}, CopyCase{5, kA + kA},
                              CopyCase{6, kA + kA + "a"}, CopyCase{256, kA + kA + "a"}}) {
        // The byte just past the given size is preset to 0x7F, so any write beyond the destination
        // shows.
        std::string buffer(c.size + 1, '\x7F');
        EXPECT_EQ(CopyKeyInputHandleTextImpl(buffer.data(), c.size, handle), 0);
        EXPECT_EQ(std::string(buffer.c_str()), c.text) << c.size;
        EXPECT_EQ(buffer[c.size], '\x7F') << "nothing written past the destination";
    }
}

// An argument of -1 keeps the colour already set, except the twelfth entry, which it sets to 0.
// The last check shows that setting the third argument also sets the eleventh colour.
TEST_F(KeyInputTest, ColoursKeepAllOnesArgumentsAndTheBackgroundTurnsBlack)
{
    std::int64_t colours[kKeyInputColourCount];
    for (int i = 0; i < kKeyInputColourCount; ++i) {
        colours[i] = 0x100 + i;
    }
    SetKeyInputColorsImpl(colours);
    for (std::int64_t& c : colours) {
        c = -1;
    }
    SetKeyInputColorsImpl(colours);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(KeyInput().colours[i], 0x100u + i);
    }
    EXPECT_EQ(KeyInput().colours[11], 0u);
    colours[2] = 0x55;
    SetKeyInputColorsImpl(colours);
    EXPECT_EQ(KeyInput().colours[10], 0x55u) << "the frame follows a new composition background";
}

// The ring holds 1024 bytes: the 1025th put fails with -1, and taking one byte makes room for one
// more.
TEST_F(KeyInputTest, TheRingHoldsTenTwentyFourBytes)
{
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(PutCharCode('a'), 0) << i;
    }
    EXPECT_EQ(PutCharCode('a'), -1);
    std::uint8_t out[2];
    EXPECT_EQ(GetCharCode(out, 1), 1);
    EXPECT_EQ(PutCharCode('b'), 0);
}

// After "abc" and one Left the cursor sits at byte 2. Its box starts 2 × 8 pixels right of x, is 2
// pixels wide and reaches 16 pixels down. The box is drawn first in colours[1], then the text
// edged in colours[7].
TEST_F(KeyInputTest, TheLineDrawsItsCursorThenItsText)
{
    const KeyInputHandle handle = CreateKeyInputHandleImpl(10, 0, 0, 0);
    ActivateKeyInputHandleImpl(handle);
    Type("abc" + kLeft);
    // Clearing the record keeps the draws made while typing out of the count.
    window_testing::Draws().clear();
    EXPECT_EQ(DrawKeyInputHandleTextImpl(100, 50, handle), 0);
    const auto& draws = window_testing::Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, window_testing::DrawCall::Kind::Box);
    EXPECT_EQ(draws[0].x1, 100 + 2 * 8);
    EXPECT_EQ(draws[0].x2, 100 + 2 * 8 + 2);
    EXPECT_EQ(draws[0].y2, 50 + 16);
    EXPECT_EQ(draws[0].colour, KeyInput().colours[1]);
    EXPECT_EQ(draws[1].text, "abc");
    EXPECT_EQ(draws[1].x1, 100);
    EXPECT_EQ(draws[1].edge, KeyInput().colours[7]);
    Type("\r");
    EXPECT_EQ(DrawKeyInputHandleTextImpl(100, 50, handle), -1) << "a finished line is not drawn";
}

struct WrapCase {
    const char* name;
    Rect area;
    int x;
    int y;
    int bytes;
    std::vector<std::pair<int, int>> positions;
};

// Each wrapped line draws the whole text again, 20 pixels lower and one area width further left,
// so the part past the right edge shows at the left. Taking 8 pixels a byte, 30 bytes from x 50
// show at 50, -50 and -150, and a fourth draw at -250 would fall wholly left of the area. A line
// that would start at or below the bottom is not drawn. A start right of the area steps down a
// line per width until it falls inside, and an empty area draws nothing.
TEST_F(KeyInputTest, WrappedTextContinuesFromTheLeftEdgeAndAlwaysStops)
{
    const WrapCase cases[] = {
        {"fits", {0, 0, 640, 480}, 10, 20, 4, {{10, 20}}},
        {"wraps twice", {0, 0, 100, 480}, 50, 0, 30, {{50, 0}, {-50, 20}, {-150, 40}}},
        {"an empty area draws nothing", {0, 0, 0, 480}, 10, 0, 4, {}},
        {"an area of no height draws nothing", {0, 10, 100, 10}, 10, 10, 4, {}},
        {"the bottom ends the wrap", {0, 0, 100, 30}, 50, 0, 30, {{50, 0}, {-50, 20}}},
        {"a start right of the area moves down a line", {0, 0, 100, 480}, 250, 0, 2, {{50, 40}}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        window_testing::DrawArea() = c.area;
        window_testing::Draws().clear();
        const std::string text(static_cast<std::size_t>(c.bytes), 'x');
        EXPECT_EQ(DrawWrappedText(c.x, c.y, 20, text.c_str(), 1, 2, -1), 0);
        std::vector<std::pair<int, int>> positions;
        for (const auto& draw : window_testing::Draws()) {
            positions.emplace_back(draw.x1, draw.y1);
        }
        EXPECT_EQ(positions, c.positions);
    }
}

}  // namespace
