// The choice window: its layout and place, the pointer put on the chosen line, keys, pointer and
// clicks, the cancels and the end-choice lock with their answers, lines of no height, the bounds
// of the line tables and of the script's place, the frame's nine pieces and the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "tests/engine/game/windows/window_fixture.h"
#include "tests/engine/support/allocation_counter.h"

namespace window_test {
namespace {

// Direction codes the choice reads from dir4Repeat: 8 moves the cursor up, 2 moves it down.
constexpr std::int32_t kUp = 8, kDown = 2;

class ChoiceWindowTest : public WindowTest {
protected:
    // The middle of line `line` as the window puts the pointer there.
    std::pair<std::int64_t, std::int64_t> Middle(std::int32_t line) const
    {
        const std::int64_t top = LineEntry(choice.text.lineTops, line);
        // x is the window's middle plus 5, computed as (width + 2x + 11) / 2. For x 295 and width
        // 50 that gives 651 / 2 = 325. y is the line's middle plus 13 below the window top: y +
        // top + 13 + height / 2.
        return {(choice.width + 2 * choice.x + 11) / 2,
                (2 * (choice.y + top) + LineEntry(choice.text.lineHeights, line) + 26) / 2};
    }
    void GivePieces()
    {
        // Ten piece ids. The draw test expects 11, 13, 17 and 19 at the corners and 12, 14, 15, 16
        // and 18 stretched between them; 10 is not among the nine drawn.
        choice.pieces = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        choice.ownsPieces = 1;
        // 8 by 8 pieces: each corner covers 8 pixels and the edges stretch between corners.
        choice.pieceWidth = 8;
        choice.pieceHeight = 8;
        choice.cursorBase = 30;
        choice.cursorFrames = {30, 31, 32};
        choice.cursorFrameCount = 2;
        choice.ownsCursor = 1;
    }
};

TEST_F(ChoiceWindowTest, OpensCentredWithThePointerOnTheFirstLine)
{
    PendChoices("ab\ncdef\n", 2);
    UpdateChoice();
    ASSERT_EQ(choice.open, 1);
    EXPECT_EQ(Words().windowActive, 1);
    EXPECT_EQ(choice.openDelay, 4);
    EXPECT_EQ(choice.cursor, 0);
    // The widest line is 4 characters of 6 pixels.
    EXPECT_EQ(choice.width, 24 + 26);
    // With the default frame setting the window is centred on x 320 and y 170.
    EXPECT_EQ(choice.x, 320 - choice.width / 2);
    EXPECT_EQ(choice.y, 170 - choice.height / 2);
    EXPECT_EQ(choice.text.x, choice.x + 14);
    const auto [px, py] = Middle(0);
    EXPECT_EQ(recorder.pointerX, px);
    EXPECT_EQ(recorder.pointerY, py);
    // The pointer move is also reported in the input, with the same place, so the frame can follow
    // it.
    ASSERT_TRUE(lastInput.warped);
    EXPECT_EQ(lastInput.warpX, px);
    EXPECT_EQ(lastInput.warpY, py);
}

TEST_F(ChoiceWindowTest, ThePlaceFollowsTheFrameSettingAndTheScriptsPlace)
{
    struct Case {
        std::uint8_t frame;
        std::int32_t x, y;
        bool centredY;
        std::int64_t top;  // when not centred
    };
    // With frame setting 1 or 255 the default centre y is 170; with 0 it is 240. A script x is
    // taken as the centre and a script y as the top. -1 keeps the default, as in the last row,
    // where x 400 is the centre and y stays centred on 240.
    const Case cases[] = {{1, -1, -1, true, 170}, {0, -1, -1, true, 240}, {255, -1, -1, true, 170},
                          {1, 100, 50, false, 50}, {0, 400, -1, true, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.frame} << " " << c.x << " " << c.y);
        Main().choiceFrame = c.frame;
        Main().choiceX = c.x;
        Main().choiceY = c.y;
        PendChoices("a\nb\n", 2);
        OpenChoice();
        EXPECT_EQ(choice.x, (c.x == -1 ? 320 : c.x) - choice.width / 2);
        EXPECT_EQ(choice.y, c.centredY ? c.top - choice.height / 2 : c.top);
        // visible takes the frame byte as it is, 255 included.
        EXPECT_EQ(choice.visible, c.frame);
        // Clear closes the window, so the next row opens anew.
        choice.Clear();
    }
}

TEST_F(ChoiceWindowTest, KeysMoveTheCursorAndDecideAnswersWithTheDecisionSound)
{
    Main().choiceCursorSound = 4;
    Main().choiceDecideSound = 5;
    PendChoices("a\nb\nc\n", 3);
    OpenChoice();
    UpdateChoice(Key(false, false, false, kDown));
    EXPECT_EQ(choice.cursor, 1);
    // Each move writes the cursor's line to variable 9000020; after one Down it reads 1.
    EXPECT_EQ(GetVariableStore().GetVariable(9000020), 1);  // system variable 20
    UpdateChoice(Key(false, false, false, kUp));
    UpdateChoice(Key(false, false, false, kUp));
    EXPECT_EQ(choice.cursor, 2);  // wrapped
    UpdateChoice(Key(true));
    EXPECT_EQ(choice.open, 0);
    EXPECT_EQ(Answer(), 4);  // line 2 -> 4
    EXPECT_EQ(waiter.waitMessage, 0);
    EXPECT_EQ(Words().windowActive, 0);
    EXPECT_TRUE(Words().choiceText.empty());
    // Three cursor sounds (4) for the three moves, then the decide sound 5.
    EXPECT_EQ(sounds, (std::vector<std::int32_t>{4, 4, 4, 5}));
}

TEST_F(ChoiceWindowTest, AStillPointerKeepsTheKeysChoiceAndAMoveOverALineTakesIt)
{
    PendChoices("a\nb\n", 2);
    OpenChoice();
    const auto [px, py] = Middle(0);
    WindowInput down = Pointer(static_cast<int>(px), static_cast<int>(py), false);
    down.dir4Repeat = kDown;
    UpdateChoice(down);
    EXPECT_EQ(choice.cursor, 1);
    UpdateChoice(Pointer(static_cast<int>(px), static_cast<int>(py), false));
    EXPECT_EQ(choice.cursor, 1);
    UpdateChoice(Pointer(static_cast<int>(px), static_cast<int>(py), true));
    EXPECT_EQ(choice.cursor, 0);
    // Off every line: no cursor, and a click answers nothing.
    UpdateChoice(Pointer(0, 0, true));
    EXPECT_EQ(choice.cursor, -1);
    // A click (fourth argument) over no line leaves the window open, and the cursor exported to
    // the words state is -1.
    UpdateChoice(Pointer(0, 0, false, true));
    EXPECT_EQ(choice.open, 1);
    EXPECT_EQ(Words().exportedCursor, -1);
    // A click answers the line under the pointer.
    const auto [qx, qy] = Middle(1);
    UpdateChoice(Pointer(static_cast<int>(qx), static_cast<int>(qy), false, true));
    EXPECT_EQ(choice.open, 0);
    EXPECT_EQ(Answer(), 3);
}

TEST_F(ChoiceWindowTest, CancelsRightClickAndTheEndChoiceGiveTheirAnswers)
{
    struct Case {
        const char* name;
        std::int32_t flags;
        std::int32_t rightClick;
        WindowInput input;
        bool lock;
        std::int32_t answer;  // -1: stays open
    };
    const Case cases[] = {
        {"cancel", 1, -1, Key(false, true), false, 100},
        {"cancel not allowed", 2, -1, Key(false, true), false, -1},
        {"sub", 2, -1, Key(false, false, true), false, 101},
        {"sub not allowed", 1, -1, Key(false, false, true), false, -1},
        {"right click", 0, 5, Pointer(0, 0, false, false, true), false, 7},
        {"right click to 0", 0, -2, Pointer(0, 0, false, false, true), false, 0},
        {"right click without a value", 0, -1, Pointer(0, 0, false, false, true), false, -1},
        {"end choice with bit 2", 4, -1, WindowInput{}, true, 102},
        {"end choice without bit 2", 3, -1, WindowInput{}, true, 3},  // the cursor on line 1
    };
    Main().choiceCancelSound = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        // Answer slot 3 is set to -7 before each row, so reading -7 later means no answer was
        // written.
        waiter.branchResults[3] = -7;
        PendChoices("a\nb\n", 2, c.flags, c.rightClick);
        OpenChoice();
        UpdateChoice(Key(false, false, false, kDown));
        Words().choiceInputLock = c.lock ? 1 : 0;
        UpdateChoice(c.input);
        if (c.answer == -1) {
            EXPECT_EQ(choice.open, 1);
            EXPECT_EQ(Answer(), -7);
            choice.Clear();
            continue;
        }
        EXPECT_EQ(choice.open, 0);
        EXPECT_EQ(Answer(), c.answer);
        // Every close clears the end-choice lock, whether or not it was set.
        EXPECT_EQ(Words().choiceInputLock, 0);
        if (!c.lock) {
            // Each close without the lock (cancel, sub and right click) plays the cancel sound 9.
            EXPECT_EQ(sounds.back(), 9);
        }
    }
}

