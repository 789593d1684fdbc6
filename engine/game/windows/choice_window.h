// The choice window: it takes the choices a choice command left in the window words (one line
// each), lays them out once per opening, fades its nine-piece frame in, and answers by keys,
// pointer or click, by a cancel input, or when the end-choice command locks it; the answer goes
// into the waiting interpreter's branch result. A member of the game cycle; the frame updates
// and draws it before the message window.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/game/windows/coded_text.h"
#include "engine/game/windows/text_object.h"
#include "engine/game/windows/window_links.h"

struct GameDatabase;

class ChoiceWindow {
public:
    explicit ChoiceWindow(const WindowLinks& links);

    // One frame: opens on pending choices once an attached message is complete, fades, takes
    // the player's answer. May put the pointer on the chosen line (noted in `input`).
    void Update(WindowInput& input, TextFontCache& fonts, const CodedTextSettings& settings);
    // The frame, the bar under the cursor's line and the choices.
    void Draw(TextFontCache& fonts, const CodedTextSettings& settings);
    // Closes the window with the cursor as the answer (answer = cursor + 2) for the waiter.
    void Clear();

    // The line the pointer is over, or -1 (lines 0 to count - 1 of a height above 2).
    std::int32_t HoveredLine(std::int32_t mouseX, std::int32_t mouseY, std::int32_t tileSize) const;

    WindowLinks links;
    TextObject text;
    // The frame: element 0 the whole image, 1 to 9 the pieces (top-left, top, top-right, left,
    // centre, right, bottom-left, bottom, bottom-right), each pieceWidth x pieceHeight.
    std::vector<GraphicHandle> pieces;
    std::int32_t pieceWidth = 0, pieceHeight = 0;
    // The bar: one graphic of `cursorFrameCount` rows; with more than one row, cursorFrames is
    // the whole image followed by the rows.
    GraphicHandle cursorBase = -1;
    std::vector<GraphicHandle> cursorFrames;
    std::int32_t cursorFrameCount = 1;
    std::int32_t blink = 0, pulse = 0;
    std::uint8_t visible = 1;  // the frame is drawn (the main interpreter's choice-frame setting)
    std::int32_t alpha = 0;
    std::int32_t cursor = -1;
    std::int32_t open = 0;
    std::uint8_t shown = 0;  // the window-shown flag
    std::int64_t x = 0, y = 0;  // 64-bit: the script's place may lie near the 32-bit limits
    std::int32_t width = 0, height = 0;
    std::int32_t openDelay = 0;
    std::int32_t fadeDelay = 0;
    std::uint8_t ownsPieces = 0, ownsCursor = 0;
    std::int32_t extraFields[4] = {0, 0, 0, 0};

private:
    std::int32_t Lines() const;
    bool Selectable(std::int32_t line) const;
    std::int32_t NextSelectable(std::int32_t from, std::int32_t step) const;
    void Open(WindowInput& input, TextFontCache& fonts, const CodedTextSettings& settings);
    void Close(std::int32_t answer, std::int32_t sound);
    void PlayEffect(std::int32_t id) const;
};

// The line tables as the choice window reads them: an entry past a table's end reads 0.
std::int32_t LineEntry(const std::vector<std::int32_t>& table, std::int64_t line);

// The choice window's graphics from the system database (type 10): data 1 the frame, cut 3 x 3;
// data 2 the bar, cut into item 1 rows (at least 1).
void LoadWindowGraphics(ChoiceWindow& window, const GameDatabase& systemDatabase, WindowGraphicLoader load);
