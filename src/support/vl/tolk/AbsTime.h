#pragma once

#include <compare>
#include <cstdint>
#include <limits>

namespace vl::tolk {

/// Seconds since 1904-01-01 00:00:00 UTC, as a signed fixed-point number with 64 bits on either side of the point.
/// The arithmetic wraps around.
class AbsTime {
public:
    constexpr AbsTime() noexcept = default;
    constexpr AbsTime(std::int32_t seconds) noexcept : m_seconds(seconds) {}
    constexpr AbsTime(std::uint32_t seconds) noexcept : m_seconds(seconds) {}
    /// The fraction counts upwards, also from negative seconds.
    constexpr AbsTime(std::uint64_t fraction, std::int64_t seconds) noexcept : m_fraction(fraction), m_seconds(seconds)
    {}
    /// Cuts toward zero. What is not finite becomes the limit of its sign.
    explicit AbsTime(double seconds) noexcept;

    static constexpr AbsTime Smallest() noexcept { return {0, std::numeric_limits<std::int64_t>::min()}; }
    static constexpr AbsTime Largest() noexcept { return {~0ULL, std::numeric_limits<std::int64_t>::max()}; }

    constexpr std::uint64_t fraction() const noexcept { return m_fraction; }
    constexpr std::int64_t seconds() const noexcept { return m_seconds; }
    constexpr bool isNegative() const noexcept { return m_seconds < 0; }

    constexpr bool operator==(const AbsTime&) const noexcept = default;
    constexpr std::strong_ordering operator<=>(const AbsTime& other) const noexcept
    {
        return m_seconds != other.m_seconds ? m_seconds <=> other.m_seconds : m_fraction <=> other.m_fraction;
    }

    AbsTime operator-() const noexcept;
    AbsTime operator+(const AbsTime& other) const noexcept;
    AbsTime operator-(const AbsTime& other) const noexcept { return *this + -other; }
    /// Rounds to nearest, a half away from zero.
    AbsTime operator*(const AbsTime& other) const noexcept;
    AbsTime operator/(const AbsTime& divisor) const noexcept { return divide(divisor, nullptr); }

    /// Cuts toward zero. The remainder, if asked for, has this value's sign. The divisor must not be zero.
    AbsTime divide(const AbsTime& divisor, AbsTime* remainder) const noexcept;

    /// A positive count moves the bits toward the less significant end, a negative one toward the other.
    AbsTime shifted(int count, bool fillWithSign = false) const noexcept;

private:
    std::uint64_t m_fraction = 0;
    std::int64_t m_seconds = 0;
};
static_assert(sizeof(AbsTime) == 16);

enum class TimeUnit : std::uint32_t {
    Attosecond = 0x36CAD7B7,
    Femtosecond = 0x36CAD7BA,
    Picosecond = 0x36CAD7BD,
    Nanosecond = 0x36CAD7C0,
    FileTimeTick = 0x36CAD7C2,
    Microsecond = 0x36CAD7C3,
    Millisecond = 0x36CAD7C6,
    Second = 0x36CAD7C9,
    Minute = 0x36CAD7CB,
    Hour = 0x36CAD7CD,
    Day = 0x36CAD7CF,
};

enum class ScaleDirection {
    UnitsToSeconds = 1,
    SecondsToUnits = 2,
};

enum class RoundingMode {
    NearestEven = 1,
    TowardZero = 2,
    Up = 3,
    Down = 4,
};

// What scaling and rounding write into a status, unless it is negative already.
inline constexpr std::int32_t kStatusUnknownSelector = -50003;
inline constexpr std::int32_t kStatusResultOutOfRange = -50175;

void ScaleAbsTime(ScaleDirection direction, TimeUnit unit, AbsTime& value, std::int32_t& status) noexcept;

/// Rounds to a whole number, which has to lie within the limits.
void RoundAbsTime(RoundingMode mode, const AbsTime& minimum, const AbsTime& maximum, AbsTime& value,
                  std::int32_t& status) noexcept;

std::int64_t AbsTimeToCount(AbsTime value, TimeUnit unit, RoundingMode mode, std::int32_t& status) noexcept;

/// Ticks of 100 ns since 1601. With `round` to the nearest one, otherwise cut. `status`, if given, learns of a time
/// that is out of range.
std::int64_t AbsTimeToFileTime(const AbsTime& time, bool round, std::int32_t* status = nullptr) noexcept;

/// Seconds since 1970. With `round` to the nearest one, otherwise cut.
std::int64_t AbsTimeToRuntimeTime(const AbsTime& time, bool round) noexcept;
AbsTime AbsTimeFromRuntimeTime(std::int64_t seconds) noexcept;

} // namespace vl::tolk
