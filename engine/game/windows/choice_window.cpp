// The choice window's update, layout, answers and drawing.
#include "engine/game/windows/choice_window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/data/game_database.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/windows/message_window.h"

namespace {

constexpr std::int32_t kCancelAnswer = 98;
constexpr std::int32_t kSubAnswer = 99;
constexpr std::int32_t kEndChoiceAnswer = 100;
constexpr std::int32_t kBorder = 26;  // the frame's width around the widest line, and its height

int ToInt(std::int64_t value)
{
    // Narrows the 64-bit window geometry to int by clamping, so a far-off script position pins to
    // the int limits instead of wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Advances the cursor-bar animation counter, which spends five frames on each bar row. With 3 rows
// the period is 15, so blink runs 0 to 14 and Draw takes row blink / 5, that is 0, 1 or 2. A
// negative blink restarts from 0.
std::int32_t NextBlink(std::int32_t blink, std::int32_t frames)
{
    const std::int64_t period = std::int64_t{std::max(frames, 1)} * 5;
    const std::int64_t next = (std::int64_t{std::max(blink, 0)} + 1) % period;
    // The period can exceed the 32-bit range when there are many rows, so a counter past INT32_MAX
    // wraps to 0.
    return next > INT32_MAX ? 0 : static_cast<std::int32_t>(next);
}

}  // namespace

std::int32_t LineEntry(const std::vector<std::int32_t>& table, std::int64_t line)
{
    // Negative lines and lines past the table's end read 0. A line missing from lineHeights
    // therefore counts as zero height and can't be selected.
    return line >= 0 && static_cast<std::uint64_t>(line) < table.size() ? table[static_cast<std::size_t>(line)] : 0;
}

ChoiceWindow::ChoiceWindow(const WindowLinks& windowLinks) : links(windowLinks) {}

std::int32_t ChoiceWindow::Lines() const
{
    // At most 15 choice lines are handled, and a negative count means none.
    return std::clamp(links.words.choiceCount, 0, 15);
}

bool ChoiceWindow::Selectable(std::int32_t line) const
{
    // A line is selectable only if the layout gave it a non-zero height.
    return line >= 0 && line < Lines() && LineEntry(text.lineHeights, line) != 0;
}

// The next line from `from` in direction `step` (1 or -1), wrapping, whose height is not 0;
// -1 when no line has a height. At most one round over the lines.
std::int32_t ChoiceWindow::NextSelectable(std::int32_t from, std::int32_t step) const
{
    const std::int32_t count = Lines();
    if (count == 0) {
        return -1;
    }
    // An out-of-range start is moved so that the first line tried is 0 when stepping forward, or
    // count - 1 when stepping back.
    if (from < 0 || from >= count) {
        from = step > 0 ? -1 : 0;
    }
    for (std::int32_t k = 1; k <= count; ++k) {
        // The double modulo keeps negative steps in range. For example, with count 4, from 0 and
        // step -1, k = 1 gives ((-1 % 4) + 4) % 4 = 3.
        const std::int32_t line = ((from + step * k) % count + count) % count;
        if (Selectable(line)) {
            return line;
        }
    }
    return -1;
}

std::int32_t ChoiceWindow::HoveredLine(std::int32_t mouseX, std::int32_t mouseY, std::int32_t tileSize) const
{
    const std::int32_t count = Lines();
    // The pointer must lie strictly between x + 9 and x + width + 2, the bar's horizontal span
    // give or take a few pixels.
    if (mouseX <= x + 9 || mouseX >= x + width + 2) {
        return -1;
    }
    for (std::int32_t line = 0; line < count; ++line) {
        const std::int64_t top = LineEntry(text.lineTops, line);
        const std::int64_t lineHeight = LineEntry(text.lineHeights, line);
        // The band starts tileSize * 4 / 10 + 1 below the line's top and ends lineHeight + 13
        // below it. For example, with y 100, top 0, height 12 and tileSize 16, it accepts mouseY
        // 108 to 124. Lines of height 2 or less never hover, and where bands overlap the first
        // line wins.
        if (lineHeight > 2 && mouseY > y + top + tileSize * 4 / 10 + 1 && mouseY < y + top + lineHeight + 13) {
            return line;
        }
    }
    return -1;
}

void ChoiceWindow::PlayEffect(std::int32_t id) const
{
    // An unset sound (-1) plays nothing: to the sound manager an effect of -1 stops them all.
    if (id != -1 && links.playEffect) {
        links.playEffect(id);
    }
}

void ChoiceWindow::Open(WindowInput& input, TextFontCache& fonts, const CodedTextSettings& settings)
{
    MainInterpreter& main = links.main;
    const std::int32_t count = Lines();
    open = 1;
    shown = 1;
    links.windowActive = 1;
    // Update returns early while openDelay is positive, so input and reveal wait a few frames
    // after opening.
    openDelay = 4;

    // Laid out once per opening, before the cursor looks for a line with a height.
    text.sourceText = links.words.choiceText;
    text.lineMode = 1;
    text.lineModeLength = count;
    // Laying out without drawing fills lineWidths, lineTops and lineHeights, which the
    // selectability, size and placement below all read.
    PrepareTextObject(text);
    DrawCodedText(text, fonts, settings, false, 1.0, 1.0);
    cursor = count > 0 ? std::clamp(main.initialChoice, 0, count - 1) : -1;
    main.initialChoice = 0;
    if (cursor >= 0 && !Selectable(cursor)) {
        // An initial line of zero height moves forward to the next line with a height, or to -1
        // when there is none.
        cursor = NextSelectable(cursor, 1);
    }
    std::int32_t widest = 0;
    for (const std::int32_t lineWidth : text.lineWidths) {
        widest = std::max(widest, lineWidth);
    }
    // With no laid-out lines, last is -1 and both entries read 0, so the height is just kBorder.
    const std::int64_t last = static_cast<std::int64_t>(text.lineTops.size()) - 1;
    // For example, a widest line of 200 gives a window 226 wide.
    width = ToInt(std::int64_t{widest} + kBorder);
    height = ToInt(std::int64_t{LineEntry(text.lineTops, last)} + LineEntry(text.lineHeights, last) + kBorder);

    visible = main.choiceFrame;
    // A choiceX of -1 centres the window on x 320. With width 226, x is 320 - 113 = 207.
    x = (main.choiceX == -1 ? std::int64_t{320} : std::int64_t{main.choiceX}) - width / 2;
    // A set choiceY is the top itself. Otherwise the window centres on 170 with a frame or 240
    // without; for example, height 90 with a frame gives y = 170 - 45 = 125.
    y = main.choiceY != -1 ? std::int64_t{main.choiceY} : (visible != 0 ? 170 : 240) - std::int64_t{height} / 2;
    text.x = ToInt(x + 14);
    text.y = ToInt(y + 14);
    if (cursor >= 0) {
        const std::int64_t top = LineEntry(text.lineTops, cursor);
        // This is x + (width + 11) / 2, roughly the bar's middle. For example, with x 207 and
        // width 226 it gives (226 + 414 + 11) / 2 = 325. pointerY is the middle of the line, 13
        // below its top.
        const std::int64_t pointerX = (std::int64_t{width} + 2 * x + 11) / 2;
        const std::int64_t pointerY = (2 * (y + top) + LineEntry(text.lineHeights, cursor) + 26) / 2;
        links.calls.moveMouseCursor(ToInt(pointerX), ToInt(pointerY));
        input.warped = true;
        // The recorded warp target is kept inside the 640 x 480 screen, even though the pointer
        // call gets the raw value.
        input.warpX = static_cast<std::int32_t>(std::clamp<std::int64_t>(pointerX, 0, 640));
        input.warpY = static_cast<std::int32_t>(std::clamp<std::int64_t>(pointerY, 0, 480));
    }
}

void ChoiceWindow::Close(std::int32_t answer, std::int32_t sound)
{
    // The cursor must hold the answer before Clear, because Clear writes cursor + 2 into the
    // waiting interpreter.
    cursor = answer;
    PlayEffect(sound);
    Clear();
}

void ChoiceWindow::Update(WindowInput& input, TextFontCache& fonts, const CodedTextSettings& settings)
{
    WindowWords& words = links.words;
    const MainInterpreter& main = links.main;
    pulse = (pulse + 3) % 140;
    blink = NextBlink(blink, cursorFrameCount);
    // The counter stops at INT32_MIN instead of wrapping to a large positive value that would
    // delay the fade-out.
    if (fadeDelay > INT32_MIN) {
        fadeDelay -= 1;
    }
    // While these two message flags differ, the window neither fades nor takes input and exports
    // no cursor.
    if (words.messageHasChoice != words.messageComplete) {
        words.exportedCursor = -1;
        return;
    }
    if (open != 0 && visible != 0) {
        // Fading in adds 44 a frame, so full opacity takes 6 frames. Fading out takes 60 a frame
        // once fadeDelay drops below 1, which happens on the frame after Clear.
        alpha = std::min(alpha + 44, 255);
    } else if (fadeDelay < 1) {
        alpha = std::max(alpha - 60, 0);
    }
    if (openDelay > 0) {
        // Once fully opaque the delay drops by 3. For example, 4 becomes 1 and then -2, so two
        // frames pass instead of four.
        openDelay -= alpha == 255 ? 3 : 1;
        return;
    }
    RevealStep(text, settings.frameFactor);
    // When closed, pending choice text opens the window. Otherwise a still-shown window is marked
    // hidden once and its exported cursor is withdrawn.
    if (open == 0) {
        if (!words.choiceText.empty()) {
            Open(input, fonts, settings);
        } else if (shown != 0) {
            shown = 0;
            links.windowActive = 0;
            words.exportedCursor = -1;
        }
        return;
    }
    // Input is ignored until every character of the choices has been revealed.
    if (std::floor(text.shownCount) < static_cast<double>(text.sourceText.size())) {
        return;
    }
    if (words.choiceInputLock != 0) {
        // The end-choice lock answers end-choice when bit 4 of the cancel flags is set. Otherwise
        // it closes with the current cursor, which is -1 when no line is selected, giving a result
        // of 1.
        cursor = (words.choiceCancelFlags & 4) != 0 ? kEndChoiceAnswer : cursor;
        Clear();
        return;
    }
    const bool anyLine = NextSelectable(-1, 1) >= 0;
    // A repeat of 8 moves up a line and 2 moves down. With no selectable line the cursor is left
    // alone.
    if (anyLine && input.dir4Repeat == 8) {
        cursor = NextSelectable(cursor, -1);
        PlayEffect(main.choiceCursorSound);
    } else if (anyLine && input.dir4Repeat == 2) {
        cursor = NextSelectable(cursor, 1);
        PlayEffect(main.choiceCursorSound);
    }
    if (input.decidePressed && cursor >= 0) {
        Close(cursor, main.choiceDecideSound);
        return;
    }
    // Bit 1 of the cancel flags allows the cancel input and bit 2 the sub input; both close with
    // the cancel sound.
    if ((words.choiceCancelFlags & 1) != 0 && input.cancelPressed) {
        Close(kCancelAnswer, main.choiceCancelSound);
        return;
    }
    if ((words.choiceCancelFlags & 2) != 0 && input.subPressed) {
        Close(kSubAnswer, main.choiceCancelSound);
        return;
    }
    // The pointer takes the cursor only when it moved: the keys' choice stays under a still one.
    const std::int32_t hovered = HoveredLine(input.mouseX, input.mouseY, settings.tileSize);
    if (input.pointerMoved) {
        // A moving pointer off every line sets the cursor to -1, so a decide press then does
        // nothing until a line is chosen again.
        cursor = hovered;
    }
    if (input.mouseLeftPressed && hovered >= 0) {
        Close(hovered, main.choiceDecideSound);
        return;
    }
    // A rightClickChoice of -1 disables right-click answers; any other value is the answer given.
    if (words.rightClickChoice != -1 && input.mouseRightPressed) {
        Close(words.rightClickChoice, main.choiceCancelSound);
        return;
    }
    // The cursor is exported only on frames when the window is open and took no answer.
    words.exportedCursor = cursor;
}

void ChoiceWindow::Clear()
{
    WindowWords& words = links.words;
    // Clearing the source text makes the next Open's layout run afresh. The next Update also
    // reopens the window only if new choice text is pending.
    text.sourceText.clear();
    text.drawnText.clear();
    text.shownCount = 0.0;
    text.previousShownCount = 0.0;
    open = 0;
    pulse = 0;
    if (words.choiceWaitIndex != -1 && words.choiceWaiter != nullptr) {
        EventInterpreter& waiter = *words.choiceWaiter;
        // The answer is written only when the wait index fits the waiter's results. It is stored
        // as cursor + 2, clamped to 32 bits, while waitMessage is released in any case.
        if (words.choiceWaitIndex >= 0 && static_cast<std::size_t>(words.choiceWaitIndex) < waiter.branchResults.size()) {
            waiter.branchResults[static_cast<std::size_t>(words.choiceWaitIndex)] =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{cursor} + 2, INT32_MIN, INT32_MAX));
        }
        waiter.waitMessage = 0;
    }
    words.choiceText.clear();
    words.choiceWaitIndex = -1;
    words.choiceWaiter = nullptr;
    links.windowActive = 0;
    words.choiceInputLock = 0;
    // With fadeDelay at 0, the next Update lowers it to -1, so the frame starts fading out at
    // once.
    fadeDelay = 0;
    words.choiceClosed = words.messageHasChoice;
}

