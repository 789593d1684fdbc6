// Conversion between the program's Shift-JIS (code page 932) text and the UTF-8 of Linux.
// Used wherever text leaves or enters the program: file names, captions, message boxes, stderr.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True for a byte that starts a Shift-JIS double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsSjisLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// True for a byte that may end a Shift-JIS double-byte character (0x40-0xFC except 0x7F).
constexpr bool IsSjisTrailByte(unsigned char byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// The length in bytes of the character that starts at `index`: 2 for a lead byte with a byte
// after it, else 1 (a lead byte at the very end stands alone, so no walk reads past the text).
constexpr std::size_t SjisCharLength(std::string_view text, std::size_t index)
{
    return IsSjisLeadByte(static_cast<unsigned char>(text[index])) && index + 1 < text.size() ? 2 : 1;
}

// The one walk over the characters of a Shift-JIS text, for every scan of the program that
// must not mistake the second byte of a double-byte character (0x5C in "ソ", say) for one of
// its own:
//     for (SjisChar c : SjisChars(text)) { ... text.substr(c.offset, c.length) ... }
struct SjisChar {
    std::size_t offset;
    std::size_t length;  // 1 or 2
    bool IsDoubleByte() const { return length == 2; }
};

class SjisChars {
public:
    explicit constexpr SjisChars(std::string_view text) : text_(text) {}

    class Iterator {
    public:
        constexpr Iterator(std::string_view text, std::size_t offset) : text_(text), offset_(offset) {}
        constexpr SjisChar operator*() const { return {offset_, SjisCharLength(text_, offset_)}; }
        constexpr Iterator& operator++()
        {
            offset_ += SjisCharLength(text_, offset_);
            return *this;
        }
        constexpr bool operator!=(const Iterator& other) const { return offset_ < other.offset_; }

    private:
        std::string_view text_;
        std::size_t offset_;
    };

    constexpr Iterator begin() const { return {text_, 0}; }
    constexpr Iterator end() const { return {text_, text_.size()}; }

private:
    std::string_view text_;
};

// True when the last character of a Shift-JIS text is the single byte `c` (not the second
// byte of a double-byte character, as 0x5C is in "ソ").
bool SjisEndsWithChar(std::string_view sjis, char c);

// CP932 bytes to UTF-8; nullopt when the bytes are not valid CP932 (nothing is guessed).
std::optional<std::string> SjisToUtf8(std::string_view sjis);

// UTF-8 to CP932 bytes; nullopt when the text is not valid UTF-8 or holds a character
// that CP932 cannot represent.
std::optional<std::string> Utf8ToSjis(std::string_view utf8);

// For the program's own fixed texts written in source as UTF-8: the CP932 bytes.
// A text that CP932 cannot hold is a programming error and aborts. Code writes such texts as
// SJIS_TEXT("...") (below), which converts each text once.
std::string SjisLiteral(std::string_view utf8);

// For diagnostics only (stderr, message boxes): UTF-8 where the bytes decode, and each byte
// that does not shown as \xNN, so a broken text is still visible and never silently altered.
std::string SjisToUtf8ForDisplay(std::string_view sjis);

}  // namespace platform

// The program's one way of writing its own Shift-JIS texts: UTF-8 in the source, converted to
// CP932 on first use and kept for the rest of the run. Gives a const std::string&.
// The engine, which reaches the platform only through its system services, has the same macro
// from engine/base/system_services.h.
#ifndef SJIS_TEXT
#define SJIS_TEXT(utf8)                                                          \
    ([]() -> const std::string& {                                               \
        static const std::string sjisTextConverted = ::platform::SjisLiteral(utf8); \
        return sjisTextConverted;                                               \
    }())
#endif
