#pragma once

#include "support/vl/tolk/Exception.h"

/// Size arithmetic that throws OutOfRange where it would wrap.
namespace vl::tolk::SafeInteger {

inline constexpr const char* kUnit = "vl/tolk/SafeInteger";
inline constexpr SourceLocation kAtAdd{kUnit, 125};
inline constexpr SourceLocation kAtMultiply{kUnit, 163};
inline constexpr SourceLocation kAtDouble{kUnit, 194};

/// The form that only reports the overflow.
inline std::uint32_t Add(std::uint32_t a, std::uint32_t b, bool& overflowed) noexcept
{
    overflowed = b > UINT32_MAX - a;
    return a + b;
}

inline std::uint32_t Add(std::uint32_t a, std::uint32_t b)
{
    bool overflowed = false;
    const std::uint32_t sum = Add(a, b, overflowed);
    if (overflowed)
        throw exception::OutOfRange(kAtAdd);
    return sum;
}

inline std::uint32_t Multiply(std::uint32_t a, std::uint32_t b)
{
    if (std::uint64_t{a} * b > UINT32_MAX)
        throw exception::OutOfRange(kAtMultiply);
    return a * b;
}

inline std::uint32_t Double(std::uint32_t a)
{
    if (a > UINT32_MAX / 2)
        throw exception::OutOfRange(kAtDouble);
    return a * 2;
}

} // namespace vl::tolk::SafeInteger