void ChoiceWindow::Draw(TextFontCache& fonts, const CodedTextSettings& settings)
{
    const DrawCalls& calls = links.calls;
    // The frame fades out after the close as it faded in.
    if (alpha > 0 && ownsPieces != 0 && pieces.size() >= 10) {
        if (alpha < 255) {
            // Blend mode 1 with the alpha while fading; mode 0 when fully opaque.
            calls.setBlendMode(1, alpha);
        } else {
            calls.setBlendMode(0, 255);
        }
        const std::int64_t pw = pieceWidth, ph = pieceHeight;
        const std::int64_t left = x, top = y, right = x + width, bottom = y + height;
        // The four corners are drawn at their own size. The edges and the centre below are
        // stretched between them.
        calls.renderGraphic(ToInt(left), ToInt(top), pieces[1], 1);
        calls.renderGraphic(ToInt(right - pw), ToInt(top), pieces[3], 1);
        calls.renderGraphic(ToInt(left), ToInt(bottom - ph), pieces[7], 1);
        calls.renderGraphic(ToInt(right - pw), ToInt(bottom - ph), pieces[9], 1);
        calls.renderGraphicStretched(ToInt(left + pw), ToInt(top), ToInt(right - pw), ToInt(top + ph), pieces[2], 1);
        calls.renderGraphicStretched(ToInt(left), ToInt(top + ph), ToInt(left + pw), ToInt(bottom - ph), pieces[4], 1);
        calls.renderGraphicStretched(ToInt(left + pw), ToInt(top + ph), ToInt(right - pw), ToInt(bottom - ph),
                                     pieces[5], 1);
        calls.renderGraphicStretched(ToInt(right - pw), ToInt(top + ph), ToInt(right), ToInt(bottom - ph), pieces[6],
                                     1);
        calls.renderGraphicStretched(ToInt(left + pw), ToInt(bottom - ph), ToInt(right - pw), ToInt(bottom), pieces[8],
                                     1);
    }
    if (open == 0) {
        return;
    }
    // The cursor bar stays hidden while the frame is still fading in.
    const bool fadingIn = visible != 0 && alpha < 255;
    if (!fadingIn && cursor >= 0 && cursor < Lines() && ownsCursor != 0) {
        GraphicHandle frame = cursorBase;
        if (cursorFrameCount > 1) {
            // Row blink / 5 is offset by one because cursorFrames[0] is the whole image. For
            // example, blink 12 shows row 2 at index 3, and a missing row draws nothing.
            const std::size_t index = static_cast<std::size_t>(blink / 5) + 1;
            frame = index < cursorFrames.size() ? cursorFrames[index] : -1;
        }
        if (frame != -1) {
            const std::int64_t top = y + LineEntry(text.lineTops, cursor);
            calls.setBlendMode(1, 255);
            // The bar runs from x + 9 to 2 past the line's text end, and from 13 below the line's
            // top to 13 below its bottom.
            calls.renderGraphicStretched(ToInt(x + 9), ToInt(top + 13),
                                         ToInt(x + 14 + std::int64_t{LineEntry(text.lineWidths, cursor)} + 2),
                                         ToInt(top + LineEntry(text.lineHeights, cursor) + 13), frame, 1);
        }
    }
    // The choice text appears only once the opening delay has run out, after the frame and bar.
    if (openDelay <= 0) {
        calls.setBlendMode(0, 255);
        DrawCodedText(text, fonts, settings, true, 1.0, 1.0);
    }
}

