// The input method: composition messages, the switch, the candidate list and its drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "media/window/char_code_buffer.h"
#include "media/window/ime.h"
#include "media/window/input_devices.h"
#include "media/window/key_input.h"
#include "platform/text/sjis_text.h"
#include "tests/media/window/window_test_support.h"

namespace {

// The scripted input context: what the machine's input method would report.
struct Script {
    // Handed back by readComposition, cut to the caller's capacity, with no terminator added.
    std::string composition;
    std::string result;
    int cursor = 0;
    // Byte offsets into the composition that readClauses copies out at four bytes each.
    std::vector<std::uint32_t> clauses;
    ImeCandidateList candidates;
    // When false, candidateListSize reports 0; when true, it reports 64, which is a size and not
    // the number of candidates.
    bool hasCandidates = false;
    bool open = true;
    // Each value passed to enable, in call order, so a test can check when the input method was
    // switched on or off.
    std::vector<int> enables;
    // Each (size, start) pair passed to setCandidatePage, in call order.
    std::vector<std::pair<int, int>> pages;
};

Script& TheScript()
{
    // A function-local static, so every lambda in ScriptedContext reaches the same script without
    // capturing anything; the fixture resets it before each test.
    static Script script;
    return script;
}

int CopyOut(const std::string& text, char* out, int capacity)
{
    // Copies at most capacity bytes; the returned count is the only length the reader gets.
    const int size = std::min(static_cast<int>(text.size()), capacity);
    std::copy_n(text.data(), size, out);
    return size;
}

ImeInputContext ScriptedContext()
{
    ImeInputContext c;
    c.readComposition = [](char* out, int capacity) { return CopyOut(TheScript().composition, out, capacity); };
    c.readResult = [](char* out, int capacity) { return CopyOut(TheScript().result, out, capacity); };
    c.cursorPosition = [] { return TheScript().cursor; };
    c.readClauses = [](std::uint32_t* out, int capacityBytes) {
        // The capacity is counted in bytes, so 10 bytes hold 2 offsets, and the return value is in
        // bytes too (count * 4).
        const int count = std::min(static_cast<int>(TheScript().clauses.size()), capacityBytes / 4);
        std::copy_n(TheScript().clauses.data(), count, out);
        return count * 4;
    };
    // readCandidates ignores this size and copies the whole scripted list.
    c.candidateListSize = [] { return TheScript().hasCandidates ? 64 : 0; };
    c.readCandidates = [](ImeCandidateList* list) {
        *list = TheScript().candidates;
        return true;
    };
    c.openStatus = [] { return TheScript().open ? 1 : 0; };
    c.enable = [](int on) { TheScript().enables.push_back(on); };
    c.setCandidatePage = [](int size, int start) { TheScript().pages.emplace_back(size, start); };
    return c;
}

class ImeTest : public ::testing::Test {
protected:
    ImeTest()
    {
        // The reset comes before the install, so no test sees an earlier test's enables, pages or
        // candidates.
        TheScript() = Script{};
        InstallImeInputContext(ScriptedContext());
        window_testing::InstallRecordingServices();
        InitCharCodeBuffer();
    }
    ~ImeTest() override
    {
        // Handles are deleted before the context is cleared, so any enable call made by their
        // deletion still reaches the scripted context.
        DeleteAllKeyInputHandles();
        InitCharCodeBuffer();
        InstallImeInputContext({});
        InstallWindowServices({});
    }

    // Sets the script, then sends the start and composition messages; the flags ask for the
    // string, cursor and clauses in one message.
    static void Compose(const std::string& text, std::vector<std::uint32_t> clauses, int cursor)
    {
        TheScript().composition = text;
        TheScript().clauses = std::move(clauses);
        TheScript().cursor = cursor;
        HandleImeMessage(WM_IME_STARTCOMPOSITION, 0, 0);
        HandleImeMessage(WM_IME_COMPOSITION, 0, kImeCompositionString | kImeCursor | kImeClauses);
    }

