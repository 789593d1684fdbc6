// Display codes of message text and the steps around them: each display code becomes the byte
// 0x01, its code byte and its argument bytes, which the text drawer reads.
#include "engine/data/message_display_codes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/data/message_code_scan.h"
#include "engine/data/message_text.h"
#include "engine/base/system_services.h"

namespace {

constexpr std::int32_t kSystemVariableZero = 9000000;
// An "@" line longer than this is not taken as a number.
constexpr std::size_t kMaxNumberLineBytes = 9;
// "\sp[" speeds: above the highest one it is taken, below 1 the default speed.
constexpr std::int32_t kMaxSpeed = 64000;
constexpr std::int32_t kDefaultSpeed = 65535;
// Places after a code looked at one by one for the next code before the general search.
constexpr std::size_t kNearPlaces = 4;

enum class Argument {
    None,            // the code alone
    Byte,            // n modulo 256
    ByteZeroIs255,   // the same, but 0 gives 255 (the drawer reads 255 as 0)
    Speed,           // two bytes, high first
};

struct DisplayCode {
    std::string_view opening;
    char code;
    Argument argument;
    const std::string& (*missingClose)();  // bracketed codes only
};

const std::string& ColourCloseMissing() { return SJIS_TEXT("エラー：\\cの「]」が見つかりません"); }
const std::string& FontSizeCloseMissing() { return SJIS_TEXT("エラー：\\fの「]」が見つかりません"); }
const std::string& LineHeightCloseMissing() { return SJIS_TEXT("エラー：\\mの「]」が見つかりません"); }
const std::string& SpacingCloseMissing() { return SJIS_TEXT("エラー：\\-の「]」が見つかりません"); }
const std::string& SpeedCloseMissing() { return SJIS_TEXT("エラー：\\spの「]」が見つかりません"); }

// In the order they are expanded; the order matters, as argument bytes may spell the
// backslash of a later code.
constexpr std::array<DisplayCode, 13> kDisplayCodes = {{
    {"\\c[", kCodeColour, Argument::ByteZeroIs255, ColourCloseMissing},
    {"\\f[", kCodeFontSize, Argument::Byte, FontSizeCloseMissing},
    {"\\m[", kCodeLineHeight, Argument::Byte, LineHeightCloseMissing},
    {"\\E", kCodeStyleSecond, Argument::None, nullptr},
    {"\\N", kCodeStyleFirst, Argument::None, nullptr},
    {"\\-[", kCodeLetterSpacing, Argument::ByteZeroIs255, SpacingCloseMissing},
    // Only the opening is coded: the drawer reads the rest of the ruby bracket as text.
    {"\\r[", kCodeRuby, Argument::None, nullptr},
    {"\\>", kCodeInstantOn, Argument::None, nullptr},
    {"\\<", kCodeInstantOff, Argument::None, nullptr},
    {"\\sp[", kCodeSpeed, Argument::Speed, SpeedCloseMissing},
    {"\\.", kCodeDot, Argument::None, nullptr},
    {"\\!", kCodeBang, Argument::None, nullptr},
    {"\\^", kCodeCaret, Argument::None, nullptr},
}};

// The low 8 bits, for negative numbers too.
char LowByte(std::int32_t n)
{
    return static_cast<char>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(n)));
}

// The coded form of one code: the escape byte, the code byte and up to two argument bytes.
struct Coded {
    char bytes[4];
    std::size_t size;
};

template <Argument kArgument>
Coded CodedForm(char code, std::int32_t n)
{
    Coded coded = {{kCodedTextEscape, code, 0, 0}, 2};
    if constexpr (kArgument == Argument::Byte) {
        coded.bytes[coded.size++] = LowByte(n);
    } else if constexpr (kArgument == Argument::ByteZeroIs255) {
        coded.bytes[coded.size++] = n == 0 ? static_cast<char>(0xFF) : LowByte(n);
    } else if constexpr (kArgument == Argument::Speed) {
        const std::int32_t speed = n > kMaxSpeed ? kMaxSpeed : (n < 1 ? kDefaultSpeed : n);
        coded.bytes[coded.size++] = LowByte(speed / 256);
        coded.bytes[coded.size++] = LowByte(speed % 256);
    }
    return coded;
}

