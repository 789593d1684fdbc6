// The coded-text layout and drawer. Positions are worked out in 64 bits and culled to the
// screen before any library call, since origins, rates and codes all come from scripts.
#include "engine/game/windows/coded_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/base/system_services.h"
#include "engine/data/commands/integer_math.h"

namespace {

// The cap on shownCount for both RevealStep and SetSpeed. kShowAllCount, set for showAll text,
// already exceeds any realistic text length.
constexpr double kMostShown = 5000000.0;
constexpr double kShowAllCount = 1000000.0;
constexpr int kRubySize = 9;
constexpr int kRubyColourRow = 13;
// The largest lineHeights table a line-mode layout keeps, whatever lineModeLength asks for.
constexpr std::int32_t kMostLineModeLines = 1024;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Code bytes after 0x01.
enum : unsigned char {
    kCodeBackslash = 0x01,
    kCodeColour = 0x02,
    kCodeSize = 0x03,
    kCodeLineHeight = 0x04,
    kCodeStyle1 = 0x05,
    kCodeStyle0 = 0x06,
    kCodeSpacing = 0x07,
    kCodeRuby = 0x09,
    kCodeInstantOn = 0x0A,
    kCodeInstantOff = 0x0B,
    kCodeSpeed = 0x0C,
    kCodePause = 0x0E,
    kCodeWait = 0x0F,
    kCodeClose = 0x10,
};

// Clamps a 64-bit pen or line value into int32, so script-sized offsets pin at the limits instead
// of wrapping.
std::int32_t Saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

bool FitsInt(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// One character as the library takes it: its bytes and a terminating zero.
struct Character {
    // Room for the character's bytes plus the zero that ends the string for the font calls.
    char bytes[3] = {};
    int length = 0;
};

// The character at `offset`; inside a ruby group a zero byte stands for a backslash.
Character CharacterAt(std::string_view text, std::size_t offset, std::size_t length, bool zeroIsBackslash)
{
    Character c;
    c.length = static_cast<int>(length);
    for (std::size_t i = 0; i < length; ++i) {
        const char byte = text[offset + i];
        // In a ruby group a zero byte is drawn and measured as a backslash, since a zero would end
        // the string early.
        c.bytes[i] = zeroIsBackslash && byte == '\0' ? '\\' : byte;
    }
    return c;
}

// The first single-byte `wanted` at or after `from`, stepping whole characters (the second
// byte of a double-byte character is never taken for it); npos when there is none.
std::size_t FindCharacter(std::string_view text, std::size_t from, char wanted)
{
    const std::string_view rest = text.substr(from);
    for (const system_services::SjisChar c : system_services::SjisChars(rest)) {
        // Only single-byte characters can match, so a delimiter value inside a double-byte
        // character is never found.
        if (c.length == 1 && rest[c.offset] == wanted) {
            return from + c.offset;
        }
    }
    return std::string_view::npos;
}

std::int32_t SignedArgument(unsigned char byte)
{
    // Arguments are signed bytes, so 0xFE means -2.
    return static_cast<std::int8_t>(byte);
}

// The running layout of one DrawCodedText.
struct Layout {
    TextObject& text;
    TextFontCache& cache;
    const DrawCalls& calls;
    const CodedTextSettings& settings;
    bool draw;
    double rateX, rateY;
    bool unscaled;
    // The current line's height, which grows to the largest font used on the line; codes may also
    // set it outright.
    std::int32_t lineHeight = 0;  // L
    // Letter spacing taken off each advance, from the spacing code.
    std::int32_t spacing = 0;     // S
    bool instant = false;
    ColorValue black = 0;

    // Draws `characters` with its shadow at pen x `penX` and top `top` (both from the origin,
    // before scaling) when it lies on the screen by the bounds of a character of `size`
    // (`width` more to the left for a string wider than one character).
    void DrawAt(const char* characters, FontHandle font, ColorValue colour, std::int64_t penX, std::int64_t top,
                int size, std::int64_t width) const
    {
        // Empty strings and failed fonts draw nothing.
        if (characters[0] == '\0' || font == -1) {
            return;
        }
        std::int64_t x = 0, y = 0;
        if (unscaled) {
            x = std::int64_t{text.x} + penX;
            y = std::int64_t{text.y} + top;
            // Text is culled unless it could touch the screen. For example, with size 12 the
            // margin is -76, so x must exceed -76 minus the string's extra width.
            const std::int64_t margin = -(std::int64_t{size} + 64);
            if (!(x > margin - width && x < kScreenWidth && y < kScreenHeight && y > margin)) {
                return;
            }
            // The shadow goes first, one pixel right and down in black, and the coloured text is
            // drawn over it.
            calls.renderFontText(static_cast<int>(x + 1), static_cast<int>(y + 1), characters, black,
                             font, 0);
            calls.renderFontText(static_cast<int>(x), static_cast<int>(y), characters, colour, font, 0);
            return;
        }
        const std::int64_t tile = settings.tileSize;
        // In the scaled path only the offsets from the origin are scaled and truncated; the origin
        // itself is not.
        x = std::int64_t{text.x} + TruncateToInt(static_cast<double>(penX) * rateX);
        y = std::int64_t{text.y} + TruncateToInt(static_cast<double>(top) * rateY);
        const std::int64_t left = -(std::int64_t{TruncateToInt(size * rateX)} + 2 * tile) -
                                  TruncateToInt(static_cast<double>(width) * rateX);
        const std::int64_t above = -(std::int64_t{TruncateToInt(size * rateY)} + 2 * tile);
        // On the right and at the bottom the screen ends where it does for unscaled text.
        if (!(x > left && x < kScreenWidth && y > above && y < kScreenHeight) || !FitsInt(x - 1) || !FitsInt(x + 1) ||
            !FitsInt(y - 1) || !FitsInt(y + 1)) {
            return;
        }
        calls.renderScaledFontText(static_cast<int>(x + 1), static_cast<int>(y + 1), rateX, rateY,
                               characters, black, font, 0);
        calls.renderScaledFontText(static_cast<int>(x), static_cast<int>(y), rateX, rateY, characters,
                               colour, font, 0);
    }

    void RecordLine()
    {
        TextObject& t = text;
        const auto need = static_cast<std::size_t>(std::max(t.line, 0)) + 1;
        for (std::vector<std::int32_t>* table : {&t.lineWidths, &t.lineTops, &t.lineHeights}) {
            if (table->size() < need) {
                table->resize(need, 0);
            }
        }
        const std::size_t line = need - 1;
        // Width keeps the line's widest pen position. Top and height follow the latest character.
        t.lineWidths[line] = std::max(t.lineWidths[line], t.cursorX);
        t.lineTops[line] = t.cursorY;
        t.lineHeights[line] = lineHeight;
        if (t.lineMode != 0) {
            // In line mode the height table is cut or padded to lineModeLength, at most 1024.
            // Lines beyond it lose their heights, and missing ones read 0.
            t.lineHeights.resize(static_cast<std::size_t>(std::clamp(t.lineModeLength, 0, kMostLineModeLines)), 0);
        }
    }

    // An ordinary character: drawn at the pen, bottoms of all sizes on one line, then the pen
    // moves on by its width less the letter spacing and the narrowing.
    void Place(const Character& c)
    {
        TextObject& t = text;
        lineHeight = std::max(lineHeight, t.fontSize);
        const FontHandle font =
            cache.CreateTextFont(t.fontSize, TextFontThickness(t.fontSize, settings.tileSize), t.style);
        if (draw) {
            // Characters share a baseline at the line's bottom. For example, with L 24 and font
            // size 12, the top is 12 below the line's top.
            const std::int64_t top = std::int64_t{t.cursorY} + lineHeight - t.fontSize;
            DrawAt(c.bytes, font, cache.TextColour(t.colourIndex), t.cursorX, top, t.fontSize, 0);
        }
        const int width = calls.fontTextWidth(c.bytes, c.length, font);
        const std::int64_t advance =
            std::max<std::int64_t>(0, std::int64_t{width} - spacing - (std::int64_t{c.length} * settings.narrowing) / 2);
        t.cursorX = Saturate(std::int64_t{t.cursorX} + advance);
        RecordLine();
    }

    void LineFeed()
    {
        TextObject& t = text;
        const auto line = static_cast<std::size_t>(std::max(t.line, 0));
        t.cursorX = 0;
        std::int64_t y = std::int64_t{t.cursorY} + lineHeight;
        if (t.lineMode == 0) {
            // The gap is added only after a line with a recorded height, so blank lines add only
            // their height.
            if (line < t.lineHeights.size() && t.lineHeights[line] != 0) {
                y += settings.lineGap;
            }
        } else {
            // In line mode the table is first grown so the current line can be tested.
            if (t.lineHeights.size() < line + 1) {
                t.lineHeights.resize(line + 1, 0);
            }
            if (t.lineHeights[line] != 0) {
                y += settings.lineModeGap;
            }
        }
        t.cursorY = Saturate(y);
        t.line = Saturate(std::int64_t{t.line} + 1);
        lineHeight = 0;
        // A normal line starts at the font size and records it. A line-mode line starts at 0, so
        // an empty line keeps height 0.
        if (t.lineMode == 0) {
            lineHeight = t.fontSize;
            const auto next = static_cast<std::size_t>(t.line);
            if (t.lineHeights.size() < next + 1) {
                t.lineHeights.resize(next + 1, 0);
            }
            t.lineHeights[next] = t.fontSize;
        }
    }

    // The ruby over the base from `baseLeft` to `baseRight`: as one string centred over the
    // base when wider, else each character centred in an equal share of the base.
    void DrawRuby(std::string_view ruby, std::int64_t baseLeft, std::int64_t baseRight, int baseSize)
    {
        TextObject& t = text;
        std::size_t count = 0;
        for ([[maybe_unused]] const system_services::SjisChar c : system_services::SjisChars(ruby)) {
            ++count;
        }
        // An empty ruby draws nothing and leaves the font cache untouched.
        if (count == 0) {
            return;
        }
        const FontHandle font = cache.CreateTextFont(kRubySize, TextFontThickness(kRubySize, settings.tileSize), t.style);
        const ColorValue colour = cache.TextColour(kRubyColourRow);
        // The ruby's top is kRubySize above the top of the base characters, which sit at the
        // line's bottom.
        const std::int64_t top = std::int64_t{t.cursorY} + lineHeight - baseSize - kRubySize;
        // The whole ruby as one zero-terminated string, its zero bytes as backslashes; short
        // ones (all real ones) on the stack.
        char shortCopy[128];
        std::string longCopy;
        char* whole = shortCopy;
        // A ruby of 128 bytes or more takes a heap copy sized to the ruby plus its terminator.
        if (ruby.size() >= sizeof shortCopy) {
            longCopy.resize(ruby.size() + 1);
            whole = longCopy.data();
        }
        for (std::size_t i = 0; i < ruby.size(); ++i) {
            whole[i] = ruby[i] == '\0' ? '\\' : ruby[i];
        }
        whole[ruby.size()] = '\0';
        const int rubyWidth =
            calls.fontTextWidth(whole, static_cast<int>(std::min<std::size_t>(ruby.size(), 0x7FFFFFFF)), font);
        const std::int64_t baseWidth = baseRight - baseLeft;
        if (rubyWidth > baseWidth) {
            // A wider ruby is centred over the base. For example, base 100 to 148 and ruby width
            // 60 give left 124 - 30 = 94.
            const std::int64_t left = (baseLeft + baseRight) / 2 - rubyWidth / 2;
            DrawAt(whole, font, colour, left, top, kRubySize, rubyWidth);
            return;
        }
        // Otherwise each character is centred in an equal share. For example, a base 48 wide with
        // 3 characters gives shares of 16, and a 9-wide character sits (16 - 9) / 2 = 3 into its
        // share.
        const std::int64_t share = baseWidth / static_cast<std::int64_t>(count);
        std::int64_t index = 0;
        for (const system_services::SjisChar c : system_services::SjisChars(ruby)) {
            const Character character = CharacterAt(ruby, c.offset, c.length, true);
            const int width = calls.fontTextWidth(character.bytes, character.length, font);
            const std::int64_t left = baseLeft + index * share + (share - width) / 2;
            DrawAt(character.bytes, font, colour, left, top, kRubySize, 0);
            ++index;
        }
    }

    // A ruby group from `start` (just behind its code): the base up to ",", the ruby up to
    // "]". Without either the group runs to the end of the text with no ruby. Returns where
    // the layout goes on.
    std::size_t RubyGroup(std::string_view all, std::size_t start)
    {
        TextObject& t = text;
        const std::size_t comma = FindCharacter(all, start, ',');
        const std::size_t close = comma == std::string_view::npos ? std::string_view::npos
                                                                   : FindCharacter(all, comma + 1, ']');
        const std::size_t baseEnd = comma == std::string_view::npos ? all.size() : comma;
        const std::int32_t colourBefore = t.colourIndex, sizeBefore = t.fontSize;
        const std::int64_t baseLeft = t.cursorX;
        const std::string_view base = all.substr(start, baseEnd - start);
        for (const system_services::SjisChar c : system_services::SjisChars(base)) {
            // The base goes through Place as plain characters, so code bytes inside it are placed,
            // not run.
            Place(CharacterAt(base, c.offset, c.length, true));
        }
        if (close != std::string_view::npos && draw) {
            DrawRuby(all.substr(comma + 1, close - comma - 1), baseLeft, t.cursorX, t.fontSize);
        }
        // Colour index and font size are restored to their values from before the group, whatever
        // Place did to them.
        t.colourIndex = colourBefore;
        t.fontSize = sizeBefore;
        return close == std::string_view::npos ? all.size() : close + 1;
    }

    void SetSpeed(double speed)
    {
        TextObject& t = text;
        // Lowering the speed before any frame has revealed text restarts the reveal at one frame's
        // worth. For example, speed 60 with frameFactor 1 gives a shownCount of 2.
        if (t.previousShownCount == 0.0 && speed < t.speed) {
            t.shownCount = std::clamp(speed * settings.frameFactor / 30.0, 0.0, kMostShown);
        }
        t.speed = speed;
    }

    void RaiseShown(std::size_t position)
    {
        text.shownCount = std::max(text.shownCount, static_cast<double>(position));
    }

    // Whether the typing has reached the character that ends at `position`.
    bool Reached(std::size_t position) const
    {
        const double shown = std::floor(text.shownCount);
        // The floor makes a partly advanced count reveal a character only once it is whole.
        return shown >= static_cast<double>(position);
    }

    void Run()
    {
        TextObject& t = text;
        const std::string_view all = t.drawnText;
        std::size_t position = 0;
        // Characters are taken in order, each consuming its full length, and codes may skip
        // further ahead.
        while (position < all.size()) {
            const std::size_t start = position;
            const std::size_t length = system_services::SjisCharLength(all, start);
            position += length;
            // When drawing, instant mode pushes the reveal count past each character. Otherwise
            // layout stops before the first character not yet revealed. Measuring, with draw off,
            // lays out the whole text.
            if (draw) {
                if (instant) {
                    RaiseShown(position);
                } else if (!Reached(position)) {
                    position = start;
                    break;
                }
            }
            const auto byte = static_cast<unsigned char>(all[start]);
            if (length == 1 && byte == 0x01) {
                position = Code(all, position);
            } else if (length == 1 && byte == '\n') {
                LineFeed();
            } else if (length == 1 && byte == '\r') {
                // Carriage returns are no characters.
            } else {
                Place(CharacterAt(all, start, length, false));
            }
        }
        // position records where layout stopped, clamped into int range.
        t.position = Saturate(static_cast<std::int64_t>(std::min<std::size_t>(position, 0x7FFFFFFF)));
    }

    // The code whose code byte is at `at`; returns where the layout goes on. A code cut short
    // by the end of the text does nothing.
    std::size_t Code(std::string_view all, std::size_t at)
    {
        TextObject& t = text;
        if (at >= all.size()) {
            return all.size();
        }
        const auto code = static_cast<unsigned char>(all[at]);
        const std::size_t after = at + 1;
        const auto argument = [&](std::size_t i) { return static_cast<unsigned char>(all[after + i]); };
        // has(count) checks that count argument bytes follow the code byte. If they don't, the
        // code consumes the rest of the text.
        const auto has = [&](std::size_t count) { return all.size() - after >= count; };
        switch (code) {
        case kCodeBackslash:
            Place(Character{{'\\', 0, 0}, 1});
            return after;
        case kCodeColour: {
            if (!has(1)) {
                return all.size();
            }
            // 0xFF and negative colour values select row 0. Others are capped at the last colour
            // row.
            const std::int32_t n = argument(0) == 0xFF ? 0 : SignedArgument(argument(0));
            t.colourIndex = std::min(std::max(n, 0), cache.ColourRows() - 1);
            return after + 1;
        }
        case kCodeSize:
            if (!has(1)) {
                return all.size();
            }
            // A size code raises the line height at once, even before any character of that size
            // is placed.
            t.fontSize = ClampTextFontSize(SignedArgument(argument(0)), settings.platformId);
            lineHeight = std::max(lineHeight, t.fontSize);
            return after + 1;
        case kCodeLineHeight:
            if (!has(1)) {
                return all.size();
            }
            // A line-height code replaces L outright, so it can also lower it or make it negative.
            lineHeight = SignedArgument(argument(0));
            return after + 1;
        case kCodeStyle1:
            t.style = 1;
            return after;
        case kCodeStyle0:
            t.style = 0;
            return after;
        case kCodeSpacing:
            if (!has(1)) {
                return all.size();
            }
            spacing = argument(0) == 0xFF ? 0 : SignedArgument(argument(0));
            return after + 1;
        case kCodeRuby: {
            const std::size_t next = RubyGroup(all, after);
            if (draw) {
                // The whole ruby group counts as revealed at once, so it shows in one step.
                RaiseShown(next);
            }
            return next;
        }
        case kCodeInstantOn:
            instant = true;
            return after;
        case kCodeInstantOff:
            instant = false;
            return after;
        case kCodeSpeed: {
            if (!has(2)) {
                return all.size();
            }
            // The two argument bytes form a big-endian value: 0x01 0x2C gives 300, and 0xFFFF
            // selects the default speed.
            const std::int32_t value = argument(0) * 256 + argument(1);
            SetSpeed(value == 0xFFFF ? static_cast<double>(settings.defaultSpeed) : value);
            return after + 2;
        }
        case kCodePause:
        case kCodeWait:
        case kCodeClose:
            // The message window's codes: nothing to lay out.
            return after;
        // An unknown code byte is laid out as the character that begins at it.
        default: {
            // Any other code byte is a character of its own (a carriage return stays none).
            const std::size_t length = system_services::SjisCharLength(all, at);
            if (!(length == 1 && code == '\r')) {
                Place(CharacterAt(all, at, length, false));
            }
            return at + length;
        }
        }
    }
};

}  // namespace

void ApplyProjectTextSettings(CodedTextSettings& settings, std::span<const std::uint8_t> settingBytes)
{
    // Bytes missing from the settings read 0.
    const auto byte = [&](std::size_t i) -> std::int32_t { return i < settingBytes.size() ? settingBytes[i] : 0; };
    settings.tileSize = byte(0);
    settings.narrowing = byte(10);
    // Both gaps scale by tile size over 32. For example, byte 11 of 8 with a tile of 16 gives a
    // gap of 4.
    settings.lineGap = byte(11) * byte(0) / 32;
    settings.lineModeGap = byte(12) * byte(0) / 32;
}

int ClampTextFontSize(int size, int platformId)
{
    // Sizes are kept between 7 and 79. Below platform 2, some sizes are also mapped down to a
    // neighbouring size.
    const int v = std::clamp(size, 7, 79);
    if (platformId >= 2) {
        return v;
    }
    switch (v) {
    case 8:
        return 7;
    case 10:
    case 11:
        return 9;
    case 13:
        return 12;
    case 18:
        return 17;
    case 22:
        return 21;
    case 26:
        return 25;
    default:
        return v;
    }
}

int TextFontThickness(int fontSize, int tileSize)
{
    // The thickness is 6 under size 14 and 5 otherwise, less 2 for a 16 tile. For example, size 12
    // with tile 16 gives 4.
    return (fontSize < 14 ? 6 : 5) - (tileSize == 16 ? 2 : 0);
}

void PrepareTextObject(TextObject& text)
{
    // Empty source text leaves the previous layout and counts in place.
    if (text.sourceText.empty()) {
        return;
    }
    text.previousSourceText = text.sourceText;
    text.drawnText = text.sourceText;
    text.lineWidths.clear();
    text.lineTops.clear();
    text.lineHeights.clear();
    text.previousShownCount = 0.0;
    // showAll text starts fully revealed; other text starts with nothing shown.
    text.shownCount = text.showAll != 0 ? kShowAllCount : 0.0;
}

void DrawCodedText(TextObject& text, TextFontCache& cache, const CodedTextSettings& settings, bool draw, double rateX,
                   double rateY)
{
    if (text.sourceText.empty()) {
        return;
    }
    // A changed source text restarts the layout tables and reveal counts before laying out.
    if (text.sourceText != text.previousSourceText) {
        PrepareTextObject(text);
    }
    if (!cache.HasColourTable()) {
        cache.BuildColourTable(settings.systemDatabase);
    }
    const DrawCalls& calls = cache.Calls();
    Layout layout{text, cache, calls, settings, draw, rateX, rateY, rateX == 1.0 && rateY == 1.0};
    layout.black = calls.nearestColour(0, 0, 0);
    // Pen, colour, style and size reset on every call, so each call lays out the text from its
    // start.
    text.position = 0;
    text.colourIndex = 0;
    text.style = 0;
    text.fontSize = ClampTextFontSize(settings.defaultFontSize, settings.platformId);
    // The default font is created before layout, even for a text that changes size first.
    cache.CreateTextFont(text.fontSize, TextFontThickness(text.fontSize, settings.tileSize), 0);
    text.cursorX = 0;
    text.cursorY = 0;
    text.line = 0;
    layout.lineHeight = text.lineMode != 0 ? 0 : text.fontSize;
    layout.Run();
}

void MeasureTextObject(TextObject& text, TextFontCache& cache, const CodedTextSettings& settings, std::int32_t* width,
                       std::int32_t* height)
{
    DrawCodedText(text, cache, settings, false, 1.0, 1.0);
    std::int32_t widest = 0;
    for (const std::int32_t w : text.lineWidths) {
        widest = std::max(widest, w);
    }
    std::int64_t lowest = 0;
    // The lowest line bottom, top plus height, gives the height; a table shorter than the other
    // reads 0.
    const std::size_t lines = std::max(text.lineTops.size(), text.lineHeights.size());
    for (std::size_t i = 0; i < lines; ++i) {
        const std::int64_t top = i < text.lineTops.size() ? text.lineTops[i] : 0;
        const std::int64_t lineHeight = i < text.lineHeights.size() ? text.lineHeights[i] : 0;
        lowest = std::max(lowest, top + lineHeight);
    }
    if (width != nullptr) {
        *width = widest;
    }
    if (height != nullptr) {
        *height = Saturate(lowest);
    }
}

void RevealStep(TextObject& text, std::int32_t frameFactor)
{
    text.previousShownCount = text.shownCount;
    // Each frame reveals speed * frameFactor / 30 characters. For example, speed 60 with factor 1
    // reveals 2 a frame.
    const double next = text.shownCount + text.speed * frameFactor / 30.0;
    // A NaN result restarts the reveal at 0. Otherwise the count is kept between 0 and kMostShown.
    text.shownCount = std::isnan(next) ? 0.0 : std::clamp(next, 0.0, kMostShown);
}