    // Keeps only the recorded boxes of one colour, which is how the tests tell highlight boxes
    // from underline boxes.
    static std::vector<window_testing::DrawCall> BoxesIn(std::uint32_t colour)
    {
        std::vector<window_testing::DrawCall> boxes;
        for (const auto& draw : window_testing::Draws()) {
            if (draw.kind == window_testing::DrawCall::Kind::Box && draw.colour == colour) {
                boxes.push_back(draw);
            }
        }
        return boxes;
    }
};

TEST_F(ImeTest, TheFirstLineSwitchesTheInputMethodOnAndTheLastOneOff)
{
    // With no key input line yet, drawing returns -1 and enable is not called.
    EXPECT_EQ(DrawImeComposition(0, 0, 5), -1) << "no line: the input method stays off";
    const KeyInputHandle first = CreateKeyInputHandleImpl(10, 0, 0, 0);
    const KeyInputHandle second = CreateKeyInputHandleImpl(10, 0, 0, 0);
    // Only the first handle's creation calls enable(1); the second adds nothing.
    EXPECT_EQ(TheScript().enables, std::vector<int>{1});
    TheScript().hasCandidates = true;
    TheScript().candidates.texts = {"a", "b"};
    // The open-candidate notification reads the scripted list into Ime().
    HandleImeMessage(WM_IME_NOTIFY, kImeOpenCandidate, 0);
    EXPECT_TRUE(Ime().hasCandidates);
    DeleteKeyInputHandleImpl(first);
    EXPECT_EQ(TheScript().enables, std::vector<int>{1});
    DeleteKeyInputHandleImpl(second);
    // Deleting the second handle, the last one, is what calls enable(0).
    EXPECT_EQ(TheScript().enables, (std::vector<int>{1, 0}));
    EXPECT_FALSE(Ime().hasCandidates) << "the last line's end drops the candidate list";
}

TEST_F(ImeTest, AFinishedStringGoesIntoTheRingByteForByte)
{
    TheScript().result = SJIS_TEXT("あい");
    HandleImeMessage(WM_IME_COMPOSITION, 0, kImeResultString);
    std::string ring;
    std::uint8_t out[2];
    // Each call returns the number of bytes it wrote into out, and 0 ends the loop; out has room
    // for two bytes.
    while (int size = GetCharCode(out, 1)) {
        ring.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(size));
    }
    EXPECT_EQ(ring, SJIS_TEXT("あい"));
}

TEST_F(ImeTest, AFullCompositionKeepsItsTerminatorAndClausesStayInside)
{
    // The 2000 bytes exceed the buffer, the offset 5000 lies past the end, and the offset 3 would
    // go back after it.
    Compose(std::string(2000, 'k'), {0, 700, 5000, 3}, 2000);
    EXPECT_EQ(std::string(Ime().composition).size(), 1023u);
    ASSERT_EQ(Ime().clauseCount, 4);
    EXPECT_EQ(Ime().clauses[2], 1023u) << "an offset past the end is clamped to it";
    EXPECT_EQ(Ime().clauses[3], 1023u) << "offsets never go back";
    // The cursor at 2000 is clamped to the same end, 1023.
    EXPECT_EQ(Ime().cursor, 1023);
}

