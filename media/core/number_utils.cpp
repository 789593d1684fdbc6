// Number conversions and bounded formatting.
#include "media/core/number_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/text/sjis_text.h"

void SinCosFloat(float angle, float* sine, float* cosine)
{
    *sine = std::sin(angle);
    *cosine = std::cos(angle);
}

int AbsInt(int value)
{
    // Negating INT_MIN is undefined in C++; through unsigned it gives INT_MIN back, as the
    // processor's negation does.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    return static_cast<int>(magnitude);
}

double AbsFloat(float value)
{
    return std::fabs(static_cast<double>(value));
}

float SqrtFloat(float value)
{
    return std::sqrt(value);
}

std::int32_t DoubleToIntTrunc(double value)
{
    // Converting a value outside the int range is undefined in C++; the x86 conversion the
    // library was made with gives the "integer indefinite" value 0x80000000.
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t FloatToIntTrunc(float value)
{
    return DoubleToIntTrunc(static_cast<double>(value));
}

void DoubleRectToIntRect(const double in[4], std::int32_t out[4])
{
    for (int i = 0; i < 4; ++i) {
        out[i] = DoubleToIntTrunc(in[i]);
    }
}

std::int32_t ParseDecimalInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] != '-' && !(text[i] >= '0' && text[i] <= '9')) {
        ++i;
    }
    if (i == text.size()) {
        return -1;
    }
    bool negative = text[i] == '-';
    if (negative) {
        ++i;
    }
    constexpr int kMaxDigits = 32;
    std::uint32_t value = 0;
    for (int digits = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < kMaxDigits;
         ++i, ++digits) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

int IntToDecimalText(std::int32_t value, std::string& out, int base)
{
    out.clear();
    if (base < 2 || base > 36) {
        return -1;
    }
    // The magnitude is taken unsigned, so INT32_MIN needs no negation that overflows.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char digits[40];
    int count = 0;
    do {
        std::uint32_t digit = magnitude % static_cast<std::uint32_t>(base);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + (digit - 10));
        magnitude /= static_cast<std::uint32_t>(base);
    } while (magnitude != 0);
    if (value < 0) {
        out.push_back('-');
    }
    while (count > 0) {
        out.push_back(digits[--count]);
    }
    return 0;
}

std::string FormatTextV(const char* format, va_list arguments)
{
    char buffer[kFormatBufferSize];
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length < 0) {
        return std::string();
    }
    std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(length), kFormatBufferSize - 1);
    if (static_cast<std::size_t>(length) > kept) {
        // Cut: do not leave the first half of a double-byte character at the end.
        const std::string_view text(buffer, kept);
        for (const platform::SjisChar c : platform::SjisChars(text)) {
            if (!c.IsDoubleByte() && platform::IsSjisLeadByte(static_cast<unsigned char>(text[c.offset]))) {
                kept = c.offset;  // only the last character can be a lead byte alone
            }
        }
    }
    return std::string(buffer, kept);
}

std::string FormatText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    return text;
}