// The first "]" at or after `from`: a code's own bracket is usually a few bytes on.
std::size_t FindClose(const std::string& text, std::size_t from)
{
    for (const std::size_t near = std::min(text.size(), from + 8); from < near; ++from) {
        if (text[from] == ']') {
            return from;
        }
    }
    return text.find(']', from);
}

// The number after a code's opening: plain digits, as most codes hold, read here; anything
// else (white space, a sign, ten digits or more) as the runtime's reader takes it.
std::int32_t ReadNumberAfterOpening(const std::string& text, std::size_t at)
{
    const std::size_t end = std::min(text.size(), at + 10);
    std::int64_t value = 0;  // ten digits at most: no overflow
    std::size_t i = at;
    for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    if (i > at && (i < end || end == text.size()) && i - at <= 9) {
        return static_cast<std::int32_t>(value);  // one to nine digits, then no digit
    }
    return ReadCodeNumber(text, at);
}

// Whether `opening` starts at `at`; the caller makes sure it fits in the text.
inline bool OpeningAt(const char* at, const char* opening, std::size_t openingSize)
{
    for (std::size_t k = 0; k < openingSize; ++k) {
        if (at[k] != opening[k]) {
            return false;
        }
    }
    return true;
}

// The text a pass writes. It is written over the text itself, behind the place being read: a
// code closed by its "]" never gives more bytes than it took, so the written end stays behind
// the read one. A code without its "]" gives its argument bytes more than the two bytes it
// replaces; when the bytes saved before it do not make room for them, the rest of the pass is
// written to a buffer of its own.
class DoneText {
public:
    explicit DoneText(std::string& text) : text_(text), bytes_(text.data()) {}

    // Writes text[read, at) and then the first `codedSize` coded bytes. Whatever the code needs
    // from the text from `at` on has been read before: its first two bytes may be written over.
    [[gnu::always_inline]] void WriteGapAndCode(std::size_t read, std::size_t at, const Coded& coded,
                                                std::size_t codedSize)
    {
        const std::size_t gap = at - read;
        if (spill_.empty()) {
            if (written_ + gap + codedSize <= at + 2) {
                if (written_ != read) {
                    // Forward, over what is done; the gap between codes is often a byte or two.
                    if (gap <= 8) {
                        for (std::size_t i = 0; i < gap; ++i) {
                            bytes_[written_ + i] = bytes_[read + i];
                        }
                    } else {
                        std::memmove(bytes_ + written_, bytes_ + read, gap);
                    }
                }
                written_ += gap;
                std::memcpy(bytes_ + written_, coded.bytes, codedSize);
                written_ += codedSize;
                return;
            }
            // Only a code without its "]" gets here: its argument bytes would pass the read end.
            Spill(read);
        }
        WriteToSpill(text_.data() + read, gap, text_.size() - read, coded, codedSize);
    }

    // Writes the rest of the text from `read` on and leaves the result in the text.
    void Finish(std::size_t read)
    {
        const std::size_t rest = text_.size() - read;
        if (spill_.empty()) {
            if (written_ != read) {
                std::memmove(bytes_ + written_, bytes_ + read, rest);
            }
            text_.resize(written_ + rest);
            return;
        }
        Reserve(rest);
        std::memcpy(bytes_ + written_, text_.data() + read, rest);
        spill_.resize(written_ + rest);
        text_ = std::move(spill_);
    }

private:
    // Moves what is written into a buffer of its own, with room for what a long text of codes
    // without their "]" can give (each gives at most two bytes more than every 3 bytes it spans).
    void Spill(std::size_t read)
    {
        const std::size_t rest = text_.size() - read;
        spill_.resize(written_ + rest + rest / 2 + 16);
        std::memcpy(spill_.data(), text_.data(), written_);
        bytes_ = spill_.data();
    }

    void Reserve(std::size_t count)
    {
        if (spill_.size() - written_ < count) {
            spill_.resize(std::max(spill_.size() * 2, written_ + count));
            bytes_ = spill_.data();
        }
    }

    // The buffer keeps 16 bytes of room past what is written, so a short gap (the text left
    // there holds 16 bytes) and the coded bytes go as whole blocks; bytes past them are written
    // over next.
    void WriteToSpill(const char* from, std::size_t gap, std::size_t left, const Coded& coded, std::size_t codedSize)
    {
        Reserve(gap + 16 + sizeof coded.bytes);
        char* const to = bytes_ + written_;
        if (gap <= 16 && left >= 16) {
            std::memcpy(to, from, 16);
        } else {
            std::memcpy(to, from, gap);
        }
        std::memcpy(to + gap, coded.bytes, sizeof coded.bytes);
        written_ += gap + codedSize;
    }