TEST_F(ImeTest, OneClauseHasNoHighlightAndNarrowSegmentsNoUnderline)
{
    CreateKeyInputHandleImpl(10, 0, 0, 0);
    // Colour 4 is shifted by 1000 so its boxes can be told apart from the highlight boxes.
    const std::uint32_t highlight = KeyInput().colours[5];
    const std::uint32_t underline = KeyInput().colours[4] + 1000;
    std::int64_t colours[kKeyInputColourCount];
    // Every entry except index 4 is -1, and the highlight checks use colours[5] as read before
    // this call.
    std::fill(std::begin(colours), std::end(colours), -1);
    colours[4] = underline;
    SetKeyInputColorsImpl(colours);

    // The clauses {0, 4} make a single clause over all four characters, so no box is drawn in the
    // highlight colour.
    Compose("abcd", {0, 4}, 0);
    EXPECT_EQ(DrawImeComposition(10, 10, 5), 0);
    EXPECT_TRUE(BoxesIn(highlight).empty());
    ASSERT_EQ(BoxesIn(underline).size(), 1u) << "the first segment is empty, the second 32 wide";

    window_testing::Draws().clear();
    // The clauses {0, 1, 4} with the cursor at 1 make two clauses; the highlight covers characters
    // 1 to 4, at 8 pixels each, giving x from 10 + 8 to 10 + 32.
    Compose("abcd", {0, 1, 4}, 1);
    EXPECT_EQ(DrawImeComposition(10, 10, 5), 0);
    const auto marks = BoxesIn(highlight);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].x1, 10 + 8);
    EXPECT_EQ(marks[0].x2, 10 + 32);
    // d = 16 / 10 = 1: a segment of 8 pixels is wider than 4d and is underlined.
    EXPECT_EQ(BoxesIn(underline).size(), 2u);

    // At size 100, d = 10: a segment of 32 pixels is no wider than its insets (40).
    WindowServices large = ActiveWindowServices();
    // Only the font size changes, and characters stay 8 pixels wide, as the expected coordinates
    // below show.
    large.fontSize = [](int) { return 100; };
    InstallWindowServices(large);
    window_testing::Draws().clear();
    Compose("abcdefghijkl", {0, 4, 12}, 0);
    EXPECT_EQ(DrawImeComposition(10, 10, 5), 0);
    const auto underlines = BoxesIn(underline);
    ASSERT_EQ(underlines.size(), 1u);
    // The 64-pixel segment from 32 to 96 is wider than 40, so it is underlined with 20 pixels (2d)
    // cut from each end.
    EXPECT_EQ(underlines[0].x1, 10 + 32 + 20);
    EXPECT_EQ(underlines[0].x2, 10 + 96 - 20);
}

TEST_F(ImeTest, ElevenCandidatesWithTheEighthSelectedShowTheSecondPage)
{
    CreateKeyInputHandleImpl(10, 0, 0, 0);
    TheScript().hasCandidates = true;
    for (int i = 0; i < 11; ++i) {
        const std::string number = std::to_string(i);
        // Gives eleven candidates, "c0" to "c10".
        TheScript().candidates.texts.push_back("c" + number);
    }
    // Selection 7 is the eighth candidate; with pages of 5 it falls on the page starting at 5, so
    // c5 to c9 are shown with the counter 8/11.
    TheScript().candidates.selection = 7;
    HandleImeMessage(WM_IME_NOTIFY, kImeOpenCandidate, 0);
    Compose("abc", {0, 3}, 3);
    EXPECT_EQ(DrawImeComposition(10, 10, 5), 0);
    std::vector<std::string> texts;
    for (const auto& draw : window_testing::Draws()) {
        if (draw.kind == window_testing::DrawCall::Kind::Text) {
            texts.push_back(draw.text);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"abc", "1:c5", "2:c6", "3:c7", "4:c8", "5:c9", "8/11"}));
    // The page change reaches the context once, as size 5 and start 5.
    EXPECT_EQ(TheScript().pages, (std::vector<std::pair<int, int>>{{5, 5}}));
    for (const auto& draw : window_testing::Draws()) {
        if (draw.text == "3:c7") {
            EXPECT_EQ(draw.colour, KeyInput().colours[5]) << "the selected candidate";
        }
    }
}

TEST_F(ImeTest, ALongCandidateIsCutOnACharacterBoundary)
{
    CreateKeyInputHandleImpl(10, 0, 0, 0);
    TheScript().hasCandidates = true;
    std::string longText;
    for (int i = 0; i < 200; ++i) {
        // Each character is two bytes, so the candidate is 400 bytes.
        longText += SJIS_TEXT("亜");
    }
    TheScript().candidates.texts = {longText};
    HandleImeMessage(WM_IME_NOTIFY, kImeOpenCandidate, 0);
    Compose("a", {0, 1}, 1);
    EXPECT_EQ(DrawImeComposition(0, 0, 5), 0);
    for (const auto& draw : window_testing::Draws()) {
        if (draw.text.rfind("1:", 0) == 0) {
            // The "1:" prefix plus 252 bytes, which is 126 whole two-byte characters, so no lead
            // byte is left without its trail byte.
            EXPECT_EQ(draw.text.size(), 2u + 252u);
        }
    }
}

}  // namespace
