// Number reading and separator search for the message text codes.
#include "engine/data/message_code_scan.h"

#include <limits>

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

std::size_t ResumeSearchAfterReplacement(std::size_t at)
{
    return at > kLongestOpeningReach ? at - kLongestOpeningReach : 0;
}