    std::string& text_;
    std::string spill_;
    char* bytes_;
    std::size_t written_ = 0;
};

// One display code over the whole text, in time linear in its length: a long text of codes must
// not move its tail once per code, nor search it for a "]" once per unclosed code. The bytes
// before `read` are finished and already written. A code closed by its "]" leaves its argument
// bytes in `text` just in front of `read`, as they may spell the backslash of the same code
// again; every byte from `rewrittenEnd` on is as the pass found it. A code without its "]" gives
// way to its coded form over two bytes only, and its argument bytes may spell the very bytes it
// replaced ("\sp[23667" gives "\s" in front of "p[23667"): they are finished at once, so the
// code left as text is not matched again at the same place and each read moves forward. False
// when the bound on substitutions stopped it.
template <Argument kArgument, std::size_t kOpeningSize>
bool ExpandEvery(const DisplayCode& display, std::string& text, std::size_t& substitutionsLeft,
                 MessageTextSource& source)
{
    std::size_t at = FindCodeOpening(text, display.opening, 0);
    if (at == std::string::npos) {
        return true;  // nothing to do: the text stays where it is
    }
    const char* const opening = display.opening.data();
    constexpr std::size_t openingSize = kOpeningSize;
    const std::size_t size = text.size();  // the written text never passes the read place
    DoneText done(text);
    char* const bytes = text.data();
    std::size_t read = 0;
    std::size_t rewrittenEnd = 0;
    // Once looked for: the first "]" among the bytes as found, at or after the last place asked.
    std::size_t close = std::string::npos;
    bool closeKnown = false;
    bool finished = true;
    while (at != std::string::npos) {
        if (substitutionsLeft == 0) {
            finished = false;
            break;
        }
        --substitutionsLeft;
        std::size_t last = at + openingSize - 1;
        std::int32_t n = 0;
        bool closed = true;
        if constexpr (kArgument != Argument::None) {
            last = std::string::npos;
            // Most codes are a few digits and their "]": read at once. Past every rewritten
            // byte, the first "]" from the code on is the one after its digits.
            std::size_t digitsEnd = at + openingSize;
            std::int32_t value = 0;  // nine digits at most
            bool numberRead = false;
            if (at >= rewrittenEnd) {
                const std::size_t most = std::min(size, digitsEnd + 9);
                while (digitsEnd < most && bytes[digitsEnd] >= '0' && bytes[digitsEnd] <= '9') {
                    value = value * 10 + (bytes[digitsEnd] - '0');
                    ++digitsEnd;
                }
            }
            if (digitsEnd > at + openingSize &&
                (digitsEnd == size || bytes[digitsEnd] < '0' || bytes[digitsEnd] > '9')) {
                n = value;  // one to nine digits and then no digit, as the general reader takes them
                numberRead = true;
            }
            if (numberRead && digitsEnd < size && bytes[digitsEnd] == ']') {
                last = digitsEnd;
                close = last;
                closeKnown = true;
            } else if (at < rewrittenEnd) {
                const void* inside = std::memchr(bytes + at, ']', rewrittenEnd - at);
                if (inside != nullptr) {
                    last = static_cast<std::size_t>(static_cast<const char*>(inside) - bytes);
                }
            }
            if (last == std::string::npos) {
                // Code starts never move back, so the places asked for only grow.
                const std::size_t from = std::max(at, rewrittenEnd);
                if (!closeKnown || (close != std::string::npos && close < from)) {
                    close = FindClose(text, from);
                    closeKnown = true;
                }
                last = close;
            }
            if (last == std::string::npos) {
                // Nothing is left to search: the missing "]" is reported, and the code gives way
                // over its backslash and the byte after it (an opening is at least two bytes).
                source.ShowErrorBox(display.missingClose(), std::string());
                last = at + 1;
                closed = false;
            }
            if (!numberRead) {
                n = ReadNumberAfterOpening(text, at + openingSize);
            }
        }
        const Coded coded = CodedForm<kArgument>(display.code, n);
        const std::size_t argumentBytes = coded.size - 2;
        if (!closed) {
            done.WriteGapAndCode(read, at, coded, coded.size);
            read = last + 1;
        } else {
            done.WriteGapAndCode(read, at, coded, 2);
            // A closed code spans at least two bytes more than its argument bytes, so they fit in
            // the place it took and the read still moves forward.
            read = last + 1 - argumentBytes;
            for (std::size_t i = 0; i < argumentBytes; ++i) {
                bytes[read + i] = coded.bytes[2 + i];
            }
            rewrittenEnd = std::max(rewrittenEnd, last + 1);
        }
        // Codes of a long text often follow each other at once: the next few places are looked
        // at here before the general search.
        at = std::string::npos;
        for (std::size_t near = read; near < read + kNearPlaces && near + openingSize <= size; ++near) {
            if (bytes[near] == opening[0] && OpeningAt(bytes + near, opening, openingSize)) {
                at = near;
                break;
            }
        }
        if (at == std::string::npos && read + kNearPlaces + openingSize <= size) {
            at = FindCodeOpening(text, display.opening, read + kNearPlaces);
        }
    }
    done.Finish(read);
    return finished;
}

