// Drawing the composition string and the candidate list at the key-input cursor.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "media/window/ime.h"
#include "media/window/key_input.h"
#include "media/window/window_services.h"

namespace {

// Room for one drawn candidate row, its number prefix and terminator included.
constexpr std::size_t kRowBytes = 256;

int Width(const char* text, int length, int font)
{
    return window_services::TextWidth(text, length, font);
}

// One candidate row, cut on a character boundary when the candidate is longer than the row.
void FormatRow(char (&row)[kRowBytes], int number, const std::string& text)
{
    const int prefix = std::snprintf(row, kRowBytes, "%d:", number);
    // One byte is kept back for the terminator: with the prefix "12:" of 3 bytes, 252 bytes are
    // left for the candidate.
    const std::size_t room = kRowBytes - 1 - static_cast<std::size_t>(prefix);
    const std::size_t size = SjisPrefixFitting(text.data(), text.size(), room);
    std::memcpy(row + prefix, text.data(), size);
    row[static_cast<std::size_t>(prefix) + size] = '\0';
}

void DrawCandidates(const ImeState& ime, const KeyInputState& keys, int x0, int y0, int s, int perPage, int font,
                    const Rect& area)
{
    const ImeCandidateList& list = ime.candidates;
    const int count = static_cast<int>(list.texts.size());
    if (perPage <= 0) {
        return;
    }
    // An empty list clamps the selection to 0.
    const int selection = std::clamp(list.selection, 0, std::max(count - 1, 0));
    // The page holding the selection: with 9 per page, selection 20 gives a page start of 18.
    const int pageStart = (selection / perPage) * perPage;
    char rows[16][kRowBytes];
    // The rows array has 16 slots, so at most 16 rows are drawn whatever perPage asks for.
    const int rowLimit = std::min(perPage, 16);
    int rowCount = 0;
    int widest = 0;
    while (rowCount < rowLimit && pageStart + rowCount < count) {
        FormatRow(rows[rowCount], rowCount + 1, list.texts[static_cast<std::size_t>(pageStart + rowCount)]);
        widest = std::max(widest, Width(rows[rowCount], static_cast<int>(std::strlen(rows[rowCount])), font));
        ++rowCount;
    }
    char countLine[32];
    // For example "21/40", drawn right-aligned under the rows; its width also counts towards the
    // box width.
    std::snprintf(countLine, sizeof countLine, "%d/%d", selection + 1, count);
    const int countWidth = Width(countLine, static_cast<int>(std::strlen(countLine)), font);
    widest = std::max(widest, countWidth);

    // Insets scale with the font: s = 24 gives t = 8 and h = 12.
    const int t = s / 3;
    const int h = s / 2;
    int left = x0;
    // With s = 24, t = 8 and 9 rows, the box runs from y0 + 36 to y0 + 292, one and a half lines
    // below the composition's top.
    int top = y0 + s + h;
    int right = x0 + widest + 2 * t;
    int bottom = y0 + (rowCount + 2) * s + h + 2 * t;
    // A box running past the clip area's bottom goes above the composition when it fits there,
    // ending at y0; otherwise it is pushed up to end at the area's bottom.
    if (bottom > area.bottom) {
        const int height = bottom - top;
        if (y0 - 2 * t - (rowCount + 1) * s - h >= area.top) {
            bottom = y0;
            top = bottom - height;
        } else {
            top -= bottom - area.bottom;
            bottom = area.bottom;
        }
    }
    // A box too wide for the area is shifted left to end at its right edge, keeping its width.
    if (right > area.right) {
        left -= right - area.right;
        right = area.right;
    }
    window_services::RenderBox(left, top, right, bottom, keys.colours[11], 1);
    window_services::RenderBox(left, top, right, bottom, keys.colours[10], 0);
    for (int row = 0; row < rowCount; ++row) {
        // The row's absolute index is compared, since the selection counts from the start of the
        // list, not from the page.
        const bool selected = pageStart + row == selection;
        window_services::RenderText(left + t, top + t + row * s, rows[row], keys.colours[selected ? 5 : 0], font,
                                    keys.colours[selected ? 8 : 7]);
    }
    // The count line is right-aligned to the widest row, one line below the last row.
    window_services::RenderText(left + t + widest - countWidth, top + t + rowCount * s, countLine, keys.colours[0],
                                font, keys.colours[7]);
    (void)ime;
}

}  // namespace

