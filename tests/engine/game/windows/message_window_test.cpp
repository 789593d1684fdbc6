// The message window: its delay, typing, key-wait cursor and the advance inputs, the release of
// its waiter, an empty message, an attached choice, the graphics and the blink's bounds.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/engine/game/windows/window_fixture.h"

namespace window_test {
namespace {

// The helpers drive the shared message window and its waiter from the window fixture.
class MessageWindowTest : public WindowTest {
protected:
    // Updates until the message is complete (at most 100).
    void UntilComplete(const WindowInput& input = {})
    {
        // The limit of 100 updates turns a message that never completes into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 100 && message.complete == 0; ++i) {
            UpdateMessage(input);
        }
        ASSERT_EQ(message.complete, 1);
    }
    // This gives the window a loaded cursor strip as graphic 77, with the given frame count and
    // size.
    void GiveCursor(int frames, int width, int height)
    {
        message.cursorGraphic = 77;
        message.cursorLoaded = 1;
        message.cursorFrames = frames;
        message.cursorWidth = width;
        message.cursorHeight = height;
    }
};

// Each of the five advance inputs closes a completed message and releases its waiter. System
// variable 12 reads 1 while the window is open and 0 one update after it closes. A delay of 3
// takes three more updates to reach 0, with nothing yet shown.
TEST_F(MessageWindowTest, OpensAfterItsDelayTypesAndClosesOnEitherAdvanceInput)
{
    struct Case {
        const char* name;
        WindowInput advance;
    };
    WindowInput both;
    both.mouseLeft = both.mouseRight = true;
    const Case cases[] = {{"decide", Key(true)},
                          {"cancel", Key(false, true)},
                          {"left click", Pointer(5, 5, false, true, false)},
                          {"right click", Pointer(5, 5, false, false, true)},
                          {"both buttons", both}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main().messageDelay = 3;
        PendMessage("Hello");
        UpdateMessage();
        EXPECT_EQ(message.open, 1);
        EXPECT_EQ(Words().windowActive, 1);
        EXPECT_EQ(message.startDelay, 3);
        UpdateMessage();
        EXPECT_EQ(GetVariableStore().GetVariable(9000012), 1);  // system variable 12
        UpdateMessage();
        UpdateMessage();
        EXPECT_EQ(message.startDelay, 0);
        EXPECT_EQ(message.text.shownCount, 0.0);
        UntilComplete();
        EXPECT_EQ(Words().messageComplete, 1);
        EXPECT_EQ(waiter.waitMessage, 1);
        UpdateMessage(c.advance);
        EXPECT_EQ(message.open, 0);
        EXPECT_EQ(waiter.waitMessage, 0);
        EXPECT_EQ(Words().windowActive, 0);
        EXPECT_TRUE(Words().pendingMessage.empty());
        EXPECT_EQ(Words().messageWaiter, nullptr);
        UpdateMessage();
        EXPECT_EQ(GetVariableStore().GetVariable(9000012), 0);
    }
}

// Holding the left button with no new press for ten updates leaves the window open and the waiter
// waiting.
TEST_F(MessageWindowTest, NothingButAnAdvanceEdgeCloses)
{
    PendMessage("Hi");
    UntilComplete();
    WindowInput held;
    held.mouseLeft = true;  // held, no new press
    for (int i = 0; i < 10; ++i) {
        UpdateMessage(held);
    }
    EXPECT_EQ(message.open, 1);
    EXPECT_EQ(waiter.waitMessage, 1);
}

// Both buttons held skip the 30-frame delay, and the next update sets the speed to 10,000,000.
TEST_F(MessageWindowTest, BothButtonsHeldStartAtOnceAndShowEverything)
{
    Main().messageDelay = 30;
    Main().messageSpeed = 1;
    PendMessage(std::string(200, 'a'));
    WindowInput both;
    both.mouseLeft = both.mouseRight = true;
    UpdateMessage(both);
    EXPECT_EQ(message.startDelay, 0);
    UpdateMessage(both);
    EXPECT_EQ(message.text.speed, 10000000.0);
    EXPECT_EQ(message.open, 1);
    // The next frame shows all of it, and the buttons still held close it.
    UpdateMessage(both);
    EXPECT_EQ(message.open, 0);
    EXPECT_EQ(waiter.waitMessage, 0);
}

// An empty message still completes and draws exactly one cursor part. An advance then closes it
// and clears messagePending.
TEST_F(MessageWindowTest, AnEmptyMessageOpensShowsTheCursorAndClosesOnTheAdvance)
{
    GiveCursor(1, 16, 8);
    PendMessage("");
    UntilComplete();
    message.Draw(fonts, settings);
    EXPECT_EQ(recorder.LinesStartingWith("part ").size(), 1u);
    UpdateMessage(Key(true));
    EXPECT_EQ(message.open, 0);
    EXPECT_EQ(waiter.waitMessage, 0);
    EXPECT_EQ(Words().messagePending, 0);
}

// With a choice attached, decide presses never bring the key-wait cursor. The window closes on the
// first update after choiceClosed is set, and that update clears both choice flags.
TEST_F(MessageWindowTest, WithAnAttachedChoiceItWaitsForTheChoiceToClose)
{
    Words().messageHasChoice = 1;
    PendMessage("Pick");
    for (int i = 0; i < 20; ++i) {
        UpdateMessage(Key(true));
    }
    EXPECT_EQ(message.open, 1);
    EXPECT_EQ(message.complete, 0);  // no key-wait cursor
    EXPECT_EQ(Words().messageComplete, 1);
    Words().choiceClosed = 1;
    UpdateMessage();
    EXPECT_EQ(message.open, 0);
    EXPECT_EQ(waiter.waitMessage, 0);
    EXPECT_EQ(Words().messageHasChoice, 0);
    EXPECT_EQ(Words().choiceClosed, 0);
}

TEST_F(MessageWindowTest, TheCursorBlinksThroughItsFramesAtTheCursorPlace)
{
    // A 48-pixel strip in three frames gives 16-pixel frames.
    GiveCursor(3, 48, 10);
    Main().messageCursorX = 200;
    PendMessage("ab");
    UntilComplete();
    message.blink = 12;  // frame 2
    message.Draw(fonts, settings);
    const std::vector<std::string> parts = recorder.LinesStartingWith("part ");
    ASSERT_EQ(parts.size(), 1u);
    // x = cursor x - frame width / 2, y = 460, the third 16-pixel frame of the strip.
    EXPECT_EQ(parts[0], "part 192 460 32 0 16 10 77 1 0");
}

TEST_F(MessageWindowTest, TheTextIsDrawnAfterAPlainBlendWhateverTheToneLeft)
{
    PendMessage("ab");
    UntilComplete();
    // Mode 1 is set before the draw, so the test proves the window itself sets blend 0 255 before
    // its text.
    recorder.Calls().setBlendMode(1, 255);  // the additive tone boxes' mode
    message.Draw(fonts, settings);
    EXPECT_EQ(BlendBeforeText(recorder.lines), "blend 0 255");
}

// With a delay of 2 nothing is drawn at first. After the delay the origin follows the settings: x
// 40, and y 152 = 16 x 9.5.
TEST_F(MessageWindowTest, TheTextWaitsForTheStartDelayAndTheOriginFollowsTheSettings)
{
    Main().messageDelay = 2;
    Main().messageX = 40;
    PendMessage("ab");
    UpdateMessage();
    message.Draw(fonts, settings);
    EXPECT_TRUE(recorder.LinesStartingWith("text ").empty());
    UpdateMessage();
    UpdateMessage();
    EXPECT_EQ(message.originX, 40);
    EXPECT_EQ(message.originY, 152);  // tile size 16 x 9.5
    for (int i = 0; i < 5; ++i) UpdateMessage();
    message.Draw(fonts, settings);
    EXPECT_FALSE(recorder.LinesStartingWith("text ").empty());
}

TEST_F(MessageWindowTest, TheBlinkHasNoZeroOrOverflowingPeriod)
{
    // Frame counts of 0, negative, INT_MAX and 429496730 are each run with blink at INT_MAX - 1.
    // After two updates blink must not be negative, and Draw then runs with the cursor loaded and
    // the message complete.
    for (const int frames : {0, -5, INT_MAX, 429496730}) {
        SCOPED_TRACE(frames);
        message.cursorFrames = frames;
        message.blink = INT_MAX - 1;
        UpdateMessage();
        UpdateMessage();
        EXPECT_GE(message.blink, 0);
        message.cursorGraphic = 5;
        message.cursorLoaded = 1;
        message.complete = 1;
        message.Draw(fonts, settings);
    }
}

// The waiter is destroyed at the end of its scope, and the test expects messageWaiter to read
// nullptr afterwards. The later updates and the advance then close the window without touching it.
TEST_F(MessageWindowTest, NoReleaseReachesAWaiterThatWentAway)
{
    {
        EventInterpreter gone;
        gone.waitMessage = 1;
        SetMessageWaiter(1, &gone);
        Words().pendingMessage = "x";
    }
    EXPECT_EQ(Words().messageWaiter, nullptr);
    for (int i = 0; i < 10; ++i) UpdateMessage();
    UpdateMessage(Key(true));
    EXPECT_EQ(message.open, 0);
}

// This loader stands for a failed load by returning -1.
GraphicHandle LoadNothing(const std::string&, std::int32_t, std::int32_t, std::int32_t, std::vector<GraphicHandle>&)
{
    return -1;
}

// The loader checks that it gets the record's file name, one column, one row, split 0 and an empty
// list. It returns handle 41, whose size the recorder reports as 64x12.
GraphicHandle LoadStrip(const std::string& name, std::int32_t columns, std::int32_t rows, std::int32_t split,
                        std::vector<GraphicHandle>& list)
{
    EXPECT_EQ(name, "Cursor.bmp");
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(split, 0);
    EXPECT_TRUE(list.empty());
    return 41;
}

// Type 10's first record supplies the cursor file name, and its number 0 gives one frame. A failed
// load afterwards resets the graphic to -1 and clears cursorLoaded.
TEST_F(MessageWindowTest, TheGraphicsComeFromTheSystemDatabase)
{
    GameDatabase system;
    system.types.resize(11);
    system.layouts.resize(11);
    DatabaseTypeData& windows = system.types[10];
    windows.descriptors = {2000, 1000};
    windows.records.resize(1);
    windows.records[0].strings = {"Cursor.bmp"};
    windows.records[0].numbers = {0};
    recorder.graphicSizes[41] = {64, 12};
    LoadWindowGraphics(message, system, LoadStrip);
    EXPECT_EQ(message.cursorGraphic, 41);
    EXPECT_EQ(message.cursorLoaded, 1);
    EXPECT_EQ(message.cursorFrames, 1);  // 0 counts as 1
    EXPECT_EQ(message.cursorWidth, 64);
    EXPECT_EQ(message.cursorHeight, 12);
    LoadWindowGraphics(message, system, LoadNothing);
    EXPECT_EQ(message.cursorGraphic, -1);
    EXPECT_EQ(message.cursorLoaded, 0);
}

}  // namespace
}  // namespace window_test
