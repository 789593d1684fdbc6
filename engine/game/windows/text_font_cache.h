// The fonts of the text drawing: one library font per style and size, made on first use with
// the game's face, and the table of text colours (the rows of system database type 12). Owned by
// the game for the run; the text drawer, the save code (after an applied load) and the game's
// start use it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/draw_calls.h"

struct GameDatabase;

class TextFontCache {
public:
    static constexpr int kSizes = 80;
    static constexpr int kStyles = 2;
    // The library holds 40 fonts, its default among them; the cache keeps at most this many of
    // its own, so every other holder keeps room.
    static constexpr int kOwnFontLimit = 30;

    // The cache draws and makes fonts through `calls`, which must outlive it.
    explicit TextFontCache(const DrawCalls& calls);
    // Forgets the fonts' lost flags in the library, which would otherwise write into it.
    ~TextFontCache();
    TextFontCache(const TextFontCache&) = delete;
    TextFontCache& operator=(const TextFontCache&) = delete;

    const DrawCalls& Calls() const { return calls_; }

    // Makes sure the font of (style, size) exists and gives it: -1 when it could not be made (the
    // error box has said why), or for a style other than 0 and 1 or a size outside 0..79. A
    // font deleted or lost behind the cache's back is made again. Making one when the cache
    // holds kOwnFontLimit first deletes all of its own.
    FontHandle CreateTextFont(int size, int thickness, int style);
    // The entry of (style, size): 0 when not made yet, -1 when making it failed.
    FontHandle Font(int style, int size) const;

    // The library's fonts all deleted and made anew (its default font among them), and the
    // cache emptied. Run by the reset and after an applied load.
    void ClearTextFontCache();
    // The face from the project (empty: "ＭＳ ゴシック"), the cache cleared, font types 2 and 3.
    void ResetTextFontCache(std::string_view projectFace);

    const std::string& FaceName() const { return face_; }
    int FontType(int style) const { return style == 1 ? fontTypes_[1] : fontTypes_[0]; }
    // Fonts of the cache alive now.
    int Count() const { return count_; }

    // The colour table, made once from the rows of type 12 (red, green, blue in fields 0, 1, 2,
    // each taken into 0..255) of `systemDatabase`, or empty when there is none.
    bool HasColourTable() const { return colourTableBuilt_; }
    void BuildColourTable(const GameDatabase* systemDatabase);
    int ColourRows() const { return static_cast<int>(colours_.size()); }
    // Row `row`'s colour; white for a row the table does not have.
    ColorValue TextColour(int row) const;

private:
    struct Entry {
        FontHandle font = 0;
        int lost = 0;  // the library sets it when the font goes
    };

    void DeleteOwnFonts();
    void Forget(Entry& entry);

    const DrawCalls& calls_;
    std::array<std::array<Entry, kSizes>, kStyles> entries_{};
    std::array<int, kStyles> fontTypes_{2, 3};
    int count_ = 0;
    std::string face_;
    bool colourTableBuilt_ = false;
    std::vector<ColorValue> colours_;
    ColorValue white_ = 0;
};