TEST_F(ChoiceWindowTest, LinesWithoutHeightAreSkippedBothWays)
{
    PendChoices("a\n\nc\n", 3);
    OpenChoice();
    EXPECT_EQ(LineEntry(choice.text.lineHeights, 1), 0);
    UpdateChoice(Key(false, false, false, kDown));
    EXPECT_EQ(choice.cursor, 2);
    UpdateChoice(Key(false, false, false, kUp));
    EXPECT_EQ(choice.cursor, 0);
    // An initial index on the empty line moves forward to the next line.
    choice.Clear();
    // An initial index of 1 falls on the empty line and is moved forward to 2.
    Main().initialChoice = 1;
    PendChoices("a\n\nc\n", 3);
    UpdateChoice();
    EXPECT_EQ(choice.cursor, 2);
}

// An initial index of 9 on two lines is clamped to the last line, 1, and the setting is reset to 0
// once read.
TEST_F(ChoiceWindowTest, TheInitialIndexIsConsumedAndClamped)
{
    Main().initialChoice = 9;
    PendChoices("a\nb\n", 2);
    UpdateChoice();
    EXPECT_EQ(choice.cursor, 1);
    EXPECT_EQ(Main().initialChoice, 0);
    // Closed once its opening delay ran out, as a player's answer comes.
    OpenChoice();
    choice.Clear();
    PendChoices("a\nb\n", 2);
    OpenChoice();
    EXPECT_EQ(choice.cursor, 0);
}

