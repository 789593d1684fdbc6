// The text drawing's fonts and colours.
#include "engine/game/windows/text_font_cache.h"

#include <algorithm>

#include "engine/base/error_box.h"
#include "engine/base/system_services.h"
#include "engine/data/game_database.h"

namespace {

// System database type 12 holds the text colours: one row per colour, with red, green and blue in
// fields 0, 1 and 2.
constexpr int kColourType = 12;

const std::string& DefaultFace()
{
    return SJIS_TEXT("ＭＳ ゴシック");
}

// Clamping lets an out-of-range cell still give a usable channel: 300 becomes 255 and -5 becomes
// 0.
int Channel(const GameDatabase& database, int row, int field)
{
    return std::clamp(GetDatabaseInt(database, kColourType, row, field), 0, 255);
}

}  // namespace

TextFontCache::TextFontCache(const DrawCalls& calls) : calls_(calls), face_(DefaultFace()) {}

// Each live, unlost entry has its flag pointer withdrawn, because the entries' lost fields die
// with the cache.
TextFontCache::~TextFontCache()
{
    for (auto& table : entries_) {
        for (Entry& entry : table) {
            if (entry.font != 0 && entry.font != -1 && entry.lost == 0) {
                calls_.setFontLostFlag(entry.font, nullptr);
            }
        }
    }
}

FontHandle TextFontCache::Font(int style, int size) const
{
    if ((style != 0 && style != 1) || size < 0 || size >= kSizes) {
        return -1;
    }
    return entries_[static_cast<std::size_t>(style)][static_cast<std::size_t>(size)].font;
}

// The count drops only for a handle that was really made, since 0 means not made and -1 means
// failed.
void TextFontCache::Forget(Entry& entry)
{
    if (entry.font != 0 && entry.font != -1) {
        count_ -= 1;
    }
    entry = Entry{};
}

FontHandle TextFontCache::CreateTextFont(int size, int thickness, int style)
{
    if ((style != 0 && style != 1) || size < 0 || size >= kSizes) {
        return -1;
    }
    Entry& entry = entries_[static_cast<std::size_t>(style)][static_cast<std::size_t>(size)];
    // A set lost flag means the library dropped or rebuilt the font. If fontSize still answers,
    // the flag is hooked again and the handle is reused; otherwise the entry is forgotten and made
    // anew below.
    if (entry.font != 0 && entry.font != -1 && entry.lost != 0) {
        // A font the library rebuilt keeps its handle but forgets the flag; one deleted is gone.
        if (calls_.fontSize(entry.font) != -1) {
            calls_.setFontLostFlag(entry.font, &entry.lost);
            return entry.font;
        }
        Forget(entry);
    }
    // A stored -1 is returned as it is, so a size that failed is not retried on every call.
    if (entry.font != 0) {
        return entry.font;
    }
    // Reaching the limit deletes every font of the cache, not just one; later sizes are remade
    // when asked for.
    if (count_ >= kOwnFontLimit) {
        DeleteOwnFonts();
    }
    const int type = fontTypes_[static_cast<std::size_t>(style)];
    FontHandle font = calls_.createFont(face_.c_str(), size, thickness, type);
    // After a failure the face falls back to the default for this font and every later one.
    if (font == -1) {
        ShowErrorBox(face_, SJIS_TEXT("のフォントがありせんでした"));
        face_ = DefaultFace();
        font = calls_.createFont(face_.c_str(), size, thickness, type);
    }
    entry.font = font;
    if (font != -1) {
        calls_.setFontLostFlag(font, &entry.lost);
        count_ += 1;
    }
    return font;
}

void TextFontCache::DeleteOwnFonts()
{
    for (auto& table : entries_) {
        for (Entry& entry : table) {
            // A lost font is already gone in the library, so it is not deleted a second time.
            if (entry.font != 0 && entry.font != -1 && entry.lost == 0) {
                calls_.deleteFont(entry.font);
            }
            entry = Entry{};
        }
    }
    count_ = 0;
}

void TextFontCache::ClearTextFontCache()
{
    // The library deletes every font, the cache's among them, and sets their flags.
    calls_.initFontSystem();
    for (auto& table : entries_) {
        table.fill(Entry{});
    }
    count_ = 0;
}

void TextFontCache::ResetTextFontCache(std::string_view projectFace)
{
    face_ = projectFace.empty() ? DefaultFace() : std::string(projectFace);
    ClearTextFontCache();
    fontTypes_ = {2, 3};
}

void TextFontCache::BuildColourTable(const GameDatabase* systemDatabase)
{
    // The table counts as built even without a database, leaving it empty so that every row gives
    // white.
    colourTableBuilt_ = true;
    white_ = calls_.nearestColour(255, 255, 255);
    colours_.clear();
    if (systemDatabase == nullptr) {
        return;
    }
    const int rows = GetDatabaseDataCount(*systemDatabase, kColourType);
    for (int row = 0; row < rows; ++row) {
        colours_.push_back(calls_.nearestColour(Channel(*systemDatabase, row, 0),
                                                Channel(*systemDatabase, row, 1), Channel(*systemDatabase, row, 2)));
    }
}

ColorValue TextFontCache::TextColour(int row) const
{
    // With 3 rows, row 3 or row -1 gives white.
    return row >= 0 && row < ColourRows() ? colours_[static_cast<std::size_t>(row)] : white_;
}