int DrawImeComposition(int x, int y, int perPage)
{
    ImeState& ime = Ime();
    if (!ime.enabled || !ime.open) {
        return -1;
    }
    const KeyInputState& keys = KeyInput();
    // A font of -1 means the library's default font.
    const int font = keys.font == -1 ? window_services::DefaultFontHandle() : keys.font;
    const int s = window_services::FontSize(font);
    window_services::TextureGraphicsOff textureOff;
    const Rect area = window_services::ClipArea();
    const int length = static_cast<int>(strnlen(ime.composition, kImeTextBytes - 1));
    // With nothing composed nothing is drawn, but the cursor rectangle is still reported so the
    // machine's window opens at the field.
    if (length == 0) {
        // The machine's own candidate window opens at the field's cursor.
        ImeInputContextSetCursorRect(std::max(x, area.left), std::max(y, area.top), 2, s);
        return 0;
    }
    const int w = Width(ime.composition, length, font);
    const int x0 = std::max(x, area.left);
    const int y0 = std::max(y, area.top);
    // Sizes scale with the font: s = 20 gives d = 2 and a line step of 26.
    const int d = s / 10;
    const int lineStep = s + 3 * d;
    DrawWrappedBox(x0, y0, x0 + w, y0 + s, lineStep, keys.colours[2], 1);

    // The cursor is kept in characters; it is turned into bytes to compare with clause offsets and
    // to measure widths.
    const int cursorBytes = GetByteOffsetOfChars(ime.composition, ime.cursor);
    if (ime.clauseCount != 2) {
        for (int i = 0; i + 1 < ime.clauseCount; ++i) {
            // The clause starting at the cursor is the one being converted and gets its own
            // background.
            if (static_cast<int>(ime.clauses[i]) == cursorBytes) {
                const int start = static_cast<int>(ime.clauses[i]);
                const int end = static_cast<int>(ime.clauses[i + 1]);
                const int from = x0 + Width(ime.composition, start, font);
                const int clauseWidth = Width(ime.composition + start, end - start, font);
                DrawWrappedBox(from, y0, from + clauseWidth, y0 + s, lineStep, keys.colours[5], 1);
                break;
            }
        }
    }
    DrawWrappedText(x0, y0, lineStep, ime.composition, 0, keys.colours[2], font);

    const int cursorX = x0 + Width(ime.composition, cursorBytes, font);
    // The caret is drawn only while no candidate list is open and the blink shows.
    if (!ime.hasCandidates && keys.cursorShown) {
        DrawWrappedBox(cursorX, y0, cursorX + 2, y0 + s, lineStep, keys.colours[3], 1);
    }
    int runningLeft = x0;
    std::uint32_t previous = 0;
    for (int i = 0; i < ime.clauseCount; ++i) {
        // Each segment runs from the previous offset to this one; the first offset is 0, which
        // gives a zero-width segment and no underline.
        const int segment = Width(ime.composition + previous, static_cast<int>(ime.clauses[i] - previous), font);
        // A segment no wider than its two insets would get an inverted underline.
        if (segment > 4 * d) {
            DrawWrappedBox(runningLeft + 2 * d, y0 + s + d, runningLeft + segment - 2 * d, y0 + s + 2 * d, lineStep,
                           keys.colours[4], 1);
        }
        runningLeft += segment;
        previous = ime.clauses[i];
    }
    if (ime.hasCandidates) {
        DrawCandidates(ime, keys, x0, y0, s, perPage, font, area);
        const int count = static_cast<int>(ime.candidates.texts.size());
        const int selection = std::clamp(ime.candidates.selection, 0, std::max(count - 1, 0));
        // The page is worked out as in DrawCandidates and stored, then told to the machine so both
        // page alike.
        ime.candidates.pageSize = perPage;
        ime.candidates.pageStart = perPage > 0 ? (selection / perPage) * perPage : 0;
        ImeInputContextNotifyPage(perPage, ime.candidates.pageStart);
    }
    // The rectangle sits at the composition caret, so the machine's own windows open beside it.
    ImeInputContextSetCursorRect(cursorX, y0, 2, s);
    return 0;
}