// The walk made for the code's kind of argument and the length of its opening.
bool ExpandEveryOf(const DisplayCode& display, std::string& text, std::size_t& substitutionsLeft,
                   MessageTextSource& source)
{
    const std::size_t openingSize = display.opening.size();
    switch (display.argument) {
    case Argument::None:
        return openingSize == 2 ? ExpandEvery<Argument::None, 2>(display, text, substitutionsLeft, source)
                                : ExpandEvery<Argument::None, 3>(display, text, substitutionsLeft, source);
    case Argument::Byte:
        return ExpandEvery<Argument::Byte, 3>(display, text, substitutionsLeft, source);
    case Argument::ByteZeroIs255:
        return ExpandEvery<Argument::ByteZeroIs255, 3>(display, text, substitutionsLeft, source);
    case Argument::Speed:
        return ExpandEvery<Argument::Speed, 4>(display, text, substitutionsLeft, source);
    }
    return true;
}

}  // namespace

void EscapeBackslashPairs(std::string& text)
{
    // The coded pair is as long as the pair it stands for: done in place. Every place the loop
    // stands on begins a pair if it holds a backslash.
    char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i + 1 < size) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while no pair begins in them, or they are all backslashes
        // (eight pairs).
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i escapedPair = _mm_set1_epi8(kCodedTextEscape);
        static_assert(kCodedTextEscape == kCodeBackslash);
        bool scalar = false;
        while (i + 16 <= size) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, backslash));
            // No two backslashes side by side and none at the block's end: no pair begins here.
            if ((mask & (mask >> 1)) == 0 && (mask & 0x8000) == 0) {
                i += 16;
            } else if (mask == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), escapedPair);
                i += 16;
            } else {
                i += static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
                scalar = true;
                break;
            }
        }
        if (!scalar && i + 1 >= size) {
            break;
        }
#endif
        if (bytes[i] != '\\') {
            ++i;
        } else if (bytes[i + 1] == '\\') {
            bytes[i] = kCodedTextEscape;
            bytes[i + 1] = kCodeBackslash;
            i += 2;
        } else {
            i += 2;  // the next byte is no backslash, so it begins nothing
        }
    }
}

void TakeNumberLines(std::string& text, MessageTextSource& source)
{
    std::size_t lineStart = 0;
    while (lineStart < text.size() && text[lineStart] == '@') {
        const std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            break;
        }
        const std::size_t length = lineEnd - lineStart - 1;
        std::int32_t number = 0;
        if (length <= kMaxNumberLineBytes) {
            number = ReadCodeNumber(std::string_view(text).substr(lineStart + 1, length), 0);
        } else {
            source.ShowErrorBox(SJIS_TEXT("＠後に数字だけでなく、文字が入っている可能性があります"),
                                std::string());
        }
        source.SetVariable(kSystemVariableZero, number);
        lineStart = lineEnd + 1;
    }
    text.erase(0, lineStart);
}

void ExpandDisplayCodes(std::string& text, MessageTextSource& source)
{
    std::size_t substitutionsLeft = text.size();
    for (const DisplayCode& display : kDisplayCodes) {
        // Every opening starts with a backslash: once none is left (argument bytes may spell
        // one), the codes still to come find nothing.
        if (std::memchr(text.data(), '\\', text.size()) == nullptr) {
            return;
        }
        if (!ExpandEveryOf(display, text, substitutionsLeft, source)) {
            return;
        }
    }
}
