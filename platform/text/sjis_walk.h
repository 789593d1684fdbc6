// The walk over the characters of a Shift-JIS (code page 932) text: which bytes lead a
// double-byte character and how far each character reaches. Pure code on the caller's bytes,
// for every scan of the program's texts, paths and names.
#pragma once

#include <cstddef>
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

}  // namespace platform
