// Number conversions and printf-style formatting of the library. The truncating conversions
// behave as the x86 instruction the stored data was made with: values that do not fit give
// 0x80000000. Used by the log, the drawing front ends and the engine-facing formatters.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The size of the library's formatting buffers, terminator included.
inline constexpr std::size_t kFormatBufferSize = 1024;

void SinCosFloat(float angle, float* sine, float* cosine);
// |value|; the most negative int stays itself, as the processor gives it.
int AbsInt(int value);
double AbsFloat(float value);
float SqrtFloat(float value);

// Rounds toward zero whatever the rounding mode; NaN and values outside the int range give
// INT32_MIN (0x80000000).
std::int32_t FloatToIntTrunc(float value);
std::int32_t DoubleToIntTrunc(double value);
// Left, top, right, bottom rounded toward zero as DoubleToIntTrunc does.
void DoubleRectToIntRect(const double in[4], std::int32_t out[4]);

// The first decimal number of a text: skips to the first digit or minus sign (-1 when there is
// none), reads the digits after an optional minus sign and returns the value (negated after a
// minus; 0 when the minus sign has no digit after it). Only the first 32 digits of a longer run
// count; the value wraps modulo 2^32 as the stored 32-bit number would.
std::int32_t ParseDecimalInt(std::string_view text);

// `value` as digits in `base` (2 to 36; letters in lower case; a minus sign before the
// magnitude of a negative value) into `out`. 0, or -1 with `out` emptied for another base.
int IntToDecimalText(std::int32_t value, std::string& out, int base);

// printf-style formatting into at most kFormatBufferSize - 1 bytes: a longer result is cut,
// and a cut that would leave half of a double-byte character drops that half.
std::string FormatTextV(const char* format, va_list arguments);
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