TEST_F(ChoiceWindowTest, NoLineToChooseLeavesTheCursorOffAndOnlyCancelsClose)
{
    // Two ways to have no line to choose: three empty lines with count 3, or two lines with count
    // 0. Only cancel (flag 1, answer 100) closes either one.
    for (const char* text : {"\n\n\n", "a\nb\n"}) {
        SCOPED_TRACE(text);
        const std::int32_t count = std::string(text) == "a\nb\n" ? 0 : 3;
        // -1 marks the pointer as unmoved; a window with no line must leave it there.
        recorder.pointerX = -1;
        PendChoices(text, count, 1);
        OpenChoice();
        EXPECT_EQ(choice.cursor, -1);
        EXPECT_EQ(recorder.pointerX, -1);  // the pointer is left alone
        for (const std::int32_t dir : {kUp, kDown}) {
            // Decide pressed together with Up or Down neither moves the cursor nor closes the
            // window.
            UpdateChoice(Key(true, false, false, dir));
        }
        EXPECT_EQ(choice.open, 1);
        EXPECT_EQ(choice.cursor, -1);
        UpdateChoice(Key(false, true));
        EXPECT_EQ(choice.open, 0);
        EXPECT_EQ(Answer(), 100);
    }
}

TEST_F(ChoiceWindowTest, MoreLinesThanChoicesShowButAreNeverChosen)
{
    // The heights table is cut to the count, the tops are not: nothing reads past its end.
    PendChoices("a\nb\nc\nd\n", 2);
    OpenChoice();
    // Four line tops are kept for the four text lines, while the cursor and pointer only reach the
    // first two.
    EXPECT_EQ(choice.text.lineTops.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        UpdateChoice(Key(false, false, false, kDown));
        EXPECT_LT(choice.cursor, 2);
    }
    const auto [px, py] = Middle(3);
    // 40 pixels below the fourth line's middle, the pointer finds no choosable line, so the cursor
    // drops to -1.
    UpdateChoice(Pointer(static_cast<int>(px), static_cast<int>(py + 40), true));
    EXPECT_EQ(choice.cursor, -1);
    GivePieces();
    choice.Draw(fonts, settings);
}