void LoadWindowGraphics(ChoiceWindow& window, const GameDatabase& systemDatabase, WindowGraphicLoader load)
{
    // Everything is reset first, so a failed load leaves the window owning no frame or bar.
    window.pieces.clear();
    window.cursorFrames.clear();
    window.ownsPieces = 0;
    window.ownsCursor = 0;
    window.cursorBase = -1;
    window.pieceWidth = 0;
    window.pieceHeight = 0;
    const std::string frameName = WindowGraphicName(systemDatabase, 1);
    const std::string barName = WindowGraphicName(systemDatabase, 2);
    // The bar's row count is item 1 of data 2 in type 10, at least 1. Update's blink period and
    // Draw's row choice depend on it.
    window.cursorFrameCount = std::max(GetDatabaseInt(systemDatabase, 10, 2, 1), 1);
    if (load(frameName, 3, 3, 1, window.pieces) != -1 && window.pieces.size() >= 10) {
        window.ownsPieces = 1;
        int width = 0;
        int height = 0;
        // The piece size comes from the top-left piece. If the query fails it stays 0, and the
        // corners then overlap the stretched edges.
        if (window.links.calls.queryGraphicSize(window.pieces[1], &width, &height) == 0) {
            window.pieceWidth = width;
            window.pieceHeight = height;
        }
    }
    window.cursorBase = load(barName, 1, window.cursorFrameCount, 1, window.cursorFrames);
    window.ownsCursor = window.cursorBase != -1 ? 1 : 0;
    for (std::int32_t& field : window.extraFields) {
        field = 0;
    }
}
