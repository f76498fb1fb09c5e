#include "support/vl/tolk/AbsTime.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>

namespace vl::tolk {
namespace {

constexpr int kPieceBits = 32;
constexpr int kHalfBits = 64;
constexpr int kAllBits = 128;

constexpr AbsTime kFileTimeEpochLead(0, 9'561'628'800);
constexpr AbsTime kRuntimeEpoch(0, 2'082'844'800);
constexpr AbsTime kEpsilon(1, 0);
constexpr std::uint64_t kOneHalf = 1ULL << (kHalfBits - 1);

struct UnitFactor {
    TimeUnit unit;
    std::int64_t factor;
    ScaleDirection multiplies; ///< the other direction divides
};

constexpr UnitFactor kUnitFactors[] = {
    {TimeUnit::Attosecond, 1'000'000'000'000'000'000, ScaleDirection::SecondsToUnits},
    {TimeUnit::Femtosecond, 1'000'000'000'000'000, ScaleDirection::SecondsToUnits},
    {TimeUnit::Picosecond, 1'000'000'000'000, ScaleDirection::SecondsToUnits},
    {TimeUnit::Nanosecond, 1'000'000'000, ScaleDirection::SecondsToUnits},
    {TimeUnit::FileTimeTick, 10'000'000, ScaleDirection::SecondsToUnits},
    {TimeUnit::Microsecond, 1'000'000, ScaleDirection::SecondsToUnits},
    {TimeUnit::Millisecond, 1'000, ScaleDirection::SecondsToUnits},
    {TimeUnit::Second, 1, ScaleDirection::SecondsToUnits},
    {TimeUnit::Minute, 60, ScaleDirection::UnitsToSeconds},
    {TimeUnit::Hour, 3'600, ScaleDirection::UnitsToSeconds},
    {TimeUnit::Day, 86'400, ScaleDirection::UnitsToSeconds},
};

/// The 128 bits, the least significant piece first.
using Pieces = std::array<std::uint32_t, kAllBits / kPieceBits>;
static_assert(std::endian::native == std::endian::little);

std::uint64_t highHalf(const AbsTime& value) noexcept
{
    return static_cast<std::uint64_t>(value.seconds());
}

AbsTime fromHalves(std::uint64_t low, std::uint64_t high) noexcept
{
    return {low, static_cast<std::int64_t>(high)};
}

AbsTime negatedIf(bool negate, const AbsTime& value) noexcept
{
    return negate ? -value : value;
}

/// To be read without a sign: the magnitude of the smallest value has its top bit set.
AbsTime magnitudeOf(const AbsTime& value) noexcept
{
    return negatedIf(value.isNegative(), value);
}

bool isSmallerMagnitude(const AbsTime& a, const AbsTime& b) noexcept
{
    return std::pair(highHalf(a), a.fraction()) < std::pair(highHalf(b), b.fraction());
}

void report(std::int32_t& status, std::int32_t code) noexcept
{
    if (status >= 0)
        status = code;
}

RoundingMode nearestOrCut(bool round) noexcept
{
    return round ? RoundingMode::NearestEven : RoundingMode::TowardZero;
}

} // namespace

AbsTime::AbsTime(double seconds) noexcept
{
    constexpr int kMantissaBits = 52;
    constexpr int kExponentBias = 1023;
    constexpr int kNotFinite = 2047;
    constexpr std::uint64_t kLeadingOne = 1ULL << kMantissaBits;

    const auto bits = std::bit_cast<std::uint64_t>(seconds);
    const bool negative = static_cast<std::int64_t>(bits) < 0;
    const int exponent = static_cast<int>(bits >> kMantissaBits) & kNotFinite;
    if (exponent == kNotFinite) {
        *this = negative ? Smallest() : Largest();
        return;
    }

    const AbsTime mantissa(kLeadingOne | (bits & (kLeadingOne - 1)), 0);
    *this = negatedIf(negative, mantissa.shifted(kExponentBias + kMantissaBits - kHalfBits - exponent));
}

AbsTime AbsTime::operator-() const noexcept
{
    return AbsTime(~m_fraction, ~m_seconds) + kEpsilon;
}

AbsTime AbsTime::operator+(const AbsTime& other) const noexcept
{
    const std::uint64_t low = m_fraction + other.m_fraction;
    const std::uint64_t carry = low < m_fraction ? 1 : 0;
    return fromHalves(low, highHalf(*this) + highHalf(other) + carry);
}

AbsTime AbsTime::operator*(const AbsTime& other) const noexcept
{
    const auto a = std::bit_cast<Pieces>(magnitudeOf(*this));
    const auto b = std::bit_cast<Pieces>(magnitudeOf(other));

    std::array<std::uint32_t, 2 * a.size()> product{};
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            carry += std::uint64_t{a[i]} * b[j] + product[i + j];
            product[i + j] = static_cast<std::uint32_t>(carry);
            carry >>= kPieceBits;
        }
        product[i + b.size()] = static_cast<std::uint32_t>(carry);
    }

    const auto [dropped, low, high, overflow] = std::bit_cast<std::array<std::uint64_t, 4>>(product);
    const AbsTime rounded = fromHalves(low, high) + (dropped >= kOneHalf ? kEpsilon : AbsTime());
    return negatedIf(isNegative() != other.isNegative(), rounded);
}

AbsTime AbsTime::divide(const AbsTime& divisor, AbsTime* remainder) const noexcept
{
    assert(divisor != 0);
    const AbsTime denominator = magnitudeOf(divisor);

    // The dividend is followed by 64 zeros, which give the quotient its fraction.
    AbsTime pending = magnitudeOf(*this);
    AbsTime partial;
    AbsTime quotient;
    for (int step = 0; step < kAllBits + kHalfBits; ++step) {
        partial = partial.shifted(-1) + pending.shifted(kAllBits - 1);
        pending = pending.shifted(-1);
        quotient = quotient.shifted(-1);
        if (!isSmallerMagnitude(partial, denominator)) {
            partial = partial - denominator;
            quotient = quotient + kEpsilon;
        }
    }

    quotient = negatedIf(isNegative() != divisor.isNegative(), quotient);
    if (remainder)
        *remainder = *this - quotient * divisor;
    return quotient;
}

AbsTime AbsTime::shifted(int count, bool fillWithSign) const noexcept
{
    // The value, with room on both sides for what is shifted in.
    const std::uint64_t fill = fillWithSign && isNegative() ? ~0ULL : 0;
    const std::uint64_t halves[] = {0, 0, m_fraction, highHalf(*this), fill, fill, fill};

    const int lowestBit = kAllBits + std::clamp(count, -kAllBits, kAllBits);
    const int offset = lowestBit % kHalfBits;
    const auto halfAt = [&](int index) {
        return offset == 0 ? halves[index] : halves[index] >> offset | halves[index + 1] << (kHalfBits - offset);
    };
    return fromHalves(halfAt(lowestBit / kHalfBits), halfAt(lowestBit / kHalfBits + 1));
}

void ScaleAbsTime(ScaleDirection direction, TimeUnit unit, AbsTime& value, std::int32_t& status) noexcept
{
    const auto* entry = std::ranges::find(kUnitFactors, unit, &UnitFactor::unit);
    if (entry == std::end(kUnitFactors))
        return report(status, kStatusUnknownSelector);

    const AbsTime factor(0, entry->factor);
    if (direction != entry->multiplies) {
        value = value / factor;
        return;
    }

    // The factor is whole, so only an overflow, with or without a change of sign, makes the product inexact.
    const AbsTime product = value * factor;
    if (product / factor != value)
        report(status, kStatusResultOutOfRange);
    value = product;
}

void RoundAbsTime(RoundingMode mode, const AbsTime& minimum, const AbsTime& maximum, AbsTime& value,
                  std::int32_t& status) noexcept
{
    const bool negative = value.isNegative();
    const AbsTime magnitude = magnitudeOf(value);
    const std::uint64_t fraction = magnitude.fraction();

    bool awayFromZero = false;
    switch (mode) {
    case RoundingMode::NearestEven:
        awayFromZero = fraction > kOneHalf || (fraction == kOneHalf && magnitude.seconds() % 2 != 0);
        break;
    case RoundingMode::TowardZero:
        break;
    case RoundingMode::Up:
        awayFromZero = fraction != 0 && !negative;
        break;
    case RoundingMode::Down:
        awayFromZero = fraction != 0 && negative;
        break;
    default:
        report(status, kStatusUnknownSelector);
    }

    value = negatedIf(negative, fromHalves(0, highHalf(magnitude) + (awayFromZero ? 1 : 0)));
    const bool wrapped = !negative && value.isNegative();
    if (wrapped || value < minimum || value > maximum)
        report(status, kStatusResultOutOfRange);
}

std::int64_t AbsTimeToCount(AbsTime value, TimeUnit unit, RoundingMode mode, std::int32_t& status) noexcept
{
    ScaleAbsTime(ScaleDirection::SecondsToUnits, unit, value, status);
    RoundAbsTime(mode, AbsTime::Smallest(), AbsTime(0, AbsTime::Largest().seconds()), value, status);
    return value.seconds();
}

std::int64_t AbsTimeToFileTime(const AbsTime& time, bool round, std::int32_t* status) noexcept
{
    std::int32_t ownStatus = 0;
    return AbsTimeToCount(time + kFileTimeEpochLead, TimeUnit::FileTimeTick, nearestOrCut(round),
                          status ? *status : ownStatus);
}

std::int64_t AbsTimeToRuntimeTime(const AbsTime& time, bool round) noexcept
{
    std::int32_t status = 0;
    return AbsTimeToCount(time - kRuntimeEpoch, TimeUnit::Second, nearestOrCut(round), status);
}

AbsTime AbsTimeFromRuntimeTime(std::int64_t seconds) noexcept
{
    return AbsTime(0, seconds) + kRuntimeEpoch;
}

} // namespace vl::tolk
