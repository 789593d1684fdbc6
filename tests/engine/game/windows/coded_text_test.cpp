// The coded-text drawer against its recorded calls: each code, ruby, cut codes, culling on
// both roads, typing, line mode and the measure.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/game/windows/coded_text_fixture.h"
#include "tests/engine/support/allocation_counter.h"

namespace coded_text_test {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;
using Table = std::vector<std::int32_t>;

// One parameterised case holds a name for the test id, the coded source, the expected coloured
// draws, and the expected per-line widths, tops and heights tables.
struct LayoutCase {
    const char* name;
    std::string coded;
    Lines draws;
    Table widths, tops, heights;
};

// This is the recorder's suffix for row 0's white at the fixture's default size 12.
const std::string kWhite = "#FFFFFF 12/2";

// Builds one recorder line for a character drawn at (x, y). The character is given as the recorder
// prints it, with non-printable bytes written as \xNN.
std::string At(int x, int y, const std::string& character, const std::string& colourAndFont = kWhite)
{
    return "text " + std::to_string(x) + " " + std::to_string(y) + " '" + character + "' " + colourAndFont;
}

class CodedTextLayout : public CodedTextTest, public ::testing::WithParamInterface<LayoutCase> {};

// Each case is drawn once, shown whole at (100, 50), and must raise no error box.
TEST_P(CodedTextLayout, DrawsAndFillsTheLineTables)
{
    const LayoutCase& c = GetParam();
    TextObject text = Text(c.coded);
    EXPECT_EQ(Draw(text), c.draws);
    EXPECT_EQ(text.lineWidths, c.widths);
    EXPECT_EQ(text.lineTops, c.tops);
    EXPECT_EQ(text.lineHeights, c.heights);
    EXPECT_TRUE(boxes_.empty());
}

// A code cut off at the end of the source draws only the A before it.
const std::string kCutDraws = At(100, 50, "A");

INSTANTIATE_TEST_SUITE_P(
    Codes, CodedTextLayout,
    ::testing::Values(
        LayoutCase{"plain", "AB", {At(100, 50, "A"), At(106, 50, "B")}, {12}, {0}, {12}},
        LayoutCase{"colour", "\x01\x02\x01" "A", {At(100, 50, "A", "#FF0000 12/2")}, {6}, {0}, {12}},
        LayoutCase{"colour 0xFF is row 0", "\x01\x02\x01" "A\x01\x02\xFF" "B",
                   {At(100, 50, "A", "#FF0000 12/2"), At(106, 50, "B")}, {12}, {0}, {12}},
        LayoutCase{"negative colour is row 0", "\x01\x02\x01\x01\x02\xF0" "A", {At(100, 50, "A")}, {6}, {0}, {12}},
        LayoutCase{"colour past the table is the last row", "\x01\x02\x50" "A", {At(100, 50, "A", "#0000FF 12/2")},
                   {6}, {0}, {12}},
        LayoutCase{"size 5 is 7, on the line's bottom", "\x01\x03\x05" "A", {At(100, 55, "A", "#FFFFFF 7/2")}, {3},
                   {0}, {12}},
        LayoutCase{"size 100 is 79 and raises the line", "\x01\x03\x64" "A", {At(100, 50, "A", "#FFFFFF 79/2")},
                   {39}, {0}, {79}},
        LayoutCase{"a smaller size shares the bottom", "A\x01\x03\x08" "B",
                   {At(100, 50, "A"), At(106, 54, "B", "#FFFFFF 8/2")}, {10}, {0}, {12}},
        LayoutCase{"line height", "\x01\x04\x20" "A\nB", {At(100, 70, "A"), At(100, 90, "B")}, {6, 6}, {0, 40},
                   {32, 12}},
        LayoutCase{"styles", "\x01\x05" "A\x01\x06" "B", {At(100, 50, "A", "#FFFFFF 12/3"), At(106, 50, "B")}, {12},
                   {0}, {12}},
        LayoutCase{"spacing narrows", "\x01\x07\x02" "AB", {At(100, 50, "A"), At(104, 50, "B")}, {8}, {0}, {12}},
        LayoutCase{"negative spacing widens", "\x01\x07\xFE" "AB", {At(100, 50, "A"), At(108, 50, "B")}, {16}, {0},
                   {12}},
        LayoutCase{"spacing 0xFF is 0", "\x01\x07\xFF" "AB", {At(100, 50, "A"), At(106, 50, "B")}, {12}, {0}, {12}},
        LayoutCase{"spacing past the width stops the pen", "\x01\x07\x10" "AB", {At(100, 50, "A"), At(100, 50, "B")},
                   {0}, {0}, {12}},
        LayoutCase{"escaped backslash", "\x01\x01", {At(100, 50, "\\x5C")}, {6}, {0}, {12}},
        LayoutCase{"another code byte is a character", "\x01\x41", {At(100, 50, "A")}, {6}, {0}, {12}},
        LayoutCase{"the message window's codes are nothing here", "\x01\x0E" "A\x01\x0F\x01\x10" "B",
                   {At(100, 50, "A"), At(106, 50, "B")}, {12}, {0}, {12}},
        LayoutCase{"carriage returns are skipped", "A\r\nB\x01\x0D" "C",
                   {At(100, 50, "A"), At(100, 70, "B"), At(106, 70, "C")}, {6, 12}, {0, 20}, {12, 12}},
        LayoutCase{"ruby wider than its base", "\x01\x09" "A,xyz]B",
                   {At(100, 50, "A"), At(97, 41, "xyz", "#0000FF 9/2"), At(106, 50, "B")}, {12}, {0}, {12}},
        LayoutCase{"ruby narrower than its base", "\x01\x09\x82\xA0\x82\xA2,xy]",
                   {At(100, 50, "\\x82\\xA0"), At(112, 50, "\\x82\\xA2"), At(104, 41, "x", "#0000FF 9/2"),
                    At(116, 41, "y", "#0000FF 9/2")},
                   {24}, {0}, {12}},
        LayoutCase{"a zero byte in a ruby is a backslash", "\x01\x09" "AB,\x00]"s,
                   {At(100, 50, "A"), At(106, 50, "B"), At(104, 41, "\\x5C", "#0000FF 9/2")}, {12}, {0}, {12}},
        LayoutCase{"a trail byte 0x5D ends no ruby", "\x01\x09" "AB,\x83\x5D]",
                   {At(100, 50, "A"), At(106, 50, "B"), At(101, 41, "\\x83]", "#0000FF 9/2")}, {12}, {0}, {12}},
        LayoutCase{"an empty ruby draws nothing", "\x01\x09" "AB,]C",
                   {At(100, 50, "A"), At(106, 50, "B"), At(112, 50, "C")}, {18}, {0}, {12}},
        LayoutCase{"a ruby group without a comma runs to the end", "\x01\x09" "AB]",
                   {At(100, 50, "A"), At(106, 50, "B"), At(112, 50, "]")}, {18}, {0}, {12}},
        LayoutCase{"a ruby group without its bracket runs to the end", "\x01\x09" "AB,xy",
                   {At(100, 50, "A"), At(106, 50, "B")}, {12}, {0}, {12}},
        LayoutCase{"cut: code byte", "A\x01", {kCutDraws}, {6}, {0}, {12}},
        LayoutCase{"cut: colour", "A\x01\x02", {kCutDraws}, {6}, {0}, {12}},
        LayoutCase{"cut: size", "A\x01\x03", {kCutDraws}, {6}, {0}, {12}},
        LayoutCase{"cut: line height", "A\x01\x04", {kCutDraws}, {6}, {0}, {12}},
        LayoutCase{"cut: spacing", "A\x01\x07", {kCutDraws}, {6}, {0}, {12}},
        LayoutCase{"cut: speed", "A\x01\x0C", {kCutDraws}, {6}, {0}, {12}},
        LayoutCase{"cut: speed's second byte", "A\x01\x0C\x01", {kCutDraws}, {6}, {0}, {12}},
        LayoutCase{"a size code's zero byte", "\x01\x03\x00" "A"s, {At(100, 55, "A", "#FFFFFF 7/2")}, {3}, {0},
                   {12}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // Any character that is not a letter or digit becomes an underscore, since gtest parameter
        // names may hold only alphanumerics and underscores.
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p) {
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

// Each character is drawn twice, black at (x+1, y+1) first and then in its colour. On the scaled
// road the shadow also moves one unscaled pixel: (11, 21) for a text at (10, 20) at rates 2 and
// 0.5.
TEST_F(CodedTextTest, EachCharacterHasItsBlackShadowOnePixelRightAndDown)
{
    TextObject text = Text("A");
    DrawCodedText(text, cache_, settings_, true, 1.0, 1.0);
    EXPECT_EQ(recorder_.LinesStartingWith("text "),
              (Lines{"text 101 51 'A' #000000 12/2", "text 100 50 'A' #FFFFFF 12/2"}));
    TextObject scaled = Text("A", 10, 20);
    const std::size_t first = recorder_.lines.size();
    DrawCodedText(scaled, cache_, settings_, true, 2.0, 0.5);
    EXPECT_EQ(recorder_.LinesStartingWith("scaled ", first),
              (Lines{"scaled 11 21 2 0.5 'A' #000000 12/2", "scaled 10 20 2 0.5 'A' #FFFFFF 12/2"}));
}

// With rateX 2 each 6-pixel advance becomes 12, so B lands at 22 and C at 34. C's drop of 12 - 7 =
// 5 is halved by rateY 0.5, and the recorder shows y 22. For the ruby at rate 2, the centre is 10
// + 3 x 2 = 16 and the half-width is 6 x 2 = 12, giving x 4; the top is 20 - 9 x 2 = 2.
TEST_F(CodedTextTest, ScaledTextScalesThePenAndTheLineDrop)
{
    TextObject text = Text("AB\x01\x03\x06" "C", 10, 20);
    EXPECT_EQ(Draw(text, 2.0, 0.5),
              (Lines{"scaled 10 20 2 0.5 'A' #FFFFFF 12/2", "scaled 22 20 2 0.5 'B' #FFFFFF 12/2",
                     "scaled 34 22 2 0.5 'C' #FFFFFF 7/2"}));
    // The ruby's top is scaled too.
    TextObject ruby = Text("\x01\x09" "A,xyz]", 10, 20);
    EXPECT_EQ(Draw(ruby, 2.0, 2.0),
              (Lines{"scaled 10 20 2 2 'A' #FFFFFF 12/2", "scaled 4 2 2 2 'xyz' #0000FF 9/2"}));
}

// Each case gives the start, the two rates, the source, the coloured draws expected and the one
// line width expected.
struct CullCase {
    int x, y;
    double rateX, rateY;
    std::string coded;
    Lines draws;
    std::int32_t width;
};

// Culled characters still advance the pen, so every case keeps the full line width. At x 630, C's
// pen at 642 is past 640 and is not drawn, yet the width is 18. At y -75 a glyph is drawn but at
// -76 it is not. Starts near INT_MAX or INT_MIN, and rates of 1e12 or NaN, draw nothing, yet the
// width stays 12.
TEST_F(CodedTextTest, CharactersOffTheScreenAdvanceUndrawnOnBothRoads)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    const std::vector<CullCase> cases = {
        {630, 50, 1.0, 1.0, "ABC", {At(630, 50, "A"), At(636, 50, "B")}, 18},
        {-80, 50, 1.0, 1.0, "AB", {At(-74, 50, "B")}, 12},
        {100, 480, 1.0, 1.0, "AB", {}, 12},
        {100, -76, 1.0, 1.0, "AB", {}, 12},
        {100, -75, 1.0, 1.0, "A", {At(100, -75, "A")}, 6},
        {most - 3, 50, 1.0, 1.0, "AB", {}, 12},
        {least, least, 1.0, 1.0, "AB", {}, 12},
        // Scaled text uses the whole screen, as unscaled text does: the pen is drawn while x < 640
        // and y < 480.
        {300, 50, 2.0, 1.5, "ABC",
         {"scaled 300 50 2 1.5 'A' #FFFFFF 12/2", "scaled 312 50 2 1.5 'B' #FFFFFF 12/2",
          "scaled 324 50 2 1.5 'C' #FFFFFF 12/2"},
         18},
        {620, 50, 2.0, 1.0, "ABCD",
         {"scaled 620 50 2 1 'A' #FFFFFF 12/2", "scaled 632 50 2 1 'B' #FFFFFF 12/2"}, 24},
        {320, 240, 0.5, 0.5, "A", {"scaled 320 240 0.5 0.5 'A' #FFFFFF 12/2"}, 6},
        {639, 479, 2.0, 2.0, "A", {"scaled 639 479 2 2 'A' #FFFFFF 12/2"}, 6},
        {640, 100, 2.0, 2.0, "A", {}, 6},
        {100, 480, 2.0, 2.0, "A", {}, 6},
        {-57, 50, 2.0, 2.0, "AB", {"scaled -45 50 2 2 'B' #FFFFFF 12/2"}, 12},
        {100, 240, 2.0, 2.0, "A", {"scaled 100 240 2 2 'A' #FFFFFF 12/2"}, 6},
        {100, 50, 1e12, 1.0, "AB", {}, 12},
        {100, 50, nan, nan, "AB", {}, 12},
        {most, most, 0.5, 0.5, "AB", {}, 12},
    };
    // The trace labels each case with its start and horizontal rate, since all cases share one
    // test.
    for (const CullCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " at " + std::to_string(c.rateX));
        TextObject text = Text(c.coded, c.x, c.y);
        EXPECT_EQ(Draw(text, c.rateX, c.rateY), c.draws);
        ASSERT_EQ(text.lineWidths.size(), 1u);
        EXPECT_EQ(text.lineWidths[0], c.width);
    }
}

// Ten two-byte characters start unshown. Each one-frame RevealStep here adds four characters until
// all ten show, and position ends at the 20 bytes read.
TEST_F(CodedTextTest, TenDoubleByteCharactersAtSpeed240TakeThreeFrames)
{
    std::string coded;
    for (int i = 0; i < 10; ++i) {
        coded += "\x82\xA0";
    }
    TextObject text = Text(coded, 100, 50, 0.0);
    EXPECT_TRUE(Draw(text).empty());
    const std::vector<std::size_t> shown = {4, 8, 10, 10};
    for (const std::size_t expected : shown) {
        RevealStep(text, 1);
        EXPECT_EQ(Draw(text).size(), expected);
    }
    EXPECT_EQ(text.position, 20);
}

// With shown 3, A and the instant-display code are reached, so B appears at once. The off code
// stops it before C. shownCount becomes 5, and position 6 counts the bytes of A, the code, B and
// the off code.
TEST_F(CodedTextTest, InstantDisplayShowsTheRestAtOnceUntilItIsTurnedOff)
{
    const std::string coded = "A\x01\x0A" "B\x01\x0B" "C";
    TextObject nothing = Text(coded, 100, 50, 0.0);
    EXPECT_TRUE(Draw(nothing).empty());
    TextObject text = Text(coded, 100, 50, 3.0);
    EXPECT_EQ(Draw(text), (Lines{At(100, 50, "A"), At(106, 50, "B")}));
    EXPECT_EQ(text.shownCount, 5.0);
    EXPECT_EQ(text.position, 6);
}

// The first frame raises the count to 8. The draw then meets the speed code before any character:
// the two bytes 0x00 0x3C set speed 60 and restart the count at 2. Later frames add 2 each, and
// once typing has begun the code no longer touches the count.
TEST_F(CodedTextTest, ASpeedCodeMeetingTheFirstFrameRestartsItsTyping)
{
    TextObject text = Text("\x01\x0C\x00\x3C" "AB"s, 100, 50, 0.0);
    RevealStep(text, 1);
    EXPECT_EQ(text.shownCount, 8.0);
    EXPECT_TRUE(Draw(text).empty());
    EXPECT_EQ(text.shownCount, 2.0);
    EXPECT_EQ(text.speed, 60.0);
    RevealStep(text, 1);
    EXPECT_EQ(text.shownCount, 4.0);
    EXPECT_TRUE(Draw(text).empty());
    EXPECT_EQ(text.shownCount, 4.0) << "the typing has begun: the code changes only the speed";
    RevealStep(text, 1);
    EXPECT_EQ(Draw(text), (Lines{At(100, 50, "A"), At(106, 50, "B")}));

    // 0xFFFF is the default text speed; a faster speed leaves the count.
    settings_.defaultSpeed = 1000;
    TextObject fast = Text("\x01\x0C\xFF\xFF" "AB", 100, 50, 0.0);
    RevealStep(fast, 1);
    Draw(fast);
    EXPECT_EQ(fast.speed, 1000.0);
    EXPECT_EQ(fast.shownCount, 8.0);
}

// A huge negative speed holds the count at 0 over three frames. Speed 1e300 over two frames stops
// at 5,000,000. A negative default speed met through the 0xFFFF code also leaves 0.
TEST_F(CodedTextTest, TheShownCountStaysWithinItsBounds)
{
    TextObject text = Text("AB", 100, 50, 0.0);
    text.speed = -3000000000.0;
    for (int i = 0; i < 3; ++i) {
        RevealStep(text, 1);
        EXPECT_EQ(text.shownCount, 0.0);
    }
    text.speed = 1e300;
    RevealStep(text, 2);
    EXPECT_EQ(text.shownCount, 5000000.0);
    // A negative default speed met on the first frame.
    settings_.defaultSpeed = -60000;
    TextObject slow = Text("\x01\x0C\xFF\xFF" "AB", 100, 50, 0.0);
    RevealStep(slow, 1);
    Draw(slow);
    EXPECT_EQ(slow.shownCount, 0.0);
}

// Shown count 1 reaches A, inside the ruby group, so A, B and the whole ruby are drawn but C is
// not. The count moves to 8, the byte length of the group with its code.
TEST_F(CodedTextTest, ARubyGroupIsShownWholeOnceTheTypingReachesIt)
{
    TextObject text = Text("\x01\x09" "AB,xy]C", 100, 50, 1.0);
    EXPECT_EQ(Draw(text), (Lines{At(100, 50, "A"), At(106, 50, "B"), At(101, 41, "x", "#0000FF 9/2"),
                                 At(107, 41, "y", "#0000FF 9/2")}));
    EXPECT_EQ(text.shownCount, 8.0);
}

// With type 12 gone, both the colour code and the ruby fall back to white, and the cache holds no
// colour rows.
TEST_F(CodedTextTest, AMissingColourRowDrawsWhite)
{
    database_ = ColourDatabase(0);
    database_.types.resize(12);  // no type 12 at all
    TextObject text = Text("\x01\x02\x03" "A\x01\x09" "B,x]");
    EXPECT_EQ(Draw(text), (Lines{At(100, 50, "A"), At(106, 50, "B"), At(107, 41, "x", "#FFFFFF 9/2")}));
    EXPECT_EQ(cache_.ColourRows(), 0);
}

// Line mode's second top is 12 + 3 = 15 when the length is positive, and 12 when it is 0. The
// heights table is cut or padded to lineModeLength: {12, 12, 0} for 3, {12} for 1, and empty for
// 0.
TEST_F(CodedTextTest, LineModeStartsLinesAtHeightZeroAndKeepsItsLength)
{
    for (const int length : {3, 1, 0}) {
        SCOPED_TRACE(length);
        TextObject text = Text("A\nB");
        text.lineMode = 1;
        text.lineModeLength = length;
        const Lines draws = Draw(text);
        EXPECT_EQ(text.lineTops, (Table{0, length > 0 ? 15 : 12}));
        EXPECT_EQ(draws, (Lines{At(100, 50, "A"), At(100, length > 0 ? 65 : 62, "B")}));
        Table heights = {12, 12, 0};
        heights.resize(static_cast<std::size_t>(length));
        EXPECT_EQ(text.lineHeights, heights);
    }
}

TEST_F(CodedTextTest, TheMeasureIsTheWidestLineAndTheLowestBottom)
{
    settings_.defaultFontSize = 24;
    TextObject text = Text("\x82\xA0\x82\xA0\n\x82\xA0\x82\xA0\x82\xA0\x82\xA0");
    std::int32_t width = 0, height = 0;
    MeasureTextObject(text, cache_, settings_, &width, &height);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 24 + 8 + 24);
    EXPECT_TRUE(recorder_.LinesStartingWith("text ").empty()) << "measuring draws nothing";

    // A size 12 in a line that began at 24 keeps the line height and shares the bottom.
    TextObject mixed = Text("A\x01\x03\x0C" "B");
    // B at size 12 in a 24-high line is drawn at 62 = 50 + 24 - 12, after A's 12-pixel advance at
    // size 24.
    EXPECT_EQ(Draw(mixed), (Lines{At(100, 50, "A", "#FFFFFF 24/2"), At(112, 62, "B")}));
    EXPECT_EQ(mixed.lineHeights, (Table{24}));
}

// Clearing the source skips drawing, and the tables and drawnText from the last draw stay as they
// were.
TEST_F(CodedTextTest, AnEmptySourceDrawsNothingAndKeepsTheLineTables)
{
    TextObject text = Text("AB");
    Draw(text);
    text.sourceText.clear();
    const std::size_t before = recorder_.lines.size();
    DrawCodedText(text, cache_, settings_, true, 1.0, 1.0);
    EXPECT_EQ(recorder_.lines.size(), before);
    EXPECT_EQ(text.lineWidths, (Table{12}));
    EXPECT_EQ(text.drawnText, "AB");
}

// A changed source restarts typing from nothing. With showAll set, the next source is shown at
// once with the count at 1,000,000.
TEST_F(CodedTextTest, ANewSourceStartsOverAndShowAllShowsItAtOnce)
{
    TextObject text = Text("AB", 100, 50, 0.0);
    RevealStep(text, 1);
    text.sourceText = "C";
    EXPECT_TRUE(Draw(text).empty()) << "the new text starts unshown";
    text.showAll = 1;
    text.sourceText = "D";
    EXPECT_EQ(Draw(text), (Lines{At(100, 50, "D")}));
    EXPECT_EQ(text.shownCount, 1000000.0);
}

// The first byte, 16, becomes tileSize. The line gaps come out as 8 and 3. A one-byte list leaves
// lineGap at 0, since missing bytes count as 0.
TEST_F(CodedTextTest, TheProjectsLineGapsAre8And3)
{
    const std::vector<std::uint8_t> bytes{16, 8, 8, 0, 60, 1, 0, 3, 0, 0, 0, 17, 6};
    CodedTextSettings settings;
    ApplyProjectTextSettings(settings, bytes);
    EXPECT_EQ(settings.tileSize, 16);
    EXPECT_EQ(settings.narrowing, 0);
    EXPECT_EQ(settings.lineGap, 8);
    EXPECT_EQ(settings.lineModeGap, 3);
    ApplyProjectTextSettings(settings, std::vector<std::uint8_t>{32});
    EXPECT_EQ(settings.lineGap, 0) << "a missing byte counts as 0";
}

// Mode 1 maps each asked size through the pairs listed, so 8 gives 7 and 13 gives 12, and anything
// past 79 or under 7 is clamped. Mode 2 only clamps to 7..79.
TEST(TextFontSizes, ClampAndTheWindows9xSizes)
{
    const std::vector<std::pair<int, int>> nineX = {{5, 7},   {7, 7},   {8, 7},   {9, 9},   {10, 9},  {11, 9},
                                                    {12, 12}, {13, 12}, {18, 17}, {22, 21}, {26, 25}, {79, 79},
                                                    {100, 79}, {-128, 7}};
    for (const auto& [asked, used] : nineX) {
        EXPECT_EQ(ClampTextFontSize(asked, 1), used) << asked;
        EXPECT_EQ(ClampTextFontSize(asked, 2), std::clamp(asked, 7, 79)) << asked;
    }
    // The thickness is 4 or 3 at base 16 and 6 or 5 at base 32, depending on whether the size is
    // 13 or 14.
    EXPECT_EQ(TextFontThickness(13, 16), 4);
    EXPECT_EQ(TextFontThickness(14, 16), 3);
    EXPECT_EQ(TextFontThickness(13, 32), 6);
    EXPECT_EQ(TextFontThickness(14, 32), 5);
}

TEST_F(CodedTextTest, DrawingAnUnchangedTextAllocatesNothing)
{
    TextObject text = Text("\x01\x02\x01\x82\xA0\x82\xA2\x01\x03\x14" "AB\n\x01\x09\x82\xA0\x82\xA2,abcdef]C");
    text.lineMode = 0;
    recorder_.quiet = true;
    DrawCodedText(text, cache_, settings_, true, 1.0, 1.0);
    const int draws = recorder_.drawCount;
    testing_support::CountAllocations count;
    for (int i = 0; i < 10; ++i) {
        DrawCodedText(text, cache_, settings_, true, 1.0, 1.0);
        DrawCodedText(text, cache_, settings_, true, 1.5, 1.5);
    }
    EXPECT_EQ(count.Count(), 0);
    EXPECT_GT(recorder_.drawCount, draws);
}

}  // namespace
}  // namespace coded_text_test
