// Number reading and separator search for the message text codes.
#include "engine/data/message_code_scan.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The longest opening of a code ("\cself[") less one: how far a code can reach back from
// bytes that were just put in.
constexpr std::size_t kLongestOpeningReach = 6;

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::int32_t ReadCodeNumber(std::string_view text, std::size_t at)
{
    std::size_t i = at;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Saturates just past the 32-bit range, so any run of digits stays in 64 bits.
    constexpr std::int64_t kSaturated = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (magnitude < kSaturated) {
            magnitude = magnitude * 10 + (text[i] - '0');
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t WrapVariableRef(std::int64_t id)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(id));
}

std::size_t FindCodeSeparator(std::string_view text, char separator, std::size_t searchFrom,
                              std::size_t fallback, const std::string& message, MessageTextSource& source)
{
    const std::size_t found = searchFrom < text.size() ? text.find(separator, searchFrom)
                                                       : std::string_view::npos;
    if (found != std::string_view::npos) {
        return found;
    }
    source.ShowErrorBox(message, std::string());
    return fallback < text.size() ? fallback : text.size() - 1;
}

std::size_t FindCodeOpening(std::string_view text, std::string_view pattern, std::size_t from)
{
    const std::size_t n = text.size(), m = pattern.size();
    if (from > n || n - from < m) {
        return std::string_view::npos;
    }
    if (m < 2) {
        return m == 0 ? from : text.find(pattern[0], from);
    }
    const char* const bytes = text.data();
    const std::size_t lastStart = n - m;
    // Openings are a few bytes long: compared in place rather than through a library call.
    auto middleMatches = [&](std::size_t at) {
        for (std::size_t k = 2; k + 1 < m; ++k) {
            if (bytes[at + k] != pattern[k]) {
                return false;
            }
        }
        return true;
    };
    std::size_t at = from;
    // Codes often follow each other closely: the first few places are looked at one by one.
    for (const std::size_t near = std::min(lastStart + 1, from + 8); at < near; ++at) {
        if (bytes[at] == pattern[0] && bytes[at + 1] == pattern[1] && bytes[at + m - 1] == pattern[m - 1] &&
            middleMatches(at)) {
            return at;
        }
    }
    // A text in which the opening's first byte is rare (one already coded, or plain prose) is
    // passed over at the C library's speed up to the first place that byte occurs.
    const void* firstByte = std::memchr(bytes + at, pattern[0], lastStart + 1 - std::min(at, lastStart + 1));
    if (firstByte == nullptr) {
        return std::string_view::npos;
    }
    at = static_cast<std::size_t>(static_cast<const char*>(firstByte) - bytes);
#if defined(__SSE2__)
    // Sixteen starts at a time, kept where the first, second and last bytes agree (so "\c[" is
    // not a candidate for "\cself[" or "\cdb[").
    const __m128i first = _mm_set1_epi8(pattern[0]);
    const __m128i second = _mm_set1_epi8(pattern[1]);
    const __m128i final = _mm_set1_epi8(pattern[m - 1]);
    for (; at + m - 1 + 16 <= n; at += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
        const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + m - 1));
        auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_and_si128(_mm_cmpeq_epi8(here, first), _mm_cmpeq_epi8(next, second)),
            _mm_cmpeq_epi8(end, final))));
        while (candidates != 0) {
            const std::size_t start = at + static_cast<unsigned>(__builtin_ctz(candidates));
            if (middleMatches(start)) {
                return start;
            }
            candidates &= candidates - 1;
        }
    }
#endif
    for (; at <= lastStart; ++at) {
        if (bytes[at] == pattern[0] && bytes[at + 1] == pattern[1] && bytes[at + m - 1] == pattern[m - 1] &&
            middleMatches(at)) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool MayHoldValueCode(std::string_view text)
{
    const char* const bytes = text.data();
    const std::size_t n = text.size();
    const auto startsOne = [&](std::size_t i) {
        if (bytes[i] != '\\' || i + 1 >= n) {
            return false;
        }
        const char second = bytes[i + 1];
        if (second == 'v' || second == 's' || second == 'u') {
            return true;
        }
        return second == 'c' && i + 2 < n && (bytes[i + 2] == 's' || bytes[i + 2] == 'd');
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen places at a time: a backslash followed by "v", "s" or "u", or by "c" and then "s"
    // or "d".
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i v = _mm_set1_epi8('v'), s = _mm_set1_epi8('s'), u = _mm_set1_epi8('u');
    const __m128i c = _mm_set1_epi8('c'), d = _mm_set1_epi8('d');
    for (; i + 18 <= n; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 2));
        const __m128i common = _mm_and_si128(
            _mm_cmpeq_epi8(next, c), _mm_or_si128(_mm_cmpeq_epi8(after, s), _mm_cmpeq_epi8(after, d)));
        const __m128i second = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, v), _mm_cmpeq_epi8(next, s)),
                                            _mm_or_si128(_mm_cmpeq_epi8(next, u), common));
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, backslash), second)) != 0) {
            return true;
        }
    }
#endif
    for (; i < n; ++i) {
        if (startsOne(i)) {
            return true;
        }
    }
    return false;
}

std::size_t ResumeSearchAfterReplacement(std::size_t at)
{
    return at > kLongestOpeningReach ? at - kLongestOpeningReach : 0;
}
