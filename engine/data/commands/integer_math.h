// The integer arithmetic of the variable and database commands: 32-bit results that wrap as
// the processor's do, divisions defined for every operand but a zero divisor, and the
// conversion of a real result that the processor gives for NaN and out-of-range values.
#pragma once

#include <cstdint>
#include <limits>

inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

inline std::int32_t WrapNegate(std::int32_t a)
{
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}

// abs(INT_MIN) is INT_MIN.
inline std::int32_t WrapAbs(std::int32_t a)
{
    return a < 0 ? WrapNegate(a) : a;
}

// Division toward zero; `b` is not 0. INT_MIN / -1 is INT_MIN.
inline std::int32_t DivideTowardZero(std::int32_t a, std::int32_t b)
{
    return b == -1 ? WrapNegate(a) : a / b;
}

// The remainder with the sign of `a`; `b` is not 0. INT_MIN mod -1 is 0.
inline std::int32_t RemainderTowardZero(std::int32_t a, std::int32_t b)
{
    return b == -1 ? 0 : a % b;
}

// A real value cut toward zero; NaN and values outside the 32-bit range give INT_MIN.
inline std::int32_t TruncateToInt(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// An indirect operand n names normal variable n below 1000000, else the id n itself (the
// variable operation's and the special-value command's indirect target).
inline std::int32_t IndirectVariableId(std::int32_t n)
{
    return n < 1000000 ? n + 2000000 : n;
}

// The optional cap of stored values at 999999 (no lower bound).
inline std::int32_t ClampTo999999(bool clamp, std::int32_t value)
{
    return clamp && value > 999999 ? 999999 : value;
}
