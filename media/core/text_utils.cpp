// Byte strings and Shift-JIS scanning.
#include "media/core/text_utils.h"

#include <cstring>

#include "platform/text/sjis_text.h"

namespace {

// True when `character` is the single byte `c`; a lead byte with nothing after it ends the
// text and is never found.
bool IsSingleByteChar(std::string_view text, platform::SjisChar character, char c)
{
    const char byte = text[character.offset];
    // A byte whose value is itself a lead byte never matches, even when it stands alone, so
    // searching for a lead-byte value always fails.
    return !character.IsDoubleByte() && byte == c && !platform::IsSjisLeadByte(static_cast<unsigned char>(byte));
}

}  // namespace

void CopyText(std::string& out, std::string_view text)
{
    out.assign(text);
}

void AppendText(std::string& out, std::string_view text)
{
    out.append(text);
}

std::size_t FindTextInText(std::string_view text, std::string_view what)
{
    // string_view::find would report an empty `what` at offset 0; it is reported as absent
    // instead.
    if (what.empty()) {
        return kTextNotFound;
    }
    return text.find(what);
}

std::size_t FindCharMbcs(std::string_view text, char c)
{
    // SjisChars steps a whole character at a time, so the second byte of a pair is never a
    // candidate: in 0x83 0x5C 0x5C, searching for 0x5C returns 2, not 1.
    for (const platform::SjisChar character : platform::SjisChars(text)) {
        if (IsSingleByteChar(text, character, c)) {
            return character.offset;
        }
    }
    return kTextNotFound;
}

std::size_t FindLastCharMbcs(std::string_view text, char c)
{
    // Each match overwrites the last, so the whole text is always scanned and the last match wins.
    std::size_t found = kTextNotFound;
    for (const platform::SjisChar character : platform::SjisChars(text)) {
        if (IsSingleByteChar(text, character, c)) {
            found = character.offset;
        }
    }
    return found;
}

int CompareText(std::string_view a, std::string_view b)
{
    // Only equality is reported, with no order, so the result cannot be used to sort.
    return a == b ? 0 : 1;
}

void UpperCaseMbcs(std::string& text)
{
    for (const platform::SjisChar c : platform::SjisChars(text)) {
        char& byte = text[c.offset];
        // The second byte of a pair can fall in a-z, which is why double-byte characters are
        // skipped.
        if (!c.IsDoubleByte() && byte >= 'a' && byte <= 'z') {
            byte = static_cast<char>(byte - 'a' + 'A');
        }
    }
}

int CompareBytesCounted(const void* a, const void* b, std::int64_t n)
{
    // For a negative n this gives 1, where CompareBytes gives 0; a zero length compares equal in
    // both.
    if (n < 1) {
        return n == 0 ? 0 : 1;
    }
    return std::memcmp(a, b, static_cast<std::size_t>(n)) == 0 ? 0 : 1;
}

int CompareBytes(const void* a, const void* b, std::int64_t n)
{
    if (n < 1) {
        return 0;
    }
    return std::memcmp(a, b, static_cast<std::size_t>(n)) == 0 ? 0 : 1;
}

void FillBytes(void* destination, int value, std::int64_t n)
{
    if (n > 0) {
        std::memset(destination, value, static_cast<std::size_t>(n));
    }
}

void CopyBytes(void* destination, const void* source, std::int64_t n)
{
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    // Copying strictly forward is what makes run copies work: with "ab" at offset 0, a destination
    // at offset 2 and n 4, the bytes become "ababab".
    for (std::int64_t i = 0; i < n; ++i) {
        out[i] = in[i];
    }
}

void MoveBytes(void* destination, const void* source, std::int64_t n)
{
    // The test keeps a negative n from turning into a huge size_t.
    if (n > 0) {
        std::memmove(destination, source, static_cast<std::size_t>(n));
    }
}

int GetSjisByteKind(std::string_view text, std::size_t index)
{
    // The scan starts at the beginning because a byte taken alone cannot be told apart as a lead
    // byte or a second byte.
    std::size_t i = 0;
    while (i < text.size() && i <= index) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        // A lead byte counts as a pair only when a valid second byte follows it; otherwise the
        // scan steps past it as a single byte.
        bool pair = platform::IsSjisLeadByte(byte) && i + 1 < text.size() &&
                    platform::IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]));
        if (i == index) {
            // Any lead-byte value at `index` gives 1, even when no valid second byte follows it.
            return platform::IsSjisLeadByte(byte) ? 1 : 0;
        }
        // With 0x83 0x5C 'a' and index 1: at i 0 the pair holds and i + 1 is 1, so the result is
        // 2; with index 2, i jumps to 2 and 'a' gives 0.
        if (pair && i + 1 == index) {
            return 2;
        }
        i += pair ? 2 : 1;
    }
    return 0;
}