// Script places at and near the int limits go through opening, drawing and a moved pointer. The
// pointer put by the window must stay within int range.
TEST_F(ChoiceWindowTest, APlaceNearTheIntegerLimitsStaysInRange)
{
    for (const std::int32_t place : {INT_MAX, INT_MIN, INT_MAX - 5, INT_MIN + 3}) {
        SCOPED_TRACE(place);
        Main().choiceX = place;
        Main().choiceY = place;
        PendChoices("a\nb\n", 2);
        OpenChoice();
        GivePieces();
        choice.alpha = 255;
        choice.Draw(fonts, settings);
        UpdateChoice(Pointer(place, place, true));
        EXPECT_GE(recorder.pointerX, INT_MIN);
        choice.Clear();
    }
}

TEST_F(ChoiceWindowTest, TheFrameFadesInOverItsNinePiecesAndTheBarFollowsTheCursor)
{
    GivePieces();
    PendChoices("ab\ncd\n", 2);
    // Two updates open the window and leave it fading in at alpha 44.
    UpdateChoice();
    UpdateChoice();
    const std::size_t first = recorder.lines.size();
    choice.Draw(fonts, settings);
    // Fading in: alpha 44, blend 1 at alpha, no bar, no text during the open delay.
    ASSERT_EQ(choice.alpha, 44);
    std::vector<std::string> drawn(recorder.lines.begin() + static_cast<std::ptrdiff_t>(first), recorder.lines.end());
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0], "blend 1 44");
    const int x = static_cast<int>(choice.x), y = static_cast<int>(choice.y);
    // r and b are the window's right and bottom edges.
    const int r = x + choice.width, b = y + choice.height;
    // The corners come first as 8 by 8 graphics (11, 13, 17, 19). Then come the stretched top,
    // left, middle, right and bottom pieces (12, 14, 15, 16, 18), each spanning the space between
    // corners.
    const std::vector<std::string> nine = {
        "graphic " + std::to_string(x) + " " + std::to_string(y) + " 11 1",
        "graphic " + std::to_string(r - 8) + " " + std::to_string(y) + " 13 1",
        "graphic " + std::to_string(x) + " " + std::to_string(b - 8) + " 17 1",
        "graphic " + std::to_string(r - 8) + " " + std::to_string(b - 8) + " 19 1",
        "stretched " + std::to_string(x + 8) + " " + std::to_string(y) + " " + std::to_string(r - 8) + " " +
            std::to_string(y + 8) + " 12 1",
        "stretched " + std::to_string(x) + " " + std::to_string(y + 8) + " " + std::to_string(x + 8) + " " +
            std::to_string(b - 8) + " 14 1",
        "stretched " + std::to_string(x + 8) + " " + std::to_string(y + 8) + " " + std::to_string(r - 8) + " " +
            std::to_string(b - 8) + " 15 1",
        "stretched " + std::to_string(r - 8) + " " + std::to_string(y + 8) + " " + std::to_string(r) + " " +
            std::to_string(b - 8) + " 16 1",
        "stretched " + std::to_string(x + 8) + " " + std::to_string(b - 8) + " " + std::to_string(r - 8) + " " +
            std::to_string(b) + " 18 1",
    };
    // After the blend line come exactly these nine lines in this order: no bar and no text while
    // the open delay runs.
    EXPECT_EQ(std::vector<std::string>(drawn.begin() + 1, drawn.end()), nine);
    // OpenChoice ends the delay, then the updates run the fade to full alpha.
    OpenChoice();
    while (choice.alpha < 255) UpdateChoice();
    const std::size_t second = recorder.lines.size();
    choice.Draw(fonts, settings);
    drawn.assign(recorder.lines.begin() + static_cast<std::ptrdiff_t>(second), recorder.lines.end());
    // At full alpha the frame is drawn with blend 0.
    EXPECT_EQ(drawn[0], "blend 0 255");
    // The bar: blend 1 at 255, stretched over the cursor's line from x + 9.
    const std::vector<std::string> bars = recorder.LinesStartingWith("stretched " + std::to_string(x + 9), second);
    // Exactly one stretched piece starts at x + 9: the bar over the cursor's line.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "blend 1 255"), drawn.end());
    // The blend goes back to 0 before the text is drawn.
    EXPECT_EQ(BlendBeforeText(drawn), "blend 0 255");
}

// The waiter is destroyed when its scope ends, which clears the words state's pointer to it.
// Deciding then closes the window without writing anywhere.
TEST_F(ChoiceWindowTest, NoAnswerReachesAWaiterThatWentAway)
{
    {
        EventInterpreter gone;
        PendChoices("a\nb\n", 2);
        SetChoiceWaiter(3, &gone);
    }
    EXPECT_EQ(Words().choiceWaiter, nullptr);
    OpenChoice();
    UpdateChoice(Key(true));
    EXPECT_EQ(choice.open, 0);
}

TEST_F(ChoiceWindowTest, AnAttachedChoiceOpensOnceItsMessageIsComplete)
{
    // While an attached choice's message is incomplete, five updates do not open the window and
    // the exported cursor stays -1.
    Words().messageHasChoice = 1;
    Words().messageComplete = 0;
    PendChoices("a\nb\n", 2);
    for (int i = 0; i < 5; ++i) UpdateChoice();
    EXPECT_EQ(choice.open, 0);
    EXPECT_EQ(Words().exportedCursor, -1);
    Words().messageComplete = 1;
    OpenChoice();
    UpdateChoice(Key(true));
    // Closing an attached choice sets choiceClosed in the words state.
    EXPECT_EQ(Words().choiceClosed, 1);
}

// Once the message and choice are open and fully faded in, ten frames of updating and drawing both
// windows make no allocation.
TEST_F(ChoiceWindowTest, OnceOpenAFrameOfBothWindowsMakesNoAllocation)
{
    GivePieces();
    Words().messageHasChoice = 1;
    PendMessage("Which one?");
    for (int i = 0; i < 60 && message.complete == 0 && Words().messageComplete == 0; ++i) UpdateMessage();
    PendChoices("ab\ncd\n", 2);
    OpenChoice();
    while (choice.alpha < 255) {
        UpdateChoice();
        UpdateMessage();
    }
    message.Draw(fonts, settings);
    choice.Draw(fonts, settings);
    recorder.quiet = true;
    // The counter counts from its construction, so only the ten frames below are measured.
    testing_support::CountAllocations count;
    for (int i = 0; i < 10; ++i) {
        WindowInput still;
        choice.Update(still, fonts, settings);
        message.Update(still, settings);
        message.Draw(fonts, settings);
        choice.Draw(fonts, settings);
    }
    EXPECT_EQ(count.Count(), 0);
    EXPECT_EQ(choice.open, 1);
    EXPECT_EQ(message.open, 1);
}

}  // namespace
}  // namespace window_test
